"""The gallery's table of visits: every screen the game shows, the journey that reaches it, and the
screen kinds of the registry (CLScene_TypeIndex, CLPanel_Kind in Classes/app) that it shows.

A journey is one scripted run (or two, for a returning player; two clients at once for two players)
of the headless client against its own reference server on 127.0.0.1; it calls
`j.shot(client, NAME)` for each row it reaches, in the table's order or not, itself or in a helper
of this module. A row marked `optional` is a screen another branch is building: the journey
looks for it for a short while and calls `j.absent(NAME, WHY)` when this build does not have it,
so the gallery shows an empty tile instead of failing. To add a screen: add its row here, and the
steps that reach it to the journey named in the row (or a new journey, listed in JOURNEYS).

The self-test (gallery.py --self-test) fails when a scene or panel kind of the registry is covered
by no row, when a row's journey never shoots it, or when a journey shoots a name the table lacks.
"""
import os
import sys
import threading
from collections import namedtuple

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "e2e"))
import e2e_driver as e2e  # noqa: E402
import duel_steps  # noqa: E402
import pvp_steps as pvp  # noqa: E402
import shop_purchases as shop_steps  # noqa: E402
from e2e_driver import Tree, guidance_taps, stage_child, tap  # noqa: E402

Visit = namedtuple("Visit", "name title journey covers optional")


def visit(name, title, journey, covers=(), optional=False):
    return Visit(name, title, journey, tuple(covers), optional)


VISITS = [
    # A new player: logo, login, the story, the newcomer gift, the guided first stage.
    visit("logo", "Logo", "newcomer"),
    visit("update", "Login: version check", "newcomer", ["CLScene_TopLayer", "CLPanel_ResourceCheck"]),
    visit("login", "Login: start", "newcomer"),
    visit("intro-1", "Story page 1", "newcomer"),
    visit("intro-2", "Story page 2", "newcomer"),
    visit("intro-3", "Story page 3", "newcomer"),
    visit("intro-4", "Story page 4", "newcomer"),
    visit("intro-5", "Story page 5", "newcomer"),
    visit("intro-6", "Story page 6", "newcomer"),
    visit("intro-7", "Story page 7", "newcomer"),
    visit("gift-bag", "Newcomer gift bag", "newcomer", ["CLPanel_GiftBag"]),
    visit("city-guided", "City, guided to store 0", "newcomer", ["CLScene_MainScene", "CLPanel_NewsTicker"]),
    visit("shelves-guided", "Shelves, guided to shelf 1", "newcomer", ["CLScene_ShelfScene"]),
    visit("stage-countdown", "Stage: countdown", "newcomer", ["CLScene_PveScene"]),
    visit("stage-question", "Stage: question", "newcomer"),
    visit("answer-right", "Stage: a right answer", "newcomer"),
    visit("stage-pass", "Stage end: passed", "newcomer"),
    visit("stamp-examination", "Stamp examination", "duel", ["CLPanel_StampExamine"], optional=True),
    visit("shelves-starred", "Shelves after the pass", "newcomer"),

    # A returning player: a wrong answer, the give-up, a stage of time-outs.
    visit("answer-wrong", "Stage: a wrong answer", "returning"),
    visit("clock-running-out", "Stage: the clock running out", "returning"),
    visit("give-up", "Give-up confirmation", "returning"),
    visit("stage-fail", "Stage end: failed", "returning"),

    # The shop manager of store 0: twelve stars, a lost fight, the offers, the gift.
    visit("shelves-sm-open", "Shelves: shop manager open", "shop_manager"),
    visit("sm-stage", "Shop manager's stage", "shop_manager"),
    visit("sm-lost", "Stage end: shop manager lost", "shop_manager"),
    visit("sm-fight-on", "Shop manager offer: fight on", "shop_manager"),
    visit("sm-gift", "Shop manager offer: the gift", "shop_manager"),
    visit("sm-won", "Stage end: shop manager beaten", "shop_manager"),
    visit("shelves-sm-rest", "Shelves: shop manager rests", "shop_manager"),
    visit("sm-cool-down", "Shop manager offer: end the rest", "shop_manager", ["CLPanel_CoolDownOffer"]),

    # The city's own screens and the PvP lobby without a rival.
    visit("city", "City", "lobby"),
    visit("city-menu", "City: corner menu", "lobby"),
    visit("settings", "Settings", "lobby"),
    visit("personal-info", "Personal info", "lobby", ["CLPanel_PersonalInfo"], optional=True),
    visit("shop", "Shop: question cards", "lobby", ["CLPanel_Shop"]),
    visit("buy-money", "Real-money catalogue", "lobby", ["CLPanel_BuyMoney"], optional=True),
    visit("pvp-lobby", "PvP lobby: halls", "lobby", ["CLScene_PvpScene"]),
    visit("loadout-roles", "Loadout: roles", "lobby"),
    visit("loadout-cards", "Loadout: question cards", "lobby"),
    visit("loadout-props", "Loadout: props", "lobby"),
    visit("ranking", "Ranking list", "lobby"),

    # The shop's other pages from the money bar's "+", a purchase for money and one for real money
    # through the development channel.
    visit("shop-currency", "Shop: currency", "purchases"),
    visit("shop-roles", "Shop: roles", "purchases"),
    visit("shop-props", "Shop: props", "purchases"),
    visit("shop-buy", "Shop: buying two props", "purchases"),
    visit("shop-bought", "Shop: the goods bought", "purchases"),
    visit("shop-realmoney", "Shop: real-money confirmation", "purchases"),
    visit("shop-paid", "Shop: paid", "purchases"),

    # Two players in the PvP lobby: a hall, the wait, the rival, a whole duel that one wins by
    # answering right (with a card and a prop) and the other loses by answering wrong.
    visit("pvp-hall", "PvP hall: rooms", "duel"),
    visit("pvp-waiting", "PvP: waiting for a rival", "duel"),
    visit("pvp-rival", "PvP: the rival", "duel"),
    visit("duel", "Duel: a question for both", "duel",
          ["CLPanel_DuelQuestionBoard", "CLPanel_DuelPropItem", "CLPanel_DuelCardItem"]),
    visit("duel-rival-turn", "Duel: the rival's turn", "duel"),
    visit("duel-card-phase", "Duel: the card phase", "duel"),
    visit("duel-prop", "Duel: a prop's effect", "duel"),
    visit("duel-roulette", "Duel: the roulette", "duel"),
    visit("duel-won", "Duel result: won", "duel"),
    visit("duel-lost", "Duel result: lost", "duel"),
]

