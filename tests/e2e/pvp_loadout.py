#!/usr/bin/env python3
"""End to end against the reference server: a new player opens the battle settings of the PvP
lobby, equips the question card and the duel prop it holds (the question-card and prop pages) and
closes the panel; the loadout sent as the panel leaves (request 39) is what the server answers
(reply 40) and stores. Pictures of the three settings pages, and the dumps, are kept in the build
tree (e2e/pvp_loadout/).

Usage: pvp_loadout.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import json
import os
import re
import sys

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_driver as e2e  # noqa: E402
import pvp_steps as pvp  # noqa: E402
from e2e_driver import Client, Failure, Server, fresh_folder  # noqa: E402

CARD_TAB, PROP_TAB, CLOSE = 11, 12, 13


def main(build):
    folder = fresh_folder(build, "pvp_loadout")
    server = Server(build, folder, extra=["--bot-wait", "0"])
    try:
        c = Client(build, folder, server, "run")
        lobby = pvp.enter_pvp(c, pvp.to_city(c))
        roles = pvp.open_settings(c, lobby)
        c.step("screenshot " + c.path("settings_roles.png"))
        cards = pvp.open_page(c, roles, CARD_TAB, "FightQuestionCardUI")
        card = pvp.page_item(cards, 0)
        c.check(card is not None, "the new player's question card is not on the card page")
        cards = c.step(e2e.tap(card), "wait 0.5")
        c.check(pvp.item_marked(cards, 0), "the card is not marked as in use after the tap")
        c.step("screenshot " + c.path("settings_cards.png"))
        props = pvp.open_page(c, cards, PROP_TAB, "FightPropsUI")
        prop = pvp.page_item(props, 0)
        c.check(prop is not None, "the new player's duel prop is not on the prop page")
        props = c.step(e2e.tap(prop), "wait 0.5")
        c.check(pvp.item_marked(props, 0), "the prop is not marked as in use after the tap")
        c.step("screenshot " + c.path("settings_props.png"))
        c.step(e2e.tap_button(pvp.settings_button(props, CLOSE)))
        e2e.wait_for(c, lambda t: pvp.settings_panel(t) is None and reply_40(c) is not None)
        answered = reply_40(c)
        c.finish()
    finally:
        server.stop()
    card_no, prop_no = held(c, "card"), held(c, "uprop")
    if (answered["card1"], answered["prop1"]) != (card_no, prop_no):
        raise Failure("reply 40 does not hold the card %d and the prop %d: %r" % (card_no, prop_no, answered))
    stored = e2e.server_rows(folder, "SELECT card1, card2, card3, prop1, prop2, role FROM loadouts")
    if stored != [(card_no, 0, 0, prop_no, 0, 0)]:
        raise Failure("the server stores %r, not the card %d and the prop %d" % (stored, card_no, prop_no))
    print("e2e: the loadout of the settings panel is stored; see " + folder)


def replies(client, msgid):
    """The bodies of the replies with that number in the client's log, in order."""
    with open(client.log, errors="replace") as f:
        text = f.read()
    out = []
    for match in re.finditer(r"\[info\] dispatch: %d \S+ (\{.*?\n\})" % msgid, text, re.S):
        out.append(json.loads(match.group(1)))
    return out


def reply_40(client):
    found = replies(client, 40)
    return found[-1] if found else None


def held(client, key):
    """The number of the first item of a list of the duel backpack (reply 49) or the backpack (102)."""
    for msgid in (49, 102):
        for body in replies(client, msgid):
            if body.get(key):
                item = body[key][0]
                return int(item.get("No", item.get("no")))
    raise Failure("no %s in the backpack replies" % key)


if __name__ == "__main__":
    e2e.run(main)
