"""The icon (an emoji of Noto Color Emoji) and the words that the pictures named by the data show.

extras(path, label) gives the manifest fields "icon" and "text" of one picture of data.json:
question cards show their bank's icon, name and a star per level; props, roles, goods, currencies and
achievement icons show an icon (the screens write their names beside them), currencies their amount.
"""

import re

CARD_ICONS = {"XW": "📰", "WS": "📜", "DL": "🌍", "TY": "⚽", "KX": "🔬", "SS": "👗", "YL": "🎤", "SH": "🏠",
              "IQ": "🧩", "KD": "📺", "PP": "🏷️", "YX": "🎮", "Master": "🎓", "Challenge": "🔥"}
PROP_ICONS = {"DoubleMoney": "💰", "AddTime": "⏰", "Scissors": "✂️", "AddScore": "➕", "Hint": "💡", "Refuse": "🚫"}
ROLE_ICONS = {"Scholar": "📚", "LuckyCat": "🐱", "Courier": "⚡", "OldTime": "⏳", "Fortune": "🧧"}
GOODS_ICONS = {"Cup": "☕", "Bag": "👜", "Notebook": "📓", "Plush": "🧸", "Earphone": "🎧", "PowerBank": "🔋",
               "Bottle": "🥤", "Movie": "🎬", "Phone50": "📱", "Keyboard": "⌨️", "Band": "⌚", "Camera": "📷",
               "Tablet": "💻", "Bike": "🚲", "Snack": "🍪", "Vip": "👑"}
ACHIEVEMENT_ICONS = dict(CARD_ICONS, PASS="🚩", STAR="⭐", SHOPMAN="👔", PVP="⚔️", STAMP="🎟️", COMPOUND="⚗️",
                         SIGN="📅")


def extras(path, label):
    stem = path.rsplit("/", 1)[-1].rsplit(".", 1)[0]
    m = re.fullmatch(r"Card_(\w+?)_(\d)", stem)
    if m and m.group(1) in CARD_ICONS:
        return {"text": label.split(" ")[0] + "\n" + "★" * int(m.group(2)), "icon": CARD_ICONS[m.group(1)]}
    m = re.fullmatch(r"(Prop|Role|Goods|AchiIcon)_(\w+?)(Small)?", stem)
    if m:
        table = {"Prop": PROP_ICONS, "Role": ROLE_ICONS, "Goods": GOODS_ICONS, "AchiIcon": ACHIEVEMENT_ICONS}[m.group(1)]
        return {"icon": table[m.group(2)]} if m.group(2) in table else {}
    m = re.fullmatch(r"Cur_(Money|Card)\d", stem)
    if m:
        amount = re.match(r"\d+张?", label)
        words = {"text": amount.group(0)} if amount else {}
        return dict(words, icon="💰" if m.group(1) == "Money" else "🎫")
    return {}
