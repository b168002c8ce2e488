#!/usr/bin/env bash
# Builds the math benchmark natively (optimised) and runs it: walkdemo's
# vector and quaternion operations beside GLM's, ns per operation for both
# and the ratio. Extra arguments go to the benchmark program
# (e.g. --benchmark_filter=Quat --benchmark_repetitions=3).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${WALKDEMO_BENCH_DIR:-build/host-bench}"

scripts/deps.sh
cmake --preset host-bench -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target math_bench
exec "$build/bench/math/math_bench" "$@"
