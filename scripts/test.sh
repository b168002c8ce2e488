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

host_rc=0
(cd build/host && ctest --output-on-failure -j "$jobs") || host_rc=$?
cross32_rc=0
ctest --preset cross32 -j "$jobs" || cross32_rc=$?
[ "$cross32_rc" -eq 0 ] || echo "test: tests of the 32-bit build failed (build/cross32, above); the command will fail"
cross_rc=0
ctest --preset cross -j "$jobs" || cross_rc=$?
[ "$release_rc" -eq 0 ] && [ "$host_rc" -eq 0 ] && [ "$cross32_rc" -eq 0 ] && [ "$cross_rc" -eq 0 ]
