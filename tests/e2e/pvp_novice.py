#!/usr/bin/env python3
"""End to end against the reference server (no bot rival): a brand-new player follows every
guidance from the city through the first stage (passed) and back out of the shelves, and on into
the PvP lobby: the sky building, a hall, its first room (which saves novice step 3), the cancel of
the wait, the hall's back button and the lobby's exit, back to the city, whose guidance on the
award button leaves the city free to use once tapped. At each step exactly one guidance shows and
its tap leads on, so the player is never trapped. A second player, at the guidance's last step
without the battle settings seen, is guided to the settings button once; opening the panel saves
the flag "pvpready" in the rookie file, and the lobby guides no more. Pictures of the lobby, the
hall, the waiting layer and the city after, and the dumps, are kept in the build tree
(e2e/pvp_novice/).

Usage: pvp_novice.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import json
import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_driver as e2e  # noqa: E402
import pvp_steps as pvp  # noqa: E402
from e2e_driver import Client, Failure, Server, fresh_folder, guidance_taps, stage_child  # noqa: E402


def one_guide(client, tree, what):
    """The tap of the single guidance on screen, whose target's pictures hold `what`."""
    guides = guidance_taps(tree)
    client.check(len(guides) == 1 and what in guides[0][1], "one guidance, on %s: %r" % (what, guides))
    return guides[0]


def guided_tap(client, what, until, first=None):
    """Waits for the single guidance on `what` with nothing over it, taps it, and returns the dump
    once `until(tree)` holds."""
    tree = e2e.wait_for(client, lambda t: len(guidance_taps(t)) == 1 and what in guidance_taps(t)[0][1])
    client.step(one_guide(client, tree, what)[0])
    return e2e.wait_for(client, until)


def passed_first_stage(client):
    """From the city to the first stage's pass screen, every tap where the guidance points."""
    city = e2e.new_player_to_city(client)
    one_guide(client, city, "storea0")
    city = e2e.wait_for(client, lambda t: not e2e.covered_by_sky(t, guidance_taps(t)[0][0]))
    shelves = client.step(one_guide(client, city, "storea0")[0], e2e.scene("shelves"), "wait 1")
    stage = client.step(one_guide(client, shelves, "GoodsShelf")[0], e2e.scene("pve"))
    for _ in range(3000):
        if stage_child(stage, 131):
            return client.step("wait 1.5")
        guides = guidance_taps(stage)
        if not guides or not stage.idle():
            stage = client.step("wait 0.2")
            continue
        if "GoodIcon" not in guides[0][1]:
            e2e.read_question()  # an answer, not a falling stamp: at a reader's pace
        stage = client.step(guides[0][0], "wait 0.3")
    client.fail("the guided stage did not end")


