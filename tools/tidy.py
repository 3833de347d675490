#!/usr/bin/env python3
"""clang-tidy (the checks of .clang-tidy) over the project's own C++ files of
a build folder, two at a time; exits non-zero on any finding.

    tools/tidy.py [BUILD] [--all]      (BUILD defaults to build)

A clean pass leaves BUILD/tidy.stamp. The next pass looks again only at the
files whose object the build compiled since (the build knows which headers a
file includes, so an edited header brings back every file that includes it),
or at every file when a .clang-tidy is newer than the stamp, with --all, or
without a stamp (a fresh build folder, as on CI).
"""
import argparse
import json
import os
import shlex
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONFIGS = [os.path.join(ROOT, ".clang-tidy"), os.path.join(ROOT, "tests", ".clang-tidy")]
OWN = tuple(os.path.join(ROOT, folder) + os.sep for folder in ("src", "tests"))


def object_of(entry):
    args = shlex.split(entry["command"]) if "command" in entry else entry["arguments"]
    for i, arg in enumerate(args[:-1]):
        if arg == "-o":
            return os.path.join(entry["directory"], args[i + 1])
    return None


def mtime(path):
    try:
        return os.stat(path).st_mtime
    except OSError:
        return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", nargs="?", default="build")
    parser.add_argument("--all", action="store_true")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = [e for e in json.load(f) if e["file"].startswith(OWN)]

    stamp = os.path.join(build, "tidy.stamp")
    since = None if args.all else mtime(stamp)
    if since is not None and any((mtime(c) or 0) > since for c in CONFIGS):
        since = None
    files = []
    for entry in entries:
        built = mtime(object_of(entry) or "")
        if since is None or built is None or built > since:
            files.append(entry["file"])
    files = sorted(set(files))
    started = time.monotonic()

    def tidy(file):
        # -Wno-unknown-warning-option: the build's GCC-only flags mean nothing to clang.
        result = subprocess.run(
            ["clang-tidy", "-p", build, "--quiet", "--extra-arg=-Wno-unknown-warning-option", file],
            capture_output=True, text=True)
        return file, result.returncode, result.stdout

    failed = 0
    with ThreadPoolExecutor(max_workers=2) as pool:
        for file, code, output in pool.map(tidy, files):
            if code != 0:
                failed += 1
                sys.stdout.write(output if output.strip() else f"{file}: clang-tidy failed ({code})\n")
    seconds = time.monotonic() - started
    scope = "every file" if since is None else "the files compiled since the last clean pass"
    print(f"tidy: {len(files)} files ({scope}) in {seconds:.0f} s: "
          + (f"findings in {failed}" if failed else "no findings"))
    if failed:
        return 1
    with open(stamp, "w"):
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
