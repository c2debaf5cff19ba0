"""The steps of the PvP lobby's end-to-end runs (tests/e2e/pvp_*.py): into the PvP scene from the
city's sky building, into a hall and a room, and what the lobby and its waiting layer show.

The lobby (CLPvpReady) holds its hall buttons with tags 100 to 104, its function buttons with tags
10 to 13 (ranking list 11, battle settings 12, exit 13), an open hall's room buttons with tags 200
and 201 and its back button with tag 321; the waiting layer (CLPvpWaitRivalLayer) its exit button
with tag 1001 and, after a cancel was answered, its continue button with tag 2002.
"""
import json
import os

import e2e_driver as e2e
from e2e_driver import Tree

HALL_TAGS = range(100, 105)
RANKING, SETTINGS, EXIT = 11, 12, 13
ROOM_TAGS = (200, 201)
BACK = 321
WAIT_EXIT, WAIT_CONTINUE = 1001, 2002


def guide_done(client):
    """Writes the rookie file of a player who followed the guidance to its end on this device, so
    that a new account goes straight to the city's buildings, the sky building included."""
    with open(os.path.join(client.writable, "RookieStepInfo.json"), "w") as f:
        json.dump({"rookieLevel": 5, "pvpready": 1, "stampok": 1}, f)


def lobby(tree):
    found = tree.find(kind="CLPvpReady")
    return found[0][0] if found else None


def lobby_button(tree, tag):
    """The lobby's shown button with that tag (hall, function, room or back button), or None."""
    ready = lobby(tree)
    if ready is None:
        return None
    for node, parents in Tree(ready).nodes():
        if node["kind"] == "Button" and node["tag"] == tag and Tree.shown(node, parents):
            return node
    return None


def wait_layer(tree):
    found = tree.find(kind="CLPvpWaitRivalLayer")
    return found[0][0] if found else None


def wait_button(tree, tag):
    layer = wait_layer(tree)
    if layer is None:
        return None
    for node, parents in Tree(layer).nodes():
        if node["kind"] == "Button" and node["tag"] == tag and Tree.shown(node, parents):
            return node
    return None


def rival_names(tree):
    """The texts on the shown rival panels (RivalInfoSprite)."""
    names = []
    for panel, _ in tree.find(kind="RivalInfoSprite"):
        names += [n["text"] for n, _ in Tree(panel).nodes() if "text" in n]
    return names


def to_city(client):
    """A new account with the guidance done logs in; the city once the login's backdrop is gone."""
    guide_done(client)
    e2e.new_player_to_city(client)
    return e2e.wait_for(client, lambda t: not any(p and p[-1]["kind"] == "CLRealGameLayer"
                                                  for _, p in t.find(tag=1321, shown=False)))


def enter_pvp(client, city):
    """A tap on the sky building (request 301, then the preload); the lobby once its hall buttons
    show and nothing covers it."""
    sky = city.find(texture="skyBuild")
    client.check(bool(sky), "no sky building in the city")
    client.step(e2e.tap(sky[0][0]), e2e.scene("pvp"))
    return e2e.wait_for(client, buttons_still(HALLS_AND_FUNCTIONS))


def buttons_still(tags):
    """A condition that holds once the lobby's buttons with those tags all show and stood still
    between two dumps (the halls and rooms slide in and out)."""
    previous = {}

    def still(t):
        buttons = [lobby_button(t, k) for k in tags]
        if not all(buttons):
            return False
        now = [(b["worldBox"]["x"], b["worldBox"]["y"]) for b in buttons]
        same = previous.get("at") == now
        previous["at"] = now
        return same
    return still


HALLS_AND_FUNCTIONS = tuple(HALL_TAGS) + (RANKING, SETTINGS, EXIT)


def open_hall(client, lobby_tree, tag):
    """Taps a hall button; the dump once both room buttons and the back button stand still."""
    hall = lobby_button(lobby_tree, tag)
    client.check(hall is not None, "no hall button %d" % tag)
    client.step(e2e.tap_button(hall), "wait 0.5")
    return e2e.wait_for(client, rooms_still())


def rooms_still():
    """Both room buttons and the back button show and stand still."""
    return buttons_still(ROOM_TAGS + (BACK,))


