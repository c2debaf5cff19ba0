#!/usr/bin/env python3
"""Clients that use the reference server badly, on 127.0.0.1 only, each bounded in time and size.

  nonreaders  --port HTTP --pid PID [--clients N] [--requests K]
      N connections each ask for the package K times and never read; prints the server's memory
      (VmRSS) before and after, and its peak (VmHWM). Stops early when the server passes --max-mib.
  slowreader  --port HTTP [--rate BYTES_PER_S] [--receive-buffer BYTES]
      one download read at a steady slow rate; prints the bytes received, the size announced and
      the time taken.
  abandoned   --port GAME [--clients N] [--samples S]
      times S guest logins on a quiet server, then N connections send a login and close at once,
      then times S more guest logins; prints both medians and the first login after the burst.
  flood       --port GAME --log FILE [--clients N] [--seconds T]
      N threads send {"msgid":7} frames before any login and never read, reconnecting when closed,
      for T seconds; meanwhile times a guest login and its shelves; prints the frames sent, the
      connections used and how much the server's log grew.

Every socket goes to 127.0.0.1. The script never waits longer than its own limits.
"""
import argparse
import json
import os
import socket
import statistics
import sys
import threading
import time

HOST = "127.0.0.1"
PACKAGE = "/packages/get?file=big.zip"


def memory_kib(pid, field):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def http_get(target):
    return f"GET {target} HTTP/1.1\r\nHost: {HOST}\r\n\r\n".encode()


def nonreaders(args):
    before = memory_kib(args.pid, "VmRSS")
    clients = []
    for _ in range(args.clients):
        s = socket.create_connection((HOST, args.port), timeout=5)
        s.setblocking(False)
        clients.append(s)
    sent = 0
    stopped = ""
    # One request per round on every connection, apart in time, so that each arrives alone.
    for _ in range(args.requests):
        for s in clients:
            try:
                s.send(http_get(PACKAGE))
                sent += 1
            except (BlockingIOError, ConnectionError):
                pass
        time.sleep(0.05)
        if memory_kib(args.pid, "VmRSS") > args.max_mib * 1024:
            stopped = f" (stopped early: the server passed {args.max_mib} MiB)"
            break
    time.sleep(1.0)  # let the server take in what it will
    after = memory_kib(args.pid, "VmRSS")
    peak = memory_kib(args.pid, "VmHWM")
    for s in clients:
        s.close()
    print(f"nonreaders: {args.clients} connections, {sent} requests sent without reading{stopped}; "
          f"server memory {before / 1024:.1f} MiB before, {after / 1024:.1f} MiB after, peak {peak / 1024:.1f} MiB")


