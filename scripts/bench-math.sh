#!/usr/bin/env bash
# Builds the math benchmark natively (optimised) and runs it: walkdemo's
# vector and quaternion operations beside GLM's, ns per operation for both
# and the ratio, the median of five repetitions run in random interleaved
# order so that the machine's changing load falls on both sides alike. Extra
# arguments go to the benchmark program (e.g. --benchmark_filter=Quat).
set -euo pipefail
cd "$(dirname "$0")/.."
build="${WALKDEMO_BENCH_DIR:-build/host-bench}"

scripts/deps.sh
cmake --preset host-bench -B "$build" >/dev/null
cmake --build "$build" -j 8 --target math_bench
exec "$build/bench/math/math_bench" --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true \
  --benchmark_min_time=0.1 "$@"
