"""Drives the headless client against the reference server, both on 127.0.0.1, for end-to-end runs.

The server starts on ports the OS picks, with the sample data and a database of the run's own. The
client runs with a script that only says `include step1.txt`: each call of `Client.step` writes the
next step (the commands asked for, then `dump` and `include` of the step after), waits for that
step's dump and returns it as a tree, so a run can look at the screen before it decides where to
tap. `Client.finish` writes the last step (`quit 0`) and checks the exit code.

Every wait has a generous limit; a failure raises `Failure` with the tails of the logs.
"""
import json
import os
import shutil
import sqlite3
import subprocess
import sys
import time

STEP_TIMEOUT = 120  # real seconds for one step's dump
# Game seconds a scene, a node or a change of the screen is waited for: generous, since the network,
# the server and the picture loader run in real time, while the game's clock runs SPEED times faster.
LONG = 600
# Game seconds per real second: far ahead of a player, not so far that the network seems slow.
SPEED = 20
SCENE_KINDS = {"login": 1, "city": 3, "shelves": 4, "pve": 5, "pvp": 6}


class Failure(Exception):
    pass


def tail(path, lines=30):
    try:
        with open(path, errors="replace") as f:
            return "".join(f.readlines()[-lines:])
    except OSError:
        return "(none)"


class Server:
    """The reference server on loopback; `stop` ends it (it is also ended when the run fails)."""

    def __init__(self, build, folder, seed=1, extra=()):
        self.folder = folder
        self.out = os.path.join(folder, "server.out")
        self.log = os.path.join(folder, "server.log")
        with open(self.out, "w") as out:
            self.process = subprocess.Popen(
                [os.path.join(build, "shelvio-server"), "--gateway-port", "0", "--game-port", "0", "--http-port", "0",
                 "--data", os.path.join(build, "Resources"), "--db", os.path.join(folder, "shelvio.db"),
                 "--log", self.log, "--seed", str(seed), "--sync", "normal"] + list(extra),
                stdout=out, stderr=subprocess.STDOUT)
        deadline = time.monotonic() + 30
        self.ports = None
        while time.monotonic() < deadline and self.ports is None:
            if self.process.poll() is not None:
                raise Failure("the server did not start:\n" + tail(self.out))
            with open(self.out) as f:
                for line in f:
                    if line.startswith("listening "):
                        self.ports = dict(word.split("=") for word in line.split()[1:])
            time.sleep(0.05)
        if self.ports is None:
            self.stop()
            raise Failure("the server did not say where it listens")

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()


class Client:
    """One run of the headless client whose steps the caller writes as it goes."""

    def __init__(self, build, folder, server, name, writable="writable"):
        self.folder = os.path.join(folder, name)
        # The player's folder, shared by the runs of one player; two players need two.
        self.writable = os.path.join(folder, writable)
        os.makedirs(self.folder, exist_ok=True)
        os.makedirs(self.writable, exist_ok=True)
        self.server = server
        self.count = 0
        self.out = os.path.join(self.folder, "client.out")
        self.log = os.path.join(self.folder, "client.log")
        script = os.path.join(self.folder, "script.txt")
        with open(script, "w") as f:
            f.write("include %s %d\n" % (self.stepFile(1), STEP_TIMEOUT))
        with open(self.out, "w") as out:
            self.process = subprocess.Popen(
                [os.path.join(build, "shelvio"), "--headless", "--fixed-step", "--speed", str(SPEED),
                 "--gateway", "127.0.0.1:" + server.ports["gateway"],
                 "--resource-url", "http://127.0.0.1:%s/resource/version/" % server.ports["http"],
                 "--writable", self.writable + "/", "--log", self.log, "--script", script],
                stdout=out, stderr=subprocess.STDOUT)

    def stepFile(self, n):
        return os.path.join(self.folder, "step%d.txt" % n)

    def path(self, name):
        return os.path.join(self.folder, name)

    def fail(self, why):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        raise Failure("%s\n---- client.out\n%s---- client.log\n%s---- server.log\n%s"
                      % (why, tail(self.out), tail(self.log), tail(self.server.log)))

    def write(self, lines):
        self.count += 1
        path = self.stepFile(self.count)
        with open(path + ".new", "w") as f:
            f.write("\n".join(lines) + "\n")
        os.replace(path + ".new", path)

    def step(self, *commands):
        """Runs the commands, then returns the dump of the screen after them."""
        dump = self.path("dump%d.json" % (self.count + 1))
        self.write(list(commands) + ["dump " + dump, "include %s %d" % (self.stepFile(self.count + 2), STEP_TIMEOUT)])
        deadline = time.monotonic() + STEP_TIMEOUT
        while not os.path.exists(dump):
            if self.process.poll() is not None:
                self.fail("the client ended (code %d) during step %d: %s" % (self.process.returncode, self.count, commands))
            if time.monotonic() > deadline:
                self.fail("no dump of step %d after %d s: %s" % (self.count, STEP_TIMEOUT, commands))
            time.sleep(0.005)
        with open(dump) as f:
            return Tree(json.load(f))

    def finish(self):
        self.write(["quit 0"])
        try:
            code = self.process.wait(STEP_TIMEOUT)
        except subprocess.TimeoutExpired:
            self.fail("the client did not quit")
        if code != 0:
            self.fail("the client ended with code %d" % code)

    def check(self, condition, why):
        if not condition:
            self.fail(why)