def slowreader(args):
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    if args.receive_buffer:
        # A small window, as on a phone: little of the file can wait in this side's kernel.
        s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, args.receive_buffer)
    s.settimeout(30)
    s.connect((HOST, args.port))
    s.sendall(http_get(PACKAGE))
    start = time.monotonic()
    data = bytearray()
    chunk = max(1, args.rate // 20)
    ended = "closed by the server"
    while True:
        try:
            piece = s.recv(chunk)
        except ConnectionError:
            ended = "reset by the server"
            break
        except socket.timeout:
            ended = "timed out"
            break
        if not piece:
            break
        data += piece
        # Keep to the rate: sleep until the bytes so far are due.
        due = start + len(data) / args.rate
        time.sleep(max(0.0, due - time.monotonic()))
        if time.monotonic() - start > args.max_seconds:
            ended = f"given up after {args.max_seconds} s"
            break
    s.close()
    elapsed = time.monotonic() - start
    head, _, body = bytes(data).partition(b"\r\n\r\n")
    announced = 0
    for line in head.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            announced = int(line.split(b":")[1])
    whole = "whole" if announced and len(body) == announced else "CUT"
    print(f"slowreader: {len(body) / 1e6:.1f} of {announced / 1e6:.1f} MB in {elapsed:.1f} s at {args.rate / 1e6:.2f} MB/s, "
          f"{ended}: {whole}")
    return 0 if whole == "whole" else 1


def frame(message):
    body = (json.dumps(message, separators=(",", ":"), sort_keys=True) + "\n").encode()
    return f"{len(body):04d}".encode() + body


def guest_login():
    return frame({"msgid": 1, "deviceid": "bench", "os": "Android", "network": 1, "client": "bench",
                  "agentuid": "", "agentsession": "", "userid": "", "password": ""})


def read_exactly(s, size):
    data = b""
    while len(data) < size:
        piece = s.recv(size - len(data))
        if not piece:
            raise ConnectionError("the server closed the connection")
        data += piece
    return data


def timed_login(port):
    """Milliseconds from sending a guest login to its reply 2, and the reply's result."""
    s = socket.create_connection((HOST, port), timeout=60)
    start = time.monotonic()
    s.sendall(guest_login())
    while True:
        length = int(read_exactly(s, 4))
        reply = json.loads(read_exactly(s, length))
        if reply.get("msgid") == 2:
            elapsed = (time.monotonic() - start) * 1000
            s.close()
            return elapsed, reply.get("result")


def abandoned(args):
    quiet = [timed_login(args.port)[0] for _ in range(args.samples)]
    start = time.monotonic()
    for _ in range(args.clients):
        s = socket.create_connection((HOST, args.port), timeout=5)
        s.sendall(guest_login())
        s.close()
    burst = time.monotonic() - start
    after = [timed_login(args.port) for _ in range(args.samples)]
    results = sorted({r for _, r in after})
    print(f"abandoned: login on a quiet server median {statistics.median(quiet):.0f} ms; "
          f"{args.clients} logins sent and closed in {burst:.1f} s; the next login took {after[0][0]:.0f} ms, "
          f"median of {args.samples} {statistics.median(t for t, _ in after):.0f} ms (results {results})")


def flood(args):
    before = os.path.getsize(args.log) if os.path.exists(args.log) else 0
    stop = time.monotonic() + args.seconds
    burst = b'0011{"msgid":7}' * 64
    counts = {"frames": 0, "connections": 0}
    lock = threading.Lock()

    def flooder():
        while time.monotonic() < stop:
            try:
                with socket.create_connection((HOST, args.port), timeout=1) as s:
                    with lock:
                        counts["connections"] += 1
                    while time.monotonic() < stop:
                        s.sendall(burst)
                        with lock:
                            counts["frames"] += 64
            except OSError:
                time.sleep(0.001)

    threads = [threading.Thread(target=flooder) for _ in range(args.clients)]
    for t in threads:
        t.start()
    time.sleep(min(2.0, args.seconds / 2))
    start = time.monotonic()
    s = socket.create_connection((HOST, args.port), timeout=30)
    s.sendall(guest_login())
    seen = set()
    while 119 not in seen:
        seen.add(json.loads(read_exactly(s, int(read_exactly(s, 4)))).get("msgid"))
    s.sendall(frame({"msgid": 7, "storeNo": 1}))
    while 8 not in seen:
        seen.add(json.loads(read_exactly(s, int(read_exactly(s, 4)))).get("msgid"))
    taken = (time.monotonic() - start) * 1000
    s.close()
    for t in threads:
        t.join()
    grown = os.path.getsize(args.log) - before
    print(f"flood: {args.clients} flooders sent {counts['frames']} frames on {counts['connections']} connections "
          f"in {args.seconds:.0f} s; the log grew {grown} bytes ({grown / args.seconds / 1024:.1f} KiB/s); "
          f"a guest login and its shelves meanwhile took {taken:.0f} ms")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    sub = parser.add_subparsers(dest="mode", required=True)
    p = sub.add_parser("nonreaders")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--pid", type=int, required=True)
    p.add_argument("--clients", type=int, default=8)
    p.add_argument("--requests", type=int, default=12)
    p.add_argument("--max-mib", type=int, default=1536)
    p = sub.add_parser("slowreader")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--rate", type=int, default=500_000)
    p.add_argument("--max-seconds", type=float, default=60)
    p.add_argument("--receive-buffer", type=int, default=65536)
    p = sub.add_parser("abandoned")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--clients", type=int, default=3000)
    p.add_argument("--samples", type=int, default=5)
    p = sub.add_parser("flood")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--clients", type=int, default=100)
    p.add_argument("--seconds", type=float, default=5)
    args = parser.parse_args()
    modes = {"nonreaders": nonreaders, "slowreader": slowreader, "abandoned": abandoned, "flood": flood}
    return modes[args.mode](args) or 0


if __name__ == "__main__":
    sys.exit(main())
