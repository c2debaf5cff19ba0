#!/usr/bin/env python3
"""End to end against the reference server: a player opens the shop from the city's "+" button,
buys two props with money on the prop page (the money bar and the held count become what the
server's reply says, and the server keeps that count), then buys a pack of shop cards with real
money on the currency page through the desktop host's development channel: the order (121/122),
the development provider's signed notification, the host's callback, the confirmation (123/124)
and the success tip. The pack's cards are credited once: two more notifications of the same order
(through the provider) change nothing. Pictures of the shop and the dumps are kept in the build
tree (e2e/shop_purchases/).

Usage: shop_purchases.py BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
"""
import json
import os
import re
import sys
import urllib.request

sys.dont_write_bytecode = True  # no cache files in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import e2e_driver as e2e  # noqa: E402
import pvp_steps as pvp  # noqa: E402
from e2e_driver import Client, Failure, Server, Tree, fresh_folder  # noqa: E402

CURRENCY_TAB, PROP_TAB = 11, 13
PROP_NO, PROP_PICTURE, PROP_PRICE = 46, "Prop_AddTime", 60
PACK_NO, PACK_PICTURE, PACK_CARDS = 63, "Cur_Card1", 6


def replies(client, msgid):
    """The bodies of the messages with that number in the client's log, in order."""
    with open(client.log, errors="replace") as f:
        text = f.read()
    return [json.loads(m.group(1)) for m in re.finditer(r"\[info\] dispatch: %d \S+ (\{.*?\n\})" % msgid, text, re.S)]


def balances(tree):
    """The texts of the city's two balance bars: (money, shop cards)."""
    bars = [node for node, _ in tree.find(kind="WealthBar")]
    texts = []
    for bar in bars[:2]:
        labels = [n.get("text") for n, _ in Tree(bar).nodes() if n["kind"].endswith("LabelBMFont")]
        texts.append(labels[0] if labels else None)
    return tuple(texts)


def shop_button(tree, tag):
    for shop, _ in tree.find(kind="ShopLayer"):
        for node, parents in Tree(shop).nodes():
            if node["kind"] == "Button" and node["tag"] == tag:
                return node
    return None


def tap_in(client, tree, kind, texture):
    """A tap on the first shown picture holding `texture` inside the first node of `kind`."""
    for holder, _ in tree.find(kind=kind):
        found = Tree(holder).find(texture=texture)
        if found:
            return e2e.tap(found[0][0])
    client.fail("no picture %r in %s" % (texture, kind))


def open_page(client, tree, tab, page_kind):
    client.step(e2e.tap_button(shop_button(tree, tab)), "wait 0.5")
    e2e.wait_for(client, lambda t: t.has(kind=page_kind))
    return client.step("wait 0.5")


def devpay(server, oid, amount):
    """Asks the development provider to pay the order again (a second notification)."""
    request = urllib.request.Request("http://127.0.0.1:%s/devpay/pay" % server.ports["http"],
                                     data=json.dumps({"oid": oid, "amount": amount}).encode(), method="POST")
    with urllib.request.urlopen(request, timeout=30) as answer:
        return json.loads(answer.read())


