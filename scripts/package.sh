#!/usr/bin/env bash
# Makes the release for Windows users:
#   <root>/release/walkdemo-<version>-win64.zip   (cross preset)
#   <root>/release/SHA256SUMS                      (sha256sum -c checks it)
# The zip holds one folder with walkdemo.exe, showcase.exe and README.txt.
# <root> is build unless given; the build is <root>/cross, and only the two
# programs are built. The same commit gives the same bytes in any folder at
# any time. Prints the paths it made.
set -euo pipefail
cd "$(dirname "$0")/.."
root="${1:-build}"
release="$root/release"

scripts/deps.sh
rm -rf "$release"
mkdir -p "$release"
for preset in cross; do
  cmake --preset "$preset" -B "$root/$preset" >/dev/null
  rm -f "$root/$preset"/package/walkdemo-*.zip
  cmake --build "$root/$preset" -j "$(nproc)" --target release_zip
  cp "$root/$preset"/package/walkdemo-*.zip "$release/"
done
(cd "$release" && sha256sum walkdemo-*.zip >SHA256SUMS)
ls "$release"/walkdemo-*.zip "$release"/SHA256SUMS
