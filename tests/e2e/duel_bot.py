#!/usr/bin/env python3
"""End to end against the reference server with a bot rival after one second: a lone new player
joins a room, meets the server's bot and plays the whole duel through the same engine, answering
every question right, to its result screen (through the roulette when a stamp was won or lost).
The server's record of the duel names the player, the player's ranking row counts it, and the bot
has no row. Pictures of the duel and the result, and the dumps, are kept in the build tree
(e2e/duel_bot/).

Usage: duel_bot.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import os
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import duel_steps as duel  # noqa: E402
import e2e_driver as e2e  # noqa: E402
import pvp_steps as pvp  # noqa: E402
from e2e_driver import Client, Failure, Server, TopicBanks, fresh_folder  # noqa: E402


def main(build):
    folder = fresh_folder(build, "duel_bot")
    server = Server(build, folder, extra=["--bot-wait", "1"] + duel.FAST_DUEL)
    banks = TopicBanks(build)
    try:
        c = Client(build, folder, server, "run")
        lobby = pvp.enter_pvp(c, pvp.to_city(c))
        name = pvp.own_name(lobby)
        hall = pvp.open_hall(c, lobby, pvp.HALL_TAGS[0])
        duel.to_duel(c, hall)
        result, play = duel.play_duel(c, build, banks, right=True)
        c.step("wait 1", "screenshot " + c.path("result.png"))
        end = duel.duel_end(c)
        won = not duel.lost(duel.result_layer(result))
        c.check(play.answered > 0, "the player answered no question")
        stamp = (end.get("yh") if won else end.get("lost")) or [0]
        if int(stamp[0]) > 0:
            c.check(play.roulette_seen, "the stamp %r was not revealed on the roulette" % stamp)
        c.finish()
    finally:
        server.stop()
    userno = duel.account_of(folder, name)[0]
    ranking = e2e.server_rows(folder, "SELECT userno, wins, losses FROM duel_records")
    if ranking != [(userno, 1 if won else 0, 0 if won else 1)]:
        raise Failure("the ranking after a duel against the bot is %r (player %d, won %r)" % (ranking, userno, won))
    record = e2e.server_rows(folder, "SELECT winner, loser FROM duel_results")
    if len(record) != 1 or userno not in record[0]:
        raise Failure("the server's record of the duel is %r" % record)
    print("e2e: a lone player dueled the bot to the end (%s); see %s" % ("won" if won else "lost", folder))


if __name__ == "__main__":
    e2e.run(main)
