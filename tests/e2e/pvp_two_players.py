#!/usr/bin/env python3
"""End to end against the reference server (no bot rival): two new players, each with a folder of
its own, go from the city's sky building into the PvP lobby, open the same hall and join its first
room; the server pairs them, and each one's rival panel shows the other's name. Pictures of the
lobby, the hall, the waiting layer and both rival panels, and the dumps, are kept in the build tree
(e2e/pvp_two_players/).

Usage: pvp_two_players.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_driver as e2e  # noqa: E402
import pvp_steps as pvp  # noqa: E402
from e2e_driver import Client, Failure, Server, fresh_folder  # noqa: E402


def main(build):
    folder = fresh_folder(build, "pvp_two_players")
    server = Server(build, folder, extra=["--bot-wait", "0"])
    try:
        a = Client(build, folder, server, "a", writable="writable_a")
        b = Client(build, folder, server, "b", writable="writable_b")
        lobbies = {}
        for c in (a, b):
            lobbies[c] = pvp.enter_pvp(c, pvp.to_city(c))
        a.step("screenshot " + a.path("lobby.png"))
        halls = {c: pvp.open_hall(c, lobbies[c], pvp.HALL_TAGS[0]) for c in (a, b)}
        a.step("screenshot " + a.path("hall.png"))
        waiting = pvp.join_room(a, halls[a])
        a.check(not pvp.rival_names(waiting), "a rival shows before the second player joined")
        a.step("screenshot " + a.path("waiting.png"))
        pvp.join_room(b, halls[b])
        rivals = {}
        for c in (b, a):
            rivals[c] = pvp.wait_rival(c)
            c.step("screenshot " + c.path("rival.png"))
        names = {c: pvp.own_name(lobbies[c]) for c in (a, b)}
        a.check(names[a] and names[b] and names[a] != names[b], "two players with names of their own: %r" % list(names.values()))
        for c, other in ((a, b), (b, a)):
            c.check(names[other] in pvp.rival_names(rivals[c]),
                    "the rival panel shows %r, not the other player's name %r" % (pvp.rival_names(rivals[c]), names[other]))
        for c in (a, b):
            c.finish()
    finally:
        server.stop()
    print("e2e: two players paired with each other; see " + folder)


if __name__ == "__main__":
    e2e.run(main)
