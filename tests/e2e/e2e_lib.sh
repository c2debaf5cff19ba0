# Sourced by the shell end-to-end runs: the run's own folder under the build tree, failure reports
# that show the tails of the server's and the client's output, the clean-up of both processes
# however the run ends, and the reference server on loopback ports.
#
# e2e_begin NAME BUILD_DIR sets BUILD, T (the run's folder, emptied, with writable/ in it),
# SERVER_PID and CLIENT_PID (empty until started) and installs the clean-up.

e2e_begin() {
  BUILD=$(cd "${2:?usage: $1.sh BUILD_DIR}" && pwd)
  T="$BUILD/e2e/$1"
  rm -rf "$T"
  mkdir -p "$T/writable"
  SERVER_PID=""
  CLIENT_PID=""
  trap e2e_cleanup EXIT
}

fail() {
  echo "e2e: $*" >&2
  for f in server.out client.out; do
    [ -f "$T/$f" ] && { echo "---- $f (last lines)" >&2; tail -n 30 "$T/$f" >&2; }
  done
  exit 1
}

# Ends the process if it still runs; an empty id does nothing.
e2e_stop() {
  if [ -n "$1" ] && kill -0 "$1" 2>/dev/null; then
    kill "$1" 2>/dev/null || true
    wait "$1" 2>/dev/null || true
  fi
}

e2e_cleanup() {
  e2e_stop "$CLIENT_PID"
  e2e_stop "$SERVER_PID"
}

# Starts the server on the given gateway, game and HTTP ports (0: one the OS picks) and waits,
# generously, for the line where it says which ports it listens on.
start_server() {
  : > "$T/server.out"
  "$BUILD/shelvio-server" --gateway-port "$1" --game-port "$2" --http-port "$3" --data "$BUILD/Resources" \
    --db "$T/shelvio.db" --log "$T/server.log" >> "$T/server.out" 2>&1 &
  SERVER_PID=$!
  for _ in $(seq 1 600); do
    grep -q '^listening ' "$T/server.out" && return 0
    kill -0 "$SERVER_PID" 2>/dev/null || fail "the server did not start"
    sleep 0.1
  done
  fail "the server did not say where it listens"
}

# The port the running server listens on for NAME (gateway, game or http).
server_port() {
  grep -m1 '^listening ' "$T/server.out" | sed -n "s/.*$1=\([0-9][0-9]*\).*/\1/p"
}
