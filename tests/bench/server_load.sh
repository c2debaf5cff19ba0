#!/usr/bin/env bash
# Load figures of the reference server: 500 bot players at once on loopback, each asking the
# gateway, logging in as a new guest and playing one whole stage, against a fresh server with its
# default settings; in the same run 500 clients against a raw echo server give the baseline.
# Prints p50/p99 reply latency of both, their ratios, the wall time and the server's peak memory.
# Measures only: the run fails when a bot fails or a reply is lost, never on a timing.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build}
CLIENTS=${CLIENTS:-500}
SERVER="$BUILD/shelvio-server"
BOT="$BUILD/shelvio-bot"
[[ -x "$SERVER" && -x "$BOT" ]] || { echo "server_load: build $SERVER and $BOT first" >&2; exit 1; }
ulimit -n 8192 2>/dev/null || true

work=$(mktemp -d)
server_pid=""
cleanup() {
  if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then kill -TERM "$server_pid"; wait "$server_pid" || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

"$SERVER" --gateway-port 0 --game-port 0 --http-port 0 --data Resources --db "$work/load.db" --log "$work/server.log" \
  > "$work/ports" &
server_pid=$!
for _ in $(seq 100); do grep -q listening "$work/ports" 2>/dev/null && break; sleep 0.05; done
gateway=$(sed -n 's/^listening gateway=\([0-9]*\) .*/\1/p' "$work/ports")
[[ -n "$gateway" ]] || { echo "server_load: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }

echo_line=$(timeout 120 "$BOT" --echo --clients "$CLIENTS" --rounds 14)
game_out=$(timeout 300 "$BOT" --gateway-port "$gateway" --clients "$CLIENTS")
game_line=$(head -1 <<<"$game_out")
peak_kb=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$server_pid/status")
kill -TERM "$server_pid"; wait "$server_pid" || true; server_pid=""

field() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p" <<<"$2"; }
echo "$echo_line"
echo "$game_out"
e50=$(field p50 "$echo_line"); e99=$(field p99 "$echo_line")
g50=$(field p50 "$game_line"); g99=$(field p99 "$game_line")
split_line=$(sed -n 2p <<<"$game_out")
i50=$(sed -n 's/.*in-game p50=\([0-9.]*\)ms.*/\1/p' <<<"$split_line"); i99=$(sed -n 's/.*in-game p50=[0-9.]*ms p99=\([0-9.]*\)ms.*/\1/p' <<<"$split_line")
python3 - "$e50" "$e99" "$g50" "$g99" "$i50" "$i99" "$peak_kb" <<'PY'
import sys
e50, e99, g50, g99, i50, i99, peak = map(float, sys.argv[1:])
print(f"server/echo latency ratio, every reply: p50 {g50 / e50:.1f}x, p99 {g99 / e99:.1f}x")
print(f"server/echo latency ratio, in-game replies (logins wait for their password hash): p50 {i50 / e50:.1f}x, p99 {i99 / e99:.1f}x")
print(f"server peak memory {peak / 1024:.1f} MiB")
PY
grep -q "failures=0" <<<"$game_line"
