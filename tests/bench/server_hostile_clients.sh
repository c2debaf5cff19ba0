#!/usr/bin/env bash
# The reference server against clients that use it badly (tests/bench/hostile_clients.py), each
# against a fresh server with its default settings and an 8.4 MB package:
#   - 8 connections ask for the package 12 times each and never read: the server's memory;
#   - one download read at 0.3 MB/s through a 64 KiB receive buffer (about 28 s): whether it
#     arrives whole;
#   - 3,000 connections send a login and close at once: how long the next real login takes;
#   - 100 connections send requests before a login without reading, for 5 s: the log's growth and
#     the time a guest login and its shelves take meanwhile;
#   - 4,100 silent game connections, then 4,100 half-open HTTP requests, from one address: the time
#     a guest login (or a download) and a gateway request take meanwhile.
# Measures only: the run fails when the slow download is cut, never on a figure. SERVER= names
# another server binary, to compare builds.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build}
SERVER=${SERVER:-$BUILD/shelvio-server}
HOSTILE="python3 tests/bench/hostile_clients.py"
[[ -x "$SERVER" ]] || { echo "server_hostile_clients: build $SERVER first" >&2; exit 1; }
ulimit -n 8192 2>/dev/null || true

work=$(mktemp -d)
server_pid=""
stop_server() {
  if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then kill -TERM "$server_pid"; wait "$server_pid" || true; fi
  server_pid=""
}
trap 'stop_server; rm -rf "$work"' EXIT

mkdir -p "$work/packages"
head -c 8400000 /dev/urandom > "$work/packages/big.zip"
echo '{"packages":[{"file":"big.zip","version":2}]}' > "$work/packages/packages.json"

# Starts a fresh server and sets http_port and game_port.
start_server() {
  rm -f "$work"/load.db* "$work/ports"
  "$SERVER" --gateway-port 0 --game-port 0 --http-port 0 --data Resources --db "$work/load.db" --log "$work/server.log" \
    --packages "$work/packages" > "$work/ports" &
  server_pid=$!
  for _ in $(seq 100); do grep -q listening "$work/ports" 2>/dev/null && break; sleep 0.05; done
  http_port=$(sed -n 's/^listening .* http=\([0-9]*\).*/\1/p' "$work/ports")
  gateway_port=$(sed -n 's/^listening gateway=\([0-9]*\) .*/\1/p' "$work/ports")
  game_port=$(sed -n 's/^listening .* game=\([0-9]*\) .*/\1/p' "$work/ports")
  [[ -n "$http_port" ]] || { echo "server_hostile_clients: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
}

start_server
timeout 120 $HOSTILE nonreaders --port "$http_port" --pid "$server_pid" --clients "${NONREADERS:-8}" --requests 12
stop_server

start_server
slow_ok=0
timeout 120 $HOSTILE slowreader --port "$http_port" --rate 300000 || slow_ok=$?
stop_server

start_server
timeout 300 $HOSTILE abandoned --port "$game_port" --clients "${ABANDONED:-3000}"
stop_server

start_server
timeout 60 $HOSTILE flood --port "$game_port" --log "$work/server.log" --clients "${FLOODERS:-100}" --seconds 5
stop_server

start_server
timeout 60 $HOSTILE silent --port "$game_port" --clients 4100 --seconds 3 --probe "$game_port" --gateway "$gateway_port"
stop_server

start_server
timeout 60 $HOSTILE silent --port "$http_port" --clients 4100 --partial --seconds 3 --probe "$http_port" --probe-kind download \
  --gateway "$gateway_port"
stop_server

exit "$slow_ok"
