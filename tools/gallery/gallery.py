#!/usr/bin/env python3
"""The gallery: scripted headless visits of every screen of the game, one picture each, gathered in
one HTML page and one PNG contact sheet for review.

    gallery.py BUILD_DIR [--only JOURNEY ...] [--jobs N]   # writes BUILD_DIR/gallery/
    gallery.py --self-test SOURCE_DIR                       # checks the table and the page builder

Each journey of tools/gallery/visits.py runs the headless client against a reference server of its
own, both on 127.0.0.1 with ports the OS picks (tests/e2e/e2e_driver.py), at most N journeys at
once. The pictures go to gallery/shots/NAME.png, the runs' files to gallery/runs/JOURNEY/, the
page to gallery/index.html and the sheet to gallery/contact.png. A visit that did not happen shows
as an empty tile with the reason; the exit code is 1 when a visit that is not optional is missing.
"""
import argparse
import ast
import html
import importlib.util
import inspect
import os
import re
import shutil
import sys
import tempfile
import textwrap
import threading
import traceback
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True  # no cache files in the source tree


def import_pil():
    """Pillow from Debian's python3-pil; a python3 of its own (pyenv, venv) may lack it, so the
    script runs again under the system's interpreter, which has it after scripts/bootstrap."""
    try:
        from PIL import Image, ImageDraw, ImageFont  # noqa: F401
        return Image, ImageDraw, ImageFont
    except ImportError:
        system = "/usr/bin/python3"
        if os.path.realpath(sys.executable) != os.path.realpath(system) and os.path.exists(system):
            os.execv(system, [system] + sys.argv)
        sys.exit("gallery: Pillow is missing (Debian package python3-pil; scripts/bootstrap installs it)")


Image, ImageDraw, ImageFont = import_pil()

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import visits  # noqa: E402
from visits import JOURNEYS, VISITS, e2e  # noqa: E402

THUMB = (200, 300)       # a picture's tile on the contact sheet (a 640 x 960 screen at 5/16)
CAPTION = 44             # the caption's band under each tile
COLUMNS = 8
FONT = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"


# ---------------------------------------------------------------- running the journeys

class Outcome:
    """What became of one visit: its picture, or why there is none."""

    def __init__(self, visit):
        self.visit = visit
        self.picture = None
        self.reason = None


class Journey:
    """The handle a journey of visits.py works with: its server, its clients and its pictures."""

    def __init__(self, build, gallery, name, outcomes, server_options):
        self.build = build
        self.name = name
        self.folder = os.path.join(gallery, "runs", name)
        self.shots = os.path.join(gallery, "shots")
        self.outcomes = outcomes
        self.banks = e2e.TopicBanks(build)
        shutil.rmtree(self.folder, ignore_errors=True)
        os.makedirs(self.folder)
        self.server = e2e.Server(build, self.folder, **server_options)

    def row(self, name):
        outcome = self.outcomes.get(name)
        if outcome is None or outcome.visit.journey != self.name:
            raise e2e.Failure("journey %s visits %r, which the table does not give it" % (self.name, name))
        return outcome

    def client(self, name, logo=None, writable="writable"):
        """A new headless client; with `logo`, its very first frame is kept as that visit's picture
        (the step is on disk before the client starts, so the logo has not gone yet)."""
        first = os.path.join(self.folder, name, "step1.txt")
        if logo:
            self.row(logo)
            os.makedirs(os.path.dirname(first), exist_ok=True)
            with open(first, "w") as f:
                # The logo has faded in fully after 2.7 s and holds for 0.5 s.
                f.write("wait 2.8\nscreenshot %s\ninclude %s %d\n" % (self.picture(logo), os.path.join(self.folder, name, "step2.txt"),
                                                          e2e.STEP_TIMEOUT))
        client = e2e.Client(self.build, self.folder, self.server, name, writable=writable)
        if logo:
            client.count = 1
            self.outcomes[logo].picture = self.picture(logo)
        return client

    def returning_player(self):
        return e2e.returning_player(self.build, self.folder, self.server)

    def picture(self, name):
        return os.path.join(self.shots, name + ".png")

    def shot(self, client, name, *commands):
        """Runs the commands, keeps the screen as the visit's picture and returns its dump."""
        outcome = self.row(name)
        tree = client.step(*commands, "screenshot " + self.picture(name))
        outcome.picture = self.picture(name)
        return tree

    def absent(self, name, why):
        self.row(name).reason = why

    def look_for(self, client, condition, seconds, every=0.2):
        """Dumps every `every` game seconds for up to `seconds`; the first dump where `condition`
        holds, or None."""
        tree = client.step()
        for _ in range(int(seconds / every) + 1):
            if condition(tree):
                return tree
            tree = client.step("wait %g" % every)
        return None

    def stop(self):
        self.server.stop()


