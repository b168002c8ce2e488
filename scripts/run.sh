#!/usr/bin/env bash
# Builds everything and starts the demo. On a desktop (DISPLAY names a display
# that answers) the demo opens there, in the project's own Wine prefix
# build/wineprefix unless WINEPREFIX names another. With no display it runs on
# a private Xvfb display instead: a guided run answers the settings dialog,
# turns, walks, tints, saves pictures into build/run-screenshots (or
# WALKDEMO_SHOTS) and ends the demo with Escape, printing where the pictures are.
# Exits with the demo's exit code.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
cmake --preset cross >/dev/null
cmake --build --preset cross -j "$(nproc)"
exe="$PWD/build/cross/walkdemo.exe"
if [ ! -f "$exe" ]; then
  echo "run: everything that exists is built; walkdemo.exe needs the shell and the scene, which are not there yet."
  exit 0
fi
. scripts/wine-env.sh

if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="$PWD/build/wineprefix"
    if [ ! -f "$WINEPREFIX/system.reg" ]; then
      echo "run: making the Wine prefix $WINEPREFIX (once, about 20 s)"
      mkdir -p "$WINEPREFIX"
      WINEDEBUG=-all walkdemo_prefix_setup "$PWD/build/wineprefix.log"
    fi
  fi
  export WINEDEBUG="${WINEDEBUG:--all}"
  cd "$(dirname "$exe")"
  exec wine "$exe"
fi

echo "run: no display answers at DISPLAY='${DISPLAY:-}'; running the demo on a private Xvfb display"
trap walkdemo_env_stop EXIT
walkdemo_env_start 1024x768
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
shots="${WALKDEMO_SHOTS:-$PWD/build/run-screenshots}"
mkdir -p "$shots"
"$python" tests/e2e/tour.py --exe "$exe" --probe "$PWD/build/cross/tests/e2e/e2e_probe.exe" --shots "$shots"
