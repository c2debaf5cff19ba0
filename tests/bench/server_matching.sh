#!/usr/bin/env bash
# Matching latency of the reference server: 1,000 new players (by default) log in, then all join
# duel rooms at the same moment, 200 in room 0 of each of the five halls, against a fresh server
# without the bot rival. Prints p50/p99 of the time from each player's join to its push 46 and the
# server's peak memory. Measures only: the run fails when a player is not paired, never on a timing.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build}
CLIENTS=${CLIENTS:-1000}
SERVER="$BUILD/shelvio-server"
BOT="$BUILD/shelvio-bot"
[[ -x "$SERVER" && -x "$BOT" ]] || { echo "server_matching: build $SERVER and $BOT first" >&2; exit 1; }
ulimit -n 8192 2>/dev/null || true

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then kill -TERM "$server_pid"; wait "$server_pid" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Cheap password hashes: the logins before the measured joins are not what this measures.
"$SERVER" --gateway-port 0 --game-port 0 --http-port 0 --data Resources --db "$work/match.db" --log "$work/server.log" \
  --bot-wait 0 --match-timeout 120 --hash-iterations 1000 > "$work/ports" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/ports" 2>/dev/null && break; sleep 0.05; done
gateway=$(sed -n 's/^listening gateway=\([0-9]*\) .*/\1/p' "$work/ports")
[[ -n "$gateway" ]] || { echo "server_matching: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

out=$(timeout 300 "$BOT" --gateway-port "$gateway" --pvp --rooms 5 --clients "$CLIENTS" --timeout-ms 60000)
peak_kb=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$server_pid/status")
kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=""

echo "$out"
echo "server peak memory $((peak_kb / 1024)) MiB"
grep -q "failures=0" <<<"$out"
