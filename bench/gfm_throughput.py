#!/usr/bin/env python3
"""Throughput of tolva-render's full configuration against CommonMark alone,
and linear time of the GitHub extensions, footnotes and heading ids on
hostile inputs.

usage: bench/gfm_throughput.py [path/to/tolva-render] [--bytes N]

Two mixes of about 1 MB: the README files of the installed npm packages
(real-world documents, repeated to size), and a synthetic mix in which every
section uses every extension. Prints MB/s for both modes and their ratio
(full / core; the target on the README mix is at least 0.8), then one line
per hostile case with the ratio of the time at the largest size to the time
at half of it (about 2 when linear). Exits 1 when the README mix's ratio is
below 0.8 or a case's ratio exceeds 3. Times are the child's CPU time, best
of several runs.
"""

import glob
import os
import resource
import subprocess
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

SECTION = """# Project {i}

A paragraph with *emphasis*, **strong text**, `inline code` and a [link](https://example.com/{i}).
Visit www.example.org/page{i} or https://docs.example.com/guide?x={i}, mail team{i}@example.com.
~~Old text~~ is struck; see the note[^n{i}].

## Install {i}

```sh
npm install example-{i} --save
make -j2 && make install
```

- [x] done item {i}
- [ ] open item with `code`
- plain item with _emphasis_

| Option | Default | Meaning |
| :----- | :-----: | ------: |
| width  | 80      | columns {i} |
| `mode` | fast    | **bold** cell |

> A quote with a line break
> and a second line.

1. first
2. second with [ref link][r{i}]

[r{i}]: https://example.com/ref/{i} "Title"
[^n{i}]: The footnote text for section {i}.

"""


def npm_readmes(size):
    pattern = os.path.join(ROOT, "node_modules", "**", "[Rr][Ee][Aa][Dd][Mm][Ee].md")
    texts = []
    for path in sorted(glob.glob(pattern, recursive=True)):
        with open(path, encoding="utf-8", errors="replace") as f:
            texts.append(f.read() + "\n\n")
    if not texts:
        sys.exit("no README.md under node_modules: run npm ci first")
    parts = []
    total = 0
    while total < size:
        for text in texts:
            parts.append(text)
            total += len(text.encode())
            if total >= size:
                break
    return "".join(parts)


def extension_mix(size):
    parts = []
    total = 0
    i = 0
    while total < size:
        part = SECTION.format(i=i)
        parts.append(part)
        total += len(part.encode())
        i += 1
    return "".join(parts)


HOSTILE = {
    "www underscores": lambda n: "www.a_" * (n // 6),
    "email local runs": lambda n: "a_" * (n // 2) + "@x",
    "at signs": lambda n: "a@" * (n // 2),
    "www paths": lambda n: " ".join(["www.a.com/" + "(" * 50] * (n // 62)),
    "tilde runs": lambda n: "~" * n,
    "tilde pairs": lambda n: "~a " * (n // 3),
    "table rows": lambda n: "| a | b |\n|---|---|\n" + "| x | y |\n" * (n // 10),
    "wide table header": lambda n: "|" + "a|" * (n // 4) + "\n|" + "-|" * (n // 4) + "\n",
    "delimiter-like lines": lambda n: "a\n" + "| - |\n" * (n // 6),
    "footnote references": lambda n: "[^1]" * (n // 4) + "\n\n[^1]: x\n",
    "undefined references": lambda n: "[^x]" * (n // 4),
    "footnote definitions": lambda n: "".join("[^%d]: x\n" % i for i in range(n // 10)),
    "equal headings": lambda n: "# a\n" * (n // 4),
    "task brackets": lambda n: "- [x] " * (n // 6),
}


def child_cpu_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


# CPU time of the child rather than wall time: the machine is shared, and
# waiting for a core is not the renderer's cost.
def render_seconds(binary, text, options, repeat=3):
    data = text.encode()
    best = float("inf")
    for _ in range(repeat):
        start = child_cpu_seconds()
        result = subprocess.run([binary, *options], input=data, stdout=subprocess.DEVNULL, check=False)
        elapsed = child_cpu_seconds() - start
        if result.returncode != 0:
            sys.exit("tolva-render failed with status %d" % result.returncode)
        best = min(best, elapsed)
    return best


def main():
    args = sys.argv[1:]
    size = 1 << 20
    if "--bytes" in args:
        i = args.index("--bytes")
        size = int(args[i + 1])
        del args[i : i + 2]
    binary = args[0] if args else "build/tolva-render"
    failed = False

    for name, mix, gated in (("npm README mix", npm_readmes(size), True),
                             ("extension-dense mix", extension_mix(size), False)):
        megabytes = len(mix.encode()) / 1e6
        core = render_seconds(binary, mix, ["--core"], repeat=7)
        full = render_seconds(binary, mix, [], repeat=7)
        ratio = core / full
        print("%-20s %.2f MB: core %.1f MB/s, full %.1f MB/s, full/core %.2f"
              % (name, megabytes, megabytes / core, megabytes / full, ratio))
        if gated and ratio < 0.8:
            failed = True

    for name, make in HOSTILE.items():
        half = render_seconds(binary, make(size // 2), [])
        whole = render_seconds(binary, make(size), [])
        core_whole = render_seconds(binary, make(size), ["--core"], repeat=1)
        growth = whole / half if half > 0 else 0.0
        print("%-24s full %7.3f s (core %7.3f s) at %d bytes, growth %.2f"
              % (name, whole, core_whole, size, growth))
        if growth > 3 and whole > 0.05:
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
