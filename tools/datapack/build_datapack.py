#!/usr/bin/env python3
"""Builds the sample data pack (everything under Resources/Data/ except the twelve question banks)
and the placeholder-art list of the pictures that data names (tools/artgen/manifest/data.json).

Sources: tables.py (articles, goods, shelves, achievements, texts), strings_table.py (the UI string
table), scene_lists.py (pictures preloaded per screen).

Usage: build_datapack.py          write the files
       build_datapack.py --check  validate the tables and verify that the shipped files are current
       build_datapack.py --keys   print the UI string keys with the screens that use them
"""

import json
import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.dont_write_bytecode = True  # keep the source folder free of caches

import art_icons  # noqa: E402
import scene_lists  # noqa: E402
import strings_table  # noqa: E402
import tables as T  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
RES = os.path.join(ROOT, "Resources")
MANIFEST_DIR = os.path.join(ROOT, "tools", "artgen", "manifest")
OWN_MANIFEST = os.path.join(MANIFEST_DIR, "data.json")

GATEWAY = {"IPAddress": "127.0.0.1", "Port": 17001}
CLIENT_VERSION = "1.0.0"
DEFAULT_NICKNAME = "无敌金刚"
MAX_NICKNAME = 9


# ---------------------------------------------------------------- records

def article(no, kind, stars, caption, class_name, note, picture, buy_limit, prop_kind):
    return {
        "ArtNo": no,
        "ArtType": kind,
        "ArtClassValue": stars,
        "ArtCaption": caption,
        "ArtClassName": class_name,
        "ArtNote": note,
        "ArtIconId": no,
        "ArtBuyLimit": buy_limit,
        "ArtPropType": prop_kind,
        "Art_Class": picture,
        "ArtID": picture,
    }


def build_articles():
    rows = []
    for index, (code, name) in enumerate(T.BANKS):
        for stars in (1, 2, 3):
            no = index * 3 + stars
            word = T.STAR_WORDS[stars]
            note = "对战出题时使用：下一道题出自「%s」题库，难度%s。" % (name, word)
            rows.append(article(no, 1, stars, "%s题卡·%s" % (name, word), "【%s·%s】" % (name, word),
                                note, "Card_%s_%d" % (code, stars), T.CARD_BUY_LIMIT[stars], 0))
    for no, caption, short, picture, stars, source in T.MASTER_CARDS:
        word = T.STAR_WORDS[stars]
        note = "对战出题时使用：下一道题出自%s，难度%s。" % (source, word)
        rows.append(article(no, 1, stars, "%s·%s" % (caption, word), "【%s·%s】" % (short, word),
                            note, picture, T.CARD_BUY_LIMIT[stars], 0))
    for no, caption, short, picture, kind, limit, _effect, note in T.PROPS:
        rows.append(article(no, 2, 0, caption, short, note, picture, limit, kind))
    for no, caption, picture, _skill, note in T.ROLES:
        rows.append(article(no, 3, 0, caption, caption, note, picture, 1, 0))
    for no, caption, short, picture, note in T.CURRENCIES:
        rows.append(article(no, 4, 0, caption, short, note, picture, 0, 0))
    return rows


def build_goods():
    return [{
        "SYS_No": no,
        "GDS_ChangeGold": gold,
        "GDS_ChangeSilver": silver,
        "GDS_IconId": no,
        "SYS_Caption": name,
        "SYS_Text": text,
        "SPR_Caption": sponsor,
        "SYS_ID": picture,
    } for no, name, picture, gold, silver, sponsor, text in T.GOODS]


def build_shelves():
    rows = []
    for store_index, (store, shelves, manager) in enumerate(T.STORES):
        for k, (caption, class_no) in enumerate(shelves):
            rows.append({"SYS_No": store_index * 6 + k + 1, "SYS_Text": "%s·%s" % (store, caption),
                         "SYS_ClassNo": class_no})
    for store_index, (store, _shelves, manager) in enumerate(T.STORES):
        rows.append({"SYS_No": T.FIRST_SHOP_MANAGER + store_index,
                     "SYS_Text": "%s店长·%s" % (store, manager),
                     "SYS_ClassNo": T.SHOP_MANAGER_CLASS})
    return rows


def achievement(no, name, type_no, key, level, target, prize_type, prize_num, note):
    return {
        "ACH_No": no,
        "ACH_Name": name,
        "ACH_TypeNo": type_no,
        "ACH_Class": key,
        "ACH_LevelClass": level,
        "ACH_Value": target,
        "ACH_PrizeType": prize_type,
        "ACH_PrizeNum": prize_num,
        "ACH_Note": note,
    }


