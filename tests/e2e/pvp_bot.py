#!/usr/bin/env python3
"""End to end against the reference server with a bot rival after one second: a lone new player
joins a room of the PvP lobby, the server pairs it with its bot once the wait is over, and the
rival panel shows the bot's name (the one the server's log gives it). Pictures of the waiting layer
and the rival panel, and the dumps, are kept in the build tree (e2e/pvp_bot/).

Usage: pvp_bot.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_driver as e2e  # noqa: E402
import pvp_steps as pvp  # noqa: E402
from e2e_driver import Client, Server, fresh_folder  # noqa: E402


def main(build):
    folder = fresh_folder(build, "pvp_bot")
    server = Server(build, folder, extra=["--bot-wait", "1"])
    try:
        c = Client(build, folder, server, "run")
        hall = pvp.open_hall(c, pvp.enter_pvp(c, pvp.to_city(c)), pvp.HALL_TAGS[0])
        pvp.join_room(c, hall)
        c.step("screenshot " + c.path("waiting.png"))
        rival = pvp.wait_rival(c)
        c.step("screenshot " + c.path("rival.png"))
        with open(server.log, errors="replace") as f:
            bots = re.findall(r'meets the bot "([^"]*)"', f.read())
        c.check(len(bots) == 1, "the server pairs the player with one bot: %r" % bots)
        c.check(bots[0] in pvp.rival_names(rival), "the rival panel shows %r, not the bot's name %r"
                % (pvp.rival_names(rival), bots[0]))
        c.finish()
    finally:
        server.stop()
    print("e2e: the lone player met the bot; see " + folder)


if __name__ == "__main__":
    e2e.run(main)
