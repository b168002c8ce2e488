#!/usr/bin/env bash
# Installs what the build, the tests and the demo need, from Debian's packages
# only, and only what is missing; uses sudo when not run as root.
set -euo pipefail

packages=(
  cmake make g++ python3
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 g++-mingw-w64-i686 binutils-mingw-w64-i686 clang lld llvm
  wine wine64 fonts-wine fonts-liberation
  xvfb xdotool xclip x11-utils x11-xserver-utils x11-apps imagemagick
  googletest libbenchmark-dev libglm-dev
  doxygen
  khronos-api python3-glad libstb-dev
)

# Wine's 32-bit side runs the 32-bit build's tests; on an amd64 system it
# comes from the i386 architecture, which dpkg must be told of first.
foreign_i386=0
if [ "$(dpkg --print-architecture)" = amd64 ]; then
  packages+=(wine32:i386)
  dpkg --print-foreign-architectures | grep -qx i386 || foreign_i386=1
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo=""
if [ "$(id -u)" -ne 0 ]; then
  command -v sudo >/dev/null || { echo "deps: need root or sudo to install: ${missing[*]}" >&2; exit 1; }
  sudo=sudo
fi
echo "deps: installing ${missing[*]}"
if [ "$foreign_i386" -eq 1 ]; then
  $sudo dpkg --add-architecture i386 || { echo "deps: dpkg --add-architecture i386 failed" >&2; exit 1; }
fi
$sudo apt-get update -qq || { echo "deps: apt-get update failed" >&2; exit 1; }
if ! DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" >/dev/null; then
  echo "deps: could not install one of: ${missing[*]} (is Debian's package archive reachable?)" >&2
  exit 1
fi
