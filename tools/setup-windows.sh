#!/usr/bin/env bash
# Installs the Debian packages for the Windows build and its tests under Wine,
# when they are missing:
#   tools/setup-windows.sh          the MinGW-w64 cross compiler, Wine, and the
#                                   virtual display and input tool that the
#                                   desktop test drives the windows with
#   tools/setup-windows.sh --build  the cross compiler and the build-time
#                                   icon renderer (rsvg-convert) only
# Exits non-zero when a package cannot be installed.
set -euo pipefail

# rsvg-convert draws the program's icon from its SVG at build time.
packages=(g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64 librsvg2-bin)
[ "${1:-}" = "--build" ] || packages+=(wine64 xvfb xdotool)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
((${#missing[@]})) || exit 0

echo "setup-windows: installing ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
# Other builds may hold the package lock for a while: wait for it.
apt_options=(-o DPkg::Lock::Timeout=600 -q)
"${sudo_cmd[@]}" apt-get "${apt_options[@]}" update -qq
"${sudo_cmd[@]}" apt-get "${apt_options[@]}" install -y -qq --no-install-recommends "${missing[@]}"
