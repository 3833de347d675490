#!/usr/bin/env bash
# Cross-builds the Windows program, build-windows/tolva.exe, with MinGW-w64.
#   tools/build-windows.sh [ninja targets...]   (default: tolva)
# Installs the cross compiler first when it is missing.
set -euo pipefail
cd "$(dirname "$0")/.."

{ command -v x86_64-w64-mingw32-g++-posix && command -v rsvg-convert; } >/dev/null 2>&1 || tools/setup-windows.sh --build
[ -d node_modules/katex ] || npm ci --no-audit --no-fund

build=build-windows
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$PWD/cmake/mingw-w64.cmake" -DTOLVA_TESTS=OFF -DCMAKE_COMPILE_WARNING_AS_ERROR=ON >/dev/null
# Two cores are shared by everyone on this machine.
ninja -C "$build" -j2 "${@:-tolva}"