class Tree:
    """A node dump: every node with the chain of its parents, and what is shown of it."""

    def __init__(self, root):
        self.root = root

    def nodes(self, node=None, parents=()):
        node = node or self.root
        yield node, parents
        for child in node.get("children", []):
            yield from self.nodes(child, parents + (node,))

    @staticmethod
    def shown(node, parents):
        return all(n["visible"] for n in parents + (node,))

    def find(self, kind=None, texture=None, text=None, name=None, tag=None, shown=True):
        """The nodes that match every given part (texture: a substring of the picture's path)."""
        found = []
        for node, parents in self.nodes():
            if kind is not None and node["kind"] != kind:
                continue
            if texture is not None and texture not in node.get("texture", ""):
                continue
            if text is not None and node.get("text") != text:
                continue
            if name is not None and node["name"] != name:
                continue
            if tag is not None and node["tag"] != tag:
                continue
            if shown and not self.shown(node, parents):
                continue
            found.append((node, parents))
        return found

    def has(self, **parts):
        return bool(self.find(**parts))

    def kinds(self):
        return [n["kind"] for n, _ in self.nodes()]

    def idle(self):
        """Whether neither the loading overlay (doors included) nor the wait overlay shows: both
        swallow every touch while they do."""
        return not self.has(kind="CLLoadingLayer") and not self.has(kind="CLWaitNetLayer")

    def texts(self):
        return [n["text"] for n, p in self.nodes() if "text" in n and self.shown(n, p)]


def centre(node):
    box = node["worldBox"]
    return box["x"] + box["width"] / 2, box["y"] + box["height"] / 2


def tap(node):
    x, y = centre(node)
    return "tap %.1f %.1f" % (x, y)


def tap_button(node):
    """A tap on a `Button`: its picture is centred on the node's origin, not on its content box."""
    pictures = [c for c in node.get("children", []) if c["tag"] == 1] or node.get("children", [])
    if not pictures:
        raise Failure("the button (tag %d) has no picture" % node["tag"])
    return tap(pictures[0])


def overlaps(a, b, margin=0):
    """Whether the boxes of two nodes overlap once the first grows by `margin` on every side."""
    p, q = a["worldBox"], b["worldBox"]
    return p["x"] - margin < q["x"] + q["width"] and q["x"] < p["x"] + p["width"] + margin and \
        p["y"] - margin < q["y"] + q["height"] and q["y"] < p["y"] + p["height"] + margin


class TopicBanks:
    """The local question banks: the right answer of a question is its record's first answer."""

    def __init__(self, build):
        self.right = {}
        folder = os.path.join(build, "Resources", "Data", "TopicData")
        for name in sorted(os.listdir(folder)):
            with open(os.path.join(folder, name)) as f:
                for record in json.load(f).get("data", []):
                    self.right.setdefault(record.get("SYS_Text"), set()).add(record.get("QST_A"))

    def rightAnswers(self, question):
        return self.right.get(question, set())


