#!/usr/bin/env bash
# Builds everything and runs every test headless: the reference of the public
# headers (Doxygen, any warning fails), the math tests natively under ASan and
# UBSan, the release zip, the product once more with clang (warnings are
# errors), the release built again in a fresh folder (it must come out byte
# for byte as the one of build/cross32 and build/cross), and every Windows test program of both widths
# (build/cross and build/cross32) under Wine, side by side in lanes
# (scripts/lanes.py): each lane a private Xvfb display and a Wine prefix of its
# own, about half as many lanes as cores. Each test runs once; nothing is run
# again after a failure.
#
# The work overlaps: the Wine prefix the lanes copy boots while the x86-64
# build runs; its tests start as soon as it is built, while the x86 build, the
# clang build, the host tests and the release check follow beside them at a
# lower priority (a build only fills the time the tests spend waiting on Wine
# and the display; the tests' own waits are not slowed by it). The x86 tests
# join the lanes once their build has ended. Ends with a line per width and
# "N passed, N failed"; fails when any test or build failed.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"
started=$SECONDS

scripts/deps.sh

work="$(mktemp -d /tmp/walkdemo-test.XXXXXX)"
pids=()
finish() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT

(. scripts/wine-env.sh; walkdemo_prefix_template "$work/template" "$work/template-boot.log") &
template_pid=$!
pids+=("$template_pid")

scripts/docs.sh
cmake --preset cross >/dev/null
cmake --build --preset cross -j "$jobs"
echo "test: x86-64 built after $((SECONDS - started)) s; its tests start, the other builds follow beside them"

# step NAME COMMAND...: one step of the work beside the lanes, its output in
# NAME.log and its exit status in NAME.rc.
step() {
  local name="$1"
  shift
  local rc=0
  nice -n 10 "$@" >"$work/$name.log" 2>&1 || rc=$?
  echo "$rc" >"$work/$name.rc"
  return "$rc"
}
(
  step cross32 sh -c 'cmake --preset cross32 >/dev/null && cmake --build --preset cross32 -j "$1"' - "$jobs" || true
  # The lanes list the x86 tests once this file holds the build's status.
  cp "$work/cross32.rc" "$work/cross32.tmp" && mv "$work/cross32.tmp" "$work/cross32.built"
  step clang sh -c 'cmake --preset clang >/dev/null && cmake --build --preset clang -j "$1"' - "$jobs" || true
  step host sh -c 'cmake --preset host-sanitize >/dev/null && cmake --build --preset host-sanitize -j "$1" &&
                   cd build/host && ctest --output-on-failure -j "$1"' - "$jobs" || true
  # The release of build/cross32 and build/cross (package.sh compiles nothing
  # again there) is the first of the two the reproducibility check compares;
  # the second it builds in a fresh folder.
  step release sh -c 'scripts/package.sh >/dev/null && python3 tests/release/reproducible.py --built build' || true
) &
pids+=($!)
beside_pid=$!

template=""
wait "$template_pid" && template="$work/template" || echo "test: the template prefix did not boot; the lanes boot one"
windows_rc=0
python3 scripts/lanes.py ${template:+--template "$template"} --work "$work/lanes" \
  --wait "build/cross32=$work/cross32.built" build/cross build/cross32 || windows_rc=$?
wait "$beside_pid" || true
pids=()

# report NAME TITLE [LINES]: a failed step's whole log; of a passed one, its
# last LINES lines (none for a build).
report() {
  local rc
  rc="$(cat "$work/$1.rc" 2>/dev/null || echo 1)"
  if [ "$rc" -ne 0 ]; then
    echo "---- $2 FAILED:"
    cat "$work/$1.log" 2>/dev/null || echo "(no log)"
  elif [ "${3:-0}" -gt 0 ]; then
    echo "---- $2:"
    tail -n "$3" "$work/$1.log"
  fi
}
status() { [ "$(cat "$work/$1.rc" 2>/dev/null || echo 1)" -eq 0 ] && echo passed || echo FAILED; }
report cross32 "x86 build (build/cross32)"
report clang "clang build (build/clang, warnings are errors)"
report host "host tests (build/host, ASan and UBSan)" 3
report release "release reproducibility (tests/release/reproducible.py)" 3
echo "test: x86 build $(status cross32), clang build $(status clang), host tests $(status host)," \
     "release reproducibility $(status release)," \
     "Windows tests $([ "$windows_rc" -eq 0 ] && echo passed || echo FAILED); $((SECONDS - started)) s in all"
[ "$(status cross32)" = passed ] && [ "$(status clang)" = passed ] && [ "$(status host)" = passed ] &&
  [ "$(status release)" = passed ] && [ "$windows_rc" -eq 0 ]
