#!/usr/bin/env python3
"""Hostile math input for tolva-render, measured like bench/pathological.py
(whose measurement this reuses): each case is rendered at 1x and 2x size; the 2x
run may take at most about 2.5x the 1x time (linear growth), and no run of
about 1 MB may take more than a second.

usage: bench/pathological_math.py [--render PATH] [--size BYTES]
"""
import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pathological import check_cases  # noqa: E402  (the 1x/2x measurement and its report)

# name -> function(n) producing roughly n bytes of input
CASES = {
    "dollar run": lambda n: "$" * n,
    "dollar space run": lambda n: "$ " * (n // 2),
    "double dollar lines": lambda n: "$$\n" * (n // 3),
    "double dollar in paragraph": lambda n: "a $$\n" * (n // 5),
    "unclosed double dollar": lambda n: "a $$b\n" + "x\n" * (n // 2),
    "unclosed double dollar, escaped closers": lambda n: "a $$ " + "\\$$ " * (n // 4),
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
    "block with escaped closers": lambda n: "$$\n" + "\\$$\n" * (n // 4),
    "quoted unclosed block": lambda n: "> $$\n" + "> x\n" * (n // 4),
    "math in table cells": lambda n: "| a | b |\n|---|---|\n" + "| $a \\| b$ | \\(x |\n" * (n // 20),
}


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    parser = argparse.ArgumentParser()
    parser.add_argument("--render", default=os.environ.get("TOLVA_RENDER", os.path.join(root, "build", "tolva-render")))
    parser.add_argument("--size", type=int, default=500_000, help="bytes of the 1x input")
    args = parser.parse_args()
    return 1 if check_cases(args.render, "full", args.size, CASES, width=40) else 0


if __name__ == "__main__":
    sys.exit(main())
