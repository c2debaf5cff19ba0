#!/usr/bin/env bash
# Live duels under load: 1,000 new players (by default) log in, join duel rooms at the same moment
# and, once paired, play 500 whole duels at once against a fresh server on loopback (no bot, no
# start delay, pause or card phase, so the duels run as fast as the players answer). Prints the
# p50/p99 of a duel reply (a refused answer) and of an answer to the next push, the server's CPU
# seconds and peak memory. Measures only: the run fails when a duel does not end, never on a timing.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build}
CLIENTS=${CLIENTS:-1000}
SERVER="$BUILD/shelvio-server"
BOT="$BUILD/shelvio-bot"
[[ -x "$SERVER" && -x "$BOT" ]] || { echo "server_duels: build $SERVER and $BOT first" >&2; exit 1; }
ulimit -n 8192 2>/dev/null || true

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then kill -TERM "$server_pid"; wait "$server_pid" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$SERVER" --gateway-port 0 --game-port 0 --http-port 0 --data Resources --db "$work/duel.db" --log "$work/server.log" \
  --bot-wait 0 --match-timeout 120 --hash-iterations 1000 --min-answer-ms 0 --sync normal \
  --duel-start-ms 0 --duel-pause-ms 0 --duel-card-seconds 0 > "$work/ports" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/ports" 2>/dev/null && break; sleep 0.05; done
gateway=$(sed -n 's/^listening gateway=\([0-9]*\) .*/\1/p' "$work/ports")
[[ -n "$gateway" ]] || { echo "server_duels: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

ticks=$(getconf CLK_TCK)
cpu_before=$(awk '{print $14 + $15}' "/proc/$server_pid/stat")
out=$(timeout 600 "$BOT" --gateway-port "$gateway" --duel --rooms 5 --clients "$CLIENTS" --timeout-ms 60000)
cpu_after=$(awk '{print $14 + $15}' "/proc/$server_pid/stat")
peak_kb=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$server_pid/status")
kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=""
results=$(sqlite3 "$work/duel.db" "SELECT COUNT(*) FROM duel_results" 2>/dev/null || echo "?")

echo "$out"
cpu=$(awk -v t="$((cpu_after - cpu_before))" -v hz="$ticks" 'BEGIN { printf "%.2f", t / hz }')
echo "duels stored $results; server CPU ${cpu} s; peak memory $((peak_kb / 1024)) MiB"
grep -q "failures=0" <<<"$out"
