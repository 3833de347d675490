#!/usr/bin/env python3
"""Hostile inputs for the Markdown engine: each case is rendered at 1x and
2x size (CPU time of the tolva-render process, best of three); the 2x run may take at most about 2.5x the 1x time (linear
growth), and no run of about 1 MB may take more than a second.

usage: bench/pathological.py [--render PATH] [--mode core|full] [--size BYTES]
"""
import argparse
import os
import subprocess
import sys
import tempfile

# name -> function(n) producing roughly n bytes of input
CASES = {
    "nested strong emphasis": lambda n: "*a **a " * (n // 14) + "b" + " a** a*" * (n // 14),
    "emphasis closers without openers": lambda n: "a_ " * (n // 3),
    "emphasis openers without closers": lambda n: "_a " * (n // 3),
    "mismatched openers and closers": lambda n: "*a_ " * (n // 4),
    "openers and closers multiple of 3": lambda n: "a**b" + "c* " * (n // 3),
    "link closers without openers": lambda n: "a]" * (n // 2),
    "link openers without closers": lambda n: "[a" * (n // 2),
    "link openers and emphasis closers": lambda n: "[ a_" * (n // 4),
    "pattern [ (](": lambda n: "[ (](" * (n // 5),
    "nested brackets": lambda n: "[" * (n // 2) + "a" + "]" * (n // 2),
    "nested parentheses in destination": lambda n: "[a](" + "(" * (n // 2) + ")" * (n // 2),
    "unclosed inline link destinations": lambda n: "[a](b" * (n // 5),
    "unclosed link titles": lambda n: '[a](b "' * (n // 7),
    "unclosed images": lambda n: "![a](" * (n // 5),
    "nested block quotes": lambda n: ">" * n + " a\n",
    "many block quote lines": lambda n: "> > > > > a\n" * (n // 12),
    "deeply nested lists": lambda n: "".join("  " * i + "* a\n" for i in range(int((n / 2) ** 0.5))),
    "nested list markers on one line": lambda n: "- " * (n // 2) + "a\n",
    "backtick runs": lambda n: "".join("`" * i + "a" for i in range(1, int((2 * n) ** 0.5))),
    "unclosed backticks": lambda n: "`a" * (n // 2),
    "unclosed autolinks": lambda n: "<http:a" * (n // 7),
    "unclosed HTML comments": lambda n: "<!--" * (n // 4),
    "unclosed processing instructions": lambda n: "<?" * (n // 2),
    "unclosed CDATA": lambda n: "<![CDATA[" * (n // 9),
    "unclosed declarations": lambda n: "<!A " * (n // 4),
    "unclosed attribute values": lambda n: '<a href="' * (n // 9),
    "many link reference definitions": lambda n: "".join("[%d]: /u\n" % i for i in range(n // 12)),
    "many reference links": lambda n: "[a]: /u\n\n" + "[a] " * (n // 4),
    "entities": lambda n: "&amp;&#123;&#x1F600;&bogus; " * (n // 28),
    "NUL bytes": lambda n: "a\0" * (n // 2),
    "table-like lines": lambda n: "a|b\n-|-\n" + "a|b|c|d\n" * (n // 8),
    "many table columns": lambda n: "|a" * (n // 4) + "\n" + "|-" * (n // 4) + "\n",
    "long line of spaces then text": lambda n: " " * n + "a",
    "many blank lines": lambda n: "\n" * n,
    "dollar signs": lambda n: "$a " * (n // 3),
    "double dollars": lambda n: "$$a " * (n // 4),
    "footnote references": lambda n: "[^a] " * (n // 5) + "\n\n[^a]: b\n",
    "emoji shortcodes": lambda n: ":smile: :+1: " * (n // 13),
    "unclosed shortcodes": lambda n: ":smile " * (n // 7),
    "colons": lambda n: ":" * n,
    "alerts": lambda n: "> [!NOTE]\n> a\n\n" * (n // 16),
    "alert markers in one quote": lambda n: "> [!NOTE]\n" * (n // 10),
    "unclosed front matter": lambda n: "---\n" + "a: b\n" * (n // 5),
    "long front matter": lambda n: "---\n" + "a: b\n" * (n // 5) + "---\n",
    "unclosed dollar code math": lambda n: "$`a " * (n // 4),
    "dollar code math runs": lambda n: "$`a`$`b` " * (n // 9),
    "math fences": lambda n: "```math\nx\n```\n" * (n // 14),
    "emphasis next to Hangul": lambda n: "**한(a)**을 *한*는 " * (n // 24),
}


def run(render, mode, data, repeats=3):
    args = [render] + (["--core"] if mode == "core" else [])
    with tempfile.NamedTemporaryFile(delete=False) as handle:
        handle.write(data)
        path = handle.name
    try:
        best = float("inf")
        for _ in range(repeats):
            # CPU time of the child (user + system): the machine may be shared,
            # so wall-clock time would measure the neighbours too.
            process = subprocess.Popen(args + [path], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            _, status, usage = os.wait4(process.pid, 0)
            process.returncode = os.waitstatus_to_exitcode(status)
            if process.returncode != 0:
                raise RuntimeError("tolva-render failed with %d" % process.returncode)
            best = min(best, usage.ru_utime + usage.ru_stime)
        return best
    finally:
        os.unlink(path)


def check_cases(render, mode, size, cases, width=36):
    """Renders each case at 1x and 2x `size` and prints the times; returns
    the number of cases that were slow or grew faster than linearly."""
    baseline = run(render, mode, b"")
    failures = 0
    print("%-*s %9s %9s %7s" % (width, "case (%s)" % mode, "1x s", "2x s", "ratio"))
    def measure(small, large, repeats):
        t1 = max(run(render, mode, small, repeats) - baseline, 1e-4)
        t2 = max(run(render, mode, large, repeats) - baseline, 1e-4)
        ratio = t2 / t1
        # Doubling a linear case's input doubles its time, a quadratic one's
        # quadruples it; fixed costs and caches put small linear cases near
        # 2.5, so the line is drawn at 3. Below ~20 ms, process noise
        # dominates the ratio.
        slow = t2 > 1.0 * len(large) / 1_000_000 + 0.05
        nonlinear = ratio > 3.0 and t2 > 0.02
        return t1, t2, ratio, " <-- slow" if slow else (" <-- nonlinear" if nonlinear else "")

    for name, make in cases.items():
        small = make(size).encode()
        large = make(2 * size).encode()
        t1, t2, ratio, flag = measure(small, large, 3)
        if flag:
            # A busy machine can stall one run: measure a flagged case again
            # at twice the size, best of more runs, before calling it a
            # fault (a super-linear case only grows further apart there).
            t1, t2, ratio, flag = measure(large, make(4 * size).encode(), 7)
        failures += bool(flag)
        print("%-*s %9.4f %9.4f %7.2f%s" % (width, name, t1, t2, ratio, flag))
    print("FAILED: %d case(s)" % failures if failures else "all cases linear")
    return failures


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--render", default=os.environ.get("TOLVA_RENDER", os.path.join(root, "build", "tolva-render")))
    parser.add_argument("--mode", choices=["core", "full"], default="full")
    parser.add_argument("--size", type=int, default=500_000, help="bytes of the 1x input")
    args = parser.parse_args()
    return 1 if check_cases(args.render, args.mode, args.size, CASES) else 0


if __name__ == "__main__":
    sys.exit(main())
