#!/usr/bin/env bash
# Builds the two programs and makes the release package for Windows users:
# build/cross/package/walkdemo-<version>-win64.zip with walkdemo.exe,
# showcase.exe and README.txt in one folder. Prints the zip's path.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset cross >/dev/null
cmake --build --preset cross -j "$(nproc)" --target walkdemo showcase
cpack --preset cross >/dev/null
ls build/cross/package/walkdemo-*-win64.zip
