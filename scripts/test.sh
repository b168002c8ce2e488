#!/usr/bin/env bash
# Builds everything and runs every test headless: the reference of the public
# headers (Doxygen, any warning fails), the math tests natively under ASan and
# UBSan, the release zip, the product once more with clang (warnings are
# errors), the release once more in a fresh folder (it must come out byte for
# byte as the one of build/cross32 and build/cross), and every Windows test
# program of both widths
# (build/cross32 and build/cross) under Wine, side by side in lanes
# (scripts/lanes.py): each lane a private Xvfb display and a Wine prefix of its
# own, about half as many lanes as cores. Each test runs once; nothing is run
# again after a failure. The Wine prefix the lanes copy boots while the builds
# run; the host tests and the release check run beside the lanes. Ends with a
# line per width and "N passed, N failed"; fails when any test failed.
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
# The four builds in two streams side by side (cross then clang, host-sanitize
# then cross32): one build alone leaves cores idle while its GoogleTest and
# its test programs link. Each build writes a log of its own, shown when it
# fails. A build folder configured by another generator (Makefiles, before
# the presets named Ninja) is configured afresh.
build_stream() {
  local preset
  for preset in "$@"; do
    if ! { { cmake --preset "$preset" || cmake --preset "$preset" --fresh; } &&
           cmake --build --preset "$preset" -j "$jobs"; } >"$work/build-$preset.log" 2>&1; then
      cat "$work/build-$preset.log"
      echo "test: the $preset build failed"
      return 1
    fi
    echo "test: $preset built after $((SECONDS - started)) s"
  done
}
build_stream cross clang &
stream_a=$!
build_stream host-sanitize cross32 &
stream_b=$!
pids+=("$stream_a" "$stream_b")
streams_rc=0
wait "$stream_a" || streams_rc=1
wait "$stream_b" || streams_rc=1
[ "$streams_rc" -eq 0 ]
# build/release from build/cross32 and build/cross (nothing is compiled again):
# the first of the two releases the reproducibility check compares.
scripts/package.sh >/dev/null
echo "test: built after $((SECONDS - started)) s"

(python3 tests/release/reproducible.py --built build >"$work/release.log" 2>&1; echo $? >"$work/release.rc") &
pids+=($!)
( (cd build/host && ctest --output-on-failure -j "$jobs") >"$work/host.log" 2>&1; echo $? >"$work/host.rc") &
pids+=($!)

template=""
wait "$template_pid" && template="$work/template" || echo "test: the template prefix did not boot; the lanes boot one"
windows_rc=0
python3 scripts/lanes.py ${template:+--template "$template"} --work "$work/lanes" build/cross32 build/cross ||
  windows_rc=$?
wait
pids=()

release_rc="$(cat "$work/release.rc" 2>/dev/null || echo 1)"
host_rc="$(cat "$work/host.rc" 2>/dev/null || echo 1)"
echo "---- host tests (build/host, ASan and UBSan):"
if [ "$host_rc" -eq 0 ]; then tail -n 3 "$work/host.log"; else cat "$work/host.log"; fi
echo "---- release reproducibility (tests/release/reproducible.py):"
if [ "$release_rc" -eq 0 ]; then tail -n 3 "$work/release.log"; else cat "$work/release.log"; fi
echo "test: host tests $([ "$host_rc" -eq 0 ] && echo passed || echo FAILED)," \
     "release reproducibility $([ "$release_rc" -eq 0 ] && echo passed || echo FAILED)," \
     "Windows tests $([ "$windows_rc" -eq 0 ] && echo passed || echo FAILED); $((SECONDS - started)) s in all"
[ "$release_rc" -eq 0 ] && [ "$host_rc" -eq 0 ] && [ "$windows_rc" -eq 0 ]