# How long (game seconds) a journey looks for a screen that this build may not have.
OPTIONAL_WAIT = 6


# ---------------------------------------------------------------- journeys

def newcomer(j):
    c = j.client("run", logo="logo")
    j.shot(c, "update", e2e.scene("login"))
    tree = j.shot(c, "login", "wait 1")
    tree = c.step("tap 320 480", e2e.scene("city"), "wait 1")
    page = 0
    for _ in range(20):
        if tree.has(kind="WeltanschauungLayer"):
            page += 1
            if page <= 7:
                j.shot(c, "intro-%d" % page)
            tree = c.step("tap 320 480", "wait 1")
        elif tree.has(kind="GiftBagLayer"):
            j.shot(c, "gift-bag")
            tree = c.step("tap 320 200", "wait 1")
        else:
            break
    city = e2e.wait_for(c, lambda t: guidance_taps(t) and not e2e.covered_by_sky(t, guidance_taps(t)[0][0]))
    j.shot(c, "city-guided")
    shelves = c.step(guidance_taps(city)[0][0], e2e.scene("shelves"), "wait 1")
    j.shot(c, "shelves-guided")
    j.shot(c, "stage-countdown", guidance_taps(shelves)[0][0], e2e.scene("pve"), "wait 1.5")
    stage = c.step()
    questioned = answered = False
    for _ in range(3000):
        if stage_child(stage, 131):
            break
        guides = guidance_taps(stage)
        if not guides or not stage.idle():
            stage = c.step("wait 0.2")
            continue
        if "GoodIcon" not in guides[0][1]:
            e2e.read_question()
            if not questioned:
                j.shot(c, "stage-question")
                questioned = True
            elif not answered:
                j.shot(c, "answer-right", guides[0][0])
                answered = True
                stage = c.step("wait 0.3")
                continue
        stage = c.step(guides[0][0], "wait 0.3")
    j.shot(c, "stage-pass", "wait 1.5")
    passed = e2e.wait_for(c, lambda t: guidance_taps(t) or not t.has(kind="CLPveResultLayer"))
    if guidance_taps(passed):
        j.shot(c, "shelves-starred", guidance_taps(passed)[0][0], e2e.scene("shelves"), "wait 1")
    c.finish()


