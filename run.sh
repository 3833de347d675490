#!/usr/bin/env bash
# Installs what building and running need (not the test tools), builds, and
# starts the viewer:
#   ./run.sh [FILE]     (without FILE: the tour document)
#   ./run.sh --build    install and build only
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh --run
# A first configure leaves the tests out (GoogleTest is a test tool); a build
# folder that ./test.sh configured keeps them.
first=()
[ -f build/CMakeCache.txt ] || first=(-DTOLVA_TESTS=OFF)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release "${first[@]}" >/dev/null
ninja -C build tolva tolva-render
[ "${1:-}" = "--build" ] && exit 0
exec build/tolva "${1:-docs/tour.md}"
