#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh             checks (formatting, clang-tidy, ESLint), unit, conformance, HTTP,
#                         browser and install tests, the Windows build under Wine
#   ./test.sh --sanitize  the same C++ and HTTP tests under ASan + UBSan (build-asan/)
#   ./test.sh --tsan      the C++ and HTTP tests under ThreadSanitizer (build-tsan/)
#   ./test.sh --scalar    the C++ tests with the byte search's scalar paths instead of
#                         its SSE2 ones (-DTOLVA_SIMD=OFF, build-scalar/)
#   ./test.sh --fuzz [S]  the fuzz targets, S seconds each (tests/fuzz/run.sh, build-fuzz/)
# A step or test that cannot run here is named with the reason. Under CI
# (CI=true) that fails the run, since CI installs everything: only what the
# machine itself cannot do (a kernel that refuses ThreadSanitizer) passes,
# with one line saying why. Each phase's time is printed as it ends, and all
# of them together at the end.
set -euo pipefail
cd "$(dirname "$0")"

phase_times=()
phase_start=${EPOCHREALTIME//[.,]/}
# Ends the phase that began at the last call (or at the start) under this name.
phase_done() {
  local now=${EPOCHREALTIME//[.,]/}
  local tenths=$(((now - phase_start) / 100000))
  local line
  line=$(printf '%-26s %5d.%d s' "$1" $((tenths / 10)) $((tenths % 10)))
  phase_times+=("$line")
  echo "test.sh: phase done: $line"
  phase_start=${EPOCHREALTIME//[.,]/}
}
print_phase_times() {
  ((${#phase_times[@]})) || return 0
  echo "test.sh: time of each phase:"
  printf '  %s\n' "${phase_times[@]}"
}
trap print_phase_times EXIT

./tools/setup.sh
phase_done "setup"

if [ "${1:-}" = "--fuzz" ]; then
  exec tests/fuzz/run.sh "${2:-20}"
fi

status=0
# A step that cannot run for want of something installable.
cannot_run() {
  if [ "${CI:-}" = true ]; then
    echo "test.sh: FAILED (CI=true): $1 cannot run: $2"
    status=1
  else
    echo "test.sh: $1 skipped: $2"
  fi
}

# node --test over the files, with a TAP copy of the results in which every
# skipped test is looked for: named with its reason, a failure under CI.
node_tests() {
  local tap
  tap=$(mktemp)
  "${runner[@]}" node --test --test-concurrency=1 --test-reporter=spec --test-reporter-destination=stdout \
    --test-reporter=tap --test-reporter-destination="$tap" "$@" || status=1
  local skips
  skips=$(sed -n 's/^ *ok [0-9]* - \(.*\) # SKIP\(.*\)$/\1:\2/p' "$tap")
  rm -f "$tap"
  [ -z "$skips" ] && return 0
  while IFS= read -r skip; do cannot_run "node test \"${skip%%:*}\"" "${skip#*:}"; done <<<"$skips"
}

build=build
# Tests on and warnings as errors, whatever an earlier ./run.sh left in the cache.
checked=(-DTOLVA_TESTS=ON -DCMAKE_COMPILE_WARNING_AS_ERROR=ON)
cmake_args=(-DCMAKE_BUILD_TYPE=Release "${checked[@]}")
# The sanitizer builds use -O1 without debug information: they are built on
# every CI run, and that keeps them quick while the checks stay the same.
sanitizer_build=(-DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=-O1 -fno-omit-frame-pointer" "${checked[@]}")
targets=()
if [ "${1:-}" = "--sanitize" ]; then
  build=build-asan
  cmake_args=("${sanitizer_build[@]}" -DTOLVA_SANITIZE=ON)
fi
# The scalar paths are what other processors run: the C++ tests check them.
if [ "${1:-}" = "--scalar" ]; then
  build=build-scalar
  cmake_args=(-DCMAKE_BUILD_TYPE=Release "${checked[@]}" -DTOLVA_SIMD=OFF)
fi
# ThreadSanitizer needs a narrower address-space randomisation than some
# kernels use: try a small threaded program plain, then under setarch -R.
runner=()
if [ "${1:-}" = "--tsan" ]; then
  build=build-tsan
  cmake_args=("${sanitizer_build[@]}" -DTOLVA_TSAN=ON)
  # What runs on several threads: the listener, the handlers, the settings files.
  targets=(tolva tolva-render test_http test_settings test_server test_app)
  probe=$(mktemp -d)
  printf '#include <thread>\nint main() { int x = 0; std::thread t([&] { x = 1; }); t.join(); return x - 1; }\n' \
    >"$probe/probe.cpp"
  if ! g++ -fsanitize=thread "$probe/probe.cpp" -o "$probe/probe" -pthread >/dev/null 2>&1; then
    rm -rf "$probe"
    cannot_run ThreadSanitizer "g++ cannot build with -fsanitize=thread (libtsan missing?)"
    exit $status
  fi
  if ! "$probe/probe" >/dev/null 2>&1; then
    if setarch "$(uname -m)" -R "$probe/probe" >/dev/null 2>&1; then
      runner=(setarch "$(uname -m)" -R)
    else
      rm -rf "$probe"
      # Not installable: the kernel's setting, which only the machine's owner can change.
      echo "test.sh: ThreadSanitizer cannot run on this machine: its runtime fails on this kernel even under setarch -R (vm.mmap_rnd_bits=$(cat /proc/sys/vm/mmap_rnd_bits 2>/dev/null || echo ?))"
      exit 0
    fi
  fi
  rm -rf "$probe"
  export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
fi

# Formatting: every tracked C++ file as the repository's .clang-format writes
# it (the generated *.inc tables are data and stay as generated).
if [ "$build" = build ]; then
  git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run --Werror || {
    echo "test.sh: C++ formatting differs from .clang-format (fix with: git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format -i)"
    status=1
  }
  phase_done "format check"
  # The page script, the node tests and the benchmarks: current syntax and
  # the recommended checks.
  node_modules/.bin/eslint web/ tests/ bench/ || status=1
  phase_done "ESLint"
fi

cmake -S . -B "$build" -G Ninja "${cmake_args[@]}" >/dev/null
ninja -C "$build" "${targets[@]}"
phase_done "build"

# clang-tidy's fault and performance checks (.clang-tidy) over the project's
# C++ files; after the first clean pass only over those compiled since.
if [ "$build" = build ]; then
  tools/tidy.py "$build" || status=1
  phase_done "clang-tidy"
fi

export TOLVA_BIN="$PWD/$build/tolva"
export TOLVA_RENDER="$PWD/$build/tolva-render"
if ((${#targets[@]})); then
  for target in "${targets[@]}"; do
    case "$target" in tolva | tolva-render) continue ;; esac
    "${runner[@]}" "$build/tests/$target" --gtest_brief=1 || status=1
  done
else
  "${runner[@]}" ctest --test-dir "$build" --output-on-failure --no-tests=error -j2 || status=1
fi
phase_done "C++ tests"
[ "$build" = build-scalar ] && exit $status

# The engine stays linear on hostile input: every case of the slow-input
# benchmarks at 1x and 2x a CI-sized input (a super-linear one fails).
if [ "$build" = build ]; then
  for args in "pathological.py --mode core" "pathological.py --mode full" "pathological_math.py"; do
    # shellcheck disable=SC2086
    python3 bench/$args --size 100000 || status=1
  done
  phase_done "pathological inputs"
fi

node_suites=(tests/client tests/conformance tests/http)
[ "$build" = build-tsan ] && node_suites=(tests/http)
[ "$build" = build ] && node_suites+=(tests/browser tests/install)
for suite in "${node_suites[@]}"; do
  node_files=()
  while IFS= read -r -d '' file; do node_files+=("$file"); done < <(find "$suite" -name '*.test.mjs' -print0 | sort -z)
  ((${#node_files[@]})) && node_tests "${node_files[@]}"
  phase_done "$suite"
done

# The Windows program: cross-built with MinGW-w64 and checked under Wine.
if [ "$build" = build ]; then
  if ! tools/setup-windows.sh --build; then
    cannot_run "Windows build and Wine test" "the MinGW-w64 cross compiler cannot be installed"
  elif tools/build-windows.sh; then
    phase_done "Windows build"
    node_tests tests/windows/
    phase_done "tests/windows (Wine)"
  else
    status=1
  fi
fi
exit $status
