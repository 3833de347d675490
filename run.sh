#!/usr/bin/env bash
# Installs what is missing, builds, and starts the viewer:
#   ./run.sh [FILE]     (without FILE: the tour document)
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release -DTOLVA_TESTS=OFF >/dev/null
ninja -C build tolva tolva-render
exec build/tolva "${1:-docs/tour.md}"
