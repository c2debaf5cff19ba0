#!/usr/bin/env python3
"""End to end against the reference server: a returning player passes shelf 1, plays it again from
the pass screen's "reset" and gives the second round up. The pass screen's "reset" removes the
screen and the same shelf starts again from its first question; the give-up button opens the
confirmation, whose "go on" closes it with the stage still running and whose "give up" leads back
to the shelves, where shelf 1 keeps the three stars of the first round. Pictures of the replayed
question and of the give-up confirmation are kept in the build tree (e2e/pve_again_giveup/).

Usage: pve_again_giveup.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_driver as e2e  # noqa: E402
from e2e_driver import Server, TopicBanks, Tree, fresh_folder, tap  # noqa: E402


def main(build):
    folder = fresh_folder(build, "pve_again_giveup")
    banks = TopicBanks(build)
    server = Server(build, folder)
    try:
        c, city = e2e.returning_player(build, folder, server)
        shelves = c.step(e2e.tap_store(c, city, 0), e2e.scene("shelves"), "wait 1")
        c.step(e2e.tap_shelf(shelves, 1), e2e.scene("pve"))
        passed = e2e.play_stage(c, banks)
        c.check("正确答题数:10" in passed.texts(), "shelf 1 passed with ten right answers")

        reset = passed.find(name="reset")
        c.check(bool(reset), "the pass screen has its reset button")
        c.step(tap(reset[0][0]), "wait 0.5")
        again = e2e.wait_for(c, lambda t: e2e.stage_child(t, 131) is None and t.has(text="Q.1/10"))
        c.check(again.has(kind="CLPveSceneLayer"), "the same stage goes on")
        c.step("screenshot " + c.path("again.png"))

        # Give-up, then go on: the confirmation closes and the question stays.
        giveup = again.find(texture="CP_GiveupIcon")
        c.check(bool(giveup), "the stage shows its give-up button")
        asked = c.step(tap(giveup[0][0]), "wait 0.5", "screenshot " + c.path("giveup.png"))
        c.check(asked.has(kind="CLPveGiveupLayer") and e2e.ui_text(build, "GiveUpPve") in asked.texts(),
                "the give-up confirmation asks: %r" % asked.texts())
        go_on = e2e.item_with_text(asked, e2e.ui_text(build, "GoOnAnwser"))
        stayed = c.step(tap(go_on), "wait 0.5")
        c.check(not stayed.has(kind="CLPveGiveupLayer", shown=False), "going on closes the confirmation")
        c.check(stayed.has(text="Q.1/10"), "the question stays after going on")

        # Give-up for real: back to the shelves, the first round's stars kept.
        asked = c.step(tap(giveup[0][0]), "wait 0.5")
        leave = e2e.item_with_text(asked, e2e.ui_text(build, "GiveUpAnwser"))
        c.check(leave is not None, "the confirmation offers to give up")
        back = c.step(tap(leave), e2e.scene("shelves"), "wait 1")
        shelf1 = [n for n, _ in back.find(kind="CLShelfPanel") if n["tag"] == 1]
        filled = [n for n, _ in Tree(shelf1[0]).nodes() if "SL_Stars_N" in n.get("texture", "")]
        c.check(len(filled) == 3, "shelf 1 keeps its three stars, got %d" % len(filled))
        c.finish()
    finally:
        server.stop()
    print("e2e: a passed shelf was played again and given up; see " + os.path.join(folder, "again"))


if __name__ == "__main__":
    e2e.run(main)
