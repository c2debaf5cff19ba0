#!/usr/bin/env bash
# What a game waiting for a tap costs: the client's CPU time per second of real time on the idle
# login screen and in the idle city, in a 640x960 window on SDL's software renderer under a virtual
# X server, against the reference server on loopback. A new player logs in, pages through the story
# and claims the newcomer gift; each idle stretch lasts IDLE seconds (default 5) after the screen has
# settled. Prints one line per screen with the share of one core, then the client's count of frames
# (how many matched the screen and were not drawn, how many were drawn only in part).
# Measures only: it fails when the run cannot reach a screen, never on a figure.
#
# Environment: BUILD (default build), IDLE (seconds per stretch), RENDER_DRIVER (default software;
# "" lets SDL pick its accelerated driver).
set -euo pipefail
cd "$(dirname "$0")/../../.."
BUILD=$(cd "${BUILD:-build}" && pwd)
IDLE=${IDLE:-5}
RENDER_DRIVER=${RENDER_DRIVER-software}
SERVER="$BUILD/shelvio-server"
CLIENT="$BUILD/shelvio"
[[ -x "$SERVER" && -x "$CLIENT" ]] || { echo "idle_frame_cost: build $SERVER and $CLIENT first" >&2; exit 1; }
command -v xvfb-run >/dev/null || { echo "idle_frame_cost: xvfb-run is missing (scripts/bootstrap installs it)" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
client_pid=""
stop() { if [[ -n "$1" ]] && kill -0 "$1" 2>/dev/null; then kill -TERM "$1"; wait "$1" 2>/dev/null || true; fi; }
cleanup() { stop "$client_pid"; stop "$server_pid"; rm -rf "$work"; }
trap cleanup EXIT

# 1. The server on ports the OS picks.
"$SERVER" --gateway-port 0 --game-port 0 --http-port 0 --data "$BUILD/Resources" --db "$work/bench.db" \
  --log "$work/server.log" > "$work/ports" 2>&1 &
server_pid=$!
for _ in $(seq 100); do grep -q '^listening ' "$work/ports" 2>/dev/null && break; sleep 0.05; done
port() { sed -n "s/^listening .*$1=\([0-9]*\).*/\1/p" "$work/ports"; }
gateway=$(port gateway)
http=$(port http)
[[ -n "$gateway" ]] || { echo "idle_frame_cost: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

# 2. The script: each "dump" marks the start or the end of an idle stretch.
mark() { echo "dump $work/mark-$1.json"; }
{
  echo "wait-scene 1 30"
  echo "wait 3"
  mark login-start
  echo "wait $IDLE"
  mark login-end
  echo "tap 320 480"
  echo "wait-scene 3 30"
  echo "wait 2"
  for _ in 1 2 3 4 5 6 7; do echo "tap 320 480"; echo "wait 1"; done
  echo "wait 2"
  echo "tap 320 200"
  echo "wait 3"
  mark city-start
  echo "wait $IDLE"
  mark city-end
  echo "wait 1"
  echo "quit 0"
} > "$work/script.txt"

# 3. The client in a window, real time.
SDL_RENDER_DRIVER="$RENDER_DRIVER" SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=0 \
  xvfb-run -a -s '-nolisten tcp -screen 0 1280x1100x24' \
  "$CLIENT" --window 640x960 --gateway "127.0.0.1:$gateway" --resource-url "http://127.0.0.1:$http/resource/version/" \
  --writable "$work/writable/" --log "$work/client.log" --script "$work/script.txt" > "$work/client.out" 2>&1 &
client_pid=$!

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
wait_mark() {
  for _ in $(seq 1200); do
    [[ -f "$work/mark-$1.json" ]] && return 0
    kill -0 "$client_pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "idle_frame_cost: the run did not reach '$1'" >&2
  tail -n 20 "$work/client.out" "$work/client.log" >&2 || true
  exit 1
}

hz=$(getconf CLK_TCK)
measure() {
  local name=$1 pid t0 t1 c0 c1
  wait_mark "$name-start"
  pid=$(pgrep -f -- "^$CLIENT --window .*--script $work/script.txt" | head -n 1)
  c0=$(ticks "$pid"); t0=$(date +%s.%N)
  wait_mark "$name-end"
  c1=$(ticks "$pid"); t1=$(date +%s.%N)
  python3 -c "import sys; c0,c1,t0,t1,hz=map(float,sys.argv[1:6]); print(f'idle {sys.argv[6]}: {100*(c1-c0)/hz/(t1-t0):.1f} % of one core over {t1-t0:.1f} s')" \
    "$c0" "$c1" "$t0" "$t1" "$hz" "$name"
}
echo "idle_frame_cost: 640x960 window, render driver '${RENDER_DRIVER:-default}'"
measure login
measure city
wait "$client_pid" || { echo "idle_frame_cost: the client failed" >&2; tail -n 20 "$work/client.out" >&2; exit 1; }
client_pid=""
grep -h "frames" "$work/client.log" | tail -n 1 || true