def main(build):
    folder = fresh_folder(build, "shop_purchases")
    server = Server(build, folder)
    try:
        c = Client(build, folder, server, "run")
        city = pvp.to_city(c)
        money_before, cards_before = balances(city)
        c.check(money_before is not None and cards_before is not None, "the city shows no balance bars")

        # 1. The money bar's "+" opens the shop on its currency page.
        add = city.find(texture="ML_AddIcon_N")
        c.check(bool(add), "no add button on the city's balance bars")
        c.step(e2e.tap(add[0][0]))
        e2e.wait_for(c, lambda t: t.has(kind="SpCurrency"))
        shop = c.step("wait 1")  # the panel slides in
        c.step("screenshot " + c.path("shop_currency.png"))

        # 2. Two props for money.
        props = open_page(c, shop, PROP_TAB, "SpPropsUI")
        c.step(tap_in(c, props, "SpPropsUI", PROP_PICTURE), "wait 0.5")
        e2e.wait_for(c, lambda t: t.has(kind="ShopBuyLayer"))
        buy = c.step("wait 0.6")  # the buy layer slides in
        buy = c.step(tap_in(c, buy, "ShopBuyLayer", "A_PlusBtn"), "wait 0.2")
        c.step("screenshot " + c.path("shop_buy.png"))
        c.step(tap_in(c, buy, "ShopBuyLayer", "B_SureBtn"))
        after = e2e.wait_for(c, lambda t: not t.has(kind="ShopBuyLayer") and replies(c, 108))
        bought = replies(c, 108)[-1]
        c.check(bought["no"] == PROP_NO, "the purchase reply is for item %r" % bought.get("no"))
        c.check(int(bought["jetton"]) == int(money_before) - 2 * PROP_PRICE,
                "two props at %d took the money from %s to %s" % (PROP_PRICE, money_before, bought["jetton"]))
        after = e2e.wait_for(c, lambda t: balances(t)[0] == str(bought["jetton"]))
        held_props = bought["num"]

        # 3. A pack of shop cards for real money through the development channel.
        after = e2e.wait_for(c, lambda t: not t.has(kind="ShowGoodsLayer"))
        currency = open_page(c, after, CURRENCY_TAB, "SpCurrency")
        c.step(tap_in(c, currency, "SpCurrency", PACK_PICTURE), "wait 0.5")
        e2e.wait_for(c, lambda t: t.has(kind="MiBiBuyLayer"))
        confirm = c.step("wait 0.6")
        c.step("screenshot " + c.path("shop_realmoney.png"))
        c.step(tap_in(c, confirm, "MiBiBuyLayer", "B_SureBtn"))
        success = e2e.ui_text(build, "BuyCardSuccess")
        paid = e2e.wait_for(c, lambda t: not t.has(kind="MiBiBuyLayer") and replies(c, 124))
        c.step("screenshot " + c.path("shop_paid.png"))
        orders = replies(c, 122)
        c.check(len(orders) == 1, "%d order replies for one confirm" % len(orders))
        oid = orders[0]["oid"]
        c.check(replies(c, 124)[-1].get("result", 0) == 0, "the confirmation was refused")
        tips = [t for t in paid.texts() if t == success]
        expected_cards = str(int(cards_before) + PACK_CARDS)
        paid = e2e.wait_for(c, lambda t: balances(t)[1] == expected_cards)

        # 4. The same order notified twice more: already paid, nothing more credited.
        for _ in range(2):
            answer = devpay(server, oid, PACK_CARDS)
            c.check(answer.get("result") == "already paid", "a repeated notification answered %r" % answer)
        again = c.step("wait 2")
        c.check(balances(again)[1] == expected_cards, "the shop cards changed after a repeated notification: %r"
                % (balances(again),))
        c.finish()
    finally:
        server.stop()

    # What the server kept: the props' count, the order credited once, its cards on the account.
    items = e2e.server_rows(folder, "SELECT num FROM items WHERE artno = %d" % PROP_NO)
    if items != [(held_props,)]:
        raise Failure("the server keeps %r props %d, the client was told %r" % (items, PROP_NO, held_props))
    rows = e2e.server_rows(folder, "SELECT oid, goodsno, state, cards FROM pay_orders")
    if rows != [(oid, PACK_NO, 2, PACK_CARDS)]:
        raise Failure("the orders kept are %r, not one credited order %s of %d cards" % (rows, oid, PACK_CARDS))
    moneys = e2e.server_rows(folder, "SELECT moneys FROM accounts")
    if moneys != [(int(expected_cards),)]:
        raise Failure("the account holds %r shop cards, not %s" % (moneys, expected_cards))
    if not tips:
        print("e2e: note: the success tip had gone before the dump")
    print("e2e: props bought with money and a card pack with real money, credited once; see " + folder)


if __name__ == "__main__":
    e2e.run(main)
