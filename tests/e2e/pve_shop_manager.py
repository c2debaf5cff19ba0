#!/usr/bin/env python3
"""End to end against the reference server: a returning player earns the stars that open store 0's
shop manager and beats it, and the next store opens; in that store the shop manager is passed by
the gift instead, and the store after opens too. A first run makes the player and quits; the
second run plays shelves 1 to 4 of store 0, each answered right ten times (the driver reads the
question on screen and taps the button that shows its right answer), going on with "Next" from each
pass screen and back to the shelves from the fourth. With twelve stars the shop manager is open; in
its stage the player fights and answers wrong: the defeat screen offers to fight on, which ends the
shop manager's rest for 10 cards and opens its stage anew; this time the one question is answered
right and the win screen's close button leads to the city, where store 1 is no longer a locked lot.
Store 1's shelves 7 to 10 are played the same way; its shop manager is given the gift (20 cards), its win
screen shows and store 2 opens. Back in store 0 its shop manager rests after the fight; the rest is
ended for 10 cards, which opens its stage at once, and leaving that stage finds it open again.
Pictures of the shelves with the open shop manager, the boss stage, its defeat and win screens, the
gift offer and the rest offer are kept in the build tree (e2e/pve_shop_manager/).

Usage: pve_shop_manager.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_driver as e2e  # noqa: E402
from e2e_driver import Failure, Server, TopicBanks, Tree, fresh_folder, tap  # noqa: E402


def main(build):
    folder = fresh_folder(build, "pve_shop_manager")
    banks = TopicBanks(build)
    server = Server(build, folder)
    try:
        c, city = e2e.returning_player(build, folder, server)
        shelves = c.step(e2e.tap_store(c, city, 0), e2e.scene("shelves"), "wait 1")
        c.check(shelves.has(texture="SL_SmLockIcon"), "the shop manager is locked without stars")
        shelves = play_four_shelves(c, banks, shelves, 1)

        stars = [n for n, _ in shelves.find(texture="SL_Stars_N")]
        c.check(len(stars) == 12, "shelves 1 to 4 show three stars each, got %d" % len(stars))
        c.check(shelves.has(texture="SL_SmYihuoIcon"), "the shop manager is open with twelve stars")
        c.check(not shelves.has(texture="SL_SmLockIcon"), "the shop manager's lock is gone")
        c.step("wait 1", "screenshot " + c.path("shelves_open.png"))

        boss = c.step(e2e.tap_shelf(shelves, shop_manager_no(shelves)), e2e.scene("pve"), "wait 1",
                      "screenshot " + c.path("boss.png"))
        fight = e2e.item_with_text(boss, e2e.ui_text(build, "KickIt"))
        c.check(fight is not None, "the boss stage offers the fight")

        # The first fight is lost (a wrong answer); "continue" ends the rest for 10 cards and the
        # shop manager's stage opens anew.
        c.step(tap(fight))
        question = e2e.wait_for(c, lambda t: t.has(text="Q.1/1"))
        _, text = e2e.question_on_screen(question, banks)
        wrong = [item for item, shown in e2e.answer_buttons(question) if shown not in banks.rightAnswers(text)]
        c.check(len(wrong) == 3, "three wrong answers on the shop manager's question")
        e2e.read_question()
        c.step(tap(wrong[0]))
        e2e.wait_for(c, lambda t: t.has(kind="CLPveResultLayer"))
        lost = c.step("wait 2", "screenshot " + c.path("boss_lost.png"))
        c.check(lost.has(texture="C_FailedBg") and e2e.ui_text(build, "PveFailStr") in lost.texts(),
                "the shop manager's defeat screen shows: %r" % lost.texts())
        more = e2e.item_with_text(lost, e2e.ui_text(build, "ContinuePk"))
        c.check(more is not None, "the defeat screen offers to fight on")
        c.step(tap(more))
        offer = e2e.wait_for(c, lambda t: t.has(kind="CLPveSMangerLayer"))
        price = e2e.ui_text(build, "PresentConfirm1").replace("%d", "10")
        c.check(price in offer.texts(), "the offer names the price of the rest: %r" % offer.texts())
        ok = [n for n, _ in offer.find(texture="CommonIcon_Ok")]
        c.step(tap(ok[0]))
        boss = e2e.wait_for(c, lambda t: not t.has(kind="CLPveResultLayer", shown=False)
                            and e2e.item_with_text(t, e2e.ui_text(build, "KickIt")) is not None)
        fight = e2e.item_with_text(boss, e2e.ui_text(build, "KickIt"))
        c.step(tap(fight), "wait 0.2")
        e2e.play_stage(c, banks, ended=lambda t: t.has(kind="CLPveResultLayer"))
        won = c.step("wait 2", "screenshot " + c.path("boss_won.png"))
        c.check(won.has(texture="CP_WinICon"), "the shop manager's win screen shows its badge")
        c.check(e2e.ui_text(build, "PveSuccessStr") in won.texts(), "the win screen says the shop manager is beaten")

        close = [n for n, _ in won.find(texture="Image/PublicUI/Close.png")]
        c.check(bool(close), "the win screen has its close button")
        city = c.step(tap(close[-1]), e2e.scene("city"), "wait 1", "screenshot " + c.path("city_after.png"))
        c.check(city.has(texture="storea1"), "store 1 is open in the city")
        c.check(not city.has(texture="No_store1"), "store 1 is no longer a locked lot")

        # Store 1: four shelves again, then its shop manager is passed by the gift.
        shelves = c.step(e2e.tap_store(c, city, 1), e2e.scene("shelves"), "wait 1")
        first_shelf = min(n["tag"] for n, _ in shelves.find(kind="CLShelfPanel") if n["tag"] != shop_manager_no(shelves))
        shelves = play_four_shelves(c, banks, shelves, first_shelf)
        c.check(shelves.has(texture="SL_SmYihuoIcon"), "store 1's shop manager is open with twelve stars")
        boss = c.step(e2e.tap_shelf(shelves, shop_manager_no(shelves)), e2e.scene("pve"), "wait 1")
        gift = e2e.item_with_text(boss, e2e.ui_text(build, "GiveGift"))
        c.check(gift is not None, "the boss stage offers the gift")
        offer = c.step(tap(gift), "wait 0.5", "screenshot " + c.path("gift_offer.png"))
        price = e2e.ui_text(build, "PresentSM").replace("%d", "20")
        c.check(offer.has(kind="CLPveSMangerLayer") and price in offer.texts(),
                "the offer names the gift's price: %r" % offer.texts())
        ok = [n for n, _ in offer.find(texture="CommonIcon_Ok")]
        c.check(bool(ok), "the offer has its OK button")
        c.step(tap(ok[0]))
        e2e.wait_for(c, lambda t: t.has(kind="CLPveResultLayer"))
        passed = c.step("wait 2", "screenshot " + c.path("gift_passed.png"))
        c.check(passed.has(texture="CP_WinICon"), "the gift passes the shop manager: its win screen shows")
        close = [n for n, _ in passed.find(texture="Image/PublicUI/Close.png")]
        city = c.step(tap(close[-1]), e2e.scene("city"), "wait 1")
        c.check(city.has(texture="storea2") and not city.has(texture="No_store2"), "store 2 is open in the city")
        c.check("20" in city.texts() and "40" not in city.texts(),
                "the gift's 20 are paid from the card balance of 40: %r" % city.texts())

        # Store 0's shop manager rests after its fight; ending the rest costs 10 cards and opens
        # its stage at once, which the player leaves before the question.
        shelves = c.step(e2e.tap_store(c, city, 0), e2e.scene("shelves"), "wait 1")
        c.check(shelves.has(texture="SL_SmUnlockIcon"), "store 0's shop manager rests")
        c.check(any(re.fullmatch(r"00:(29|30):\d\d", t) for t in shelves.texts()),
                "the rest counts down from half an hour: %r" % shelves.texts())
        c.step(e2e.tap_shelf(shelves, shop_manager_no(shelves)))
        offer = e2e.wait_for(c, lambda t: t.has(kind="CLPveSMangerLayer"))
        c.step("screenshot " + c.path("rest_offer.png"))
        price = e2e.ui_text(build, "PresentConfirm1").replace("%d", "10")
        c.check(price in offer.texts(), "the offer names the price of the rest: %r" % offer.texts())
        ok = [n for n, _ in offer.find(texture="CommonIcon_Ok")]
        boss = c.step(tap(ok[0]), e2e.scene("pve"), "wait 1")
        c.check(e2e.item_with_text(boss, e2e.ui_text(build, "KickIt")) is not None, "the shop manager's stage opens")
        leave = [n for n, _ in boss.find(texture="Image/PublicUI/Close.png")]
        c.check(bool(leave), "the boss stage offers to leave")
        shelves = c.step(tap(leave[-1]), e2e.scene("shelves"), "wait 1")
        c.check(shelves.has(texture="SL_SmYihuoIcon"), "with its rest ended the shop manager is open again")
        c.check("10" in shelves.texts(), "the rest's 10 are paid from the card balance of 20: %r" % shelves.texts())
        c.finish()
    finally:
        server.stop()
    stores = e2e.server_rows(folder, "SELECT storeno FROM stores ORDER BY storeno")
    if stores != [(1,), (2,), (3,)]:
        raise Failure("the server keeps the first three stores open: %r" % stores)
    print("e2e: store 0's shop manager beaten and rested again for cards, store 1's passed by the gift; see "
          + os.path.join(folder, "again"))


def play_four_shelves(c, banks, shelves, first):
    """Plays shelves first … first + 3 with every answer right, going on with "Next" from each pass
    screen and back to the shelves from the fourth; returns the shelves' dump."""
    c.step(e2e.tap_shelf(shelves, first), e2e.scene("pve"))
    for shelf in range(first, first + 4):
        passed = e2e.play_stage(c, banks)
        texts = passed.texts()
        c.check(passed.has(texture="C_PveWinBg") and "正确答题数:10" in texts,
                "shelf %d passed with ten right answers: %r" % (shelf, texts))
        button = "Next" if shelf < first + 3 else "return"
        found = passed.find(name=button)
        c.check(bool(found), "the pass screen has its %s button" % button)
        if button == "return":
            return c.step(tap(found[0][0]), e2e.scene("shelves"), "wait 2")
        # The next shelf's stage replaces this one at once: its question layer comes anew.
        c.step(tap(found[0][0]), "wait 0.5")
        e2e.wait_for(c, lambda t: e2e.stage_child(t, 131) is None and t.has(text="Q.1/10"))


def shop_manager_no(shelves):
    for panel, _ in shelves.find(kind="CLShelfPanel"):
        if Tree(panel).has(texture="SL_SMIcon"):
            return panel["tag"]
    raise Failure("no shop manager on the shelves")


if __name__ == "__main__":
    e2e.run(main)
