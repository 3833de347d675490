#!/usr/bin/env python3
"""Serving benchmark (not a test): status requests per second and latency
percentiles at 1, 16 and 128 keep-alive connections (wrk), the time from
process start to the first page served, and resident memory after serving
a page with all its assets. Traffic goes to the loopback address only.

    bench/http_bench.py [--binary build/tolva] [--document docs/tour.md] [--seconds 10]
"""
import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# The access cookie of each viewer started here, by port: the opened address
# carries the key, and the browser it opens sends the cookie the key turns
# into with every later request. urllib's requests get it from the opener
# installed below, wrk and other clients through access_cookie().
ACCESS_COOKIES = {}


def access_cookie(url):
    return ACCESS_COOKIES.get(urllib.parse.urlsplit(url).port)


class _AccessCookie(urllib.request.BaseHandler):
    def http_request(self, request):
        cookie = access_cookie(request.full_url)
        if cookie:
            request.add_unredirected_header("Cookie", cookie)
        return request


urllib.request.install_opener(urllib.request.build_opener(_AccessCookie))


def http_address_of(launched):
    """The http address a launched URL leads to: on Linux the viewer gives the
    browser a private local page (file://) that moves on to the keyed address."""
    if not launched.startswith("file:"):
        return launched
    with open(urllib.parse.unquote(urllib.parse.urlsplit(launched).path), encoding="utf-8") as f:
        page = f.read()
    found = re.search(r'<meta http-equiv="refresh" content="0;url=([^"]*)">', page)
    if not found:
        raise SystemExit(f"no address in the launch page {launched}")
    return found.group(1).replace("&amp;", "&")


def private_runtime_dir(workdir):
    """A runtime folder of the viewer's own, inside the work folder."""
    runtime = os.path.join(workdir, "runtime")
    os.makedirs(runtime, mode=0o700, exist_ok=True)
    return runtime


def start_viewer(binary, document, workdir):
    url_file = os.path.join(workdir, "url.txt")
    script = os.path.join(workdir, "record-url.sh")
    with open(script, "w") as f:
        f.write(f"#!/bin/sh\nprintf '%s' \"$1\" > '{url_file}.tmp' && mv '{url_file}.tmp' '{url_file}'\n")
    os.chmod(script, 0o755)
    env = dict(os.environ, BROWSER=script, XDG_CONFIG_HOME=os.path.join(workdir, "config"), DISPLAY="",
               XDG_RUNTIME_DIR=private_runtime_dir(workdir))
    started = time.perf_counter()
    process = subprocess.Popen([binary, document], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not os.path.exists(url_file):
        if process.poll() is not None:
            raise SystemExit("viewer exited early")
        time.sleep(0.0005)
    opened = urllib.parse.urlsplit(http_address_of(open(url_file).read()))
    ACCESS_COOKIES[opened.port] = f"tolva-{opened.port}={urllib.parse.parse_qs(opened.query)['key'][0]}"
    url = f"{opened.scheme}://{opened.netloc}/"
    with urllib.request.urlopen(url) as response:
        response.read()
    first_page_ms = (time.perf_counter() - started) * 1000
    return process, url, first_page_ms


def rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    return 0


def load_page_and_assets(url):
    with urllib.request.urlopen(url) as response:
        html = response.read().decode()
    for asset in re.findall(r'(?:src|href)="(/__tolva/assets/[^"]+)"', html):
        with urllib.request.urlopen(url.rstrip("/") + asset) as response:
            response.read()
    base = url.rstrip("/")
    for font in ("KaTeX_Main-Regular.woff2", "KaTeX_Math-Italic.woff2"):
        with urllib.request.urlopen(f"{base}/__tolva/assets/katex/fonts/{font}") as response:
            response.read()


def wrk(url, connections, seconds):
    threads = min(connections, 2)
    out = subprocess.run(
        ["wrk", "-t", str(threads), "-c", str(connections), "-d", f"{seconds}s", "--latency",
         "-H", f"Cookie: {access_cookie(url)}", url],
        capture_output=True, text=True, check=True).stdout
    rate = float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1))
    latency = {p: re.search(rf"\s{p}%\s+([\d.]+\w+)", out).group(1) for p in ("50", "99")}
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    return rate, latency, int(errors.group(1)) if errors else 0


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "tolva"))
    parser.add_argument("--document", default=os.path.join(ROOT, "docs", "tour.md"))
    parser.add_argument("--seconds", type=int, default=10)
    args = parser.parse_args()
    if not shutil.which("wrk"):
        raise SystemExit("wrk is missing: apt-get install wrk")
    with tempfile.TemporaryDirectory() as workdir:
        starts = []
        for _ in range(5):
            process, url, ms = start_viewer(args.binary, args.document, workdir)
            starts.append(ms)
            process.kill()
            process.wait()
            os.remove(os.path.join(workdir, "url.txt"))
        process, url, _ = start_viewer(args.binary, args.document, workdir)
        try:
            load_page_and_assets(url)
            rss_after_page = rss_kib(process.pid)
            print(f"start to first page: median {sorted(starts)[2]:.1f} ms (runs: {', '.join(f'{s:.1f}' for s in starts)})")
            print(f"resident memory after page + assets: {rss_after_page / 1024:.1f} MiB")
            status_url = url.rstrip("/") + "/__tolva/status?p=%2F"
            for connections in (1, 16, 128):
                rate, latency, errors = wrk(status_url, connections, args.seconds)
                print(f"status, {connections:3d} connections: {rate:10.0f} req/s  p50 {latency['50']:>8}  "
                      f"p99 {latency['99']:>8}  errors {errors}")
            print(f"resident memory after load: {rss_kib(process.pid) / 1024:.1f} MiB")
        finally:
            process.kill()


if __name__ == "__main__":
    sys.exit(main())