def run_journey(build, gallery, name, outcomes, log):
    function, server_options = JOURNEYS[name]
    journey = None
    try:
        journey = Journey(build, gallery, name, outcomes, server_options)
        function(journey)
        log("gallery: journey %s done" % name)
    except Exception as failure:  # one journey's fault leaves the others' pictures
        text = str(failure) if isinstance(failure, e2e.Failure) else traceback.format_exc()
        first = text.strip().splitlines()[0] if text.strip() else type(failure).__name__
        log("gallery: journey %s stopped: %s" % (name, text))
        for outcome in outcomes.values():
            if outcome.visit.journey == name and outcome.picture is None and outcome.reason is None:
                outcome.reason = "journey %s stopped: %s" % (name, first)
    finally:
        if journey:
            journey.stop()


def run(build, only, jobs):
    gallery = os.path.join(build, "gallery")
    shots = os.path.join(gallery, "shots")
    os.makedirs(shots, exist_ok=True)
    outcomes = {v.name: Outcome(v) for v in VISITS}
    names = [n for n in JOURNEYS if not only or n in only]
    # The pictures of the journeys that run now go; the others' stay from an earlier run.
    for v in VISITS:
        picture = os.path.join(shots, v.name + ".png")
        if v.journey in names and os.path.exists(picture):
            os.remove(picture)
    lock = threading.Lock()

    def log(line):
        with lock:
            print(line, flush=True)

    with ThreadPoolExecutor(max_workers=jobs) as pool:
        for future in [pool.submit(run_journey, build, gallery, n, outcomes, log) for n in names]:
            future.result()
    for outcome in outcomes.values():
        if outcome.visit.journey not in names:
            kept = os.path.join(shots, outcome.visit.name + ".png")
            if os.path.exists(kept):
                outcome.picture = kept
            else:
                outcome.reason = "journey %s not run" % outcome.visit.journey
        elif outcome.picture and not os.path.exists(outcome.picture):
            outcome.picture, outcome.reason = None, "the client wrote no picture"
        elif not outcome.picture and not outcome.reason:
            outcome.reason = "the journey did not reach it"
    ordered = [outcomes[v.name] for v in VISITS]
    write_page(gallery, ordered)
    write_sheet(gallery, ordered)
    return ordered


# ---------------------------------------------------------------- the page and the sheet

def write_page(gallery, outcomes):
    tiles = []
    for o in outcomes:
        v = o.visit
        covers = ", ".join(v.covers)
        if o.picture:
            body = '<a href="%s"><img src="%s" alt="%s"></a>' % ((html.escape(os.path.relpath(o.picture, gallery)),) * 2
                                                                 + (html.escape(v.title),))
        else:
            body = '<div class="none">%s</div>' % html.escape(o.reason or "not visited")
        tiles.append('<figure class="%s">%s<figcaption><b>%s</b><br><code>%s</code>%s</figcaption></figure>'
                     % ("shot" if o.picture else "missing", body, html.escape(v.title), html.escape(v.name),
                        "<br><small>%s</small>" % html.escape(covers) if covers else ""))
    shown = sum(1 for o in outcomes if o.picture)
    page = """<!DOCTYPE html>
<html lang="zh"><head><meta charset="utf-8"><title>Shelvio gallery</title>
<style>
body { font-family: sans-serif; background: #f4f1ea; margin: 1em; }
main { display: flex; flex-wrap: wrap; gap: 12px; }
figure { margin: 0; width: 220px; background: #fff; padding: 6px; border-radius: 6px; box-shadow: 0 1px 3px #0003; }
img { width: 220px; display: block; }
.none { width: 220px; height: 330px; background: #ddd; color: #555; display: flex; align-items: center;
        justify-content: center; text-align: center; padding: 0 1em; box-sizing: border-box; }
figcaption { font-size: 13px; margin-top: 4px; }
</style></head><body>
<h1>Shelvio gallery</h1>
<p>%d of %d screens; <a href="contact.png">contact sheet</a>.</p>
<main>
%s
</main></body></html>
""" % (shown, len(outcomes), "\n".join(tiles))
    with open(os.path.join(gallery, "index.html"), "w") as f:
        f.write(page)


