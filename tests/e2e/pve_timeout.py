#!/usr/bin/env python3
"""End to end against the reference server: a returning player fails a stage by letting every
question time out. A first run makes the player (story, newcomer gift) and quits in the city; the
second run logs in with the saved account, meets neither story, gift nor guidance, opens store 0
and its first shelf and answers nothing. Each question runs down to the red clock and times out;
after ten the fail screen shows, and its button leads back to the shelves, where shelf 1 still has
no star. Pictures of a question running out and of the fail screen are kept in the build tree
(e2e/pve_timeout/).

Usage: pve_timeout.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_driver as e2e  # noqa: E402
from e2e_driver import Failure, Server, Tree, fresh_folder  # noqa: E402


def main(build):
    folder = fresh_folder(build, "pve_timeout")
    server = Server(build, folder)
    try:
        c, city = e2e.returning_player(build, folder, server)
        c.check(not e2e.guidance_taps(city), "a returning player sees no guidance in the city")
        shelves = c.step(e2e.tap_store(c, city, 0), e2e.scene("shelves"), "wait 1")
        c.check(not e2e.guidance_taps(shelves), "a returning player sees no guidance on the shelves")

        # The first question, then nine seconds more of its fifteen: the red clock and the last digits.
        c.step(e2e.tap_shelf(shelves, 1), e2e.scene("pve"))
        e2e.wait_for(c, lambda t: t.has(text="Q.1/10"))
        running = c.step("wait 10.5", "screenshot " + c.path("question_running_out.png"))
        c.check(running.has(texture="CP_SchTimeIcon2"), "the red clock shows in the last five seconds")
        c.check(running.has(text="Q.1/10"), "still the first question")

        # Every question times out; the server's stage end brings the fail screen.
        failed = c.step(e2e.node("131"), "wait 1.5", "screenshot " + c.path("fail.png"))
        c.check(failed.has(texture="C_PveFailBg"), "the fail screen shows")
        c.check(not failed.has(texture="C_PveWinBg"), "no pass screen")
        c.check("返回店铺" in failed.texts(), "the fail screen offers the way back to the store")
        c.check(not failed.has(kind="CLPveTopicLayer", shown=False), "the question layer is gone")

        back = c.step(e2e.tap_picture(failed, "buf_ru"), e2e.scene("shelves"), "wait 1")
        shelf1 = [n for n, _ in back.find(kind="CLShelfPanel") if n["tag"] == 1]
        c.check(len(shelf1) == 1, "shelf 1 is on the shelves")
        filled = [n for n, _ in Tree(shelf1[0]).nodes() if "SL_Stars_N" in n.get("texture", "")]
        c.check(not filled, "shelf 1 still shows no filled star, got %d" % len(filled))
        c.finish()
    finally:
        server.stop()
    stars = e2e.server_rows(folder, "SELECT shelfno, stars FROM stars WHERE stars > 0")
    if stars:
        raise Failure("a stage of time-outs earns no star on the server: %r" % stars)
    print("e2e: the timed-out stage failed; see " + os.path.join(folder, "again"))


if __name__ == "__main__":
    e2e.run(main)
