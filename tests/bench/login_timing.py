#!/usr/bin/env python3
"""How long the reference server takes to refuse a login, by why it refuses, on 127.0.0.1 only.

  login_timing.py --port GAME [--logins N]

Makes one guest account, then times N refused logins of each kind, interleaved, each on a fresh
connection: an account id that does not exist, and the guest's id with a wrong password. Prints
the median, the 10th and 90th percentile and the mean of both in milliseconds. The two should not
tell apart whether an account exists. Every socket goes to 127.0.0.1 and waits at most 10 s.
"""
import argparse
import json
import os
import socket
import statistics
import time

HOST = "127.0.0.1"


def frame(message):
    body = (json.dumps(message, separators=(",", ":"), sort_keys=True) + "\n").encode()
    return b"%04d" % len(body) + body


def read_exactly(s, size):
    data = b""
    while len(data) < size:
        chunk = s.recv(size - len(data))
        if not chunk:
            raise ConnectionError("the server closed the connection")
        data += chunk
    return data


def login(port, userid, password):
    """The reply 2 to a login, and the milliseconds from sending the login to reading that reply."""
    with socket.create_connection((HOST, port), timeout=10) as s:
        s.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        request = frame({"msgid": 1, "userid": userid, "password": password})
        start = time.perf_counter()
        s.sendall(request)
        while True:
            reply = json.loads(read_exactly(s, int(read_exactly(s, 4))))
            if reply.get("msgid") == 2:
                return reply, (time.perf_counter() - start) * 1000.0


def summary(name, times):
    deciles = statistics.quantiles(times, n=10)
    return (f"{name}: median {statistics.median(times):.2f} ms, p10 {deciles[0]:.2f} ms, "
            f"p90 {deciles[-1]:.2f} ms, mean {statistics.mean(times):.2f} ms")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--logins", type=int, default=200)
    args = parser.parse_args()

    guest, _ = login(args.port, "", "")
    if guest.get("result") != 0:
        raise SystemExit(f"login_timing: the guest login failed: {guest}")
    unknown, wrong = [], []
    for i in range(args.logins):
        reply, ms = login(args.port, "g" + os.urandom(8).hex(), "wrong-" + str(i))
        if reply.get("result") != 4:
            raise SystemExit(f"login_timing: an unknown account was not refused with 4: {reply}")
        unknown.append(ms)
        reply, ms = login(args.port, guest["userid"], "wrong-" + str(i))
        if reply.get("result") != 4:
            raise SystemExit(f"login_timing: a wrong password was not refused with 4: {reply}")
        wrong.append(ms)
    print(f"login_timing: {args.logins} refused logins of each kind, interleaved, one connection each")
    print("  " + summary("unknown account         ", unknown))
    print("  " + summary("known account, wrong pw ", wrong))
    print(f"  median ratio (known / unknown): {statistics.median(wrong) / statistics.median(unknown):.2f}")


if __name__ == "__main__":
    main()