def write_sheet(gallery, outcomes):
    rows = (len(outcomes) + COLUMNS - 1) // COLUMNS
    width, height = THUMB[0], THUMB[1] + CAPTION
    sheet = Image.new("RGB", (COLUMNS * width, rows * height), (244, 241, 234))
    draw = ImageDraw.Draw(sheet)
    def font_for(text, width):
        """The largest caption font (15 down to 9 px) in which the text fits the tile's width."""
        for size in range(15, 8, -1):
            try:
                font = ImageFont.truetype(FONT, size)
            except OSError:
                return ImageFont.load_default()
            if draw.textlength(text, font=font) <= width:
                break
        return font
    for i, o in enumerate(outcomes):
        x, y = (i % COLUMNS) * width, (i // COLUMNS) * height
        if o.picture:
            with Image.open(o.picture) as picture:
                thumb = picture.convert("RGB")
                thumb.thumbnail(THUMB)
                sheet.paste(thumb, (x + (THUMB[0] - thumb.width) // 2, y + (THUMB[1] - thumb.height) // 2))
        else:
            draw.rectangle([x + 4, y + 4, x + THUMB[0] - 5, y + THUMB[1] - 5], fill=(210, 210, 210))
            draw.text((x + 12, y + THUMB[1] // 2 - 10), "not shown", fill=(90, 90, 90), font=font_for("not shown", 180))
        draw.text((x + 6, y + THUMB[1] + 4), o.visit.title, fill=(30, 30, 30), font=font_for(o.visit.title, width - 12))
        draw.text((x + 6, y + THUMB[1] + 23), o.visit.name, fill=(110, 110, 110), font=font_for(o.visit.name, width - 12))
    sheet.save(os.path.join(gallery, "contact.png"))


# ---------------------------------------------------------------- self-test

def enum_members(header_text, enum):
    """The enumerators of `enum NAME { ... }` in a header's text."""
    match = re.search(r"enum\s+%s\s*\{(.*?)\}" % enum, header_text, re.S)
    if not match:
        return []
    body = re.sub(r"//[^\n]*", "", match.group(1))
    return re.findall(r"\b(CL\w+)\s*=", body)


def registry_kinds(source):
    """Every scene kind and panel kind of the screen registry (but the scene kind "none")."""
    with open(os.path.join(source, "Classes", "app", "CLSceneLayer.h")) as f:
        scenes = [k for k in enum_members(f.read(), "CLScene_TypeIndex") if k != "CLScene_None"]
    with open(os.path.join(source, "Classes", "app", "CLScreenRegistry.h")) as f:
        panels = enum_members(f.read(), "CLPanel_Kind")
    return scenes + panels


def uncovered(kinds, table):
    covered = {k for v in table for k in v.covers}
    return [k for k in kinds if k not in covered]


def journey_code(function, journeys=()):
    """The parsed code of a journey and of every function or class of its module that it names (and
    those name in turn), but other journeys: a picture that a helper takes is the journey's."""
    names = function.__globals__
    others = {f for f in journeys if f is not function}
    seen, queue, trees = set(), [function], []
    while queue:
        code = queue.pop()
        if code in seen:
            continue
        seen.add(code)
        tree = ast.parse(textwrap.dedent(inspect.getsource(code)))
        trees.append(tree)
        for node in ast.walk(tree):
            helper = names.get(node.id) if isinstance(node, ast.Name) else None
            if (inspect.isfunction(helper) or inspect.isclass(helper)) and helper.__module__ == function.__module__ \
                    and helper not in others:
                queue.append(helper)
    return trees


def journey_names(function, journeys=()):
    """The visit names a journey's code (its helpers included) passes to j.shot(client, NAME, ...)
    and j.absent(NAME, ...), as exact names and as patterns (a "%d" format)."""
    exact, patterns = set(), []
    trees = journey_code(function, journeys)
    for node in (n for tree in trees for n in ast.walk(tree)):
        if not (isinstance(node, ast.Call) and isinstance(node.func, ast.Attribute)):
            continue
        index = {"shot": 1, "absent": 0}.get(node.func.attr)
        if index is None or len(node.args) <= index:
            continue
        arg = node.args[index]
        if isinstance(arg, ast.Constant) and isinstance(arg.value, str):
            exact.add(arg.value)
        elif isinstance(arg, ast.BinOp) and isinstance(arg.left, ast.Constant):
            patterns.append(re.compile(re.escape(arg.left.value).replace("%d", r"\d+") + "$"))
    for node in (n for tree in trees for n in ast.walk(tree)):
        if isinstance(node, ast.keyword) and node.arg == "logo" and isinstance(node.value, ast.Constant):
            exact.add(node.value.value)
    return exact, patterns


def table_faults(table, journeys):
    """What is wrong between the table and the journeys' code, as readable lines."""
    faults = []
    names = [v.name for v in table]
    for name in sorted({n for n in names if names.count(n) > 1}):
        faults.append("visit %r is in the table twice" % name)
    for v in table:
        if v.journey not in journeys:
            faults.append("visit %r names journey %r, which does not exist" % (v.name, v.journey))
    functions = [f for f, _ in journeys.values()]
    for journey, (function, _) in journeys.items():
        exact, patterns = journey_names(function, functions)
        own = [v.name for v in table if v.journey == journey]
        for v in own:
            if v not in exact and not any(p.match(v) for p in patterns):
                faults.append("journey %s never visits %r" % (journey, v))
        for n in sorted(exact - set(own)):
            faults.append("journey %s visits %r, which the table does not give it" % (journey, n))
    return faults


def load_module(path, text):
    """A module of Python source written to `path` (inspect reads its functions' source there)."""
    with open(path, "w") as f:
        f.write(text)
    found = importlib.util.spec_from_file_location(os.path.splitext(os.path.basename(path))[0], path)
    module = importlib.util.module_from_spec(found)
    sys.modules[found.name] = module  # where inspect finds a class's source file
    found.loader.exec_module(module)
    return module


def self_test(source):
    failures = []

    def check(condition, why):
        if not condition:
            failures.append(why)

    # 1. The real table covers every kind of the real registry and agrees with its journeys.
    kinds = registry_kinds(source)
    check(len(kinds) >= 2, "no scene or panel kinds read from Classes/app: %r" % kinds)
    missing = uncovered(kinds, VISITS)
    check(not missing, "screen kinds no visit of tools/gallery/visits.py shows: %s" % ", ".join(missing))
    for fault in table_faults(VISITS, JOURNEYS):
        failures.append(fault)
    for v in VISITS:
        if v.optional:
            exact, _ = journey_names(JOURNEYS[v.journey][0], [f for f, _ in JOURNEYS.values()])
            check(v.name in exact, "optional visit %r has no j.absent for a build without it" % v.name)

    # 2. The checks catch what they are for: a new kind without a visit, a row nobody shoots.
    header = "enum CLPanel_Kind {\n  CLPanel_A = 1, // one\n  CLPanel_New = 2, // a = b\n};\n"
    check(enum_members(header, "CLPanel_Kind") == ["CLPanel_A", "CLPanel_New"], "enum parsing: %r"
          % enum_members(header, "CLPanel_Kind"))
    check(uncovered(["CLPanel_A", "CLPanel_New"], [visits.visit("a", "A", "x", ["CLPanel_A"])]) == ["CLPanel_New"],
          "a kind without a visit is not reported")

    def fake(j):
        j.shot(None, "seen")
        j.shot(None, "page-%d" % 1)
        j.shot(None, "stray")
    faults = table_faults([visits.visit("seen", "S", "fake"), visits.visit("page-2", "P", "fake"),
                           visits.visit("unseen", "U", "fake"), visits.visit("lost", "L", "nowhere")],
                          {"fake": (fake, {})})
    check(any("never visits 'unseen'" in f for f in faults), "a row its journey never shoots is not reported")
    check(any("'stray'" in f for f in faults), "a shot the table lacks is not reported")
    check(any("'nowhere'" in f for f in faults), "an unknown journey is not reported")
    check(not any("'page-2'" in f or "'seen'" in f for f in faults), "a shot row is reported: %r" % faults)

    # 3. The page and the sheet: a tile per visit, pictures where they are, the reason where not.
    folder = tempfile.mkdtemp(prefix="gallery-selftest-")
    try:
        # A picture a helper of the journeys' module takes is the journey's that calls it; one that
        # another journey takes is not, even when a local name happens to be that journey's name.
        module = load_module(os.path.join(folder, "fake_journeys.py"), """
def helper(j):
    j.shot(None, "by-helper")

class Watcher:
    def watch(self, j):
        j.absent("by-class", "why")

def first(j):
    helper(j)
    Watcher().watch(j)
    second = j
    return second

def second(j):
    j.shot(None, "by-second")
""")
        exact, _ = journey_names(module.first, [module.first, module.second])
        check(exact == {"by-helper", "by-class"}, "the names of a journey with helpers: %r" % sorted(exact))
        outcomes = []
        for i, v in enumerate(VISITS[:5]):
            o = Outcome(v)
            if i != 2:
                o.picture = os.path.join(folder, "shots", v.name + ".png")
                os.makedirs(os.path.dirname(o.picture), exist_ok=True)
                Image.new("RGB", (640, 960), (40 * i, 90, 160)).save(o.picture)
            else:
                o.reason = "no <such> screen"
            outcomes.append(o)
        write_page(folder, outcomes)
        write_sheet(folder, outcomes)
        with open(os.path.join(folder, "index.html")) as f:
            page = f.read()
        for o in outcomes:
            check(html.escape(o.visit.title) in page, "the page lacks the title of %r" % o.visit.name)
            if o.picture:
                check('src="shots/%s.png"' % o.visit.name in page, "the page lacks the picture of %r" % o.visit.name)
        check("no &lt;such&gt; screen" in page, "the page does not give the missing visit's reason, escaped")
        with Image.open(os.path.join(folder, "contact.png")) as sheet:
            check(sheet.size == (COLUMNS * THUMB[0], THUMB[1] + CAPTION), "contact sheet size %r" % (sheet.size,))
            # The first tile holds its picture's colour, the missing one the grey of an empty tile.
            check(sheet.getpixel((THUMB[0] // 2, THUMB[1] // 2)) == (0, 90, 160), "the first tile is not its picture")
            check(sheet.getpixel((2 * THUMB[0] + THUMB[0] // 2, 20)) == (210, 210, 210), "the missing tile is not grey")
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    for f in failures:
        print("gallery self-test: " + f, file=sys.stderr)
    print("gallery self-test: %s (%d visits, %d screen kinds)" % ("FAILED" if failures else "ok", len(VISITS), len(kinds)))
    return 1 if failures else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("folder", help="the build folder (or the source folder with --self-test)")
    parser.add_argument("--self-test", action="store_true", help="check the table and the page builder")
    parser.add_argument("--only", nargs="*", help="run only these journeys")
    parser.add_argument("--jobs", type=int, default=3, help="journeys at once (default 3)")
    args = parser.parse_args()
    if args.self_test:
        return self_test(os.path.abspath(args.folder))
    outcomes = run(os.path.abspath(args.folder), args.only, max(1, args.jobs))
    gallery = os.path.join(os.path.abspath(args.folder), "gallery")
    missing = [o for o in outcomes if not o.picture and not o.visit.optional]
    absent = [o for o in outcomes if not o.picture and o.visit.optional]
    print("gallery: %d of %d screens in %s (index.html, contact.png)" % (len(outcomes) - len(missing) - len(absent),
                                                                        len(outcomes), gallery))
    for o in absent:
        print("gallery: not in this build: %s (%s)" % (o.visit.name, o.reason))
    for o in missing:
        print("gallery: MISSING %s: %s" % (o.visit.name, o.reason), file=sys.stderr)
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
