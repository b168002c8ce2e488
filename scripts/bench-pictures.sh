#!/usr/bin/env bash
# Builds bench/picture_bench for both widths (build/cross, build/cross32) and
# runs it under Wine on a private Xvfb display: LoadPictureTexture beside the
# file read, stbi_load_from_memory and glTexImage2D, on a 2048 x 2048 PNG, a
# 2048 x 2048 JPEG and a 4096 x 4096 PNG, the ratio the median of rounds that
# alternate the two. Prints each width's table; the JSON lines go to
# build/bench/pictures.jsonl (or BENCH_PICTURE_OUT; scripts/bench.sh runs it
# so). The goal is 1.03 or less.
#   BENCH_PICTURE_ROUNDS (15) BENCH_PICTURE_OUT
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${BENCH_PICTURE_ROUNDS:-15}"
for preset in cross cross32; do
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j 8 --target picture_bench
done
. scripts/wine-env.sh
walkdemo_env_start
trap walkdemo_env_stop EXIT
out="${BENCH_PICTURE_OUT:-build/bench/pictures.jsonl}"
mkdir -p "$(dirname "$out")"
: >"$out"
for build in build/cross build/cross32; do
  echo "== $build"
  scripts/wine-run.sh "$build/bench/picture_bench.exe" "$rounds" | tr -d '\r' | tee -a "$out.raw" |
    grep -v '^{' || true
  grep '^{' "$out.raw" >>"$out" || true
  rm -f "$out.raw"
done
