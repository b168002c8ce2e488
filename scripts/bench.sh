#!/usr/bin/env bash
# Builds the program and the benchmark programs, then measures under Wine on
# a private Xvfb display, each figure beside its bare reference, alternating
# the two: frame throughput (vsync off), start-up with its parts, CPU while
# minimized and while active with vsync on, the frame path beside the bare
# frame in one process and each of its steps alone, heap allocations of the frame path, stripped size and imports; then
# the math benchmark beside GLM.
# Prints one table and writes build/bench/results.json. A figure that misses
# its goal is marked, never failed; the command fails only when a program
# could not be built or gave no result.
#   BENCH_RUNS (7) BENCH_FRAMES (1000) BENCH_WARMUP (100) BENCH_IDLE_RUNS (3)
#   BENCH_IDLE_MS (5000) BENCH_VSYNC_MS (3000) BENCH_MATH (1: run it)
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${BENCH_RUNS:-7}"
frames="${BENCH_FRAMES:-1000}"
warmup="${BENCH_WARMUP:-100}"
idle_runs="${BENCH_IDLE_RUNS:-3}"
idle_ms="${BENCH_IDLE_MS:-5000}"
vsync_ms="${BENCH_VSYNC_MS:-3000}"
build=build/bench
raw="$build/raw"
failures=0

scripts/deps.sh
cmake --preset cross -B "$build" >/dev/null
cmake --build "$build" -j "$(nproc)" --target ref_frame ref_startup
have_program=0
if cmake --build "$build" -j "$(nproc)" --target walkdemo walkdemo_bench 2>"$build/program-build.log"; then
  have_program=1
else
  echo "bench: walkdemo.exe or walkdemo_bench.exe does not build yet (see $build/program-build.log);" \
       "measuring the references only" >&2
  failures=$((failures + 1))
fi

rm -rf "$raw"
mkdir -p "$raw"
ref_frame="$build/bench/ref_frame.exe"
ref_startup="$build/bench/ref_startup.exe"
program="$build/bench/walkdemo_bench.exe"

# run_one <result file> <command...>: appends the command's JSON line, with
# the launch moment added, to the result file.
run_one() {
  local file="$1" launch line
  shift
  launch="$(date +%s%3N)"
  line="$(timeout 300 "$@" 2>>"$raw/stderr.log" | tr -d '\r' | grep '^{' | tail -n 1)" || true
  if [ -z "$line" ]; then
    echo "bench: no result from: $*" >&2
    failures=$((failures + 1))
    return 0
  fi
  echo "${line%\}},\"launchUnixMs\":$launch}" >>"$file"
}

run_program() {
  local name="$1"
  shift
  if [ "$have_program" -eq 1 ]; then
    run_one "$raw/${name}_program.jsonl" wine "$program" "$@"
  fi
}

# alternate <name> <rounds> <reference args> -- <program args>: the pair in
# turn, the order swapped every round so that drift falls on both.
alternate() {
  local name="$1" rounds="$2" i
  shift 2
  local ref_args=()
  while [ "$1" != "--" ]; do
    ref_args+=("$1")
    shift
  done
  shift
  for i in $(seq 1 "$rounds"); do
    echo "bench: $name, round $i of $rounds" >&2
    if [ $((i % 2)) -eq 1 ]; then
      run_one "$raw/${name}_reference.jsonl" wine "${ref_args[@]}"
      run_program "$name" "$@"
    else
      run_program "$name" "$@"
      run_one "$raw/${name}_reference.jsonl" wine "${ref_args[@]}"
    fi
  done
}

size_entry() {
  local exe="$1" stripped dlls
  stripped="$raw/$(basename "$exe").stripped"
  x86_64-w64-mingw32-strip -o "$stripped" "$exe"
  dlls="$(x86_64-w64-mingw32-objdump -p "$exe" | sed -n 's/^[[:space:]]*DLL Name: //p' |
          sed 's/.*/"&"/' | paste -sd, -)"
  printf '{"file":"%s","bytes":%s,"strippedBytes":%s,"importedDlls":[%s]}' \
    "$exe" "$(stat -c %s "$exe")" "$(stat -c %s "$stripped")" "$dlls"
}
{
  printf '{"reference":%s' "$(size_entry "$ref_frame")"
  if [ "$have_program" -eq 1 ]; then
    printf ',"program":%s' "$(size_entry "$build/walkdemo.exe")"
  fi
  printf '}\n'
} >"$raw/size.json"

printf '{"runs":%s,"frames":%s,"warmUpFrames":%s,"idleRuns":%s,"idleMs":%s,"vsyncMs":%s,"cpus":%s,"cpu":"%s","wine":"%s"}\n' \
  "$runs" "$frames" "$warmup" "$idle_runs" "$idle_ms" "$vsync_ms" "$(nproc)" \
  "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)" "$(wine --version 2>/dev/null)" \
  >"$raw/settings.json"

. scripts/wine-env.sh
trap walkdemo_env_stop EXIT
walkdemo_env_start 1024x768

alternate frames "$runs" "$ref_frame" frames "$warmup" "$frames" -- frames "$warmup" "$frames"
alternate startup "$runs" "$ref_startup" -- startup
alternate idle "$idle_runs" "$ref_frame" idle 30 500 "$idle_ms" -- idle 30 500 "$idle_ms"
alternate vsync "$idle_runs" "$ref_frame" vsync "$warmup" "$vsync_ms" -- vsync "$warmup" "$vsync_ms"
if [ "$have_program" -eq 1 ]; then
  for i in $(seq 1 "$idle_runs"); do
    echo "bench: frame path beside the bare frame in one process, round $i of $idle_runs" >&2
    run_one "$raw/paired_program.jsonl" wine "$program" paired "$warmup" 40
    echo "bench: frame path step by step, round $i of $idle_runs" >&2
    run_one "$raw/parts_program.jsonl" wine "$program" parts "$warmup" 2000
  done
  echo "bench: allocations over $frames frames" >&2
  run_one "$raw/allocs_program.jsonl" wine "$program" allocs "$warmup" "$frames"
fi
walkdemo_env_stop
trap - EXIT

if [ "${BENCH_MATH:-1}" = 1 ] && [ -x scripts/bench-math.sh ]; then
  echo "bench: math beside GLM (scripts/bench-math.sh)" >&2
  if scripts/bench-math.sh >"$raw/math.txt" 2>&1; then
    echo "ran scripts/bench-math.sh" >"$raw/math.status"
  else
    echo "scripts/bench-math.sh failed (exit $?), see $raw/math.txt" >"$raw/math.status"
    failures=$((failures + 1))
  fi
elif [ -e scripts/bench-math.sh ]; then
  echo "not run (BENCH_MATH=0 or scripts/bench-math.sh not executable)" >"$raw/math.status"
else
  echo "scripts/bench-math.sh does not exist yet" >"$raw/math.status"
fi

python3 bench/report.py "$raw" "$build/results.json"
[ "$failures" -eq 0 ]
