#!/usr/bin/env bash
# Regenerates the README's screenshots: docs/screenshot.png of the demo and
# docs/showcase.png of the toolkit's showcase. Builds the two programs and the
# guided runs' helpers, starts each real program under Wine on a private Xvfb
# display, answers the dialog, turns and walks a little with real X input, and
# saves the window.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset cross >/dev/null
cmake --build --preset cross -j "$(nproc)" --target walkdemo showcase e2e_probe showcase_glyphs
. scripts/wine-env.sh
trap walkdemo_env_stop EXIT
walkdemo_env_start 1024x768
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
mkdir -p docs
probe="$PWD/build/cross/tests/e2e/e2e_probe.exe"
"$python" tests/e2e/tour.py --exe "$PWD/build/cross/walkdemo.exe" --probe "$probe" --readme docs/screenshot.png
"$python" tests/e2e/showcase_e2e.py --exe "$PWD/build/cross/showcase.exe" --probe "$probe" \
  --glyphs "$PWD/build/cross/tests/e2e/showcase_glyphs.exe" --readme docs/showcase.png tour