def returning(j):
    c, city = j.returning_player()
    shelves = c.step(e2e.tap_store(c, city, 0), e2e.scene("shelves"), "wait 1")
    c.step(e2e.tap_shelf(shelves, 1), e2e.scene("pve"))
    question = e2e.wait_for(c, lambda t: t.has(text="Q.1/10"))
    _, text = e2e.question_on_screen(question, j.banks)
    wrong = [item for item, shown in e2e.answer_buttons(question) if shown not in j.banks.rightAnswers(text)]
    e2e.read_question()
    j.shot(c, "answer-wrong", tap(wrong[0]))
    e2e.wait_for(c, lambda t: t.has(text="Q.2/10"))
    j.shot(c, "clock-running-out", "wait 10.5")
    # The give-up on a fresh question, so that its clock cannot run out under the confirmation.
    running = e2e.wait_for(c, lambda t: t.has(text="Q.3/10"))
    giveup = running.find(texture="CP_GiveupIcon")
    asked = j.shot(c, "give-up", tap(giveup[0][0]), "wait 0.5")
    leave = e2e.item_with_text(asked, e2e.ui_text(j.build, "GiveUpAnwser"))
    shelves = c.step(tap(leave), e2e.scene("shelves"), "wait 1")
    # A stage of time-outs ends failed.
    c.step(e2e.tap_shelf(shelves, 1), e2e.scene("pve"))
    j.shot(c, "stage-fail", e2e.node("131"), "wait 1.5")
    c.finish()


def shop_manager(j):
    import pve_shop_manager as sm
    c, city = j.returning_player()
    shelves = c.step(e2e.tap_store(c, city, 0), e2e.scene("shelves"), "wait 1")
    shelves = sm.play_four_shelves(c, j.banks, shelves, 1)
    j.shot(c, "shelves-sm-open", "wait 1")
    boss = j.shot(c, "sm-stage", e2e.tap_shelf(shelves, sm.shop_manager_no(shelves)), e2e.scene("pve"), "wait 1")
    c.step(tap(e2e.item_with_text(boss, e2e.ui_text(j.build, "KickIt"))))
    question = e2e.wait_for(c, lambda t: t.has(text="Q.1/1"))
    _, text = e2e.question_on_screen(question, j.banks)
    wrong = [item for item, shown in e2e.answer_buttons(question) if shown not in j.banks.rightAnswers(text)]
    e2e.read_question()
    c.step(tap(wrong[0]))
    e2e.wait_for(c, lambda t: t.has(kind="CLPveResultLayer"))
    lost = j.shot(c, "sm-lost", "wait 2")
    c.step(tap(e2e.item_with_text(lost, e2e.ui_text(j.build, "ContinuePk"))))
    e2e.wait_for(c, lambda t: t.has(kind="CLPveSMangerLayer"))
    offer = j.shot(c, "sm-fight-on", "wait 0.5")
    c.step(tap(offer.find(texture="CommonIcon_Ok")[0][0]))
    boss = e2e.wait_for(c, lambda t: not t.has(kind="CLPveResultLayer", shown=False)
                        and e2e.item_with_text(t, e2e.ui_text(j.build, "GiveGift")) is not None)
    c.step(tap(e2e.item_with_text(boss, e2e.ui_text(j.build, "GiveGift"))))
    e2e.wait_for(c, lambda t: t.has(kind="CLPveSMangerLayer"))
    offer = j.shot(c, "sm-gift", "wait 0.5")
    c.step(tap(offer.find(texture="CommonIcon_Ok")[0][0]))
    e2e.wait_for(c, lambda t: t.has(kind="CLPveResultLayer"))
    won = j.shot(c, "sm-won", "wait 2")
    close = [n for n, _ in won.find(texture="Image/PublicUI/Close.png")]
    city = c.step(tap(close[-1]), e2e.scene("city"), "wait 1")
    shelves = c.step(e2e.tap_store(c, city, 0), e2e.scene("shelves"), "wait 1")
    j.shot(c, "shelves-sm-rest")
    c.step(e2e.tap_shelf(shelves, sm.shop_manager_no(shelves)))
    e2e.wait_for(c, lambda t: t.has(kind="CLPveSMangerLayer"))
    j.shot(c, "sm-cool-down", "wait 0.5")
    c.finish()


