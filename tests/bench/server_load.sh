#!/usr/bin/env bash
# Load figures of the reference server on loopback: CLIENTS bot players (default 500), each asking
# the gateway, logging in as a new guest (the hash cost at its default), playing one whole stage
# and buying once, against a fresh server with its default settings; a raw echo server gives the
# baseline latency of the loopback itself (500 clients at once).
#
# Settings (environment):
#   CLIENTS=N       players in all (default 500), played by ceil(N / 1000) bot processes
#   RAMP=S          the logins are spread over S seconds, then the stages start, and every player
#                   stays connected until all are done (default 0: all at once)
#   SPREAD=S        the stage starts after the ramp are spread over S seconds (default 0: together)
#   ANSWER_MS=A-B   a player waits A to B ms before each answer (default 320; the server refuses
#                   answers sooner than 300 ms after their question)
#   ATTACKERS=off|on|both   on: the run has hostile clients beside the players (4,100 silent game
#                   connections from 20 addresses, 900 half-open HTTP requests from 5 addresses,
#                   100 connections flooding requests before a login, 20 slow package downloads);
#                   both: a run without them, then one with them, and their ratio (default off)
#   SERVER_FLAGS="…" more flags for the server
# Prints, per run: login and in-game reply latency p50/p99, failures, the server's CPU time (and
# cores used on average) and peak memory over the run, and the most connections it held.
# Measures only: the run fails when a player fails or a reply is lost, never on a timing.
set -euo pipefail
cd "$(dirname "$0")/../.."
BUILD=${BUILD:-build}
CLIENTS=${CLIENTS:-500}
RAMP=${RAMP:-0}
ANSWER_MS=${ANSWER_MS:-320}
ATTACKERS=${ATTACKERS:-off}
SERVER="$BUILD/shelvio-server"
BOT="$BUILD/shelvio-bot"
HOSTILE="python3 tests/bench/hostile_clients.py"
[[ -x "$SERVER" && -x "$BOT" ]] || { echo "server_load: build $SERVER and $BOT first" >&2; exit 1; }
# Every player, every attacker and the server's side of each need a descriptor.
ulimit -n "$(ulimit -Hn)" 2>/dev/null || ulimit -n 20000 2>/dev/null || true

work=$(mktemp -d)
server_pid=""
sampler_pid=""
attacker_pids=()
stop_all() {
  touch "$work/stop" # the attackers end by themselves and print what they did
  for _ in $(seq 100); do
    alive=0
    for pid in "${attacker_pids[@]}"; do kill -0 "$pid" 2>/dev/null && alive=1; done
    (( alive )) || break
    sleep 0.1
  done
  for pid in "${attacker_pids[@]}" $sampler_pid; do
    kill -TERM "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  attacker_pids=()
  sampler_pid=""
  if [[ -n "$server_pid" ]] && kill -0 "$server_pid" 2>/dev/null; then kill -TERM "$server_pid"; wait "$server_pid" || true; fi
  server_pid=""
}
trap 'stop_all; rm -rf "$work"' EXIT

mkdir -p "$work/packages"
head -c 8400000 /dev/urandom > "$work/packages/big.zip"
echo '{"packages":[{"file":"big.zip","version":2}]}' > "$work/packages/packages.json"

