"""Settings files that could hold the viewer up (a benchmark, not a test; the
tests check what happens, these figures how long it takes): start-up to the
first page when both settings files are FIFOs that nobody writes, and the
open endpoint's answer when recent.json lists 20,001 files. Loopback only.

    bench/settings_files.py [--binary build/tolva]
"""
import argparse
import json
import os
import re
import statistics
import sys
import tempfile
import time
import urllib.error
import urllib.parse
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from http_bench import ROOT, start_viewer  # noqa: E402


def stop(process):
    process.kill()
    process.wait()


def fifo_startup_ms(binary, starts=3):
    """Median start to first page with the theme and recent.json files as FIFOs."""
    times = []
    for _ in range(starts):
        with tempfile.TemporaryDirectory() as workdir:
            settings = os.path.join(workdir, "config", "tolva")
            os.makedirs(settings)
            for name in ("theme", "recent.json"):
                os.mkfifo(os.path.join(settings, name))
            document = os.path.join(workdir, "doc.md")
            with open(document, "w") as f:
                f.write("# doc\n")
            process, _, ms = start_viewer(binary, document, workdir)
            stop(process)
            times.append(ms)
    return statistics.median(times)


def long_recent_list_ms(binary, entries=20000, rounds=5):
    """Least time of the open endpoint refusing a file missing from a list of entries + 1."""
    with tempfile.TemporaryDirectory() as workdir:
        docs = os.path.join(workdir, "docs")
        os.makedirs(docs)
        main = os.path.join(docs, "main.md")
        with open(main, "w") as f:
            f.write("# main\n")
        listed = [main] + [os.path.join(docs, f"notes {i}.md") for i in range(entries)]
        settings = os.path.join(workdir, "config", "tolva")
        os.makedirs(settings)
        with open(os.path.join(settings, "recent.json"), "w") as f:
            json.dump({"files": listed}, f, indent=2)
        process, url, _ = start_viewer(binary, main, workdir)
        try:
            origin = urllib.parse.urlsplit(url)
            unlisted = (f"{origin.scheme}://{origin.netloc}/__tolva/open?p="
                        + urllib.parse.quote(os.path.join(docs, "unlisted.md")))
            # The endpoint token, as the page script sends it.
            page = urllib.request.urlopen(url).read().decode()
            token = re.search(r'"token": "([0-9a-f]{32})"', page).group(1)
            request = urllib.request.Request(unlisted, headers={"X-Tolva-Token": token})
            best = None
            for _ in range(rounds):
                started = time.perf_counter()
                try:
                    status = urllib.request.urlopen(request).status
                except urllib.error.HTTPError as refused:
                    refused.read()
                    status = refused.code
                ms = (time.perf_counter() - started) * 1000
                # Refused as not listed: the whole list was read.
                if status != 400:
                    raise SystemExit(f"settings_files: the open endpoint answered {status}, not 400")
                best = ms if best is None else min(best, ms)
            return best
        finally:
            stop(process)


def run(binary):
    """The figures as (name, value, target, met) rows for bench/run's summary."""
    fifo = fifo_startup_ms(binary)
    recent = long_recent_list_ms(binary)
    print(f"start to first page with FIFOs as settings files: median of 3 {fifo:.1f} ms")
    print(f"open endpoint over a recent list of 20,001 files: best of 5 {recent:.1f} ms")
    return [
        ("start-up with FIFOs as settings files (median of 3)", f"{fifo:.1f} ms", "< 5000 ms", fifo < 5000),
        ("open endpoint, recent list of 20,001 files", f"{recent:.1f} ms", "< 1000 ms", recent < 1000),
    ]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "tolva"))
    args = parser.parse_args()
    for name, value, target, met in run(os.path.abspath(args.binary)):
        print(f"{name:<62} {value:>10}  target {target:<10} {'met' if met else 'MISSED'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