SHOP_CLOSE, SHOP_ROLE_TAB = 14, 12


def menu_shop_button(city):
    """The corner menu's shown shop button: its function button 0 (the balance bars' "+" buttons
    carry tag 0 too), or None while the menu is folded."""
    for node, parents in city.find(kind="Button", tag=0):
        if parents and parents[-1]["kind"] == "Button" and parents[-1]["tag"] == 100:
            return node
    return None


def lobby(j):
    c = j.client("run")
    city = pvp.to_city(c)
    j.shot(c, "city", "wait 1")
    # The corner menu, then its settings popup (cancelled again).
    menu = city.find(kind="Button", tag=100)
    menu = j.shot(c, "city-menu", e2e.tap_button(menu[0][0]), "wait 1")
    settings = [n for n, _ in menu.find(kind="Button", tag=4)]
    c.step(e2e.tap_button(settings[0]))
    popup = e2e.wait_for(c, lambda t: t.has(kind="GameVolumeSet"))
    popup = j.shot(c, "settings", "wait 0.6")
    cancel = popup.find(texture="CommonIcon_Cancel")
    city = c.step(tap(cancel[0][0]), "wait 1")
    city = e2e.wait_for(c, lambda t: not t.has(kind="GameVolumeSet", shown=False))
    # The head panel opens the personal info where this build has it.
    heads = city.find(kind="UserInfoSprite")
    if heads:
        items = [n for n, _ in Tree(heads[0][0]).nodes() if n["kind"] == "MenuItemImage"]
        if items:
            c.step(tap(items[0]))
    if j.look_for(c, lambda t: t.has(kind="PersonalInfoLayer"), OPTIONAL_WAIT):
        j.shot(c, "personal-info", "wait 0.5")
        c.step("key back", "wait 1")
    else:
        j.absent("personal-info", "no personal info screen in this build")
    # The shop from the corner menu (still out since the settings, or out again).
    city = e2e.wait_for(c, lambda t: t.has(kind="Button", tag=100))
    if not menu_shop_button(city):
        city = c.step(e2e.tap_button(city.find(kind="Button", tag=100)[0][0]), "wait 1")
    c.check(menu_shop_button(city) is not None, "no shop button in the corner menu")
    c.step(e2e.tap_button(menu_shop_button(city)))
    e2e.wait_for(c, lambda t: t.has(kind="SpQuestionCardUI"))
    shop = j.shot(c, "shop", "wait 1")  # the panel slides in
    c.step(e2e.tap_button(shop_steps.shop_button(shop, SHOP_CLOSE)), "wait 1")
    # The real-money catalogue opens only on the server's push 110, which the reference server
    # does not send.
    j.absent("buy-money", "the reference server never pushes the real-money catalogue")
    city = e2e.wait_for(c, lambda t: t.has(texture="skyBuild") and not t.has(kind="ShopLayer", shown=False))
    halls = pvp.enter_pvp(c, city)
    j.shot(c, "pvp-lobby")
    roles = pvp.open_settings(c, halls)
    j.shot(c, "loadout-roles", "wait 0.5")
    cards = pvp.open_page(c, roles, 11, "FightQuestionCardUI")
    j.shot(c, "loadout-cards", "wait 0.5")
    props = pvp.open_page(c, cards, 12, "FightPropsUI")
    j.shot(c, "loadout-props", "wait 0.5")
    c.step(e2e.tap_button(pvp.settings_button(props, 13)))
    halls = e2e.wait_for(c, lambda t: pvp.settings_panel(t) is None and pvp.lobby(t) is not None)
    halls = e2e.wait_for(c, pvp.buttons_still(pvp.HALLS_AND_FUNCTIONS))
    pvp.open_ranking(c, halls)
    j.shot(c, "ranking", "wait 0.5")
    c.finish()


