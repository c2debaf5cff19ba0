#!/usr/bin/env python3
"""Runs tools/check_layers.py on the two fixture trees beside this file: good/ uses one include of
every allowed kind (and a folder outside the layered ones), bad/ breaks one rule per file."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "tools", "check_layers.py")

# file:line of every breach in bad/, and whether it is the sibling-feature rule.
EXPECTED_BREACHES = {
    ("engine/src/Node.cpp", 2): False,                           # engine -> Classes/app
    ("protocol/include/protocol/MessageCatalogue.h", 2): False,  # protocol -> engine
    ("Classes/data/Record.h", 3): False,                         # data -> Common
    ("Classes/net/Session.cpp", 2): False,                       # net -> app
    ("Classes/app/Boot.cpp", 2): False,                          # app -> game
    ("Classes/city/City.cpp", 2): True,                          # city -> pve
    ("Classes/city/Map.cpp", 3): True,                           # city -> pvp, a file that does not exist yet
    ("Classes/pve/Stage.h", 3): True,                            # pve -> city through "../"
    ("desktop/main.cpp", 2): False,                              # desktop -> server
    ("server/bot/Bot.cpp", 2): False,                            # server -> Classes/net
}


def run(*args):
    result = subprocess.run([sys.executable, SCRIPT] + list(args), capture_output=True, text=True)
    return result.returncode, result.stdout


def breaches(output):
    found = {}
    for line in output.splitlines():
        parts = line.split(":", 2)
        if len(parts) == 3 and parts[1].isdigit():
            found[(parts[0], int(parts[1]))] = "sibling feature" in parts[2]
    return found


class CheckLayersTest(unittest.TestCase):
    def test_a_tree_that_follows_the_layers_passes(self):
        code, output = run("--root", os.path.join(HERE, "good"))
        self.assertEqual(code, 0, output)
        self.assertEqual(breaches(output), {}, output)

    def test_each_breach_is_reported_at_its_line_with_its_rule(self):
        code, output = run("--root", os.path.join(HERE, "bad"))
        self.assertEqual(code, 1, output)
        self.assertEqual(breaches(output), EXPECTED_BREACHES, output)

    def test_a_missing_root_is_a_usage_error(self):
        code, _ = run("--root", os.path.join(HERE, "no-such-tree"))
        self.assertEqual(code, 2)


if __name__ == "__main__":
    unittest.main()
