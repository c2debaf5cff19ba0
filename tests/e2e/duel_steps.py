"""The steps of the live duel's end-to-end runs (tests/e2e/duel_*.py): equipping the new player's
question card and prop, reaching the duel, playing it to its result (answering right or wrong,
playing the card in the own card phase and the prop on an own question), and what the server kept.

The duel layer (CLPvpingLayer) shows the player's question on the question board (CLPveTopicLayer,
its answer menu tagged 1111), the rival's turn on CLPvpTopicLayer, the equipped items as
CLFightPropItem (full opacity when usable; question cards carry star pictures), the card phase's
count-down as a text starting with the "SchUseCard" text, the roulette as RouletteLayer and the
result as CLPvpSuccLayer (a loss shows the banner "C_FailedBg").
"""
import json
import re
import time

import e2e_driver as e2e
import pvp_steps as pvp
from e2e_driver import Failure, Tree

CARD_TAB, PROP_TAB, CLOSE = 11, 12, 13
# Server options that keep a duel short in real time: the server's clock is the wall's, the client's
# runs e2e.SPEED times faster.
FAST_DUEL = ["--duel-start-ms", "1500", "--duel-pause-ms", "400", "--duel-card-seconds", "3"]


def equip_card_and_prop(client, lobby):
    """Equips the first question card and the first prop of the battle settings and closes the
    panel; the lobby's dump once the loadout was answered."""
    roles = pvp.open_settings(client, lobby)
    cards = pvp.open_page(client, roles, CARD_TAB, "FightQuestionCardUI")
    card = pvp.page_item(cards, 0)
    client.check(card is not None, "the new player has no question card to equip")
    cards = client.step(e2e.tap(card), "wait 0.5")
    props = pvp.open_page(client, cards, PROP_TAB, "FightPropsUI")
    prop = pvp.page_item(props, 0)
    client.check(prop is not None, "the new player has no duel prop to equip")
    props = client.step(e2e.tap(prop), "wait 0.5")
    client.step(e2e.tap_button(pvp.settings_button(props, CLOSE)))
    return e2e.wait_for(client, lambda t: pvp.settings_panel(t) is None and bool(replies(client, 40)))


def replies(client, msgid):
    """The bodies of the messages with that number in the client's log, in order."""
    with open(client.log, errors="replace") as f:
        text = f.read()
    return [json.loads(m.group(1)) for m in re.finditer(r"\[info\] dispatch: %d \S+ (\{.*?\n\})" % msgid, text, re.S)]


def result_layer(tree):
    found = tree.find(kind="CLPvpSuccLayer")
    return found[0][0] if found else None


def lost(result):
    return any(n.get("texture", "").endswith("C_FailedBg.png") for n, _ in Tree(result).nodes())


def in_duel(tree):
    return tree.has(kind="CLPvpingLayer", shown=False)


def items(tree, card):
    """The shown, usable items of one kind on the duel's bar."""
    out = []
    for node, parents in tree.find(kind="CLFightPropItem"):
        is_card = any("C_card_star" in n.get("texture", "") for n, _ in Tree(node).nodes())
        if is_card == card and node["opacity"] == 255:
            out.append(node)
    return out


def card_phase(tree, build):
    prefix = e2e.ui_text(build, "SchUseCard").split("%d")[0]
    return any(text.startswith(prefix) for text in tree.texts())


class DuelPlay:
    """What one player did in a duel: the questions answered, and whether a card and a prop went."""

    def __init__(self):
        self.answered = 0
        self.card_used = False
        self.prop_used = False
        self.roulette_seen = False
        self.questions = set()


def play_duel(client, build, banks, right=True, use_card=False, use_prop=False, answer=True, limit=4000, watch=None):
    """Plays the running duel until its result screen shows; returns (that dump, DuelPlay). Every
    own question gets the right answer (or a wrong one), after a reader's time; the first own card
    phase plays the first usable card, the first own question with a usable prop gets the prop
    first. With `answer` False the player only watches. `watch(tree, play)`, when given, sees every
    dump before the player acts on it (to take pictures); a dump it returns takes that one's place."""
    play = DuelPlay()
    first_seen = {}
    tree = client.step()
    for _ in range(limit):
        if watch:
            tree = watch(tree, play) or tree
        play.roulette_seen = play.roulette_seen or tree.has(kind="RouletteLayer")
        if result_layer(tree) is not None:
            return tree, play
        if not tree.idle():
            tree = client.step("wait 0.1")
            continue
        if use_card and not play.card_used and card_phase(tree, build) and items(tree, True):
            play.card_used = True
            tree = client.step(e2e.tap(items(tree, True)[0]), "wait 0.2")
            continue
        _, question = e2e.question_on_screen(tree, banks)
        buttons = e2e.answer_buttons(tree)
        if not answer or question is None or question in play.questions or len(buttons) < 2:
            tree = client.step("wait 0.1")
            continue
        if use_prop and not play.prop_used and items(tree, False):
            play.prop_used = True
            tree = client.step(e2e.tap(items(tree, False)[0]), "wait 0.3")
            continue
        waited = time.monotonic() - first_seen.setdefault(question, time.monotonic())
        if waited < e2e.READING_SECONDS:
            time.sleep(e2e.READING_SECONDS - waited)
            tree = client.step()
            continue
        rights = banks.rightAnswers(question)
        chosen = [item for item, text in buttons if (text in rights) == right]
        if not chosen:
            client.fail("no button to answer %r %s: %r" % (question, "right" if right else "wrong", buttons))
        play.questions.add(question)
        play.answered += 1
        tree = client.step(e2e.tap(chosen[0]), "wait 0.2")
    client.fail("the duel did not come to its result")


def to_duel(client, hall_tree):
    """Joins the hall's first room; the dump once the duel layer has taken the lobby's place."""
    pvp.join_room(client, hall_tree)
    return pvp.dump_until(client, in_duel, every=0.2)


def account_of(folder, name):
    """(userno, jetton) of the account with that name, read from the server's database."""
    rows = e2e.server_rows(folder, "SELECT userno, jetton FROM accounts WHERE username = '%s'" % name.replace("'", "''"))
    if len(rows) != 1:
        raise Failure("no single account named %r: %r" % (name, rows))
    return rows[0]


def silver_stamps(folder, userno):
    return dict(e2e.server_rows(folder, "SELECT stampno, silver FROM stamps WHERE userno = %d" % userno))


def duel_end(client):
    """The duel's end message (55) as the client received it."""
    ends = replies(client, 55)
    client.check(len(ends) == 1, "the client got %d end messages, not one" % len(ends))
    return ends[0]


def settle(seconds=1.0):
    """Gives the server a moment of wall time (a refusal or a push on its way)."""
    time.sleep(seconds)
