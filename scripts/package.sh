#!/usr/bin/env bash
# Makes the release for Windows users, both widths side by side:
#   <root>/release/walkdemo-<version>-win32.zip   (cross32 preset)
#   <root>/release/walkdemo-<version>-win64.zip   (cross preset)
#   <root>/release/SHA256SUMS                      (sha256sum -c checks it)
# Each zip holds one folder with walkdemo.exe, showcase.exe and README.txt.
# <root> is build unless given; the builds are <root>/cross32 and
# <root>/cross, and only the two programs of each are built. The same commit
# gives the same bytes in any folder at any time. Prints the paths it made.
set -euo pipefail
cd "$(dirname "$0")/.."
root="${1:-build}"
release="$root/release"

scripts/deps.sh
rm -rf "$release"
mkdir -p "$release"
for preset in cross32 cross; do
  # A folder already configured is only built: configuring it again rewrites
  # its test listings (CTest's include files of the GoogleTest programs), and
  # the test command packages while its lanes are still reading those of the
  # same folders. The build itself configures again when a CMake input changed.
  if [ ! -f "$root/$preset/CMakeCache.txt" ]; then
    cmake --preset "$preset" -B "$root/$preset" >/dev/null
  fi
  rm -f "$root/$preset"/package/walkdemo-*.zip
  cmake --build "$root/$preset" -j "$(nproc)" --target release_zip
  cp "$root/$preset"/package/walkdemo-*.zip "$release/"
done
(cd "$release" && sha256sum walkdemo-*-win32.zip walkdemo-*-win64.zip >SHA256SUMS)
ls "$release"/walkdemo-*-win32.zip "$release"/walkdemo-*-win64.zip "$release"/SHA256SUMS
