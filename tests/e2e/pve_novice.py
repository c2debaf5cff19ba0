#!/usr/bin/env python3
"""End to end against the reference server: a brand-new player pages through the story, claims the
newcomer gift and follows the guidance from the city into store 0 and its first shelf; in the stage
every tap goes where the guidance points: the right answer of each of the ten questions and the
falling stamp, which is caught. The stage is passed with three stars; the guidance on the pass
screen leads back to the shelves, which show the three stars on shelf 1 and the guidance on the
exit. The server keeps the caught stamp and the stars, the client the next guidance step. Pictures of the city, the shelves, a question and the pass screen, and the dumps, are kept
in the build tree (e2e/pve_novice/).

Usage: pve_novice.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_driver as e2e  # noqa: E402
from e2e_driver import Client, Failure, Server, Tree, fresh_folder, guidance_taps, stage_child  # noqa: E402

# The seed under which the server's first stage carries a stamp question.
SEED = 1


def main(build):
    folder = fresh_folder(build, "pve_novice")
    server = Server(build, folder, seed=SEED)
    try:
        c = Client(build, folder, server, "run")
        city = e2e.new_player_to_city(c)
        c.step("screenshot " + c.path("city.png"))
        guides = guidance_taps(city)
        c.check(len(guides) == 1 and "storea0" in guides[0][1], "the city guides to store 0: %r" % guides)
        # The sky building drifts over the map and takes touches first: tap once it is clear.
        city = e2e.wait_for(c, lambda t: not e2e.covered_by_sky(t, guidance_taps(t)[0][0]))
        guides = guidance_taps(city)

        shelves = c.step(guides[0][0], e2e.scene("shelves"), "wait 1", "screenshot " + c.path("shelves.png"))
        guides = guidance_taps(shelves)
        c.check(len(guides) == 1 and "GoodsShelf" in guides[0][1], "the shelves guide to shelf 1: %r" % guides)

        stage = c.step(guides[0][0], e2e.scene("pve"))
        caught, answered, pictured = [], 0, False
        for _ in range(3000):
            if stage_child(stage, 131):
                break
            guides = guidance_taps(stage)
            if not guides or not stage.idle():
                stage = c.step("wait 0.2")
                continue
            where, target, tag = guides[0]
            if "GoodIcon" in target:
                caught.append(tag)  # the falling stamp's tag is its stamp number
            else:
                answered += 1
                e2e.read_question()
                if not pictured:
                    c.step("screenshot " + c.path("question.png"))
                    pictured = True
            stage = c.step(where, "wait 0.3")
        else:
            c.fail("the stage did not end")
        c.check(answered >= 10, "ten guided answers, got %d" % answered)
        c.check(len(caught) == 1, "the falling stamp is guided to and caught once, got %r" % caught)

        passed = c.step("wait 1.5", "screenshot " + c.path("pass.png"))
        c.check(passed.has(texture="C_PveWinBg"), "the pass screen shows")
        texts = passed.texts()
        c.check("正确答题数:10" in texts, "ten right answers on the pass screen: %r" % texts)
        stars = [n["name"] for n, _ in passed.find() if n["name"] in ("star0", "star1", "star2", "star3", "star4")]
        c.check(sorted(stars) == ["star0", "star1", "star2"], "three stars shown: %r" % stars)
        guides = guidance_taps(passed)
        c.check(len(guides) == 1, "the guidance points at the return button: %r" % guides)

        back = c.step(guides[0][0], e2e.scene("shelves"), "wait 1", "screenshot " + c.path("shelves_after.png"))
        shelf1 = [n for n, _ in back.find(kind="CLShelfPanel") if n["tag"] == 1]
        c.check(len(shelf1) == 1, "shelf 1 is on the shelves")
        filled = [n for n, _ in Tree(shelf1[0]).nodes() if "SL_Stars_N" in n.get("texture", "")]
        c.check(len(filled) == 3, "shelf 1 shows three filled stars, got %d" % len(filled))
        guides = guidance_taps(back)
        c.check(len(guides) == 1 and "SL_ExitIcon" in guides[0][1], "the guidance moves on to the exit: %r" % guides)
        c.finish()
    finally:
        server.stop()
    # What the server kept: the caught stamp (silver) and the shelf's stars; what the client kept:
    # the next guidance step.
    stamps = e2e.server_rows(folder, "SELECT stampno, silver FROM stamps WHERE silver > 0")
    if stamps != [(caught[0], 1)]:
        raise Failure("the server holds the caught stamp %d once: %r" % (caught[0], stamps))
    stars = e2e.server_rows(folder, "SELECT shelfno, stars FROM stars")
    if stars != [(1, 3)]:
        raise Failure("the server holds three stars on shelf 1: %r" % stars)
    with open(os.path.join(c.writable, "RookieStepInfo.json")) as f:
        rookie = json.load(f)
    if rookie.get("rookieLevel") != 2:
        raise Failure("the first stage's end saves guidance step 2: %r" % rookie)
    print("e2e: the novice stage passed with three stars; see " + os.path.join(folder, "run"))


if __name__ == "__main__":
    e2e.run(main)
