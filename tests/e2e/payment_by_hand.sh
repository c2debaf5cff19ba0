#!/usr/bin/env bash
# A currency purchase by hand against the reference server started with no payment flag, as
# server/README.md shows it: the server makes its payment secret at start (mode 0600, beside the
# database), the README's block makes an order over the game protocol, has the development
# provider pay it, posts a hand-signed notification and its replay and an unsigned one, and reads
# the tables. Each answer and the tables' rows are what the README says they are.
#
# Usage: payment_by_hand.sh BUILD_DIR. Everything happens on 127.0.0.1, on ports the OS picks.
set -euo pipefail

source "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.sh"
e2e_begin payment_by_hand "${1:-}"
SOURCE=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

start_server 0 0 0
SECRET="$T/payment.secret"
[ -f "$SECRET" ] || fail "the server made no payment secret beside its database"
[ "$(stat -c %a "$SECRET")" = 600 ] || fail "the payment secret's mode is $(stat -c %a "$SECRET"), not 600"
! grep -qF "$(head -n1 "$SECRET")" "$T/server.log" "$T/server.out" || fail "the secret is in the server's output"

# The README's block, run from a folder whose build/ is this run's folder, with the ports filled in.
mkdir -p "$T/root"
ln -s "$T" "$T/root/build"
sed -n '/^## Payment orders/,/^## Packages folder/p' "$SOURCE/server/README.md" | sed -n '/^```sh$/,/^```$/p' | sed '1d;$d' \
  | sed "s/^G=<game port>; H=<http port>;/G=$(server_port game); H=$(server_port http);/" > "$T/by_hand.sh"
[ -s "$T/by_hand.sh" ] || fail "server/README.md has no sh block under Payment orders"
(cd "$T/root" && bash "$T/by_hand.sh") > "$T/by_hand.out" 2>&1 || { cat "$T/by_hand.out" >&2; fail "the README's block failed"; }

OID=$(sqlite3 "$T/shelvio.db" 'SELECT oid FROM pay_orders')
EXPECTED=$(printf '%s\n' '{"result":"paid"}' '{"result":"already paid"}' '{"result":"replayed"}' '{"result":"unsigned"}' \
  "$OID|1|6|6" "replayed|$OID" "unsigned|")
[ "$(cat "$T/by_hand.out")" = "$EXPECTED" ] || { diff <(echo "$EXPECTED") "$T/by_hand.out" >&2 || true; fail "the README's block answered otherwise"; }
# The secret and the signatures are 64 hex digits; nothing of that length is in the log.
! grep -qE '[0-9a-f]{64}' "$T/server.log" || fail "the log holds a signature or the secret"
echo "e2e: payment by hand: paid once, replay and unsigned refused"