def join_room(client, hall_tree, k=0):
    """Taps room button k; the dump once the waiting layer shows (the wait overlay stays over it
    until the join is answered, at the pairing or the time-out)."""
    room = lobby_button(hall_tree, ROOM_TAGS[k])
    client.check(room is not None, "no room button %d" % k)
    return dump_until(client, lambda t: wait_layer(t) is not None, first=e2e.tap_button(room))


def dump_until(client, condition, first=None, seconds=e2e.LONG, every=0.1):
    """Like e2e.wait_for, but with overlays or not: for what shows under the wait overlay."""
    tree = client.step(first) if first else client.step()
    for _ in range(int(seconds / every) + 1):
        if condition(tree):
            return tree
        tree = client.step("wait %g" % every)
    client.fail("the screen did not change as expected within %g s" % seconds)


def wait_rival(client, seconds=e2e.LONG):
    """Dumps until a rival panel shows a name and the "VS" badge has come between the panels; that
    dump (the panels stay a moment before the scene moves on)."""
    return dump_until(client, lambda t: any(rival_names(t)) and wait_layer(t) is not None and
                      any(n["tag"] == 4003 for n, _ in Tree(wait_layer(t)).nodes()), seconds=seconds, every=0.05)


def own_name(tree):
    """The player's own name as the lobby's info panel shows it (UserInfoSprite's first text)."""
    for panel, _ in tree.find(kind="UserInfoSprite", shown=False):
        texts = [n["text"] for n, _ in Tree(panel).nodes() if n.get("text")]
        if texts:
            return texts[0]
    return None


def back_to_halls(client, rooms_tree):
    """Taps the hall's back button; the dump once the hall buttons stand at home again."""
    back = lobby_button(rooms_tree, BACK)
    client.check(back is not None, "no back button")
    client.step(e2e.tap_button(back), "wait 0.5")
    halls_still = buttons_still(HALLS_AND_FUNCTIONS)
    return e2e.wait_for(client, lambda t: halls_still(t) and lobby_button(t, BACK) is None)


def open_ranking(client, lobby_tree):
    """Taps the ranking-list button; the dump once the list (reply 51) shows."""
    button = lobby_button(lobby_tree, RANKING)
    client.check(button is not None, "no ranking-list button")
    client.step(e2e.tap_button(button))
    return e2e.wait_for(client, lambda t: t.has(kind="RankingList"))


def settings_panel(tree):
    found = tree.find(kind="FightBackPackLayer")
    return found[0][0] if found else None


def settings_button(tree, tag):
    """The settings panel's shown button with that tag (tabs 10 to 12, close 13), or None."""
    panel = settings_panel(tree)
    if panel is None:
        return None
    for node, parents in Tree(panel).nodes():
        if node["kind"] == "Button" and node["tag"] == tag and Tree.shown(node, parents):
            return node
    return None


def open_settings(client, lobby_tree):
    """Taps the battle-settings button; the dump once the panel shows its first page (the roles)."""
    button = lobby_button(lobby_tree, SETTINGS)
    client.check(button is not None, "no battle-settings button")
    client.step(e2e.tap_button(button))
    return e2e.wait_for(client, lambda t: t.has(kind="FightRoleUI"))


def open_page(client, tree, tab, kind):
    """Taps a tab of the settings panel; the dump once its page (`kind`) shows."""
    button = settings_button(tree, tab)
    client.check(button is not None, "no tab %d on the settings panel" % tab)
    client.step(e2e.tap_button(button))
    return e2e.wait_for(client, lambda t: t.has(kind=kind))


def page_item(tree, index):
    """Item `index` of the shown settings page (its background in the table), or None."""
    found = tree.find(kind="FightItemPage") + tree.find(kind="FightQuestionCardUI") + tree.find(kind="FightPropsUI") \
        + tree.find(kind="FightRoleUI")
    for page, _ in found:
        for node, parents in Tree(page).nodes():
            if node["tag"] == index and parents and parents[-1]["kind"] == "TableViewCell":
                return node
    return None


def item_marked(tree, index):
    item = page_item(tree, index)
    return item is not None and any(c["tag"] == 10000 + index for c in item.get("children", []))
