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
  silent      --port P [--clients N] [--sources K] [--partial] [--seconds T]
      holds N connections that send nothing (with --partial: the first line of an HTTP request and
      never the rest), from K loopback addresses 127.0.0.2, 127.0.0.3, ... (default: --source), and
      opens a new one for each the server closes, for T seconds; prints how many the server closed.
      With --probe GAME_OR_HTTP_PORT (and --probe-kind login|download), once all are held, times a
      guest login or a package download from 127.0.0.1 and a gateway request (--gateway PORT).
  slowreaders --port HTTP [--clients N] [--rate BYTES_PER_S] [--seconds T]
      N downloads at once, each read at the slow rate and started again when done, for T seconds;
      prints the downloads that arrived whole and any that were cut.

Every mode also takes --source ADDR (a loopback address to connect from, default 127.0.0.1) and
--stop-file FILE (the mode ends early once FILE exists). Every socket goes to 127.0.0.0/8. The
script never waits longer than its own limits.
"""
import argparse
import json
import os
import selectors
import socket
import statistics
import sys
import threading
import time

HOST = "127.0.0.1"
PACKAGE = "/packages/get?file=big.zip"
IP_BIND_ADDRESS_NO_PORT = 24  # Linux: the port is chosen at connect, so many sockets may share one source address


def loopback(address):
    if not address.startswith("127."):
        raise SystemExit(f"hostile_clients: {address} is not a loopback address")
    return address


def connect_from(source, port, timeout):
    """A connection to 127.0.0.1:port from the loopback address `source`."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        s.setsockopt(socket.SOL_IP, IP_BIND_ADDRESS_NO_PORT, 1)
        s.bind((loopback(source), 0))
        s.settimeout(timeout)
        s.connect((HOST, port))
    except OSError:
        s.close()
        raise
    return s


def stopped(args):
    return bool(args.stop_file) and os.path.exists(args.stop_file)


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
    began = time.monotonic()
    stop = began + args.seconds
    burst = b'0011{"msgid":7}' * 64
    counts = {"frames": 0, "connections": 0}
    lock = threading.Lock()

    def flooder():
        while time.monotonic() < stop and not stopped(args):
            try:
                with connect_from(args.source, args.port, 1) as s:
                    with lock:
                        counts["connections"] += 1
                    while time.monotonic() < stop and not stopped(args):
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
    took = time.monotonic() - began
    print(f"flood: {args.clients} flooders sent {counts['frames']} frames on {counts['connections']} connections "
          f"in {took:.0f} s; the log grew {grown} bytes ({grown / took / 1024:.1f} KiB/s); "
          f"a guest login and its shelves meanwhile took {taken:.0f} ms")


def silent(args):
    sources = [f"127.0.0.{2 + i}" for i in range(args.sources)] if args.sources else [args.source]
    head = f"GET {PACKAGE} HTTP/1.1\r\n".encode()
    selector = selectors.DefaultSelector()
    counts = {"opened": 0, "closed": 0, "failed": 0}

    def open_one(slot):
        try:
            s = connect_from(sources[slot % len(sources)], args.port, 2)
            if args.partial:
                s.sendall(head)
        except OSError:
            counts["failed"] += 1
            return False
        s.setblocking(False)
        selector.register(s, selectors.EVENT_READ, slot)
        counts["opened"] += 1
        return True

    began = time.monotonic()
    stop = began + args.seconds
    retry = [slot for slot in range(args.clients) if not open_one(slot)]
    held_at_start = args.clients - len(retry)
    probe = ""
    if args.probe:
        probe = "; meanwhile " + probe_service(args)
    while time.monotonic() < stop and not stopped(args):
        retry = [slot for slot in retry if not open_one(slot)]
        for key, _ in selector.select(timeout=0.2):
            try:
                if key.fileobj.recv(4096):
                    continue  # whatever the server says, this client never answers
            except BlockingIOError:
                continue
            except OSError:
                pass
            selector.unregister(key.fileobj)
            key.fileobj.close()
            counts["closed"] += 1
            if not open_one(key.data):
                retry.append(key.data)
    for key in list(selector.get_map().values()):
        key.fileobj.close()
    kind = "half-open HTTP requests" if args.partial else "silent connections"
    print(f"silent: {held_at_start} {kind} to port {args.port} from {len(sources)} addresses for {time.monotonic() - began:.0f} s; "
          f"the server closed {counts['closed']}, {counts['opened']} opened in all, {counts['failed']} connects failed{probe}")


