#!/usr/bin/env python3
"""End to end against the reference server: two new players are paired and the duel begins; after
its first question player b's client quits. Player a, who only watches, gets the win once the
server's grace for a lost connection has run: the result screen with the text for a rival who
left, and the server's record of a duel ended by the disconnection. The dumps are kept in the build
tree (e2e/duel_quit/).

Usage: duel_quit.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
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
    folder = fresh_folder(build, "duel_quit")
    server = Server(build, folder, extra=["--bot-wait", "0", "--duel-disconnect-grace", "2"] + duel.FAST_DUEL)
    banks = TopicBanks(build)
    try:
        a = Client(build, folder, server, "a", writable="writable_a")
        b = Client(build, folder, server, "b", writable="writable_b")
        names, halls = {}, {}
        for c in (a, b):
            lobby = pvp.enter_pvp(c, pvp.to_city(c))
            names[c] = pvp.own_name(lobby)
            halls[c] = pvp.open_hall(c, lobby, pvp.HALL_TAGS[0])
        pvp.join_room(a, halls[a])
        duel.to_duel(b, halls[b])
        pvp.dump_until(b, lambda t: e2e.question_on_screen(t, banks)[1] is not None, every=0.2)
        b.finish()
        result, _ = duel.play_duel(a, build, banks, answer=False)
        a.step("wait 1", "screenshot " + a.path("result.png"))
        a.check(not duel.lost(duel.result_layer(result)), "the player left alone sees a loss")
        end = duel.duel_end(a)
        a.check(int(end.get("direct", 0)) == 1, "the end message has no \"direct\": %r" % end)
        rival_left = e2e.ui_text(build, "Direct").replace("%s", names[b])
        a.check(rival_left in result.texts(), "the result does not say the rival left: %r" % result.texts())
        a.finish()
    finally:
        server.stop()
    winner, loser = (duel.account_of(folder, names[c])[0] for c in (a, b))
    record = e2e.server_rows(folder, "SELECT winner, loser, reason FROM duel_results")
    if record != [(winner, loser, "disconnected")]:
        raise Failure("the server's record of the duel is %r, not a win of %d over %d by disconnection"
                      % (record, winner, loser))
    print("e2e: the player whose rival quit got the win; see " + folder)


if __name__ == "__main__":
    e2e.run(main)
