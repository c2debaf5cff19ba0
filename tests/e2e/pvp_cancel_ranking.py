#!/usr/bin/env python3
"""End to end against the reference server (no bot rival): a new player joins a room of the PvP
lobby and cancels before anyone came; the waiting layer goes, the hall's back button leads to the
halls again, and the ranking list opens from the lobby with the player's own row. The server answers
the cancel (reply 45) and pairs nobody. Pictures of the lobby, the hall, the waiting layer, the halls after the cancel and
the ranking list, and the dumps, are kept in the build tree (e2e/pvp_cancel_ranking/).

Usage: pvp_cancel_ranking.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_driver as e2e  # noqa: E402
import pvp_steps as pvp  # noqa: E402
from e2e_driver import Client, Server, fresh_folder  # noqa: E402


def main(build):
    folder = fresh_folder(build, "pvp_cancel_ranking")
    server = Server(build, folder, extra=["--bot-wait", "0"])
    try:
        c = Client(build, folder, server, "run")
        lobby = pvp.enter_pvp(c, pvp.to_city(c))
        c.step("screenshot " + c.path("lobby.png"))
        hall = pvp.open_hall(c, lobby, pvp.HALL_TAGS[0])
        c.step("screenshot " + c.path("hall.png"))
        waiting = pvp.join_room(c, hall)
        c.step("screenshot " + c.path("waiting.png"))
        exit_button = pvp.wait_button(waiting, pvp.WAIT_EXIT)
        c.check(exit_button is not None, "the waiting layer has no exit button")
        # The cancel's answer ends the wait: the waiting layer goes and the hall's rooms show again.
        c.step(e2e.tap_button(exit_button))
        rooms = e2e.wait_for(c, lambda t: pvp.wait_layer(t) is None and pvp.lobby_button(t, pvp.BACK) is not None)
        c.check(not pvp.rival_names(rooms), "a rival shows after the cancel")
        halls = pvp.back_to_halls(c, rooms)
        c.step("screenshot " + c.path("halls_after_cancel.png"))
        ranking = pvp.open_ranking(c, halls)
        c.step("screenshot " + c.path("ranking.png"))
        c.check(pvp.own_name(halls) in ranking.texts(), "the ranking list does not show the player's own row: %r"
                % ranking.texts())
        c.finish()
    finally:
        server.stop()
    with open(c.log, errors="replace") as f:
        log = f.read()
    if "dispatch: 45 CMD_PK1_CANCEL_REPLY" not in log or "dispatch: 46 " in log:
        raise e2e.Failure("the server did not answer the cancel, or paired the player anyway")
    print("e2e: the cancel led back to the halls and the ranking list opened; see " + folder)


if __name__ == "__main__":
    e2e.run(main)
