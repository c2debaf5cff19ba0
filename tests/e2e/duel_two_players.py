#!/usr/bin/env python3
"""End to end against the reference server: two new players equip their question card and prop,
join the same room and play a whole duel: player a answers every question right, plays its card in
its own card phase and its prop on one of its questions; player b answers every question wrong. The
duel goes through the roulette (no gold stamps among new players) to both result screens, and the
winner's and loser's money, stamps and ranking change exactly as the server's record of the duel
says. Pictures of a question, the roulette and both result screens, and the dumps, are kept in the
build tree (e2e/duel_two_players/).

Usage: duel_two_players.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import os
import sys
import threading

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import duel_steps as duel  # noqa: E402
import e2e_driver as e2e  # noqa: E402
import pvp_steps as pvp  # noqa: E402
from e2e_driver import Client, Failure, Server, TopicBanks, fresh_folder  # noqa: E402

WIN_MONEY = 100


def play_both(a, b, build, banks):
    """Both players play at once (each on a thread of its own, as two people would)."""
    results, errors = {}, []

    def run(client, **how):
        try:
            results[client] = duel.play_duel(client, build, banks, **how)
        except Failure as failure:
            errors.append(failure)

    threads = [threading.Thread(target=run, args=(a,), kwargs=dict(right=True, use_card=True, use_prop=True)),
               threading.Thread(target=run, args=(b,), kwargs=dict(right=False))]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if errors:
        raise errors[0]
    return results


def main(build):
    folder = fresh_folder(build, "duel_two_players")
    server = Server(build, folder, extra=["--bot-wait", "0"] + duel.FAST_DUEL)
    banks = TopicBanks(build)
    try:
        a = Client(build, folder, server, "a", writable="writable_a")
        b = Client(build, folder, server, "b", writable="writable_b")
        names, halls = {}, {}
        for c in (a, b):
            lobby = pvp.enter_pvp(c, pvp.to_city(c))
            names[c] = pvp.own_name(lobby)
            lobby = duel.equip_card_and_prop(c, lobby)
            halls[c] = pvp.open_hall(c, lobby, pvp.HALL_TAGS[0])
        before = {c: duel.account_of(folder, names[c]) for c in (a, b)}
        pvp.join_room(a, halls[a])
        duel.to_duel(b, halls[b])
        a.step("screenshot " + a.path("duel.png"))
        results = play_both(a, b, build, banks)
        for c in (a, b):
            c.step("wait 1", "screenshot " + c.path("result.png"))
        play = results[a][1]
        a.check(play.card_used, "player a found no card phase to play its card in")
        a.check(play.prop_used, "player a found no question to use its prop on")
        a.check(play.roulette_seen, "the winner's stamp was not revealed on the roulette")
        a.check(not duel.lost(duel.result_layer(results[a][0])), "the player who answered right sees a loss")
        b.check(duel.lost(duel.result_layer(results[b][0])), "the player who answered wrong sees a win")
        ends = {c: duel.duel_end(c) for c in (a, b)}
        for c in (a, b):
            c.finish()
    finally:
        server.stop()

    winner, loser = before[a][0], before[b][0]
    record = e2e.server_rows(folder, "SELECT winner, loser, reason FROM duel_results")
    if record != [(winner, loser, "goals")]:
        raise Failure("the server's record of the duel is %r, not a win of %d over %d on goals" % (record, winner, loser))
    money = dict(e2e.server_rows(folder, "SELECT userno, jetton FROM accounts"))
    if money[winner] != before[a][1] + WIN_MONEY or money[loser] != before[b][1]:
        raise Failure("money after the duel %r, before %r" % (money, before))
    if int(ends[a].get("addScore", -1)) <= 0 or int(ends[b].get("addScore", -1)) != 0:
        raise Failure("the points gained are not the winner's: %r" % ends)
    won = ends[a].get("yh", [])
    if "gold" in ends[a] or not won or int(won[0]) <= 0:
        raise Failure("the winner's end message names no stamp for the roulette: %r" % ends[a])
    if duel.silver_stamps(folder, winner).get(int(won[0])) != 1:
        raise Failure("the winner does not hold the stamp %d the end message names: %r"
                      % (int(won[0]), duel.silver_stamps(folder, winner)))
    if duel.silver_stamps(folder, loser) or ends[b].get("lost") != [0]:
        raise Failure("the loser, who held no stamp, lost %r: %r" % (ends[b].get("lost"), duel.silver_stamps(folder, loser)))
    ranking = e2e.server_rows(folder, "SELECT userno, wins, losses FROM duel_records ORDER BY userno")
    if sorted(ranking) != sorted([(winner, 1, 0), (loser, 0, 1)]):
        raise Failure("the ranking after the duel is %r" % ranking)
    print("e2e: a whole duel of two players, paid as recorded; see " + folder)


if __name__ == "__main__":
    e2e.run(main)