def guidance_taps(tree):
    """Where to tap for each shown guidance (its touch zone is centred on its origin, the target's
    centre), with the pictures of the target and the target's own children to tell them apart, and
    the target's tag."""
    out = []
    for node, parents in tree.find(kind="NoviceGuidelinesLayer"):
        target = parents[-1]
        pictures = [target.get("texture", "")] + [c.get("texture", "") for c in target.get("children", [])]
        out.append(("tap %.1f %.1f" % (node["worldBox"]["x"], node["worldBox"]["y"]), " ".join(p for p in pictures if p),
                    target["tag"]))
    return out


def server_rows(folder, sql):
    """Rows the server kept in its database (read after it stopped)."""
    connection = sqlite3.connect(os.path.join(folder, "shelvio.db"))
    try:
        return connection.execute(sql).fetchall()
    finally:
        connection.close()


def stage_child(tree, tag):
    """The running scene layer's child with that tag (the stage's result screen is 131)."""
    for node, parents in tree.find(tag=tag, shown=False):
        if parents and parents[-1]["kind"].endswith("SceneLayer"):
            return node
    return None


def new_player_to_city(client):
    """Logs in (a touch on the login scene), pages through the story and claims the newcomer gift;
    returns the city's dump once neither shows."""
    tree = client.step(scene("login"), "wait 1", "tap 320 480", scene("city"), "wait 1")
    for _ in range(20):
        if tree.has(kind="WeltanschauungLayer"):
            tree = client.step("tap 320 480", "wait 1")
        elif tree.has(kind="GiftBagLayer"):
            tree = client.step("tap 320 200", "wait 1")  # the claim button
        else:
            return tree
    client.fail("the story or the gift bag did not close")


def returning_player_to_city(client):
    """Logs in with the account saved by an earlier run; returns the city's dump."""
    tree = client.step(scene("login"), "wait 1", "tap 320 480", scene("city"), "wait 1")
    client.check(not tree.has(kind="WeltanschauungLayer"), "a returning player is shown the story again")
    client.check(not tree.has(kind="GiftBagLayer"), "a returning player is offered the newcomer gift again")
    # The login's egg animation plays over a backdrop (tag 1321 on the game layer) that keeps the city
    # from taking touches until it is gone.
    return wait_for(client, lambda t: not any(p and p[-1]["kind"] == "CLRealGameLayer" for _, p in t.find(tag=1321, shown=False)))


def returning_player(build, folder, server):
    """A player made by a first run (story, newcomer gift, quit in the city) who logs in again in a
    second run named "again"; returns that client and its city's dump."""
    first = Client(build, folder, server, "first")
    new_player_to_city(first)
    first.finish()
    client = Client(build, folder, server, "again")
    return client, returning_player_to_city(client)


def tap_picture(tree, texture):
    """A tap on the centre of the first shown picture whose path holds `texture`."""
    found = tree.find(texture=texture)
    if not found:
        raise Failure("no picture %r on screen" % texture)
    return tap(found[0][0])


def tap_shelf(tree, no):
    """A tap on the picture of the shelf panel tagged with the shelf's number."""
    for panel, _ in tree.find(kind="CLShelfPanel"):
        if panel["tag"] == no:
            pictures = Tree(panel).find(texture="Image/ShelfLayer/")
            if pictures:
                return tap(pictures[0][0])
    raise Failure("no shelf %d on screen" % no)


def scene(kind):
    """The command that waits for a scene kind (login, city, shelves, pve)."""
    return "wait-scene %s %d" % (kind, LONG)


def node(path):
    """The command that waits for a node at a path."""
    return "wait-node %s %d" % (path, LONG)


def wait_for(client, condition, seconds=LONG, every=0.2):
    """Dumps every `every` seconds of the game's time until `condition(tree)` holds and no overlay
    takes the touches (so that the caller may tap what it found)."""
    tree = client.step()
    for _ in range(int(seconds / every) + 1):
        if condition(tree) and tree.idle():
            return tree
        tree = client.step("wait %g" % every)
    client.fail("the screen did not change as expected within %g s" % seconds)


def ui_text(build, key):
    """A text of the UI string table, as the client shows it."""
    with open(os.path.join(build, "Resources", "Data", "JsonData", "ChangeString.json")) as f:
        return json.load(f).get(key, key)


def item_with_text(tree, text):
    """The shown node that holds a label with exactly that text (a menu item or button), or None."""
    for node, parents in tree.find(text=text):
        if parents:
            return parents[-1]
    return None


