#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + ASan + UBSan) in build-fuzz/
# and runs each for a fixed time over a copy of its committed seed corpus.
#   tests/fuzz/run.sh [SECONDS_PER_TARGET] [TARGET...]   (default 20 s, all targets)
# Crashing inputs land in build-fuzz/findings/<target>/; the exit status is
# non-zero when any target found one. Without clang's fuzzer runtime the run
# is reported as skipped and succeeds, except under CI (CI=true), where it fails.
set -euo pipefail
cd "$(dirname "$0")/../.."

seconds=${1:-20}
shift || true
targets=("$@")
((${#targets[@]})) || targets=(markdown decode_text request_path http_request highlight recent_files)

skip() {
  if [ "${CI:-}" = true ]; then
    echo "fuzz: FAILED (CI=true): cannot run: $1"
    exit 1
  fi
  echo "fuzz: skipped: $1"
  exit 0
}
command -v clang++ >/dev/null 2>&1 || skip "clang++ is not installed"
probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
printf '#include <cstddef>\n#include <cstdint>\nextern "C" int LLVMFuzzerTestOneInput(const uint8_t*, size_t) { return 0; }\n' \
  >"$probe/probe.cpp"
clang++ -fsanitize=fuzzer,address,undefined "$probe/probe.cpp" -o "$probe/probe" >/dev/null 2>&1 ||
  skip "clang cannot link -fsanitize=fuzzer (install libclang-rt-14-dev)"

build=build-fuzz
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_FLAGS=-gline-tables-only \
  -DCMAKE_CXX_COMPILER=clang++ -DTOLVA_FUZZ=ON -DTOLVA_TESTS=OFF >/dev/null
ninja -C "$build" -j2 "${targets[@]/#/fuzz_}"

# The targets make their fixture files under TMPDIR; keep them inside the build.
export TMPDIR="$PWD/$build/tmp"
rm -rf "$TMPDIR"
mkdir -p "$TMPDIR"
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

max_len() {
  case "$1" in
    markdown) echo 16384 ;;
    http_request) echo 8192 ;;
    *) echo 4096 ;;
  esac
}

status=0
summary=()
for target in "${targets[@]}"; do
  work="$build/corpus/$target"
  findings="$build/findings/$target"
  mkdir -p "$work" "$findings"
  cp -n tests/fuzz/corpus/"$target"/* "$work"/ 2>/dev/null || true
  log="$build/fuzz_$target.log"
  started=$(date +%s)
  echo "fuzz: $target for ${seconds}s"
  if "$build/tests/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len="$(max_len "$target")" -artifact_prefix="$findings/" -print_final_stats=1 \
    "$work" >"$log" 2>&1; then
    result=clean
  else
    result="FAILED (see $log and $findings/)"
    status=1
    grep -m1 -E "ERROR|runtime error|deadly signal|timeout" "$log" || true
  fi
  runs=$(grep -m1 -oE 'stat::number_of_executed_units: *[0-9]+' "$log" | grep -oE '[0-9]+$' || echo "?")
  summary+=("$(printf '%-14s %4ss %10s runs  %s' "$target" "$(($(date +%s) - started))" "$runs" "$result")")
done
rm -rf "$TMPDIR"
printf 'fuzz: %s\n' "${summary[@]}"
exit $status
