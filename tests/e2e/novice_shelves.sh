#!/usr/bin/env bash
# End to end against the reference server: a brand-new player logs in, pages through the story,
# claims the newcomer gift, and is guided in the city to store 0 (hand and hostess on it, taps
# elsewhere blocked); the store's shelves scene opens with the guidance on its first shelf. The
# shelves are kept as a picture and a node dump in the build tree (e2e/novice_shelves/). The client
# runs eight game seconds to the real one: the script's waits are game time, and even the shortest
# time-out it gives the server (20 s) leaves it more than two real seconds to answer.
#
# Usage: novice_shelves.sh BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_begin novice_shelves "${1:-}"

start_server 0 0 0
GATEWAY=$(server_port gateway)
HTTP=$(server_port http)

# The store building of slot 0 stands at (491, 474) of the window when the city opens; the gift
# bag's claim button at (320, 200). A tap on the sky building (179, 676) while the guidance points at
# the store must not leave the city.
{
  echo "wait-scene 1 30"
  echo "wait 1"
  echo "tap 320 480"
  echo "wait-scene 3 30"
  echo "wait 2"
  for _ in 1 2 3 4 5 6 7; do echo "tap 320 480"; echo "wait 1"; done
  echo "wait 2"
  echo "tap 320 200"
  echo "wait 3"
  echo "screenshot $T/city.png"
  echo "dump $T/city.json"
  echo "tap 179 676"
  echo "wait 2"
  echo "wait-scene 3 5"
  echo "tap 491 474"
  echo "wait-scene 4 20"
  echo "wait 1"
  echo "screenshot $T/shelves.png"
  echo "dump $T/shelves.json"
  echo "quit 0"
} > "$T/script.txt"

"$BUILD/shelvio" --headless --fixed-step --speed 8 --gateway "127.0.0.1:$GATEWAY" \
  --resource-url "http://127.0.0.1:$HTTP/resource/version/" --writable "$T/writable/" \
  --log "$T/client.log" --script "$T/script.txt" > "$T/client.out" 2>&1 || fail "the scripted run failed"

python3 - "$T" <<'PYEOF' || fail "the dumps do not show the guided path"
import json, sys
t = sys.argv[1]
def nodes(n, parent=None):
    yield n, parent
    for c in n.get("children", []):
        yield from nodes(c, n)
city = json.load(open(t + "/city.json"))
guides = [(p.get("texture", ""), n) for n, p in nodes(city) if n["kind"] == "NoviceGuidelinesLayer"]
assert any("storea" in tex for tex, _ in guides), "no guidance on the store building: %r" % guides
shelves = json.load(open(t + "/shelves.json"))
kinds = [n["kind"] for n, _ in nodes(shelves)]
assert "CLShelfsSceneLayer" in kinds, "no shelves scene"
assert kinds.count("CLShelfPanel") == 7, "six shelves and the shop manager, got %d" % kinds.count("CLShelfPanel")
on_shelf = [p for n, p in nodes(shelves) if n["kind"] == "NoviceGuidelinesLayer"]
assert len(on_shelf) == 1 and "GoodsShelf" in on_shelf[0].get("texture", "") + json.dumps(on_shelf[0])[:400], \
    "the guidance is not on the first shelf"
stars = [n for n, _ in nodes(shelves) if "SL_Stars_" in n.get("texture", "")]
assert len(stars) == 18, "three stars on each of six shelves, got %d" % len(stars)
PYEOF
echo "e2e: novice path to the shelves done; see $T/shelves.png"
