#!/usr/bin/env bash
# Builds everything and starts the demo.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset cross >/dev/null
cmake --build --preset cross -j "$(nproc)"
if [ ! -f build/cross/walkdemo.exe ]; then
  echo "run: everything that exists is built; walkdemo.exe needs the shell and the scene, which are not there yet."
  exit 0
fi
exec wine build/cross/walkdemo.exe
