#!/usr/bin/env bash
# End to end against the reference server: the headless client reaches the login scene, is touched,
# and logs in as a guest (account file, profile, store list, the city asked for); then the server is
# stopped and the reconnect dialog appears within about 20 s of virtual time; the server comes back
# on the same ports and the dialog's button logs in again with the kept account.
#
# Usage: login_reconnect.sh BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_begin login_reconnect "${1:-}"

# Waits (real time, generous) until the command succeeds.
wait_until() {
  local what=$1
  shift
  for _ in $(seq 1 600); do
    if "$@"; then return 0; fi
    if [ -n "$CLIENT_PID" ] && ! kill -0 "$CLIENT_PID" 2>/dev/null; then
      fail "the client ended while waiting for $what"
    fi
    sleep 0.1
  done
  fail "timed out waiting for $what"
}
count_in_log() {
  local n
  n=$(grep -c -- "$1" "$T/client.log" 2>/dev/null || true)
  echo "${n:-0}"
}
log_has_at_least() { [ "$(count_in_log "$1")" -ge "$2" ]; }

# 1. The server on free ports (and on the same ones when it comes back).
stop_server() {
  e2e_stop "$SERVER_PID"
  SERVER_PID=""
}
start_server 0 0 0
GATEWAY=$(server_port gateway)
GAME=$(server_port game)
HTTP=$(server_port http)

# 2. The client with its script; the driver and the script meet at flag files.
cat > "$T/script.txt" <<EOF
wait-scene 1 30
wait 1
tap 320 480
wait-file $T/logged-in 30
dump $T/logged-in.json
wait-file $T/server-killed 30
# The keep-alive runs every 20 s: the loss shows within one period.
wait-node root/-1/10086/11111 21
dump $T/dialog.json
screenshot $T/dialog.png
wait-file $T/server-restarted 30
tap-node root/-1/10086/11111/1/ok
wait-file $T/relogged 30
wait 1
dump $T/relogged.json
quit 0
EOF
"$BUILD/shelvio" --headless --writable "$T/writable/" --gateway "127.0.0.1:$GATEWAY" \
  --resource-url "http://127.0.0.1:$HTTP/resource/version/" --log "$T/client.log" \
  --script "$T/script.txt" > "$T/client.out" 2>&1 &
CLIENT_PID=$!

# 3. The first login: the store list ends it.
wait_until "the store list" log_has_at_least "解锁的最高店铺" 1
touch "$T/logged-in"
wait_until "the first dump" test -s "$T/logged-in.json"

# 4. The server goes; the client's receive thread sees the close before the script goes on.
stop_server
sleep 1
touch "$T/server-killed"
wait_until "the reconnect dialog" test -s "$T/dialog.json"

# 5. The server comes back on the same ports; the dialog's button logs in again.
start_server "$GATEWAY" "$GAME" "$HTTP"
touch "$T/server-restarted"
wait_until "the second login" log_has_at_least "session: logged in as" 2
wait_until "the second store list" log_has_at_least "解锁的最高店铺" 2
touch "$T/relogged"
set +e
wait "$CLIENT_PID"
CODE=$?
set -e
CLIENT_PID=""
[ "$CODE" -eq 0 ] || fail "the client's script ended with code $CODE: $(tail -n 3 "$T/client.out")"

# 6. What the run left behind.
python3 - "$T" <<'PY' || fail "the checks failed"
import json, re, sys

t = sys.argv[1]
log = open(f"{t}/client.log", encoding="utf-8").read().splitlines()

def blocks(name):
    """The styled bodies the dispatcher logged for a message name, in order."""
    out = []
    for i, line in enumerate(log):
        if re.search(r"dispatch: \d+ " + name + r" \{$", line):
            text = ["{"]
            for follow in log[i + 1:]:
                text.append(follow)
                if follow == "}":
                    break
            out.append(json.loads("\n".join(text)))
    return out

def tags(node, path=()):
    yield path + (node.get("tag"),), node
    for child in node.get("children", []):
        yield from tags(child, path + (node.get("tag"),))

def check(ok, what):
    if not ok:
        print("e2e check failed:", what, file=sys.stderr)
        sys.exit(1)

# The account file holds what the server issued; the password never reached the log.
account = json.load(open(f"{t}/writable/Shelvio_Account.json", encoding="utf-8"))
check(account.get("userid") and account.get("password"), "account file with userid and password")
whole = "\n".join(log)
check(account["password"] not in whole, "the password stays out of the client log")

# The profile came from the login reply with "jetton" and "moneys" crossed.
logins = blocks("CMD_LOGIN_REPLY")
check(len(logins) == 2, f"two login replies, got {len(logins)}")
profiles = [re.search(r"session: logged in as (\S+): money (-?\d+), cards (-?\d+)", l) for l in log]
profiles = [m for m in profiles if m]
check(len(profiles) == 2, "two profile lines")
for reply, m in zip(logins, profiles):
    check(m.group(1) == account["userid"], "the profile is the account's")
    check(int(m.group(2)) == reply["jetton"], "money is the wire's jetton")
    check(int(m.group(3)) == reply["moneys"], "cards are the wire's moneys")

# The store list: every store kept, nShopLock the leading unlocked stores, the city asked for.
stores = blocks("CMD_STORES_REPLY")
check(len(stores) == 2, "two store lists")
locks = [int(s["Locked"]) for s in stores[0]["stores"]]
lead = 1
for i, locked in enumerate(locks):
    if not locked and lead >= i:
        lead = i + 1
check(f"session: {len(locks)} stores" in whole, "the store list is filled")
check(f"解锁的最高店铺：{lead}" in whole, f"nShopLock {lead}")
# The city runs after the login and again after the reconnect.
def kinds(node):
    yield node.get("kind")
    for child in node.get("children", []):
        yield from kinds(child)
for dump in ("logged-in", "relogged"):
    tree = json.load(open(f"{t}/{dump}.json", encoding="utf-8"))
    check("CLMainSceneLayer" in kinds(tree), f"the city scene runs ({dump})")

# The dialog was there after the loss and is gone after the reconnect.
dialog = json.load(open(f"{t}/dialog.json", encoding="utf-8"))
check(any(p[-2:] == (10086, 11111) for p, _ in tags(dialog)), "the reconnect dialog in the dump")
after = json.load(open(f"{t}/relogged.json", encoding="utf-8"))
check(not any(p[-2:] == (10086, 11111) for p, _ in tags(after)), "no dialog after the reconnect")
shown = [i for i, l in enumerate(log) if "reconnect dialog shown" in l]
check(shown and shown[0] < max(i for i, l in enumerate(log) if "CMD_LOGIN_REPLY" in l), "login again after the dialog")
print("e2e: login, loss, reconnect and login again all seen")
PY
