#!/usr/bin/env python3
"""Memory and connections under load (not a test): the viewer's resident
memory when many clients ask for large pages at once, and what slow or
numerous clients cost. Loopback only; every phase is bounded in count and
time and ends by itself (a few minutes in all, the header time-out's 30 s
included).

    bench/memory_budget.py [--binary build/tolva] [--only NAME ...]

Phases (NAME):
 - readers: 50 clients read the page of a 3.99 MB document dense with bare
   links at once; the server's peak resident memory, and whether every
   client got the whole page;
 - holders: 200 clients request that page and never read; the resident
   memory once it stops growing (the whole run stops early past 12 GB);
 - listings: 20 clients read the listing of a 100,000-entry folder at once;
 - timeout: one client sends one header byte and nothing more; how long
   until the answer, and which;
 - connections: the viewer under `prlimit --as=4294967296` (4 GB of address
   space) with 2,000 connections open at once, each then asked for the
   status: how many answered, and the lines it wrote on standard error.
"""
import argparse
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from documents import ROOT, bare_links  # noqa: E402
from http_bench import http_address_of, private_runtime_dir  # noqa: E402

DOCUMENT_BYTES = (4 << 20) - 10 * 1024  # 3.99 MiB: just under the size from which pages are streamed
STOP_RSS_MB = 12 * 1024


def status_kib(pid, field):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith(field + ":"):
                    return int(line.split()[1])
    except FileNotFoundError:
        pass
    return 0


def reset_peak(pid):
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")


class Viewer:
    """The viewer serving `document`, with its standard error kept in a file."""

    def __init__(self, binary, document, workdir, wrapper=()):
        url_file = os.path.join(workdir, "url.txt")
        if os.path.exists(url_file):
            os.remove(url_file)
        script = os.path.join(workdir, "record-url.sh")
        with open(script, "w") as f:
            f.write(f"#!/bin/sh\nprintf '%s' \"$1\" > '{url_file}.tmp' && mv '{url_file}.tmp' '{url_file}'\n")
        os.chmod(script, 0o755)
        env = dict(os.environ, BROWSER=script, XDG_CONFIG_HOME=os.path.join(workdir, "config"), DISPLAY="",
                   WAYLAND_DISPLAY="", XDG_RUNTIME_DIR=private_runtime_dir(workdir))
        self.stderr_path = os.path.join(workdir, "stderr.txt")
        self.stderr = open(self.stderr_path, "w")
        self.process = subprocess.Popen([*wrapper, binary, document], env=env, stdout=subprocess.DEVNULL,
                                        stderr=self.stderr)
        deadline = time.monotonic() + 20
        while not os.path.exists(url_file):
            if self.process.poll() is not None or time.monotonic() > deadline:
                self.stop()
                raise SystemExit("viewer did not start")
            time.sleep(0.005)
        url = urllib.parse.urlsplit(http_address_of(open(url_file).read()))
        self.host = url.hostname
        self.port = url.port
        self.pid = self.process.pid
        self.cookie = self._session_cookie(url)

    def _session_cookie(self, url):
        """The cookie the opened address sets, if the viewer sets one."""
        connection = http.client.HTTPConnection(self.host, self.port, timeout=30)
        connection.request("GET", url.path + ("?" + url.query if url.query else ""))
        response = connection.getresponse()
        response.read()
        cookie = response.getheader("Set-Cookie")
        connection.close()
        return cookie.split(";", 1)[0] if cookie else None

    def headers(self):
        headers = {"Host": f"{self.host}:{self.port}"}
        if self.cookie:
            headers["Cookie"] = self.cookie
        return headers

    def raw_request(self, path):
        lines = [f"GET {path} HTTP/1.1"] + [f"{k}: {v}" for k, v in self.headers().items()]
        return ("\r\n".join(lines) + "\r\n\r\n").encode()

    def get(self, path, timeout=300):
        connection = http.client.HTTPConnection(self.host, self.port, timeout=timeout)
        try:
            connection.request("GET", path, headers=self.headers())
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def rss_mb(self):
        return status_kib(self.pid, "VmRSS") / 1024

    def peak_mb(self):
        return status_kib(self.pid, "VmHWM") / 1024

    def error_lines(self):
        self.stderr.flush()
        with open(self.stderr_path, errors="replace") as f:
            return [line.rstrip("\n") for line in f]

    def stop(self):
        self.process.kill()
        self.process.wait()
        self.stderr.close()