def purchases(j):
    c = j.client("run")
    city = pvp.to_city(c)
    add = city.find(texture="ML_AddIcon_N")
    c.check(bool(add), "no add button on the city's balance bars")
    c.step(tap(add[0][0]))
    e2e.wait_for(c, lambda t: t.has(kind="SpCurrency"))
    currency = j.shot(c, "shop-currency", "wait 1")  # the panel slides in
    shop_steps.open_page(c, currency, SHOP_ROLE_TAB, "SpRoleUI")
    roles = j.shot(c, "shop-roles")
    shop_steps.open_page(c, roles, shop_steps.PROP_TAB, "SpPropsUI")
    props = j.shot(c, "shop-props")
    # Two props for money: the buy layer, then the goods bought.
    c.step(shop_steps.tap_in(c, props, "SpPropsUI", shop_steps.PROP_PICTURE), "wait 0.5")
    e2e.wait_for(c, lambda t: t.has(kind="ShopBuyLayer"))
    buy = c.step("wait 0.6")  # the buy layer slides in
    buy = j.shot(c, "shop-buy", shop_steps.tap_in(c, buy, "ShopBuyLayer", "A_PlusBtn"), "wait 0.2")
    c.step(shop_steps.tap_in(c, buy, "ShopBuyLayer", "B_SureBtn"))
    e2e.wait_for(c, lambda t: t.has(kind="ShowGoodsLayer"))
    j.shot(c, "shop-bought", "wait 0.5")
    # A pack of shop cards for real money: the confirmation, then the paid tip.
    after = e2e.wait_for(c, lambda t: not t.has(kind="ShowGoodsLayer"))
    currency = shop_steps.open_page(c, after, shop_steps.CURRENCY_TAB, "SpCurrency")
    c.step(shop_steps.tap_in(c, currency, "SpCurrency", shop_steps.PACK_PICTURE), "wait 0.5")
    e2e.wait_for(c, lambda t: t.has(kind="MiBiBuyLayer"))
    confirm = j.shot(c, "shop-realmoney", "wait 0.6")
    c.step(shop_steps.tap_in(c, confirm, "MiBiBuyLayer", "B_SureBtn"))
    success = e2e.ui_text(j.build, "BuyCardSuccess")
    pvp.dump_until(c, lambda t: success in t.texts(), every=0.05)
    j.shot(c, "shop-paid")
    c.finish()


class DuelPictures:
    """Takes the duel's pictures from the dumps both players' runs see (each on a thread of its
    own), each picture once, from the first player whose screen shows it."""

    def __init__(self, j, build):
        self.j = j
        self.build = build
        self.taken = set()
        self.lock = threading.Lock()

    def claim(self, name):
        with self.lock:
            if name in self.taken:
                return False
            self.taken.add(name)
            return True

    def watcher(self, client, player):
        """The `watch` of duel_steps.play_duel for one client; `player` true for the one who plays
        the card and the prop."""
        def watch(tree, play):
            if not duel_steps.in_duel(tree) or duel_steps.result_layer(tree) is not None:
                return None
            if tree.has(kind="RouletteLayer") and self.claim("duel-roulette"):
                return self.j.shot(client, "duel-roulette", "wait 1")
            if tree.has(kind="CLPvpTopicLayer") and rival_question(tree) and self.claim("duel-rival-turn"):
                return self.j.shot(client, "duel-rival-turn")
            if not player:
                return None
            if not play.questions and e2e.question_on_screen(tree, self.j.banks)[1] and self.claim("duel"):
                return self.j.shot(client, "duel")
            if duel_steps.card_phase(tree, self.build) and duel_steps.items(tree, True) and \
                    self.claim("duel-card-phase"):
                return self.j.shot(client, "duel-card-phase")
            if play.prop_used and prop_effect(tree) and self.claim("duel-prop"):
                return self.j.shot(client, "duel-prop")
            return None
        return watch


