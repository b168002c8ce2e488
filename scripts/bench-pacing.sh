#!/usr/bin/env bash
# Measures the main loop's frame pacing under Wine on a private Xvfb display:
# an idle scene at 60 and 144 frames per second with vsync off, paced on the
# high-resolution timer ("timer") and on the system timer ("system"), beside
# the same scene unpaced, alternating them round by round. Prints one JSON
# line per run and a table: mean frame time against the target, the 99th
# percentile's distance from the target, and the CPU of the process (all of
# its threads, Mesa's included) and of its main thread, in % of one core.
# Goals: mean within 1 % of the target, jitter under 1 ms, process CPU of the
# paced idle scene under 5 %. A missed goal is marked, never failed.
# Mesa's llvmpipe renders on one thread per core, and waking them for each
# frame is most of a paced idle scene's CPU on a machine of many cores:
# PACING_LLVMPIPE_THREADS=N runs every case with N of them (LP_NUM_THREADS),
# as on a machine of N cores; unset, Mesa's own choice.
#   scripts/bench-pacing.sh [BUILD_DIR...]   (build/cross and build/cross32)
#   PACING_ROUNDS (3) PACING_SECONDS (5) PACING_LLVMPIPE_THREADS (unset)
set -euo pipefail
cd "$(dirname "$0")/.."
rounds="${PACING_ROUNDS:-3}"
seconds="${PACING_SECONDS:-5}"
builds=("$@")
[ ${#builds[@]} -gt 0 ] || builds=(build/cross build/cross32)
for b in "${builds[@]}"; do
  cmake --build "$b" -j8 --target pacing_bench >/dev/null
done
out="$(mktemp)"
. scripts/wine-env.sh
trap 'walkdemo_env_stop; rm -f "$out"' EXIT
walkdemo_env_start 1024x768
threads="Mesa's own choice, one per core ($(nproc) here)"
if [ -n "${PACING_LLVMPIPE_THREADS:-}" ]; then
  export LP_NUM_THREADS="$PACING_LLVMPIPE_THREADS"
  threads="$LP_NUM_THREADS"
fi
for i in $(seq 1 "$rounds"); do
  for fps in 60 144; do
    frames=$((fps * seconds))
    order=(timer system unpaced)
    [ $((i % 2)) -eq 0 ] && order=(unpaced system timer)
    for b in "${builds[@]}"; do
      for how in "${order[@]}"; do
        rate="$fps"
        [ "$how" = unpaced ] && rate=0
        scripts/wine-run.sh "$b/bench/pacing_bench.exe" "$rate" "$frames" "$how" 2>/dev/null |
          sed "s/^{/{\"round\":$i,\"asked\":$fps,/" | tee -a "$out"
      done
    done
  done
done
echo "llvmpipe's rendering threads: $threads"
python3 - "$out" <<'PY'
import json, sys
from collections import defaultdict
rows = defaultdict(list)
for line in open(sys.argv[1]):
    r = json.loads(line)
    rows[(r["bits"], r["asked"], r["waiting"])].append(r)
print(f"{'bits':>4} {'fps':>4} {'waiting':>8} {'mean ms':>8} {'error %':>8} {'p99 ms':>7} {'cpu %':>6} {'main %':>6}  goals")
for key in sorted(rows):
    rs = rows[key]
    n = len(rs)
    mean = sum(r["meanMs"] for r in rs) / n
    err = max(abs(r["meanErrorPercent"]) for r in rs)
    p99 = max(r["jitterP99Ms"] for r in rs)
    cpu = max(r["processCpuPercent"] for r in rs)
    main = max(r["mainThreadCpuPercent"] for r in rs)
    goals = ""
    if key[2] != "unpaced":
        goals = " ".join([("mean ok" if err <= 1.0 else "MEAN MISSED"),
                          ("jitter ok" if p99 < 1.0 else "JITTER MISSED"),
                          ("cpu ok" if cpu < 5.0 else "CPU MISSED")])
    print(f"{key[0]:>4} {key[1]:>4} {key[2]:>8} {mean:8.3f} {err:8.3f} {p99:7.3f} {cpu:6.2f} {main:6.2f}  {goals}")
print("(error, p99 and cpu: the worst of the rounds; unpaced: distance from its own mean)")
PY
