#!/usr/bin/env bash
# Regenerates the README's screenshot, docs/screenshot.png: builds, starts the
# real walkdemo.exe under Wine on a private Xvfb display, answers the dialog,
# turns, walks and tints a little with real X input, and saves the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset cross >/dev/null
cmake --build --preset cross -j "$(nproc)"
. scripts/wine-env.sh
trap walkdemo_env_stop EXIT
walkdemo_env_start 1024x768
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
mkdir -p docs
"$python" tests/e2e/tour.py --exe "$PWD/build/cross/walkdemo.exe" \
  --probe "$PWD/build/cross/tests/e2e/e2e_probe.exe" --readme docs/screenshot.png