def concurrent_readers(viewer, path, clients):
    """(peak MB, clients that got the whole page, page MB)."""
    status, reference = viewer.get(path)
    if status != 200:
        raise SystemExit(f"{path}: status {status}")
    time.sleep(0.5)
    reset_peak(viewer.pid)
    barrier = threading.Barrier(clients)
    whole = []

    def read():
        barrier.wait()
        try:
            got_status, body = viewer.get(path)
            whole.append(got_status == 200 and len(body) == len(reference))
        except OSError:
            whole.append(False)

    threads = [threading.Thread(target=read) for _ in range(clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join(600)
    return viewer.peak_mb(), sum(whole), len(reference) / (1 << 20)


def holders(viewer, path, clients, settle_seconds=5, most_seconds=90):
    """Clients that send the request and never read. (resident MB once it
    stops growing, peak MB, whether the run was stopped at the cap, the
    status a reader of a small page got meanwhile)."""
    time.sleep(0.5)
    reset_peak(viewer.pid)
    sockets = []
    try:
        for _ in range(clients):
            s = socket.create_connection((viewer.host, viewer.port))
            s.sendall(viewer.raw_request(path))
            sockets.append(s)
        started = time.monotonic()
        last_growth = started
        highest = viewer.rss_mb()
        capped = False
        while time.monotonic() - last_growth < settle_seconds and time.monotonic() - started < most_seconds:
            time.sleep(0.2)
            rss = viewer.rss_mb()
            if rss > highest + 1:
                highest = rss
                last_growth = time.monotonic()
            if rss > STOP_RSS_MB:
                capped = True
                break
        rss, peak = viewer.rss_mb(), viewer.peak_mb()
        small = "not tried"
        if not capped:
            try:
                small = viewer.get("/index.md", timeout=10)[0]
            except OSError as error:
                small = f"none ({error})"
        return rss, peak, capped, small
    finally:
        for s in sockets:
            s.close()


def header_timeout(viewer, most_seconds=45):
    """(seconds until the server answered or closed, its status line or None)."""
    s = socket.create_connection((viewer.host, viewer.port))
    s.settimeout(most_seconds)
    started = time.monotonic()
    s.sendall(b"G")
    try:
        data = s.recv(4096)
    except socket.timeout:
        data = None
    seconds = time.monotonic() - started
    s.close()
    if data is None:
        return seconds, "no answer"
    return seconds, (data.split(b"\r\n", 1)[0].decode(errors="replace") if data else "closed without answer")


def many_connections(binary, document, workdir, count):
    """(connections answered, count, lines about connections turned away) with the viewer under a 4 GB
    address space."""
    viewer = Viewer(binary, document, workdir, wrapper=("prlimit", "--as=4294967296"))
    sockets = []
    try:
        for _ in range(count):
            try:
                sockets.append(socket.create_connection((viewer.host, viewer.port), timeout=10))
            except OSError:
                break
        time.sleep(2)  # every accepted connection has had its chance at a thread
        request = viewer.raw_request("/__tolva/status?p=%2F")
        for s in sockets:
            try:
                s.sendall(request)
            except OSError:
                pass
        answered = 0
        for s in sockets:
            try:
                s.settimeout(10)
                if s.recv(64).startswith(b"HTTP/1.1 200"):
                    answered += 1
            except OSError:
                pass
        return answered, count, [line for line in viewer.error_lines() if "connection" in line]
    finally:
        for s in sockets:
            s.close()
        viewer.stop()


def run(binary, only=None, out=sys.stdout):
    """Prints the figures; returns [(name, value, target, met)] for a summary."""
    phases = set(only or ("readers", "holders", "listings", "timeout", "connections"))
    results = []
    with tempfile.TemporaryDirectory() as workdir:
        docs = os.path.join(workdir, "docs")
        os.mkdir(docs)
        index = os.path.join(docs, "index.md")
        with open(index, "w") as f:
            f.write("# index\n")
        with open(os.path.join(docs, "links.md"), "wb") as f:
            f.write(bare_links(DOCUMENT_BYTES))
        if "listings" in phases:
            big = os.path.join(docs, "big")
            os.mkdir(big)
            for n in range(100_000):
                os.close(os.open(os.path.join(big, f"entry-{n:06d}.txt"), os.O_CREAT | os.O_WRONLY, 0o644))

        viewer = Viewer(binary, index, workdir)
        try:
            print(f"idle resident memory: {viewer.rss_mb():.1f} MB", file=out)
            if "readers" in phases:
                peak, whole, page_mb = concurrent_readers(viewer, "/links.md", 1)
                print(f"1 client reads the 3.99 MB bare-link page ({page_mb:.1f} MB): peak {peak:.0f} MB", file=out)
                peak, whole, _ = concurrent_readers(viewer, "/links.md", 50)
                print(f"50 clients read it at once: peak {peak:.0f} MB, {whole} of 50 got the whole page", file=out)
                results.append(("50 clients read a 3.99 MB bare-link page: peak", f"{peak:.0f} MB", "<= 500 MB",
                                peak <= 500 and whole == 50))
                out.flush()
            if "holders" in phases:
                for clients in (50, 200):
                    rss, peak, capped, small = holders(viewer, "/links.md", clients)
                    print(f"{clients} clients request it and never read: resident {rss:.0f} MB, peak {peak:.0f} MB"
                          f"{' (stopped at the cap)' if capped else ''}; a small page meanwhile: {small}", file=out)
                    out.flush()
                    # The connections are closed: let the server notice and give memory back.
                    time.sleep(3)
                results.append(("200 clients hold the page unread: peak", f"{peak:.0f} MB", "<= 300 MB",
                                peak <= 300 and not capped))
                # Whoever reads afterwards still gets the page.
                status, body = viewer.get("/links.md")
                print(f"a reader afterwards: status {status}, {len(body) / (1 << 20):.1f} MB", file=out)
            if "listings" in phases:
                peak, whole, listing_mb = concurrent_readers(viewer, "/big/", 20)
                print(f"20 clients read a 100,000-entry listing ({listing_mb:.1f} MB) at once: peak {peak:.0f} MB, "
                      f"{whole} of 20 got it whole", file=out)
                results.append(("20 listings of 100,000 entries at once: peak", f"{peak:.0f} MB", "reported",
                                whole == 20))
                out.flush()
            if "timeout" in phases:
                seconds, answer = header_timeout(viewer)
                print(f"one header byte and no more: after {seconds:.1f} s, {answer}", file=out)
                results.append(("unfinished header answered", f"{seconds:.0f} s", "408 at 30 s",
                                "408" in answer and 29 <= seconds <= 35))
                out.flush()
        finally:
            viewer.stop()

        if "connections" in phases:
            answered, count, errors = many_connections(binary, index, workdir, 2000)
            print(f"2,000 connections under a 4 GB address space: {answered} answered; "
                  f"{len(errors)} turned away on standard error{': ' + errors[0] if errors else ''}", file=out)
            results.append(("connections answered under --as=4 GB", f"{answered}", "2000 of 2000",
                            answered == count))
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "tolva"))
    parser.add_argument("--only", nargs="*", choices=("readers", "holders", "listings", "timeout", "connections"))
    args = parser.parse_args()
    results = run(args.binary, args.only)
    print("\n== summary")
    for name, value, target, met in results:
        print(f"{name:<50} {value:>10}  target {target:<12} {'met' if met else 'MISSED'}")
    return 0 if all(met for *_, met in results) else 1


if __name__ == "__main__":
    sys.exit(main())
