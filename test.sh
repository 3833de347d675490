#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh             unit, conformance, HTTP and browser tests
#   ./test.sh --sanitize  the same C++ and HTTP tests under ASan + UBSan (build-asan/)
set -euo pipefail
cd "$(dirname "$0")"
./tools/setup.sh

build=build
cmake_args=(-DCMAKE_BUILD_TYPE=Release)
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  cmake_args=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DTOLVA_SANITIZE=ON)
fi
cmake -S . -B "$build" -G Ninja "${cmake_args[@]}" >/dev/null
ninja -C "$build"

export TOLVA_BIN="$PWD/$build/tolva"
export TOLVA_RENDER="$PWD/$build/tolva-render"
status=0
ctest --test-dir "$build" --output-on-failure -j2 || status=1

node_suites=(tests/conformance tests/http)
[ "$build" = build ] && node_suites+=(tests/browser)
node_files=()
for suite in "${node_suites[@]}"; do
  while IFS= read -r -d '' file; do node_files+=("$file"); done < <(find "$suite" -name '*.test.mjs' -print0 | sort -z)
done
if ((${#node_files[@]})); then
  node --test --test-concurrency=1 "${node_files[@]}" || status=1
fi

# The Windows program: cross-built with MinGW-w64 and checked under Wine. The
# Wine test installs Wine itself or reports itself skipped with the reason.
if [ "$build" = build ]; then
  if ! tools/setup-windows.sh --build; then
    echo "test.sh: Windows build and Wine test skipped: the MinGW-w64 cross compiler cannot be installed"
  elif tools/build-windows.sh; then
    node --test tests/windows/ || status=1
  else
    status=1
  fi
fi
exit $status
