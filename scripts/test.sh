#!/usr/bin/env bash
# Builds everything and runs every test headless: the reference of the public
# headers (Doxygen, any warning fails), the math tests natively under ASan and
# UBSan, the release zip, the product once more with clang (warnings are
# errors), the release built twice more in fresh folders (it must come out
# byte for byte the same), then every Windows test program under Wine on a
# private Xvfb display and a fresh Wine prefix: the 32-bit build (cross32)
# under Wine's 32-bit side first, with the end-to-end runs of its test preset,
# then the x86-64 build with all of them. Ends with CTest's summary of the
# x86-64 run.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="$(nproc)"

scripts/deps.sh

scripts/docs.sh
cmake --preset host-sanitize >/dev/null
cmake --build --preset host-sanitize -j "$jobs"
cmake --preset cross >/dev/null
cmake --build --preset cross -j "$jobs"
cmake --preset cross32 >/dev/null
cmake --build --preset cross32 -j "$jobs"
cmake --preset clang >/dev/null
cmake --build --preset clang -j "$jobs"

release_rc=0
python3 tests/release/reproducible.py || release_rc=$?

. scripts/wine-env.sh
trap walkdemo_env_stop EXIT
walkdemo_env_start 1024x768

# windows_tests PRESET BUILD_DIR: the preset's CTest run. Under load, a Wine
# test program that has printed its passing verdict now and then fails to end:
# it is killed (CTest: "Subprocess killed") or its process outlives the test's
# timeout. Only such unit-test programs, at most three of them, are run once
# more, each named here; an end-to-end case, or a fourth failure, is never run
# again.
windows_tests() {
  local preset="$1" dir="$2" failed
  ctest --preset "$preset" -j "$jobs" && return 0
  failed="$dir/Testing/Temporary/LastTestsFailed.log"
  [ -f "$failed" ] || return 1
  if grep -qE '^[0-9]+:(e2e_|outside_|program_mistake_)' "$failed" || [ "$(wc -l <"$failed")" -gt 3 ]; then
    return 1
  fi
  echo "test: running once more, after they failed above: $(cut -d: -f2 "$failed" | tr '\n' ' ')"
  ctest --preset "$preset" --rerun-failed
}

host_rc=0
(cd build/host && ctest --output-on-failure -j "$jobs") || host_rc=$?
cross32_rc=0
windows_tests cross32 build/cross32 || cross32_rc=$?
[ "$cross32_rc" -eq 0 ] || echo "test: tests of the 32-bit build failed (build/cross32, above); the command will fail"
cross_rc=0
windows_tests cross build/cross || cross_rc=$?
[ "$release_rc" -eq 0 ] && [ "$host_rc" -eq 0 ] && [ "$cross32_rc" -eq 0 ] && [ "$cross_rc" -eq 0 ]