def answer_buttons(tree):
    """The four answer buttons of the question layer with the text each shows."""
    out = []
    for menu, _ in tree.find(tag=1111):
        for item in menu.get("children", []):
            labels = [c.get("text") for c in item.get("children", []) if "text" in c]
            if labels and item["visible"]:
                out.append((item, labels[0]))
    return out


def question_on_screen(tree, banks):
    """The header ("Q.3/10") and the question text shown by the question layer, or (None, None)."""
    header, question = None, None
    for layer, _ in tree.find(kind="CLPveTopicLayer"):
        for node, _ in Tree(layer).nodes():
            text = node.get("text")
            if text is None:
                continue
            if text.startswith("Q.") and header is None:
                header = text
            elif banks.rightAnswers(text) and question is None:
                question = text
    return header, question


# The server refuses an answer sooner after its question than a person reads it and taps (300 ms of
# wall time); the headless client's own time runs faster than the wall's, so the driver waits this
# long in real time from the moment a question shows before it taps an answer.
READING_SECONDS = 0.4


def read_question():
    """Waits as long as a quick reader takes before tapping an answer."""
    time.sleep(READING_SECONDS)


def play_stage(client, banks, ended=None, limit=3000):
    """Answers every question of the running stage right, until `ended(tree)` holds (default: the
    stage's result screen, tag 131); returns that dump. A falling stamp over or near the right
    button is waited out (it moves on between the dump and the tap, up to a few dozen units), so
    that the tap reaches the answer rather than the stamp."""
    ended = ended or (lambda t: stage_child(t, 131) is not None)
    answered = set()
    first_seen = {}
    tree = client.step()
    for _ in range(limit):
        if ended(tree):
            return tree
        header, question = question_on_screen(tree, banks)
        key = (header, question)
        if question is None or key in answered or not tree.idle():
            tree = client.step("wait 0.2")
            continue
        right = [item for item, text in answer_buttons(tree) if text in banks.rightAnswers(question)]
        if len(right) != 1:
            client.fail("no single button shows the right answer of %r: %r" % (question, answer_buttons(tree)))
        stamps = [n for n, _ in tree.find(texture="Image/GoodIcon/")]
        if any(overlaps(s, right[0], margin=80) for s in stamps):
            tree = client.step("wait 0.1")
            continue
        waited = time.monotonic() - first_seen.setdefault(key, time.monotonic())
        if waited < READING_SECONDS:
            time.sleep(READING_SECONDS - waited)
            tree = client.step()
            continue
        answered.add(key)
        tree = client.step(tap(right[0]), "wait 0.3")
    client.fail("the stage did not end")


def inside(point, node):
    box = node["worldBox"]
    return box["x"] <= point[0] <= box["x"] + box["width"] and box["y"] <= point[1] <= box["y"] + box["height"]


def covered_by_sky(city, command):
    """Whether the sky building covers the point of a "tap X Y" command."""
    words = command.split()
    point = (float(words[1]), float(words[2]))
    return any(inside(point, s) for s, _ in city.find(texture="skyBuild"))


def tap_store(client, city, slot):
    """A tap on store `slot` of the city at a point the sky building (which drifts over the map and
    takes touches first) does not cover; waits for the sky building to move on when it covers all."""
    def clear_point(tree):
        found = tree.find(texture="storea%d." % slot)
        if not found:
            client.fail("store %d is not open in the city" % slot)
        box = found[0][0]["worldBox"]
        sky = [n for n, _ in tree.find(texture="skyBuild")]
        for fy in (0.5, 0.3, 0.7, 0.15, 0.85):
            for fx in (0.5, 0.3, 0.7, 0.15, 0.85):
                point = (box["x"] + fx * box["width"], box["y"] + fy * box["height"])
                if not any(inside(point, s) for s in sky):
                    return "tap %.1f %.1f" % point
        return None

    command = clear_point(city)
    if command is None:
        command = clear_point(wait_for(client, lambda t: clear_point(t) is not None))
    return command


def fresh_folder(build, name):
    """An empty folder for a run's files under the build tree's e2e/."""
    folder = os.path.join(build, "e2e", name)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    return folder


def run(main):
    """Runs `main(build)` with the build folder of the command line; a failure exits 1 with its reason."""
    try:
        main(os.path.abspath(sys.argv[1]))
    except Failure as failure:
        print("e2e: " + str(failure), file=sys.stderr)
        sys.exit(1)
