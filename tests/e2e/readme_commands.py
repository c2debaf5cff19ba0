#!/usr/bin/env python3
"""Runs the command lines of README.md's sh blocks as a new user would type them, so that they stay
exact: each block in a shell of its own, line by line, from the root of a stand-in clone (the
source's top-level entries linked in, and a build/ folder whose entries link to the build under
test, so that whatever the lines write stays in this run's folder).

The server's line runs in the background, as in a terminal of its own, for the rest of the README;
the ports it prints fill the placeholders of the lines after it (127.0.0.1:P is the gateway port,
127.0.0.1:H the http port). The client's window line runs headless with a short script added that
logs in and waits for the city, since no one is there to play. A line that runs tests must run at
least one, and name only options its program knows (ctest runs everything when it meets an option
it does not know). Every address a line names must be 127.0.0.1. After the last block the server
is stopped: it must stop cleanly, keep its database in build/ and leave none at the clone's root,
and hold no star for the stage the example script let run out.

Usage: readme_commands.py SOURCE_DIR BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS
picks.
"""
import os
import re
import shlex
import signal
import sqlite3
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no cache files in the source tree

# Lines not run here, each with the reason. Any other `make` line fails this test until it is run
# here or named below.
EXEMPT = {
    "make play": "builds the tree, then plays in a window that waits for a player when there is a "
                 "display; its headless run is checked by e2e_play_headless",
    "make test": "runs this whole suite, this test among it",
    "make build": "builds the whole tree (and installs missing packages) while this test runs inside "
                  "a finished build; under make sanitize it would build build/ besides",
}

BLOCK_SECONDS = 240  # real seconds one block may take
# Added to the client's window line: log in from the login screen and wait for the city. With the
# wrong resource address the login screen stays behind a retry dialog.
WINDOW_CHECK = """wait-scene login 60
wait 1
tap 320 480
wait-scene city 60
wait 1
quit 0
"""
SPEED = ["--fixed-step", "--speed", "20"]


class Failure(Exception):
    pass


