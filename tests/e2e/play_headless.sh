#!/usr/bin/env bash
# The headless run of `make play` (scripts/play without a display) against the reference server:
# it ends well and tells the terminal only a few lines (the login, the count of warnings and errors,
# where the pictures are), never the client's log; the pictures and the node tree it names exist.
# Its files go to the build tree (e2e/play_headless/).
#
# Usage: play_headless.sh BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_begin play_headless "${1:-}"
SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

BUILD="$BUILD" PLAY_DIR="$T" PLAY_HEADLESS=1 "$SOURCE/scripts/play" > "$T/play.out" 2>&1 \
  || { cat "$T/play.out" >&2; fail "scripts/play failed"; }

LINES=$(wc -l < "$T/play.out")
[ "$LINES" -le 8 ] || { cat "$T/play.out" >&2; fail "scripts/play printed $LINES lines, not a short summary"; }
! grep -q '^\[\(info\|warning\|error\)\]\|^[[:space:]]*[{}"]' "$T/play.out" \
  || { cat "$T/play.out" >&2; fail "scripts/play printed the client's log"; }
grep -q '^play: logged in as ' "$T/play.out" || { cat "$T/play.out" >&2; fail "the summary does not name the login"; }

# Every picture and tree the summary names is there and is what its name says.
NAMED=$(grep -o "$T/[^ )]*\.\(png\|json\)" "$T/play.out" || true)
[ "$(wc -w <<< "$NAMED")" -eq 3 ] || { cat "$T/play.out" >&2; fail "the summary names two pictures and a tree, got: $NAMED"; }
for f in $NAMED; do
  [ -s "$f" ] || fail "the summary names $f, which is missing or empty"
  case "$f" in
    *.png) [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "$f is not a PNG" ;;
    *.json) python3 -c 'import json, sys; json.load(open(sys.argv[1]))' "$f" || fail "$f is not JSON" ;;
  esac
done
echo "e2e: make play's headless run printed $LINES lines; see $T"