def main(build):
    folder = fresh_folder(build, "pvp_novice")
    server = Server(build, folder, extra=["--bot-wait", "0"])
    try:
        c = Client(build, folder, server, "run")
        passed = passed_first_stage(c)
        shelves = c.step(one_guide(c, passed, "")[0], e2e.scene("shelves"), "wait 1")
        city = c.step(one_guide(c, shelves, "SL_ExitIcon")[0], e2e.scene("city"), "wait 1")
        # The city guides to the sky building, which drifts: tap it where the last dump shows it.
        halls_still = pvp.buttons_still(pvp.HALLS_AND_FUNCTIONS)
        lobby = guided_tap(c, "skyBuild", lambda t: halls_still(t) and len(guidance_taps(t)) == 1)
        c.step("screenshot " + c.path("lobby.png"))
        hall_tag = one_guide(c, lobby, "")[2]
        c.check(hall_tag in pvp.HALL_TAGS, "the lobby's guidance is not on a hall: %r" % guidance_taps(lobby))
        rooms_still = pvp.rooms_still()
        hall = guided_tap(c, "", lambda t: rooms_still(t) and len(guidance_taps(t)) == 1
                          and guidance_taps(t)[0][2] == pvp.ROOM_TAGS[0])
        c.step("screenshot " + c.path("hall.png"))
        c.step(one_guide(c, hall, "")[0])
        waiting = pvp.dump_until(c, lambda t: pvp.wait_layer(t) is not None)
        c.step("screenshot " + c.path("waiting.png"))
        with open(os.path.join(c.writable, "RookieStepInfo.json")) as f:
            c.check(json.load(f).get("rookieLevel") == 3, "joining the guided room saves novice step 3")
        # Nothing guides on the waiting layer: its exit cancels; then the hand leads back out.
        exit_button = pvp.wait_button(waiting, pvp.WAIT_EXIT)
        c.check(exit_button is not None, "the waiting layer has no exit button")
        c.step(e2e.tap_button(exit_button))
        rooms = e2e.wait_for(c, lambda t: pvp.wait_layer(t) is None and len(guidance_taps(t)) == 1)
        c.check(one_guide(c, rooms, "")[2] == pvp.BACK, "after the cancel the hand is not on the back button: %r"
                % guidance_taps(rooms))
        c.step(one_guide(c, rooms, "")[0])
        halls_still = pvp.buttons_still(pvp.HALLS_AND_FUNCTIONS)
        halls = e2e.wait_for(c, lambda t: pvp.lobby_button(t, pvp.BACK) is None and halls_still(t)
                             and len(guidance_taps(t)) == 1)
        c.check(one_guide(c, halls, "")[2] == pvp.EXIT, "on the halls the hand is not on the exit: %r"
                % guidance_taps(halls))
        c.step(one_guide(c, halls, "")[0], e2e.scene("city"), "wait 1", "screenshot " + c.path("city_after.png"))
        city = e2e.wait_for(c, lambda t: len(guidance_taps(t)) == 1)
        c.step(one_guide(c, city, "award")[0])
        e2e.wait_for(c, lambda t: not guidance_taps(t))  # idle, nothing blocks the city
        c.finish()
        settings_greeting(build, folder, server)
    finally:
        server.stop()
    with open(os.path.join(c.writable, "RookieStepInfo.json")) as f:
        rookie = json.load(f)
    if rookie.get("rookieLevel") != 3:
        raise Failure("the rookie file after the lobby: %r" % rookie)
    print("e2e: the novice journey ran from the first stage into the PvP lobby and back; see " + folder)


def settings_greeting(build, folder, server):
    """The second player: the settings button's guidance, the panel, the flag, and no guidance after."""
    c = Client(build, folder, server, "settings", writable="writable_settings")
    rookie_file = os.path.join(c.writable, "RookieStepInfo.json")
    with open(rookie_file, "w") as f:
        json.dump({"rookieLevel": 5, "stampok": 1}, f)
    e2e.new_player_to_city(c)
    city = e2e.wait_for(c, lambda t: not any(p and p[-1]["kind"] == "CLRealGameLayer" for _, p in t.find(tag=1321, shown=False)))
    lobby = pvp.enter_pvp(c, city)
    lobby = e2e.wait_for(c, lambda t: len(guidance_taps(t)) == 1)
    c.check(one_guide(c, lobby, "")[2] == pvp.SETTINGS, "the lobby does not guide to the battle settings: %r"
            % guidance_taps(lobby))
    c.step(one_guide(c, lobby, "")[0])
    panel = e2e.wait_for(c, lambda t: t.has(kind="FightRoleUI"))
    c.step("screenshot " + c.path("settings_greeting.png"))
    with open(rookie_file) as f:
        saved = json.load(f)
    c.check(saved.get("rookieLevel") == 5 and saved.get("pvpready") == 1, "the rookie file after the greeting: %r" % saved)
    # The hostess's greeting takes the first tap; the close button the next.
    for _ in range(3):
        if pvp.settings_panel(panel) is None:
            break
        panel = c.step(e2e.tap_button(pvp.settings_button(panel, 13)), "wait 1")
    after = e2e.wait_for(c, lambda t: pvp.settings_panel(t) is None, seconds=5)
    c.check(not guidance_taps(after), "the lobby still guides after the settings were seen: %r" % guidance_taps(after))
    c.finish()


if __name__ == "__main__":
    e2e.run(main)