start_server() {
  rm -f "$work"/load.db* "$work/ports" "$work/stop"
  # shellcheck disable=SC2086
  "$SERVER" --gateway-port 0 --game-port 0 --http-port 0 --data Resources --db "$work/load.db" --log "$work/server.log" \
    --packages "$work/packages" ${SERVER_FLAGS:-} > "$work/ports" &
  server_pid=$!
  for _ in $(seq 100); do grep -q listening "$work/ports" 2>/dev/null && break; sleep 0.05; done
  gateway=$(sed -n 's/^listening gateway=\([0-9]*\) .*/\1/p' "$work/ports")
  game_port=$(sed -n 's/^listening .* game=\([0-9]*\) .*/\1/p' "$work/ports")
  http_port=$(sed -n 's/^listening .* http=\([0-9]*\).*/\1/p' "$work/ports")
  [[ -n "$gateway" ]] || { echo "server_load: the server did not start" >&2; cat "$work/server.log" >&2; exit 1; }
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$server_pid/stat"; }

start_attackers() {
  local long=3600 # they run until the players are done (the stop file)
  # At the lowest priority: on loopback the attackers share the server's machine, and what their
  # own processes cost it is not what the server does about them.
  local HOSTILE="nice -n 19 $HOSTILE"
  $HOSTILE silent --port "$game_port" --clients 4100 --sources 20 --seconds $long --stop-file "$work/stop" > "$work/attack.silent" &
  attacker_pids+=($!)
  $HOSTILE silent --port "$http_port" --clients 900 --sources 5 --partial --seconds $long --stop-file "$work/stop" > "$work/attack.halfopen" &
  attacker_pids+=($!)
  $HOSTILE flood --port "$game_port" --log "$work/server.log" --clients 100 --seconds $long --source 127.0.0.30 \
    --stop-file "$work/stop" > "$work/attack.flood" 2>&1 &
  attacker_pids+=($!)
  $HOSTILE slowreaders --port "$http_port" --clients 20 --rate 300000 --seconds $long --source 127.0.0.31 \
    --stop-file "$work/stop" > "$work/attack.slow" &
  attacker_pids+=($!)
  sleep 5 # every attacker in place before the first player comes
}

# One run: a fresh server, the players (and the attackers); writes $work/<label>.result.
run_load() {
  local label=$1 attack=$2
  echo "$label: load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
  start_server
  [[ "$attack" == on ]] && start_attackers
  ( peak=0; while kill -0 "$server_pid" 2>/dev/null; do
      n=$(find "/proc/$server_pid/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l); (( n > peak )) && peak=$n && echo "$peak" > "$work/peak_fds"
      sleep 0.5; done ) &
  sampler_pid=$!
  local procs=$(( (CLIENTS + 999) / 1000 )) cpu_before started bot_status=0
  cpu_before=$(cpu_ticks); started=$(date +%s.%N)
  local pids=()
  for p in $(seq 0 $((procs - 1))); do
    local share=$(( CLIENTS / procs + (p < CLIENTS % procs ? 1 : 0) ))
    timeout 900 "$BOT" --gateway-port "$gateway" --clients "$share" --ramp-seconds "$RAMP" --start-spread-seconds "${SPREAD:-0}" --answer-ms "$ANSWER_MS" \
      --timeout-ms 60000 --seed $((p + 1)) --samples "$work/samples.$p" > "$work/bot.$p" &
    pids+=($!)
  done
  for pid in "${pids[@]}"; do wait "$pid" || bot_status=1; done
  local cpu_after ended
  cpu_after=$(cpu_ticks); ended=$(date +%s.%N)
  local peak_kb
  peak_kb=$(sed -n 's/^VmHWM:[[:space:]]*\([0-9]*\) kB/\1/p' "/proc/$server_pid/status")
  stop_all
  cat "$work"/attack.* 2>/dev/null | sed 's/^/  attacker /' || true
  rm -f "$work"/attack.*
  grep -h "first error" "$work"/bot.* | head -3 | sed 's/^/  /' || true
  python3 - "$label" "$work" "$procs" "$cpu_before" "$cpu_after" "$started" "$ended" "$peak_kb" "$(cat "$work/peak_fds" 2>/dev/null || echo 0)" \
    "$(getconf CLK_TCK)" "$bot_status" <<'PY'
import glob, re, sys
label, work, procs, cpu0, cpu1, t0, t1, peak_kb, fds, tck, status = sys.argv[1:]
logins, game, failures, clients = [], [], 0, 0
for p in range(int(procs)):
    for line in open(f"{work}/samples.{p}"):
        kind, ms = line.split()
        (logins if kind == "login" else game).append(float(ms))
    head = open(f"{work}/bot.{p}").readline()
    failures += int(re.search(r"failures=(\d+)", head).group(1))
    clients += int(re.search(r"clients=(\d+)", head).group(1))
def pct(v, p):
    v = sorted(v)
    return v[min(len(v) - 1, int(p / 100 * len(v)))] if v else 0.0
cpu = (float(cpu1) - float(cpu0)) / float(tck)
wall = float(t1) - float(t0)
line = (f"{label}: clients={clients} failures={failures} login p50={pct(logins, 50):.1f}ms p99={pct(logins, 99):.1f}ms "
        f"in-game p50={pct(game, 50):.2f}ms p99={pct(game, 99):.2f}ms replies={len(logins) + len(game)} "
        f"seconds={wall:.1f} server cpu={cpu:.1f}s ({cpu / wall:.2f} cores) peak memory={int(peak_kb) / 1024:.1f}MiB "
        f"peak descriptors={fds}")
print(line)
open(f"{work}/{label}.result", "w").write(line + "\n")
sys.exit(1 if failures or int(status) else 0)
PY
}

echo "machine: $(nproc) cores, load average $(cut -d' ' -f1-3 /proc/loadavg), $(free -g | awk '/^Mem:/ { print $2 " GB, " $7 " GB available" }')"
# The loopback's own latency: clients exchanging frames with a raw echo server, all at once.
echo "loopback baseline: $(timeout 120 "$BOT" --echo --clients "${ECHO_CLIENTS:-500}" --rounds 14)"
status=0
case "$ATTACKERS" in
  off) run_load players off || status=1 ;;
  on) run_load "players+attackers" on || status=1 ;;
  both) run_load players off || status=1; run_load "players+attackers" on || status=1 ;;
  *) echo "server_load: ATTACKERS is off, on or both" >&2; exit 2 ;;
esac

if [[ -f "$work/players.result" && -f "$work/players+attackers.result" ]]; then
  q() { sed -n 's/.*in-game p50=[0-9.]*ms p99=\([0-9.]*\)ms.*/\1/p' "$work/$1.result"; }
  python3 -c "import sys; a, b = map(float, sys.argv[1:]); print(f'in-game p99 with attackers / without: {b / a:.2f}x')" "$(q players)" "$(q players+attackers)"
fi
exit "$status"
