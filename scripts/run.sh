#!/usr/bin/env bash
# Builds and starts one program: the demo (`./scripts/run.sh`), the
# toolkit's showcase (`./scripts/run.sh showcase`), the minimal example
# (`./scripts/run.sh minimal`) or any other program made by
# walkdemo_add_program (`./scripts/run.sh NAME`). Only that program is
# built, and for a headless run the helpers its guided run needs, not the
# test programs. On a desktop (DISPLAY names a display that answers) the
# program opens there, in the project's own Wine prefix build/wineprefix
# (DIR/wineprefix with --build-dir) unless WINEPREFIX names another. With no
# display it runs on a private Xvfb display instead, of a size that holds
# the program's window (its SIZE): a guided run answers the settings
# dialog (a NO_DIALOG program's starts at its main window), saves pictures into build/run-screenshots (or WALKDEMO_SHOTS; each
# program but the demo in a folder of its name) and ends the program with
# Escape, printing where the pictures are. The demo's and the showcase's
# runs also turn and walk. A guided run that meets the program's error box
# prints its text and the exit code; each run writes run.log beside its
# pictures and moves those of the run before into previous/.
#
# `./scripts/run.sh NAME --script FILE` runs the program by a script of
# steps instead (tests/e2e/script_run.py, whose top tells the steps;
# docs/scripts.md), headless on a private Xvfb display even when a desktop
# answers, its pictures in build/run-screenshots/NAME/script.
#
# `--build-dir DIR` takes the program from another build folder, configured
# already: a project of one's own that took this tree in
# (docs/outside.md). DIR's walkdemo_programs.txt names
# its programs; the program, and for a headless run the probe and the
# keeper, are built there (cmake --build DIR), and the pictures go to
# DIR/run-screenshots/NAME.
# Exits with the program's exit code (a scripted run: 0 when every step
# held, 1 when one did not, 2 for a mistake in the script), or 1 when a
# guided run went wrong, the error box included.
set -euo pipefail
usage="run.sh [NAME] [--build-dir DIR] [--script FILE]"
program=walkdemo
script=""
build=""
if [ $# -gt 0 ] && [ "${1#--}" = "$1" ]; then
  program="$1"
  shift
fi
while [ $# -gt 0 ]; do
  case "$1" in
    --script)
      [ -n "${2:-}" ] || { echo "run: --script needs a file of steps" >&2; exit 2; }
      [ -f "$2" ] || { echo "run: no script file '$2'" >&2; exit 2; }
      script="$(cd "$(dirname "$2")" && pwd)/$(basename "$2")"
      shift 2 ;;
    --build-dir)
      [ -n "${2:-}" ] || { echo "run: --build-dir needs a build folder" >&2; exit 2; }
      [ -f "$2/walkdemo_programs.txt" ] ||
        { echo "run: '$2' is no configured build that makes programs (no walkdemo_programs.txt in it)" >&2; exit 2; }
      build="$(cd "$2" && pwd)"
      shift 2 ;;
    *)
      echo "run: unknown arguments '$*' ($usage)" >&2
      exit 2 ;;
  esac
done
cd "$(dirname "$0")/.."
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
if [ -n "$script" ]; then
  # The script is read first: its mistakes are told before anything is built.
  "$python" tests/e2e/script_run.py --check --script "$script" || exit $?
fi
scripts/deps.sh
if [ -z "$build" ]; then
  cmake --preset cross >/dev/null
  build="$PWD/build/cross"
  shots_default="$PWD/build/run-screenshots"
  prefix_default="$PWD/build/wineprefix"
  build_cmd=(cmake --build --preset cross -j "$(nproc)" --target)
else
  shots_default="$build/run-screenshots"
  prefix_default="$build/wineprefix"
  build_cmd=(cmake --build "$build" -j "$(nproc)" --target)
fi
# Every program made by walkdemo_add_program, "name path" a line; its client
# size, "name width height"; the harness's programs, "name path".
list="$build/walkdemo_programs.txt"
exe="$(awk -v name="$program" '$1 == name { $1 = ""; sub(/^ /, ""); print; exit }' "$list")"
if [ -z "$exe" ]; then
  echo "run: unknown program '$program' (one of: $(awk '{ print $1 }' "$list" | paste -sd ' ' -))" >&2
  exit 2
fi
size="$(awk -v name="$program" '$1 == name && NF == 3 { print $2, $3; exit }' \
  "$build/walkdemo_program_sizes.txt" 2>/dev/null || true)"
tool() { awk -v name="$1" '$1 == name { $1 = ""; sub(/^ /, ""); print; exit }' "$build/walkdemo_tools.txt"; }
case "$program" in
  showcase) helpers="e2e_probe walkdemo_keeper showcase_glyphs" ;;
  *) helpers="e2e_probe walkdemo_keeper" ;;
esac
desktop=0
if [ -z "$script" ] && [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  desktop=1
fi
if [ "$desktop" -eq 1 ]; then
  "${build_cmd[@]}" "$program"
else
  # shellcheck disable=SC2086
  "${build_cmd[@]}" "$program" $helpers
fi
# shellcheck source=scripts/wine-env.sh
. scripts/wine-env.sh

if [ "$desktop" -eq 1 ]; then
  if [ -z "${WINEPREFIX:-}" ]; then
    export WINEPREFIX="$prefix_default"
    if ! walkdemo_prefix_usable; then
      if [ -f "$WINEPREFIX/system.reg" ]; then
        echo "run: $WINEPREFIX was made before Wine's 32-bit side was installed; making it anew"
        rm -rf "$WINEPREFIX"
      fi
      echo "run: making the Wine prefix $WINEPREFIX (once, about 20 s)"
      mkdir -p "$WINEPREFIX"
      WINEDEBUG=-all walkdemo_prefix_setup "$WINEPREFIX.log"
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
# The display holds the Wine desktop that holds the program's window
# (tests/e2e/script_env.py sizes the desktop alike).
size_args=()
if [ -n "$size" ]; then
  read -r width height <<<"$size"
  size_args=(--size "$width" "$height")
fi
screen="$("$python" -c 'import sys; sys.path.insert(0, "tests/e2e"); import script_env
size = [int(v) for v in sys.argv[2:4]] or None
print("%dx%d" % script_env.desktop_for(size))' "${size_args[@]}")"
WALKDEMO_KEEPER="$(tool keeper)"
export WALKDEMO_KEEPER
trap walkdemo_env_stop EXIT
walkdemo_env_start "$screen"
shots="${WALKDEMO_SHOTS:-$shots_default}"
[ "$program" = walkdemo ] || shots="$shots/$program"
mkdir -p "$shots"
probe="$(tool probe)"
if [ -n "$script" ]; then
  code=0
  "$python" tests/e2e/script_run.py --exe "$exe" --probe "$probe" --keeper "$WALKDEMO_KEEPER" "${size_args[@]}" \
    --script "$script" --artefacts "$shots/script" --keep-previous || code=$?
  exit "$code"
fi
case "$program" in
  walkdemo) "$python" tests/e2e/tour.py --exe "$exe" --probe "$probe" --shots "$shots" ;;
  showcase)
    "$python" tests/e2e/showcase_e2e.py --exe "$exe" --probe "$probe" \
      --glyphs "$build/tests/e2e/showcase_glyphs.exe" --shots "$shots" tour ;;
  *) "$python" tests/e2e/program_e2e.py --exe "$exe" --probe "$probe" "${size_args[@]}" --shots "$shots" tour ;;
esac