def probe_service(args):
    """What a newcomer from 127.0.0.1 meets while the silent connections are held."""
    parts = []
    try:
        if args.probe_kind == "login":
            taken, result = timed_login(args.probe)
            parts.append(f"a guest login took {taken:.0f} ms (result {result})")
        else:
            start = time.monotonic()
            with socket.create_connection((HOST, args.probe), timeout=30) as s:
                s.sendall(http_get(PACKAGE))
                got = 0
                while True:
                    piece = s.recv(1 << 16)
                    if not piece:
                        break
                    got += len(piece)
            parts.append(f"a download took {(time.monotonic() - start) * 1000:.0f} ms ({got / 1e6:.1f} MB)")
    except OSError as error:
        parts.append(f"the {args.probe_kind} FAILED ({error})")
    if args.gateway:
        try:
            start = time.monotonic()
            with socket.create_connection((HOST, args.gateway), timeout=30) as s:
                s.sendall(b"0007access\n")
                reply = json.loads(read_exactly(s, int(read_exactly(s, 4))))
            parts.append(f"the gateway answered in {(time.monotonic() - start) * 1000:.0f} ms (port {reply.get('port')})")
        except (OSError, ValueError) as error:
            parts.append(f"the gateway FAILED ({error})")
    return ", ".join(parts)


def slow_download(args, until):
    """One download read at args.rate; (body bytes, announced bytes, how it ended)."""
    s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, args.receive_buffer)
    s.bind((loopback(args.source), 0))
    s.settimeout(30)
    s.connect((HOST, args.port))
    s.sendall(http_get(PACKAGE))
    start = time.monotonic()
    data = bytearray()
    ended = "closed by the server"
    while True:
        try:
            piece = s.recv(max(1, args.rate // 20))
        except ConnectionError:
            ended = "reset by the server"
            break
        except socket.timeout:
            ended = "timed out"
            break
        if not piece:
            break
        data += piece
        time.sleep(max(0.0, start + len(data) / args.rate - time.monotonic()))
        if time.monotonic() > until or stopped(args):
            ended = "stopped"
            break
    s.close()
    head, _, body = bytes(data).partition(b"\r\n\r\n")
    announced = 0
    for line in head.split(b"\r\n"):
        if line.lower().startswith(b"content-length:"):
            announced = int(line.split(b":")[1])
    return len(body), announced, ended


def slowreaders(args):
    began = time.monotonic()
    until = began + args.seconds
    lock = threading.Lock()
    tally = {"whole": 0, "cut": 0, "bytes": 0}

    def reader():
        while time.monotonic() < until and not stopped(args):
            got, announced, ended = slow_download(args, until)
            with lock:
                tally["bytes"] += got
                if announced and got == announced:
                    tally["whole"] += 1
                elif ended != "stopped":
                    tally["cut"] += 1

    threads = [threading.Thread(target=reader) for _ in range(args.clients)]
    for t in threads:
        t.start()
    for t in threads:
        t.join()
    print(f"slowreaders: {args.clients} downloads at {args.rate / 1e6:.2f} MB/s each for {time.monotonic() - began:.0f} s: "
          f"{tally['bytes'] / 1e6:.0f} MB taken, {tally['whole']} arrived whole, {tally['cut']} CUT")
    return 1 if tally["cut"] else 0


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    common = argparse.ArgumentParser(add_help=False)
    common.add_argument("--source", default=HOST)
    common.add_argument("--stop-file", default="")
    sub = parser.add_subparsers(dest="mode", required=True)

    def mode(name):
        return sub.add_parser(name, parents=[common])

    p = mode("nonreaders")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--pid", type=int, required=True)
    p.add_argument("--clients", type=int, default=8)
    p.add_argument("--requests", type=int, default=12)
    p.add_argument("--max-mib", type=int, default=1536)
    p = mode("slowreader")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--rate", type=int, default=500_000)
    p.add_argument("--max-seconds", type=float, default=60)
    p.add_argument("--receive-buffer", type=int, default=65536)
    p = mode("abandoned")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--clients", type=int, default=3000)
    p.add_argument("--samples", type=int, default=5)
    p = mode("flood")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--log", required=True)
    p.add_argument("--clients", type=int, default=100)
    p.add_argument("--seconds", type=float, default=5)
    p = mode("silent")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--clients", type=int, default=4100)
    p.add_argument("--sources", type=int, default=0)
    p.add_argument("--partial", action="store_true")
    p.add_argument("--probe", type=int, default=0)
    p.add_argument("--probe-kind", choices=["login", "download"], default="login")
    p.add_argument("--gateway", type=int, default=0)
    p.add_argument("--seconds", type=float, default=10)
    p = mode("slowreaders")
    p.add_argument("--port", type=int, required=True)
    p.add_argument("--clients", type=int, default=10)
    p.add_argument("--rate", type=int, default=300_000)
    p.add_argument("--receive-buffer", type=int, default=65536)
    p.add_argument("--seconds", type=float, default=30)
    args = parser.parse_args()
    modes = {"nonreaders": nonreaders, "slowreader": slowreader, "abandoned": abandoned, "flood": flood,
             "silent": silent, "slowreaders": slowreaders}
    return modes[args.mode](args) or 0


if __name__ == "__main__":
    sys.exit(main())
