#!/usr/bin/env python3
"""Builds the twelve question-bank JSON files and the picture list for the placeholder art.

Question source: one table per bank in tools/questionbanks/src/<BANK>.txt, one question a line:

    level | question | right answer | wrong answer | wrong answer | wrong answer [| picture label]

Blank lines and lines starting with '#' are skipped. A line with a seventh column is a picture
question: its picture is named <BANK>_P<nn> (numbered in file order) and the label is the short
text the placeholder art draws on it. Question numbers are given in file order, starting at 1,
so keep appending new questions at the end of a table to keep the numbers of old ones stable.

Outputs:
    Resources/Data/TopicData/<BANK>TopicData.json   {"data":[question records]}
    tools/artgen/manifest/rubric.json               {"pictures":[...]} for every picture question

The game shows a question's picture as Image/RubricImage/<picture name>.jpg, so the manifest
lists .jpg paths.

Usage: build_banks.py          write the files
       build_banks.py --check  only validate the tables and verify the shipped files are current
"""

import json
import os
import sys

BANKS = ["DL", "IQ", "KD", "KX", "PP", "SH", "SS", "TY", "WS", "XW", "YL", "YX"]
LEVELS = range(1, 6)
MAX_QUESTION = 40
MAX_PICTURE_QUESTION = 24
MAX_ANSWER = 12
MIN_QUESTIONS = 60
MAX_LABEL = 12
# Leaves room on the question board for the narrowed text column to the picture's left.
PICTURE_SIZE = (260, 190)

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
SRC_DIR = os.path.join(HERE, "src")
BANK_DIR = os.path.join(ROOT, "Resources", "Data", "TopicData")
RUBRIC = os.path.join(ROOT, "tools", "artgen", "manifest", "rubric.json")


class TableError(Exception):
    pass


def read_table(bank):
    path = os.path.join(SRC_DIR, bank + ".txt")
    records, pictures, errors = [], [], []
    seen_texts = set()
    with open(path, encoding="utf-8") as f:
        for lineno, raw in enumerate(f, 1):
            line = raw.strip()
            if not line or line.startswith("#"):
                continue
            cols = [c.strip() for c in line.split("|")]
            where = "%s.txt:%d" % (bank, lineno)
            if len(cols) not in (6, 7):
                errors.append("%s: expected 6 or 7 columns, got %d" % (where, len(cols)))
                continue
            level_text, text, answers = cols[0], cols[1], cols[2:6]
            label = cols[6] if len(cols) == 7 else ""
            if not level_text.isdigit() or int(level_text) not in LEVELS:
                errors.append("%s: level %r outside 1-5" % (where, level_text))
                continue
            limit = MAX_PICTURE_QUESTION if label else MAX_QUESTION
            if not text or len(text) > limit:
                errors.append("%s: question length %d (limit %d)" % (where, len(text), limit))
            if text in seen_texts:
                errors.append("%s: duplicate question" % where)
            seen_texts.add(text)
            if any(not a for a in answers) or len(set(answers)) != 4:
                errors.append("%s: answers must be four distinct texts" % where)
            for a in answers:
                if len(a) > MAX_ANSWER:
                    errors.append("%s: answer %r longer than %d" % (where, a, MAX_ANSWER))
            if len(label) > MAX_LABEL:
                errors.append("%s: picture label longer than %d" % (where, MAX_LABEL))
            number = len(records) + 1
            pic_name = ""
            if label:
                pic_name = "%s_P%02d" % (bank, len(pictures) + 1)
                pictures.append({
                    "path": "Image/RubricImage/%s.jpg" % pic_name,
                    "width": PICTURE_SIZE[0],
                    "height": PICTURE_SIZE[1],
                    "shape": "picture",
                    "label": label,
                    # The picture shows its clue as words.
                    "text": label,
                })
            records.append({
                "SYS_No": number,
                "QST_Level": int(level_text),
                "FIELD4": bank,
                "SYS_Text": text,
                "QST_Picflg": 1 if label else 0,
                "QST_PicName": pic_name,
                "QST_A": answers[0],
                "QST_B": answers[1],
                "QST_C": answers[2],
                "QST_D": answers[3],
            })
    if len(records) < MIN_QUESTIONS:
        errors.append("%s: only %d questions (at least %d)" % (bank, len(records), MIN_QUESTIONS))
    levels = {r["QST_Level"] for r in records}
    if levels != set(LEVELS):
        errors.append("%s: levels used %s, want all of 1-5" % (bank, sorted(levels)))
    if not 3 <= len(pictures) <= 5:
        errors.append("%s: %d picture questions (want 3 to 5)" % (bank, len(pictures)))
    if errors:
        raise TableError("\n".join(errors))
    return records, pictures


def render_bank(records):
    # One record a line keeps the shipped file small yet readable in a diff.
    lines = [json.dumps(r, ensure_ascii=False, separators=(",", ":")) for r in records]
    return '{"data":[\n' + ",\n".join(lines) + "\n]}\n"


def render_rubric(pictures):
    lines = [json.dumps(p, ensure_ascii=False, separators=(", ", ": ")) for p in pictures]
    return '{"pictures": [\n  ' + ",\n  ".join(lines) + "\n]}\n"


def main(argv):
    check = "--check" in argv[1:]
    outputs, all_pictures, failed = {}, [], False
    present = [b for b in BANKS if os.path.exists(os.path.join(SRC_DIR, b + ".txt"))]
    for bank in present:
        try:
            records, pictures = read_table(bank)
        except TableError as e:
            print(e, file=sys.stderr)
            failed = True
            continue
        outputs[os.path.join(BANK_DIR, bank + "TopicData.json")] = render_bank(records)
        all_pictures.extend(pictures)
        print("%s: %d questions, levels %s, %d pictures" % (
            bank, len(records),
            " ".join("%d:%d" % (lv, sum(r["QST_Level"] == lv for r in records)) for lv in LEVELS),
            len(pictures)))
    if failed:
        return 1
    outputs[RUBRIC] = render_rubric(all_pictures)
    for path, text in outputs.items():
        json.loads(text)  # never ship a file that does not parse
        if check:
            try:
                with open(path, encoding="utf-8") as f:
                    current = f.read()
            except OSError:
                current = None
            if current != text:
                print("out of date: %s (run build_banks.py)" % os.path.relpath(path, ROOT),
                      file=sys.stderr)
                failed = True
            continue
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)
    missing = [b for b in BANKS if b not in present]
    if missing:
        print("banks without a table yet: %s" % " ".join(missing))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
