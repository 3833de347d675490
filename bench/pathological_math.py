#!/usr/bin/env python3
"""Hostile math input for tolva-render: each case is rendered at growing sizes
up to about 1 MB, and the time per byte must stay flat (linear time).

usage: bench/pathological_math.py [path/to/tolva-render] [--max-bytes N]

Prints one line per case and size, then the ratio of the time at the largest
size to the time at half of it (about 2 when linear, about 4 when quadratic).
Exits 1 when a case's ratio exceeds 3.
"""

import os
import subprocess
import sys
import time

# name -> function(n) giving a document of roughly n bytes
CASES = {
    "dollar run": lambda n: "$" * n,
    "dollar space run": lambda n: "$ " * (n // 2),
    "double dollar lines": lambda n: "$$\n" * (n // 3),
    "double dollar in paragraph": lambda n: "a $$\n" * (n // 5),
    "unclosed double dollar": lambda n: "a $$b\n" + "x\n" * (n // 2),
    "unclosed double dollars, escaped closers": lambda n: "a $$ " + "\\$$ " * (n // 4),
    "unclosed paren run": lambda n: "\\(" * (n // 2),
    "unclosed paren words": lambda n: "\\( x " * (n // 5),
    "unclosed bracket lines": lambda n: "\\[ x\n" * (n // 5),
    "unclosed bracket run": lambda n: "\\[" * (n // 2),
    "unclosed single dollar": lambda n: "$a" + " b" * (n // 2),
    "price list": lambda n: "$5 and " * (n // 7),
    "formula pairs": lambda n: "$x$ " * (n // 4),
    "escaped dollars": lambda n: "\\$" * (n // 2),
    "backslash run then dollar": lambda n: "$x" + "\\" * n + "$",
    "unclosed block": lambda n: "$$\n" + "x = 1\n" * (n // 6),
    "blocks with escaped closers": lambda n: "$$\n" + "\\$$\n" * (n // 4),
    "quoted unclosed block": lambda n: "> $$\n" + "> x\n" * (n // 4),
    "table cells": lambda n: "| a | b |\n|---|---|\n" + "| $a \\| b$ | \\(x |\n" * (n // 20),
}


def render_seconds(binary, document):
    data = document.encode("utf-8")
    best = None
    for _ in range(2):
        start = time.perf_counter()
        result = subprocess.run([binary], input=data, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        elapsed = time.perf_counter() - start
        if result.returncode != 0:
            raise RuntimeError(result.stderr.decode("utf-8", "replace"))
        best = elapsed if best is None else min(best, elapsed)
    return best


def main():
    args = sys.argv[1:]
    max_bytes = 1 << 20
    if "--max-bytes" in args:
        i = args.index("--max-bytes")
        max_bytes = int(args[i + 1])
        del args[i : i + 2]
    build = os.environ.get("TOLVA_BUILD_DIR", "build")
    binary = args[0] if args else os.path.join(build, "tolva-render")
    if not os.path.exists(binary):
        print(f"tolva-render not found at {binary}", file=sys.stderr)
        return 2
    failed = []
    for name, make in CASES.items():
        times = {}
        for size in (max_bytes // 4, max_bytes // 2, max_bytes):
            times[size] = render_seconds(binary, make(size))
        half, full = times[max_bytes // 2], times[max_bytes]
        ratio = full / half if half > 0 else 0.0
        sizes = "  ".join(f"{s // 1024:5d} KiB {t * 1000:8.1f} ms" for s, t in times.items())
        print(f"{name:42s} {sizes}  ratio {ratio:4.2f}")
        # Process start-up dominates tiny times; only judge measurable ones.
        if ratio > 3 and full > 0.05:
            failed.append(name)
    if failed:
        print("not linear: " + ", ".join(failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
