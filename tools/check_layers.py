#!/usr/bin/env python3
"""Fails when a quoted #include runs against the layering of the source tree.

Layers, lowest first (a folder may always include itself):
  engine/ and protocol/   only themselves (the engine's backends are part of the engine)
  Classes/data            engine, protocol
  Classes/Common          + data
  Classes/net             + Common
  Classes/app             + net
  feature folders         app and everything below it, never another feature folder
                          (every Classes/ folder not named here or below is a feature)
  Classes/game            anything in Classes/ (it composes the screens)
  desktop/                anything in Classes/, the engine and the protocol
  server/ (with bot/)     only server/ and protocol/

Only #include "..." is checked; <...> names system and third-party headers. A quoted name is
looked up beside the including file first, then under the include folders of the tree
(engine/include, engine/backend, protocol/include, Classes; for server files also server/ and
server/bot). A name that exists nowhere is judged by its first folder ("pvp/X.h" is Classes/pvp),
so an include guarded by __has_include counts even before its file lands.

Usage: check_layers.py [--root DIR]   prints file:line and the rule for each breach; exit 1 if any
"""

import argparse
import os
import re
import sys

SCANNED = ("engine", "protocol", "Classes", "desktop", "server")
SOURCE_SUFFIXES = (".h", ".hh", ".hpp", ".inl", ".ipp", ".c", ".cc", ".cpp", ".cxx")
INCLUDE_ROOTS = ("engine/include", "engine/backend", "protocol/include", "Classes")
SERVER_ROOTS = ("server", "server/bot")

# First folder of an include name -> the top folder it lives under, for names that exist nowhere.
ENGINE_PREFIXES = ("engine", "sdl", "null")
BASE_LAYERS = ("data", "Common", "net", "app")  # Classes/ folders below the features, lowest first
KNOWN_FEATURES = ("update", "city", "pve", "pvp", "collection", "shop", "prize", "services")
COMPOSITION = "game"

INCLUDE_LINE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class Unit:
    """Where a file belongs: 'engine', 'protocol', 'desktop', 'server', 'other', or 'Classes' with
    the Classes/ folder in `folder`."""

    def __init__(self, area, folder=None):
        self.area = area
        self.folder = folder

    def __eq__(self, other):
        return self.area == other.area and self.folder == other.folder

    def __str__(self):
        return "Classes/" + self.folder if self.area == "Classes" else self.area + "/"

    def is_feature(self):
        return self.area == "Classes" and self.folder not in BASE_LAYERS + (COMPOSITION,)


def unit_of_path(rel):
    """The unit of a path relative to the root."""
    parts = rel.split("/")
    top = parts[0]
    if top == "Classes":
        return Unit("Classes", parts[1] if len(parts) > 2 else "")
    if top in ("engine", "protocol", "desktop", "server"):
        return Unit(top)
    return Unit("other")


def unit_of_name(name):
    """The unit an include name points to when no file of that name exists; None when the name
    does not start with a folder of this tree (a third-party header written with quotes)."""
    parts = name.split("/")
    if len(parts) < 2:
        return None
    first = parts[0]
    if first in ENGINE_PREFIXES:
        return Unit("engine")
    if first == "protocol":
        return Unit("protocol")
    if first in BASE_LAYERS + KNOWN_FEATURES + (COMPOSITION,):
        return Unit("Classes", first)
    return None


def resolve(root, including_rel, name):
    """The unit of what `name` names when included from `including_rel`, or None when unknown."""
    here = os.path.dirname(including_rel)
    roots = [here] + list(INCLUDE_ROOTS)
    if including_rel.startswith("server/"):
        roots[1:1] = SERVER_ROOTS
    for folder in roots:
        candidate = os.path.normpath(os.path.join(folder, name))
        if candidate.startswith("..") or os.path.isabs(candidate):
            continue
        if os.path.isfile(os.path.join(root, candidate)):
            return unit_of_path(candidate.replace(os.sep, "/"))
    if "/" not in name:
        # A bare name that exists nowhere: it can only mean the including folder itself.
        return unit_of_path(including_rel)
    if name.startswith(("./", "../")):
        return unit_of_path(os.path.normpath(os.path.join(here, name)).replace(os.sep, "/"))
    return unit_of_name(name)


def listing(names):
    return names[0] if len(names) == 1 else ", ".join(names[:-1]) + " and " + names[-1]


def allowed_below(unit):
    """What a unit may include besides itself, as a readable list and a predicate."""
    if unit.area == "engine":
        return "engine/", lambda t: t.area == "engine"
    if unit.area == "protocol":
        return "protocol/", lambda t: t.area == "protocol"
    if unit.area == "server":
        return listing(["server/", "protocol/"]), lambda t: t.area in ("server", "protocol")
    if unit.area == "desktop":
        return listing(["Classes/", "engine/", "protocol/", "desktop/"]), lambda t: t.area in ("Classes", "engine", "protocol", "desktop")
    if unit.area == "Classes" and unit.folder == COMPOSITION:
        return listing(["Classes/", "engine/", "protocol/"]), lambda t: t.area in ("Classes", "engine", "protocol")
    if unit.area == "Classes" and unit.folder in BASE_LAYERS:
        lower = BASE_LAYERS[:BASE_LAYERS.index(unit.folder)]
        names = ["engine/", "protocol/"] + ["Classes/" + f for f in lower]
        return listing(names), lambda t: t.area in ("engine", "protocol") or (t.area == "Classes" and t.folder in lower)
    if unit.is_feature():
        names = ["engine/", "protocol/"] + ["Classes/" + f for f in BASE_LAYERS] + ["its own folder"]
        return listing(names), lambda t: t.area in ("engine", "protocol") or (t.area == "Classes" and t.folder in BASE_LAYERS)
    return None, lambda t: True  # files outside the layered folders are not judged


def breach(source, target):
    """Why `source` may not include `target`, or None when it may."""
    if target is None or source == target:
        return None
    names, may = allowed_below(source)
    if names is None or may(target):
        return None
    if source.is_feature() and target.is_feature():
        return "feature folder %s includes the sibling feature %s; features reach each other through " \
               "the scene registry or the scene manager" % (source, target)
    return "%s may include only %s, not %s" % (source, names, target)


def source_files(root):
    for top in SCANNED:
        base = os.path.join(root, top)
        for folder, dirs, files in os.walk(base):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(SOURCE_SUFFIXES):
                    path = os.path.join(folder, name)
                    yield os.path.relpath(path, root).replace(os.sep, "/")


def check(root):
    """Every breach under root as (file, line, include name, reason), in file order."""
    found = []
    for rel in source_files(root):
        source = unit_of_path(rel)
        with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, start=1):
                match = INCLUDE_LINE.match(line)
                if not match:
                    continue
                reason = breach(source, resolve(root, rel, match.group(1)))
                if reason:
                    found.append((rel, number, match.group(1), reason))
    return found


def main(argv):
    parser = argparse.ArgumentParser(description="Check that quoted includes follow the source layers.")
    parser.add_argument("--root", default=os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")),
                        help="the tree to check (default: this repository)")
    args = parser.parse_args(argv)
    if not os.path.isdir(args.root):
        print("check_layers: %s is not a folder" % args.root, file=sys.stderr)
        return 2
    breaches = check(args.root)
    for rel, number, name, reason in breaches:
        print('%s:%d: #include "%s": %s' % (rel, number, name, reason))
    if breaches:
        print("check_layers: %d include(s) break the layering" % len(breaches))
        return 1
    print("check_layers: the includes follow the layering")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