def rival_question(tree):
    """Whether the rival view (CLPvpTopicLayer) shows a question with its answers."""
    for layer, _ in tree.find(kind="CLPvpTopicLayer"):
        if len([n for n, _ in Tree(layer).nodes() if n.get("text")]) >= 5:
            return True
    return False


def prop_effect(tree):
    """Whether an item's effect plays over the duel (the duel layer's child with tag 11111)."""
    return any(p and p[-1]["kind"] == "CLPvpingLayer" for _, p in tree.find(tag=11111))


def duel(j):
    # Player a equips a card and a prop and waits in a room; player b comes to the same hall.
    a = j.client("a", writable="writable_a")
    b = j.client("b", writable="writable_b")
    halls = {}

    def to_hall(c):
        lobby = pvp.enter_pvp(c, pvp.to_city(c))
        if c is a:
            lobby = duel_steps.equip_card_and_prop(c, lobby)
        halls[c] = pvp.open_hall(c, lobby, pvp.HALL_TAGS[0])
    both(lambda: to_hall(a), lambda: to_hall(b))
    j.shot(a, "pvp-hall")
    pvp.join_room(a, halls[a])
    j.shot(a, "pvp-waiting", "wait 0.5")

    def rival_comes():
        pvp.wait_rival(a)
        j.shot(a, "pvp-rival")
    both(lambda: pvp.join_room(b, halls[b]), rival_comes)
    # The whole duel: a answers right and plays its card and prop, b answers wrong.
    pictures = DuelPictures(j, j.build)
    results = {}

    def play(c, **how):
        results[c] = duel_steps.play_duel(c, j.build, j.banks, watch=pictures.watcher(c, c is a), **how)
    both(lambda: play(a, right=True, use_card=True, use_prop=True), lambda: play(b, right=False))
    a.check(not duel_steps.lost(duel_steps.result_layer(results[a][0])), "the player who answered right sees a loss")
    b.check(duel_steps.lost(duel_steps.result_layer(results[b][0])), "the player who answered wrong sees a win")
    won = j.shot(a, "duel-won", "wait 1")
    j.shot(b, "duel-lost", "wait 1")
    # The stamp won opens its examination (request 87, reply 88) over the duel.
    stamps = [n for n, p in won.find(texture="Image/GoodIcon/") if any(x["kind"] == "Button" for x in p)]
    if stamps:
        a.step(tap(stamps[0]))
        if j.look_for(a, lambda t: t.has(kind="CLStampExamineLayer"), OPTIONAL_WAIT):
            j.shot(a, "stamp-examination", "wait 0.5")
        else:
            j.absent("stamp-examination", "the stamp examination did not open")
    else:
        j.absent("stamp-examination", "no stamp on the duel's win screen")
    for c in (a, b):
        c.finish()


def both(first, second):
    """Runs two steps at once, each on a thread of its own (two players, as two people would); the
    first failure is raised once both ended."""
    errors = []

    def run(step):
        try:
            step()
        except Exception as failure:  # noqa: BLE001 (handed on below)
            errors.append(failure)
    threads = [threading.Thread(target=run, args=(s,)) for s in (first, second)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    if errors:
        raise errors[0]


# Each journey with the settings of its server (e2e_driver.Server's keywords).
JOURNEYS = {
    "newcomer": (newcomer, {"seed": 1}),  # under seed 1 the first stage carries a stamp
    "returning": (returning, {}),
    "shop_manager": (shop_manager, {}),
    "lobby": (lobby, {"extra": ["--bot-wait", "0"]}),
    "purchases": (purchases, {}),
    "duel": (duel, {"extra": ["--bot-wait", "0"] + duel_steps.FAST_DUEL}),
}
