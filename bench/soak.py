#!/usr/bin/env python3
"""Load and soak run of the viewer (not a test; loopback traffic only, bounded
in time). Two phases against one viewer serving a copy of the tour folder:

 1. mixed load for --seconds (default 60): wrk keeps 128 connections polling
    the status endpoint while worker threads load pages, their assets and
    byte ranges of a 1 MiB file, checking every answer. Resident memory is
    sampled each second; after the warm-up it must not grow.
 2. --renders (default 10,000) page renders of the tour document over
    keep-alive connections, memory compared between the first thousand and
    the end.

Prints p50/p99 latencies and the memory figures; exits 1 on any failed
request or memory growth beyond the tolerance.

    bench/soak.py [--binary build/tolva] [--seconds 60] [--renders 10000]
"""
import argparse
import http.client
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

from http_bench import ROOT, access_cookie, rss_kib, start_viewer

# Memory may settle a little after the warm-up (allocator arenas, thread
# stacks of new connections); more than this is growth.
GROWTH_TOLERANCE_KIB = 2048


def percentile(values, fraction):
    if not values:
        return float("nan")
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def prepare_folder(workdir):
    folder = os.path.join(workdir, "docs")
    shutil.copytree(os.path.join(ROOT, "docs"), folder)
    blob = bytes((i * 31 + i // 256) % 256 for i in range(1 << 20))
    with open(os.path.join(folder, "blob.bin"), "wb") as f:
        f.write(blob)
    return folder, blob


class Client:
    """One keep-alive connection that counts failures and records latencies."""

    def __init__(self, host, port):
        self.connection = http.client.HTTPConnection(host, port, timeout=10)
        self.cookie = access_cookie(f"http://{host}:{port}/")
        self.latencies = []
        self.failures = []
        self.requests = 0

    def get(self, path, headers=None, expect=200):
        started = time.perf_counter()
        try:
            self.connection.request("GET", path, headers={"Cookie": self.cookie, **(headers or {})})
            response = self.connection.getresponse()
            body = response.read()
        except (OSError, http.client.HTTPException) as error:
            self.failures.append(f"GET {path}: {error!r}")
            self.connection.close()
            return None
        self.latencies.append((time.perf_counter() - started) * 1000)
        self.requests += 1
        if response.status != expect:
            self.failures.append(f"GET {path}: status {response.status}")
            return None
        return body


def mixed_worker(client, blob, stop, index):
    page = client.get("/")
    assets = sorted(set(re.findall(r'(?:src|href)="(/__tolva/assets/[^"]+)"', page.decode()))) if page else []
    step = 0
    while not stop.is_set():
        step += 1
        kind = (step + index) % 4
        if kind == 0:
            client.get("/")
        elif kind == 1:
            client.get("/other.md")
        elif kind == 2 and assets:
            client.get(assets[step % len(assets)])
        else:
            start = (step * 65537 + index * 4099) % (len(blob) - 4096)
            end = start + (step % 4096)
            body = client.get("/blob.bin", {"Range": f"bytes={start}-{end}"}, expect=206)
            if body is not None and body != blob[start:end + 1]:
                client.failures.append(f"range {start}-{end}: wrong bytes")


def wrk_status(url, seconds):
    out = subprocess.run(
        ["wrk", "-t", "2", "-c", "128", "-d", f"{seconds}s", "--timeout", "10s", "--latency",
         "-H", f"Cookie: {access_cookie(url)}", url],
        capture_output=True, text=True, check=True, timeout=seconds + 60).stdout
    requests = int(re.search(r"(\d+) requests in", out).group(1))
    latency = {p: re.search(rf"\s{p}%\s+([\d.]+\w+)", out).group(1) for p in ("50", "99")}
    bad = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    sockets = re.search(r"Socket errors: connect (\d+), read (\d+), write (\d+), timeout (\d+)", out)
    errors = (int(bad.group(1)) if bad else 0) + (sum(map(int, sockets.groups())) if sockets else 0)
    return requests, latency, errors


def mixed_load(url, pid, blob, seconds, workers):
    parsed = urllib.parse.urlsplit(url)
    clients = [Client(parsed.hostname, parsed.port) for _ in range(workers)]
    stop = threading.Event()
    threads = [threading.Thread(target=mixed_worker, args=(c, blob, stop, i)) for i, c in enumerate(clients)]
    for thread in threads:
        thread.start()
    status = {}
    poller = threading.Thread(target=lambda: status.update(
        zip(("requests", "latency", "errors"), wrk_status(url.rstrip("/") + "/__tolva/status?p=%2F", seconds))))
    poller.start()
    samples = []
    started = time.monotonic()
    while poller.is_alive():
        samples.append((time.monotonic() - started, rss_kib(pid)))
        time.sleep(1)
    stop.set()
    for thread in threads:
        thread.join()
    latencies = [ms for c in clients for ms in c.latencies]
    failures = [f for c in clients for f in c.failures]
    warm = [kib for t, kib in samples if t >= min(10, seconds / 4)]
    after_warmup, peak, final = (warm[0], max(warm), warm[-1]) if warm else (0, 0, 0)
    print(f"mixed load {seconds} s: status via wrk, 128 connections: {status['requests']} requests, "
          f"p50 {status['latency']['50']}, p99 {status['latency']['99']}, errors {status['errors']}")
    print(f"  pages/assets/ranges, {workers} connections: {len(latencies)} requests, "
          f"p50 {percentile(latencies, 0.5):.2f} ms, p99 {percentile(latencies, 0.99):.2f} ms, "
          f"failures {len(failures)}")
    print(f"  resident memory: after warm-up {after_warmup / 1024:.1f} MiB, peak {peak / 1024:.1f} MiB, "
          f"end {final / 1024:.1f} MiB")
    for failure in failures[:10]:
        print(f"  failure: {failure}")
    grew = final - after_warmup > GROWTH_TOLERANCE_KIB
    return not failures and status["errors"] == 0 and not grew


def render_soak(url, pid, renders, workers):
    parsed = urllib.parse.urlsplit(url)
    clients = [Client(parsed.hostname, parsed.port) for _ in range(workers)]
    marks = {}

    def run(client, count, first):
        for i in range(count):
            client.get("/")
            if first and i == 1000 // workers:
                marks["early"] = rss_kib(pid)

    started = time.perf_counter()
    threads = [threading.Thread(target=run, args=(c, renders // workers, i == 0)) for i, c in enumerate(clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    elapsed = time.perf_counter() - started
    latencies = [ms for c in clients for ms in c.latencies]
    failures = [f for c in clients for f in c.failures]
    final = rss_kib(pid)
    early = marks.get("early", final)
    print(f"{len(latencies)} tour page renders in {elapsed:.1f} s: p50 {percentile(latencies, 0.5):.2f} ms, "
          f"p99 {percentile(latencies, 0.99):.2f} ms, failures {len(failures)}")
    print(f"  resident memory: after 1000 {early / 1024:.1f} MiB, after {len(latencies)} {final / 1024:.1f} MiB")
    for failure in failures[:10]:
        print(f"  failure: {failure}")
    return not failures and final - early <= GROWTH_TOLERANCE_KIB


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "tolva"))
    parser.add_argument("--seconds", type=int, default=60)
    parser.add_argument("--renders", type=int, default=10000)
    parser.add_argument("--workers", type=int, default=4)
    args = parser.parse_args()
    if not shutil.which("wrk"):
        raise SystemExit("wrk is missing: apt-get install wrk")
    with tempfile.TemporaryDirectory() as workdir:
        folder, blob = prepare_folder(workdir)
        process, url, _ = start_viewer(args.binary, os.path.join(folder, "tour.md"), workdir)
        try:
            ok = mixed_load(url, process.pid, blob, args.seconds, args.workers)
            ok = render_soak(url, process.pid, args.renders, 2) and ok
            if process.poll() is not None:
                print(f"viewer exited with {process.returncode}")
                ok = False
        finally:
            process.kill()
            process.wait()
    print("soak: clean" if ok else "soak: FAILED")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
