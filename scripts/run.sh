#!/usr/bin/env bash
# Builds and starts one program: the demo (`./scripts/run.sh`), the
# toolkit's showcase (`./scripts/run.sh showcase`), the minimal example
# (`./scripts/run.sh minimal`) or any other program made by
# walkdemo_add_program (`./scripts/run.sh NAME`). Only that program is
# built, and for a headless run the helpers its guided run needs, not the
# test programs. On a desktop (DISPLAY names a display that answers) the
# program opens there, in the project's own Wine prefix build/wineprefix
# unless WINEPREFIX names another. With no display it runs on a private Xvfb
# display instead: a guided run answers the settings dialog, saves pictures
# into build/run-screenshots (or WALKDEMO_SHOTS; each program but the demo
# in a folder of its name) and ends the program with Escape, printing where
# the pictures are. The demo's and the showcase's runs also turn and walk.
# A guided run that meets the program's error box prints its text and the
# exit code; each run writes run.log beside its pictures and moves those of
# the run before into previous/.
#
# `./scripts/run.sh NAME --script FILE` runs the program by a script of
# steps instead (tests/e2e/script_run.py, whose top tells the steps; README
# "Scripted runs"), headless on a private Xvfb display even when a desktop
# answers, its pictures in build/run-screenshots/NAME/script.
# Exits with the program's exit code (a scripted run: 0 when every step
# held, 1 when one did not, 2 for a mistake in the script), or 1 when a
# guided run went wrong, the error box included.
set -euo pipefail
cd "$(dirname "$0")/.."
program="${1:-walkdemo}"
script=""
if [ "${2:-}" = "--script" ]; then
  [ -n "${3:-}" ] || { echo "run: --script needs a file of steps" >&2; exit 2; }
  script="$(cd "$(dirname "$3")" && pwd)/$(basename "$3")"
  [ -f "$script" ] || { echo "run: no script file '$3'" >&2; exit 2; }
elif [ -n "${2:-}" ]; then
  echo "run: unknown arguments '${*:2}' (run.sh [NAME [--script FILE]])" >&2
  exit 2
fi
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
if [ -n "$script" ]; then
  # The script is read first: its mistakes are told before anything is built.
  "$python" tests/e2e/script_run.py --check --script "$script" || exit $?
fi
scripts/deps.sh
cmake --preset cross >/dev/null
# Every program made by walkdemo_add_program, "name path" a line.
list=build/cross/walkdemo_programs.txt
exe="$(awk -v name="$program" '$1 == name { $1 = ""; sub(/^ /, ""); print; exit }' "$list")"
if [ -z "$exe" ]; then
  echo "run: unknown program '$program' (one of: $(awk '{ print $1 }' "$list" | paste -sd ' ' -))" >&2
  exit 2
fi
case "$program" in
  showcase) helpers="e2e_probe showcase_glyphs" ;;
  *) helpers="e2e_probe" ;;
esac
desktop=0
if [ -z "$script" ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  desktop=1
fi
if [ "$desktop" -eq 1 ]; then
  cmake --build --preset cross -j "$(nproc)" --target "$program"
else
  # shellcheck disable=SC2086
  cmake --build --preset cross -j "$(nproc)" --target "$program" $helpers
fi
. scripts/wine-env.sh

if [ "$desktop" -eq 1 ]; then
  if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="$PWD/build/wineprefix"
    if ! walkdemo_prefix_usable; then
      if [ -f "$WINEPREFIX/system.reg" ]; then
        echo "run: $WINEPREFIX was made before Wine's 32-bit side was installed; making it anew"
        rm -rf "$WINEPREFIX"
      fi
      echo "run: making the Wine prefix $WINEPREFIX (once, about 20 s)"
      mkdir -p "$WINEPREFIX"
      WINEDEBUG=-all walkdemo_prefix_setup "$PWD/build/wineprefix.log"
    fi
  fi
  export WINEDEBUG="${WINEDEBUG:--all}"
  cd "$(dirname "$exe")"
  exec "$OLDPWD/scripts/wine-run.sh" "$exe"
fi

if [ -n "$script" ]; then
  echo "run: running $program by $script on a private Xvfb display"
else
  echo "run: no display answers at DISPLAY='${DISPLAY:-}'; running $program on a private Xvfb display"
fi
trap walkdemo_env_stop EXIT
walkdemo_env_start 1024x768
shots="${WALKDEMO_SHOTS:-$PWD/build/run-screenshots}"
[ "$program" = walkdemo ] || shots="$shots/$program"
mkdir -p "$shots"
probe="$PWD/build/cross/tests/e2e/e2e_probe.exe"
if [ -n "$script" ]; then
  code=0
  "$python" tests/e2e/script_run.py --exe "$exe" --probe "$probe" --script "$script" \
    --artefacts "$shots/script" --keep-previous || code=$?
  exit "$code"
fi
case "$program" in
  walkdemo) "$python" tests/e2e/tour.py --exe "$exe" --probe "$probe" --shots "$shots" ;;
  showcase)
    "$python" tests/e2e/showcase_e2e.py --exe "$exe" --probe "$probe" \
      --glyphs "$PWD/build/cross/tests/e2e/showcase_glyphs.exe" --shots "$shots" tour ;;
  *) "$python" tests/e2e/program_e2e.py --exe "$exe" --probe "$probe" --shots "$shots" tour ;;
esac