def build_achievements():
    rows = []
    for code, name in T.BANKS:
        for level in (1, 2, 3):
            prize_type, prize_num = T.ACH_LEVEL_REWARDS[level - 1]
            target = T.BANK_ACH_TARGETS[level - 1]
            rows.append(achievement(len(rows) + 1, T.BANK_ACH_NAMES[level - 1].format(name), "1", code,
                                    level, target, prize_type, prize_num,
                                    "累计答对%d道「%s」题目。" % (target, name)))
    for key, type_no, names, targets, note in T.OTHER_ACHIEVEMENTS:
        for level in (1, 2, 3):
            prize_type, prize_num = T.ACH_LEVEL_REWARDS[level - 1]
            rows.append(achievement(len(rows) + 1, names[level - 1], type_no, key, level,
                                    targets[level - 1], prize_type, prize_num,
                                    note.format(targets[level - 1])))
    return rows


def build_strings():
    return {key: text for key, text, _where in strings_table.STRINGS}


# ---------------------------------------------------------------- pictures named by the data

def picture(path, width, height, shape, label):
    entry = {"path": path, "width": width, "height": height, "shape": shape, "label": label}
    entry.update(art_icons.extras(path, label))
    return entry


def build_manifest(articles, goods):
    pictures = []
    for a in articles:
        path = "Image/BackPack/%s.png" % a["Art_Class"]
        if a["ArtType"] == 1:
            label = a["ArtClassName"].strip("【】").replace("·", " ")
            pictures.append(picture(path, 180, 190, "picture", label))
        elif a["ArtType"] == 2:
            pictures.append(picture(path, 160, 160, "icon", a["ArtCaption"]))
        elif a["ArtType"] == 3:
            pictures.append(picture(path, 170, 180, "picture", a["ArtCaption"]))
        else:
            pictures.append(picture(path, 160, 160, "icon", a["ArtClassName"]))
    for no, _caption, _picture, skill, _note in T.ROLES:
        pictures.append(picture("Image/BackPack/SkillName%d.png" % no, 260, 60, "bar", skill))
    for g in goods:
        pictures.append(picture("Image/GoodIcon/%s.png" % g["SYS_ID"], 150, 150, "picture",
                                g["SYS_Caption"]))
        pictures.append(picture("Image/GoodIcon/%sSmall.png" % g["SYS_ID"], 90, 90, "icon",
                                g["SYS_Caption"]))
    for no, text, _room in T.STAMP_NAMES:
        pictures.append(picture("Image/GoodIcon/advancedStamp%d.png" % no, 90, 90, "round", text))
    keys = [code for code, _name in T.BANKS] + [k for k, *_rest in T.OTHER_ACHIEVEMENTS]
    labels = dict(T.BANKS)
    labels.update(T.OTHER_ACH_LABELS)
    for key in keys:
        pictures.append(picture("Image/BackPack/AchiIcon_%s.png" % key, 90, 90, "icon", labels[key]))
    for level in (1, 2, 3):
        pictures.append(picture("Image/BackPack/AchStar_%d.png" % level, 40, 24, "icon", "L%d" % level))
    sheets = []
    for no, *_rest in T.PROPS:
        name = "proAnimation%d" % no
        sheets.append({
            "plist": "Image/Animation/%s.plist" % name,
            "texture": "Image/Animation/%s.png" % name,
            "frames": ["%s_%d.png" % (name, i) for i in range(1, T.PROP_ANIMATION_FRAMES + 1)],
            "width": 320,
            "height": 320,
        })
    # Other art lists (the UI list, the question pictures) may already provide some of these; each
    # file is listed once over all lists, so those are left out here.
    taken = provided_elsewhere()
    pictures = [p for p in pictures if p["path"] not in taken]
    sheets = [s for s in sheets if s["plist"] not in taken]
    return {"pictures": pictures, "sheets": sheets}


def provided_elsewhere():
    """Paths of the pictures, numbered pictures and sheets the other art lists provide."""
    taken = set()
    if not os.path.isdir(MANIFEST_DIR):
        return taken
    for name in sorted(os.listdir(MANIFEST_DIR)):
        if not name.endswith(".json") or name == os.path.basename(OWN_MANIFEST):
            continue
        with open(os.path.join(MANIFEST_DIR, name), encoding="utf-8") as f:
            doc = json.load(f)
        taken |= {p["path"] for p in doc.get("pictures", [])}
        taken |= {s["plist"] for s in doc.get("sheets", [])}
        for n in doc.get("numbered", []):
            taken |= {n["pattern"] % i for i in range(n["from"], n["to"] + 1)}
    return taken


# ---------------------------------------------------------------- the files

