#!/usr/bin/env bash
# How long a refused login takes when the account does not exist and when the password is wrong
# (tests/bench/login_timing.py), against a fresh server with its default hash cost. Measures only;
# the run never fails on a figure. SERVER= names another server binary, to compare builds;
# LOGINS= the number of logins of each kind (default 200).
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build}
SERVER=${SERVER:-$BUILD/shelvio-server}
[[ -x "$SERVER" ]] || { echo "server_login_timing: build $SERVER first" >&2; exit 1; }

work=$(mktemp -d)
server_pid=""
trap '[[ -n "$server_pid" ]] && kill -TERM "$server_pid" 2>/dev/null && wait "$server_pid" || true; rm -rf "$work"' EXIT

"$SERVER" --gateway-port 0 --game-port 0 --http-port 0 --data Resources --db "$work/timing.db" --log "$work/server.log" > "$work/ports" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/ports" 2>/dev/null && break; sleep 0.05; done
game_port=$(sed -n 's/^listening .* game=\([0-9]*\) .*/\1/p' "$work/ports")
[[ -n "$game_port" ]] || { echo "server_login_timing: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

timeout 300 python3 tests/bench/login_timing.py --port "$game_port" --logins "${LOGINS:-200}"
