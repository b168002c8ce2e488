#!/usr/bin/env bash
# e2e-rounds.sh LANES ROUNDS [REGEX] [FIRST_CPU]: runs the end-to-end cases
# (CTest names matching REGEX, default '^e2e_') ROUNDS times on a loaded
# machine and prints each case's passes out of its runs. The rounds are
# shared out over LANES lanes run at once; each lane is pinned to two cores
# of its own (FIRST_CPU and FIRST_CPU + 1 for the first lane, default 2, the
# next two for the next) with a busy loop on each of them, and has its own
# Xvfb display and Wine prefix (scripts/wine-env.sh), so CTest's x_input lock
# of one lane does not hold up another. It runs what build/cross holds, as
# the test command built it. Logs: build/e2e-rounds/lane<N>/round<R>.log, and
# per failed case the folder of its pictures and logs copied beside them.
set -euo pipefail
cd "$(dirname "$0")/.."
lanes="${1:?usage: e2e-rounds.sh LANES ROUNDS [REGEX] [FIRST_CPU]}"
rounds="${2:?usage: e2e-rounds.sh LANES ROUNDS [REGEX] [FIRST_CPU]}"
regex="${3:-^e2e_}"
first_cpu="${4:-2}"
root="$PWD"
out="$root/build/e2e-rounds"
cpus="$(nproc)"
if [ $((first_cpu + 2 * lanes)) -gt "$cpus" ]; then
  echo "e2e-rounds: $lanes lanes from CPU $first_cpu need $((first_cpu + 2 * lanes)) CPUs, this machine has $cpus" >&2
  exit 2
fi
[ -d build/cross ] || { echo "e2e-rounds: no build/cross (run scripts/test.sh or the cross build first)" >&2; exit 2; }
rm -rf "$out"
mkdir -p "$out"

busy=()
lane_pids=()
stop() {
  local pid
  for pid in "${lane_pids[@]}"; do kill -- "-$pid" 2>/dev/null || true; done
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop EXIT INT TERM

# run_lane LANE CPUS ROUNDS...: one display, one prefix, its rounds in turn.
# Each case's artefacts folder is the lane's own copy of the build tree's,
# since every lane runs the same build/cross.
run_lane() {
  local lane="$1" cpus="$2" dir="$out/lane$1"
  shift 2
  mkdir -p "$dir"
  (
    . "$root/scripts/wine-env.sh"
    trap walkdemo_env_stop EXIT
    walkdemo_env_start 1024x768 >"$dir/env.log" 2>&1 || { echo "lane $lane: environment did not start" >"$dir/env.log"; exit 1; }
    echo "lane $lane: DISPLAY=$DISPLAY WINEPREFIX=$WINEPREFIX CPUs $cpus" >>"$dir/env.log"
    local r
    for r in "$@"; do
      export WALKDEMO_E2E_ARTEFACTS="$dir/round$r"
      (cd "$root/build/cross" && ctest -R "$regex" --output-on-failure --test-output-size-passed 65536 \
        --test-output-size-failed 262144 --output-junit "$dir/round$r.xml") \
        >"$dir/round$r.log" 2>&1 || true
      # Only the failed cases keep their pictures and logs.
      python3 - "$dir/round$r.xml" "$WALKDEMO_E2E_ARTEFACTS" <<'PY' || true
import os, shutil, sys, xml.etree.ElementTree as ET
for case in ET.parse(sys.argv[1]).getroot().iter("testcase"):
    if case.find("failure") is None and case.find("error") is None:
        shutil.rmtree(os.path.join(sys.argv[2], case.get("name")[len("e2e_"):]), ignore_errors=True)
PY
    done
  )
}

# CTest runs each test program once to list its cases (gtest discovery) when
# the program is newer than its list: done here once, not by all lanes at once.
(
  . scripts/wine-env.sh
  trap walkdemo_env_stop EXIT
  walkdemo_env_start 1024x768 >/dev/null 2>&1
  cd build/cross && ctest -N >/dev/null 2>&1
) || { echo "e2e-rounds: listing the tests failed" >&2; exit 1; }

# Rounds go to lanes in turn: lane 0 takes 1, 1 + LANES, ...
for lane in $(seq 0 $((lanes - 1))); do
  a=$((first_cpu + 2 * lane))
  b=$((a + 1))
  taskset -c "$a" sh -c 'while :; do :; done' &
  busy+=($!)
  taskset -c "$b" sh -c 'while :; do :; done' &
  busy+=($!)
  mine=()
  for r in $(seq 1 "$rounds"); do
    [ $(((r - 1) % lanes)) -eq "$lane" ] && mine+=("$r")
  done
  [ ${#mine[@]} -gt 0 ] || continue
  setsid taskset -c "$a,$b" bash -c "$(declare -f run_lane); root='$root' out='$out' regex='$regex'; run_lane $lane $a,$b ${mine[*]}" &
  lane_pids+=($!)
  # Lanes start a few seconds apart: two Xvfb started at once can pick the
  # same free display number.
  sleep 5
done
echo "e2e-rounds: $rounds rounds of '$regex' in $lanes lanes (CPUs $first_cpu-$((first_cpu + 2 * lanes - 1)), a busy loop on each); logs in $out"
for pid in "${lane_pids[@]}"; do wait "$pid" || true; done
lane_pids=()

# The table: every case's passes out of its runs, from CTest's JUnit files.
python3 - "$out" <<'EOF'
import glob, os, sys, xml.etree.ElementTree as ET
out = sys.argv[1]
runs, passes, failures = {}, {}, {}
for path in sorted(glob.glob(os.path.join(out, "lane*", "round*.xml"))):
    for case in ET.parse(path).getroot().iter("testcase"):
        name = case.get("name")
        runs[name] = runs.get(name, 0) + 1
        failed = case.find("failure") is not None or case.find("error") is not None
        skipped = case.find("skipped") is not None
        if not failed and not skipped:
            passes[name] = passes.get(name, 0) + 1
        else:
            failures.setdefault(name, []).append(os.path.relpath(path, out))
width = max([len(n) for n in runs] + [4])
print("%-*s  passes/runs" % (width, "case"))
for name in sorted(runs):
    print("%-*s  %d/%d%s" % (width, name, passes.get(name, 0), runs[name],
                             "  failed in " + ", ".join(failures[name]) if name in failures else ""))
EOF