def build_files():
    articles = build_articles()
    goods = build_goods()
    files = {
        "Data/JsonData/Url.json": GATEWAY,
        "Data/JsonData/CommenDefine.json": {"CurVersion": CLIENT_VERSION},
        "Data/JsonData/NickNameList1st.json": {"Name": T.NICKNAMES_1},
        "Data/JsonData/NickNameList2ed.json": {"Name": T.NICKNAMES_2},
        "Data/JsonData/ShieldWords.json": {"ShieldWords": T.SHIELD_WORDS},
        "Data/JsonData/ChangeString.json": build_strings(),
        "Data/JsonData/Animation.json": {"data": [
            {"name": name, "frameCnt": count} for name, count in T.ANIMATIONS] + [
            {"name": "proAnimation%d" % no, "frameCnt": T.PROP_ANIMATION_FRAMES}
            for no, *_rest in T.PROPS]},
        "Data/CardData/ArticleData.json": {"data": articles},
        "Data/CardData/YinHuaData.json": {"data": goods},
        "Data/CardData/ShelfData.json": {"data": build_shelves()},
        "Data/CardData/AchievementData.json": {"data": build_achievements()},
        "Data/CardData/SystemTempInfo.json": {"data": [
            {"TextType": kind, "Text": text} for kind, text in T.TEMPLATES]},
        "Data/CardData/StampName.json": {"data": [
            {"StampType": no, "Text": text, "FightRoomName": room} for no, text, room in T.STAMP_NAMES]},
        "Data/ImageData/NetScene.json": {sid: path for sid, path, _list in scene_lists.SCENES},
        "Data/ImageData/UIImageList.json": {"data": scene_lists.UI_COMMON},
        "Data/ImageData/CardImageList.json": {"data": card_images(articles, goods)},
    }
    for _sid, path, pictures in scene_lists.SCENES:
        files[path] = {"data": pictures}
    return files, build_manifest(articles, goods)


def card_images(articles, goods):
    return (["Image/BackPack/%s.png" % a["Art_Class"] for a in articles]
            + ["Image/GoodIcon/%sSmall.png" % g["SYS_ID"] for g in goods])


def render(value):
    """Readable JSON: one record a line inside "data" arrays, so diffs stay small."""
    if isinstance(value, dict) and list(value.keys()) == ["data"] and value["data"] \
            and isinstance(value["data"][0], dict):
        lines = [json.dumps(row, ensure_ascii=False) for row in value["data"]]
        return '{"data": [\n  ' + ",\n  ".join(lines) + "\n]}\n"
    return json.dumps(value, ensure_ascii=False, indent=1) + "\n"


# ---------------------------------------------------------------- checks

def text_width(text):
    """Width in full-width characters: CJK and full-width punctuation 1, ASCII one half."""
    return sum(1 if ord(c) > 0x2E80 else 0.5 for c in text)