def sh_blocks(readme):
    """The lines of each ```sh block with their line numbers: [[(number, text), ...], ...]."""
    blocks, current = [], None
    with open(readme, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if current is None:
                if line.strip() == "```sh":
                    current = []
            elif line.strip() == "```":
                blocks.append(current)
                current = None
            elif line.strip() and not line.strip().startswith("#"):
                current.append((number, line))
    if current is not None:
        raise Failure("README.md: an sh block is not closed")
    return blocks


def command_of(line):
    """The line's words without its trailing comment, joined by single spaces (for comparing)."""
    return " ".join(shlex.split(line, comments=True))


def without_comment(line):
    """The line as written up to its trailing comment (a # that starts a word outside quotes)."""
    quote, previous = None, " "
    for i, c in enumerate(line):
        if quote:
            if c == quote:
                quote = None
        elif c in "'\"":
            quote = c
        elif c == "#" and previous.isspace():
            return line[:i].rstrip()
        previous = c
    return line.rstrip()


def check_loopback(number, line):
    """Every address the line names is 127.0.0.1."""
    words = shlex.split(line, comments=True)
    for i, word in enumerate(words):
        if word == "--gateway" and i + 1 < len(words) and not words[i + 1].startswith("127.0.0.1:"):
            raise Failure("README.md:%d: the gateway %s is not on 127.0.0.1; not run" % (number, words[i + 1]))
    for host in re.findall(r"[a-z]+://([^/:\s]+)", line):
        if host != "127.0.0.1":
            raise Failure("README.md:%d: the address %s is not 127.0.0.1; not run" % (number, host))


def fill_ports(number, line, ports):
    if not re.search(r"127\.0\.0\.1:[PH]\b", line):
        return line
    if ports is None:
        raise Failure("README.md:%d: the line names the server's ports before the server's line" % number)
    line = re.sub(r"127\.0\.0\.1:P\b", "127.0.0.1:" + ports["gateway"], line)
    return re.sub(r"127\.0\.0\.1:H\b", "127.0.0.1:" + ports["http"], line)


def segments(line):
    """The programs the line runs with their arguments (split at &&, ; and |)."""
    out, current = [], []
    for word in shlex.split(line, comments=True):
        if word in ("&&", "||", ";", "|"):
            out.append(current)
            current = []
        else:
            current.append(word)
    out.append(current)
    return [s for s in out if s]


def known_options(number, clone, words):
    """Checks that a test program exists and that every --option given to it is one its --help names."""
    program = words[0]
    if program != "ctest" and not program.startswith("build/tests/"):
        return
    if program != "ctest" and not os.access(os.path.join(clone, program), os.X_OK):
        raise Failure("README.md:%d: there is no program %s" % (number, program))
    helped = subprocess.run([program, "--help"], cwd=clone,
                            stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=60).stdout
    for word in words[1:]:
        if word.startswith("--"):
            option = word.split("=")[0]
            if not re.search(re.escape(option) + r"\b", helped):
                raise Failure("README.md:%d: %s has no option %s (see %s --help)" % (number, program, option, program))


class Run:
    def __init__(self, source, build):
        self.source, self.build = source, build
        self.folder = os.path.join(build, "e2e", "readme_commands")
        subprocess.run(["rm", "-rf", self.folder], check=True)
        self.clone = os.path.join(self.folder, "clone")
        os.makedirs(os.path.join(self.clone, "build"))
        for name in os.listdir(source):
            if name != ".git" and not name.startswith("build"):
                os.symlink(os.path.join(source, name), os.path.join(self.clone, name))
        for name in os.listdir(build):
            if name not in ("e2e", "Testing") and not name.startswith("shelvio.db") and not name.endswith(".png") \
                    and name != "run.log":
                os.symlink(os.path.join(build, name), os.path.join(self.clone, "build", name))
        for name in ("xdg", "tmp"):
            os.makedirs(os.path.join(self.folder, name))
        self.env = dict(os.environ)
        self.env.pop("DISPLAY", None)
        self.env.pop("WAYLAND_DISPLAY", None)
        self.env["XDG_DATA_HOME"] = os.path.join(self.folder, "xdg")  # the client's default writable folder
        self.env["TMPDIR"] = os.path.join(self.folder, "tmp")
        self.window_check = os.path.join(self.folder, "window-check.txt")
        with open(self.window_check, "w") as f:
            f.write(WINDOW_CHECK)
        self.server = None
        self.server_out = os.path.join(self.folder, "server.out")
        self.ports = None
        self.ran = []

    def start_server(self, number, line):
        with open(self.server_out, "w") as out:
            self.server = subprocess.Popen(["bash", "-c", "exec " + line], cwd=self.clone, env=self.env,
                                           stdout=out, stderr=subprocess.STDOUT, start_new_session=True)
        promise = re.search(r"#\s*prints:\s*(.*)$", line)
        shape = re.escape(promise.group(1).strip()).replace("P", r"(\d+)") if promise else r"listening .*"
        deadline = time.monotonic() + 60
        while time.monotonic() < deadline:
            if self.server.poll() is not None:
                raise Failure("README.md:%d: the server ended at once:\n%s" % (number, self.tail(self.server_out)))
            with open(self.server_out) as f:
                for text in f:
                    if text.startswith("listening "):
                        if not re.fullmatch(shape, text.strip()):
                            raise Failure("README.md:%d: the server printed %r, not what the line says" % (number, text))
                        self.ports = dict(w.split("=") for w in text.split()[1:])
                        return
            time.sleep(0.05)
        raise Failure("README.md:%d: the server did not say where it listens" % number)

    def stop_server(self):
        if self.server is None or self.server.poll() is not None:
            return None
        self.server.send_signal(signal.SIGTERM)
        try:
            return self.server.wait(30)
        except subprocess.TimeoutExpired:
            os.killpg(self.server.pid, signal.SIGKILL)
            self.server.wait()
            return "killed"

    @staticmethod
    def tail(path, lines=30):
        try:
            with open(path, errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except OSError:
            return "(none)"

    def prepared(self, number, line):
        """The line as it is run, or None when it is not run here."""
        command = command_of(line)
        if command in EXEMPT:
            print("README.md:%d: not run: %s (%s)" % (number, command, EXEMPT[command]))
            return None
        if command.startswith("make "):
            raise Failure("README.md:%d: %r is neither run here nor exempt: run it or add it to EXEMPT with the reason"
                          % (number, command))
        check_loopback(number, line)
        filled = fill_ports(number, line, self.ports)
        check_loopback(number, filled)
        for words in segments(filled):
            known_options(number, self.clone, words)
        words = shlex.split(filled, comments=True)
        if words[0] == "build/shelvio" and "--window" in words and "--script" not in words:
            # Headless, with the login check, in place of a player at the window.
            filled = without_comment(filled) + " " + " ".join(["--headless"] + SPEED + ["--script", shlex.quote(self.window_check)])
        return filled

    def run_block(self, block):
        script = ["cd %s" % shlex.quote(self.clone)]
        numbers = []
        for number, line in block:
            if command_of(line).startswith("build/shelvio-server "):
                self.start_server(number, line)
                print("README.md:%d: the server runs in the background on %s" % (number, self.ports))
                continue
            run = self.prepared(number, line)
            if run is None:
                continue
            numbers.append(number)
            self.ran.append((number, line))
            script += ["echo '@@line %d'" % number, run,
                       "rc=$?; if [ $rc -ne 0 ]; then echo \"@@failed %d $rc\"; exit 1; fi" % number]
        if not numbers:
            return
        process = subprocess.Popen(["bash", "-c", "\n".join(script)], env=self.env, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True, start_new_session=True)
        try:
            output, _ = process.communicate(timeout=BLOCK_SECONDS)
        except subprocess.TimeoutExpired:
            os.killpg(process.pid, signal.SIGKILL)
            output, _ = process.communicate()
            raise Failure("the block of README.md lines %s took more than %d s:\n%s" % (numbers, BLOCK_SECONDS, output[-4000:]))
        failed = re.search(r"^@@failed (\d+) (\d+)$", output, re.M)
        if failed:
            raise Failure("README.md:%s failed with exit code %s:\n%s\n---- server.out\n%s"
                          % (failed.group(1), failed.group(2), output[-4000:], self.tail(self.server_out)))
        for number, text in zip(numbers, re.split(r"^@@line \d+\n", output, flags=re.M)[1:]):
            self.check_output(number, dict(block)[number], text)

    @staticmethod
    def check_output(number, line, text):
        """A line that runs tests ran at least one."""
        for words in segments(line):
            if words[0].startswith("build/tests/"):
                passed = re.search(r"^\[  PASSED  \] (\d+) test", text, re.M)
                if not passed or int(passed.group(1)) == 0:
                    raise Failure("README.md:%d ran no test:\n%s" % (number, text[-2000:]))
            if words[0] == "ctest":
                passed = re.search(r"tests passed, 0 tests failed out of (\d+)", text)
                if not passed or int(passed.group(1)) == 0:
                    raise Failure("README.md:%d ran no test:\n%s" % (number, text[-2000:]))

    def check_after(self):
        """What the server kept, and where, once it stopped."""
        code = self.stop_server()
        if self.ports is None:
            raise Failure("README.md starts no server")
        if code != 0:
            raise Failure("the server did not stop cleanly on SIGTERM (%s):\n%s" % (code, self.tail(self.server_out)))
        strays = [n for n in os.listdir(self.clone) if n.startswith("shelvio.db")]
        if strays:
            raise Failure("the server left %s at the clone's root" % strays)
        database = os.path.join(self.clone, "build", "shelvio.db")
        if not os.path.isfile(database):
            raise Failure("the server kept no database in build/")
        if any("docs/play-one-stage.txt" in line for _, line in self.ran):
            connection = sqlite3.connect(database)
            try:
                stars = connection.execute("SELECT shelfno, stars FROM stars WHERE stars > 0").fetchall()
            finally:
                connection.close()
            if stars:
                raise Failure("a stage of time-outs earned stars on the server: %r" % stars)
            for picture in ("new-player-city.png", "stage-question.png", "stage-failed.png"):
                path = os.path.join(self.clone, "build", picture)
                with open(path, "rb") as f:
                    if f.read(8) != b"\x89PNG\r\n\x1a\n":
                        raise Failure("%s is not a picture" % path)


def main():
    source, build = (os.path.abspath(a) for a in sys.argv[1:3])
    run = Run(source, build)
    try:
        for block in sh_blocks(os.path.join(source, "README.md")):
            run.run_block(block)
        run.check_after()
    finally:
        run.stop_server()
    print("e2e: %d README.md lines ran as written; see %s" % (len(run.ran), run.folder))


if __name__ == "__main__":
    try:
        main()
    except (Failure, OSError, subprocess.SubprocessError) as failure:
        print("e2e: %s" % failure, file=sys.stderr)
        sys.exit(1)
