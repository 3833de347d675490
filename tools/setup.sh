#!/usr/bin/env bash
# Installs the Debian packages that are missing (as root, or through sudo) and
# the pinned npm packages:
#   tools/setup.sh         everything ./test.sh needs: building, the test and
#                          check tools, the browser and fonts for its tests
#   tools/setup.sh --run   only what building and running the viewer needs
#                          (./run.sh): no test tools, no browser
set -euo pipefail
cd "$(dirname "$0")/.."

mode=test
[ "${1:-}" = "--run" ] && mode=run

# Building and running: the compiler and build tools, the header-only
# libraries, the Unicode tables the text code is generated from.
packages=(
  g++ cmake ninja-build python3
  libboost1.74-dev nlohmann-json3-dev unicode-data
)
if [ "$mode" = test ]; then
  packages+=(
    # the C++ tests, the checks of test.sh, the fuzzers (clang's libFuzzer)
    googletest libgtest-dev git clang clang-format clang-tidy libclang-rt-14-dev
    # the browser tests and the fonts their pages are drawn with
    chromium fonts-nanum fonts-noto-color-emoji
    # the printing test reads the text of a printed PDF
    poppler-utils
    # the install and package tests: cpack's dependency list, the desktop entry,
    # the man page, Debian's checks of the package
    dpkg-dev desktop-file-utils man-db lintian
    # bench/run's comparisons and load generator
    libcmark-gfm-dev libcmark-gfm-extensions-dev cmark-gfm libmd4c-dev libmd4c-html0-dev wrk
  )
fi
missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
# Node.js may come from elsewhere; only ask Debian for it when it is absent.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  export DEBIAN_FRONTEND=noninteractive
  # Other builds may hold the package lock for a while: wait for it.
  apt_options=(-o DPkg::Lock::Timeout=600 -q)
  "${sudo_cmd[@]}" apt-get "${apt_options[@]}" update -qq
  "${sudo_cmd[@]}" apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"
fi

# npm ci when node_modules is missing, older than the lock file, or holds
# fewer packages than wanted: running needs only the web libraries that are
# built in (the "dependencies"), the tests also the "devDependencies".
installed_set=$(cat node_modules/.tolva-npm-set 2>/dev/null || true)
if [ ! -d node_modules ] || [ package-lock.json -nt node_modules/.package-lock.json ] ||
  { [ "$mode" = test ] && [ "$installed_set" != test ]; }; then
  npm_options=(--no-audit --no-fund)
  [ "$mode" = run ] && npm_options+=(--omit=dev)
  npm ci "${npm_options[@]}"
  echo "$mode" >node_modules/.tolva-npm-set
fi