def check_tables(files, manifest):
    errors = []
    strings = files["Data/JsonData/ChangeString.json"]
    keys = [k for k, _t, _w in strings_table.STRINGS]
    dupes = sorted({k for k in keys if keys.count(k) > 1})
    if dupes:
        errors.append("duplicate string keys: %s" % " ".join(dupes))
    for key, text in strings.items():
        if not text:
            errors.append("string %s is empty" % key)
        if "http" in text and not text.startswith("http://127.0.0.1:"):
            errors.append("string %s points away from loopback: %s" % (key, text))
        if re.search(r"%(?![sdu%])", text):
            errors.append("string %s holds an unknown conversion: %s" % (key, text))

    for key, limit in strings_table.WIDTH_LIMITS.items():
        if key not in strings:
            errors.append("string %s has a width limit but no text" % key)
        elif text_width(strings[key]) > limit:
            errors.append("string %s is wider than %d characters: %s" % (key, limit, strings[key]))

    articles = files["Data/CardData/ArticleData.json"]["data"]
    numbers = [a["ArtNo"] for a in articles]
    if len(numbers) != len(set(numbers)):
        errors.append("article numbers repeat")
    for no in (46, 47, 48, 50, 52):
        if no not in numbers:
            errors.append("article %d missing" % no)
    for no in range(60, 68):
        if no not in numbers:
            errors.append("currency article %d missing" % no)
    kinds = {a["ArtPropType"] for a in articles if a["ArtType"] == 2}
    if not {1, 3} <= kinds:
        errors.append("props of kinds 1 and 3 missing")
    for a in articles:
        if a["ArtType"] == 1 and not 1 <= a["ArtClassValue"] <= 5:
            errors.append("card %d has %d stars" % (a["ArtNo"], a["ArtClassValue"]))

    shelves = files["Data/CardData/ShelfData.json"]["data"]
    classes = {s["SYS_ClassNo"] for s in shelves}
    if classes != set(range(1, 14)):
        errors.append("shelf classes %s, want 1-13" % sorted(classes))
    for s in shelves:
        if s["SYS_No"] <= 36 and s["SYS_ClassNo"] == 13:
            errors.append("quiz shelf %d is a shop manager" % s["SYS_No"])

    for g in files["Data/CardData/YinHuaData.json"]["data"]:
        if g["GDS_ChangeGold"] < 1 or g["GDS_ChangeSilver"] < 1:
            errors.append("goods %d costs no stamp of one kind" % g["SYS_No"])
        if len(g["SYS_Caption"].encode("utf-8")) > 18:
            errors.append("goods name %s longer than the catalogue shows" % g["SYS_Caption"])

    achievements = files["Data/CardData/AchievementData.json"]["data"]
    if [a["ACH_No"] for a in achievements] != list(range(1, len(achievements) + 1)):
        errors.append("achievement numbers are not 1..n")
    for a in achievements:
        if a["ACH_PrizeType"] not in ("1", "2") or a["ACH_Value"] < 1:
            errors.append("achievement %d has a bad reward or target" % a["ACH_No"])

    for kind, text in T.TEMPLATES:
        want = 2 if kind in (1, 2) else 1
        if text.count("%s") != want or "%" in text.replace("%s", ""):
            errors.append("template %d must take %d text arguments" % (kind, want))

    words = T.SHIELD_WORDS
    if DEFAULT_NICKNAME and any(w in DEFAULT_NICKNAME for w in words):
        errors.append("the default nickname holds a shield word")
    for first in T.NICKNAMES_2:
        for second in T.NICKNAMES_1:
            name = first + second
            if len(name) > MAX_NICKNAME:
                errors.append("nickname %s longer than %d" % (name, MAX_NICKNAME))
            if any(w in name for w in words):
                errors.append("nickname %s holds a shield word" % name)

    named = set(files["Data/ImageData/NetScene.json"].values())
    for path in named:
        if path not in files:
            errors.append("NetScene names %s, which is not built" % path)

    own = {p["path"] for p in manifest["pictures"]} | provided_elsewhere()
    for a in articles:
        if "Image/BackPack/%s.png" % a["Art_Class"] not in own:
            errors.append("article %d picture not listed" % a["ArtNo"])
    return errors


def check_lists_against_art(files, manifest):
    """Preload lists name only pictures some art list provides (skipped while the UI list is absent)."""
    ui = os.path.join(MANIFEST_DIR, "ui.json")
    if not os.path.exists(ui):
        return ["note: %s not present, preload lists not checked" % os.path.relpath(ui, ROOT)]
    provided = {p["path"] for p in manifest["pictures"]} | provided_elsewhere()
    errors = []
    lists = ["Data/ImageData/UIImageList.json", "Data/ImageData/CardImageList.json"]
    lists += [path for _sid, path, _l in scene_lists.SCENES]
    for path in lists:
        for pic in files[path]["data"]:
            if pic not in provided:
                errors.append("%s names %s, which no art list provides" % (path, pic))
    return errors


def main(argv):
    files, manifest = build_files()
    if "--keys" in argv:
        for key, text, where in strings_table.STRINGS:
            print("%s\t%s\t%s" % (key, where, text))
        return 0
    errors = check_tables(files, manifest)
    notes = check_lists_against_art(files, manifest)
    errors += [n for n in notes if not n.startswith("note:")]
    for n in notes:
        if n.startswith("note:"):
            print(n)
    outputs = {os.path.join(RES, path): render(value) for path, value in files.items()}
    outputs[OWN_MANIFEST] = render_manifest(manifest)
    if "--check" in argv:
        for path, text in outputs.items():
            try:
                with open(path, encoding="utf-8") as f:
                    if f.read() != text:
                        errors.append("%s is out of date (run build_datapack.py)" % os.path.relpath(path, ROOT))
            except OSError:
                errors.append("%s is missing" % os.path.relpath(path, ROOT))
    for e in errors:
        print("error: " + e, file=sys.stderr)
    if errors:
        return 1
    if "--check" not in argv:
        for path, text in outputs.items():
            json.loads(text)  # never ship a file that does not parse
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        print("wrote %d files" % len(outputs))
    return 0


def render_manifest(manifest):
    pics = ",\n  ".join(json.dumps(p, ensure_ascii=False) for p in manifest["pictures"])
    sheets = ",\n  ".join(json.dumps(s, ensure_ascii=False) for s in manifest["sheets"])
    return '{"pictures": [\n  ' + pics + '\n],\n"sheets": [\n  ' + sheets + "\n]}\n"


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
