#!/usr/bin/env python3
"""Memory of the page render (not a test): the viewer serves a folder of
generated documents, and each page is requested once. For each it reports
the time to the whole page, the growth of the server's peak resident memory
during the request (the high-water mark is reset before it), and the
resident memory after the page against before.

    bench/memory.py [--binary build/tolva] [--large-mb 200] [--no-large]
"""
import argparse
import os
import sys
import tempfile
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from documents import ROOT, write  # noqa: E402
from http_bench import start_viewer  # noqa: E402


def status_kib(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def measure(pid, url):
    """(seconds, peak growth MB, resident before MB, resident after MB, page bytes)."""
    time.sleep(0.3)  # the previous request's thread has given its memory back
    before = status_kib(pid, "VmRSS")
    # Resets the peak to the present resident size (Linux 4.0 and later).
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")
    started = time.perf_counter()
    with urllib.request.urlopen(url, timeout=600) as response:
        size = len(response.read())
    seconds = time.perf_counter() - started
    time.sleep(0.2)  # the connection's thread ends after the response
    peak = status_kib(pid, "VmHWM")
    after = status_kib(pid, "VmRSS")
    return seconds, (peak - before) / 1024, before / 1024, after / 1024, size


# (name, generator, size in bytes); a generator of None is a sparse file of
# that size, which is over the size limit and gets the limit page.
def cases(large_mb):
    rows = [("10 MB mix", "mix", 10 << 20), ("20 MB single table", "table", 20 << 20),
            ("20 MB footnotes, references", "footnotes", 20 << 20),
            ("20 MB dense footnotes (worst)", "dense-footnotes", 20 << 20)]
    if large_mb:
        rows.append((f"{large_mb} MB mix", "mix", large_mb << 20))
    rows.append(("2 GiB sparse file (too large)", None, 2 << 30))
    return rows


def run(binary, large_mb, out=sys.stdout):
    """Prints the table; returns [(name, growth MB, limit MB, met)] for a summary."""
    results = []
    with tempfile.TemporaryDirectory() as workdir:
        docs = os.path.join(workdir, "docs")
        os.mkdir(docs)
        with open(os.path.join(docs, "index.md"), "w") as f:
            f.write("# index\n")
        process, url, _ = start_viewer(binary, os.path.join(docs, "index.md"), workdir)
        try:
            print(f"{'document':<30} {'input MB':>9} {'page MB':>8} {'seconds':>8} {'peak growth MB':>15} "
                  f"{'limit MB':>9} {'RSS before':>11} {'RSS after':>10}", file=out)
            for name, kind, size in cases(large_mb):
                path = os.path.join(docs, (kind or "sparse") + str(size) + ".md")
                if kind is None:
                    with open(path, "wb") as f:
                        f.truncate(size)
                else:
                    write(path, kind, size)
                input_mb = os.path.getsize(path) / (1 << 20)
                seconds, growth, before, after, page = measure(process.pid, url.rstrip("/") + "/" +
                                                               os.path.basename(path))
                os.remove(path)
                if kind is None:
                    limit = 10  # the limit page: nothing of the file is read
                    met = growth <= limit and seconds < 1
                elif size >= (100 << 20):
                    limit = 1024 - before  # the whole process at most 1 GB
                    met = growth <= limit and after - before <= 20
                else:
                    limit = 4 * input_mb + 10
                    met = growth <= limit
                results.append((name, growth, limit, after - before, met))
                print(f"{name:<30} {input_mb:9.1f} {page / (1 << 20):8.1f} {seconds:8.2f} {growth:15.1f} "
                      f"{limit:9.0f} {before:11.1f} {after:10.1f}", file=out)
                out.flush()
        finally:
            process.kill()
            process.wait()
    return results


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", default=os.path.join(ROOT, "build", "tolva"))
    parser.add_argument("--large-mb", type=int, default=200)
    parser.add_argument("--no-large", action="store_true")
    args = parser.parse_args()
    results = run(args.binary, 0 if args.no_large else args.large_mb)
    return 0 if all(met for *_, met in results) else 1


if __name__ == "__main__":
    sys.exit(main())
