#!/usr/bin/env bash
# e2e-rounds.sh LANES ROUNDS [REGEX] [FIRST_CPU]: runs the end-to-end cases
# (CTest names matching REGEX, default '^e2e_') ROUNDS times on a loaded
# machine and prints each case's passes out of its runs. The runs are shared
# out over LANES lanes of scripts/lanes.py, the lanes of the test command: each
# lane has its own Xvfb display and Wine prefix, so CTest's x_input lock of
# one lane does not hold up another, runs one case at a time, and is pinned
# to two cores of its own (FIRST_CPU and FIRST_CPU + 1 for the first lane,
# default 2, the next two for the next) with a busy loop on each of them. It
# runs what build/cross holds, as the test command built it. Logs:
# build/e2e-rounds/<width>/<case>.<run>.log, and per failed run the folder of
# its pictures and logs in build/e2e-rounds/artefacts/<case>.<run>.
set -euo pipefail
cd "$(dirname "$0")/.."
lanes="${1:?usage: e2e-rounds.sh LANES ROUNDS [REGEX] [FIRST_CPU]}"
rounds="${2:?usage: e2e-rounds.sh LANES ROUNDS [REGEX] [FIRST_CPU]}"
regex="${3:-^e2e_}"
first_cpu="${4:-2}"
out="$PWD/build/e2e-rounds"
cpus="$(nproc)"
if [ $((first_cpu + 2 * lanes)) -gt "$cpus" ]; then
  echo "e2e-rounds: $lanes lanes from CPU $first_cpu need $((first_cpu + 2 * lanes)) CPUs, this machine has $cpus" >&2
  exit 2
fi
[ -d build/cross ] || { echo "e2e-rounds: no build/cross (run scripts/test.sh or the cross build first)" >&2; exit 2; }
rm -rf "$out"
mkdir -p "$out"

busy=()
stop() {
  local pid
  for pid in "${busy[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap stop EXIT INT TERM
for cpu in $(seq "$first_cpu" $((first_cpu + 2 * lanes - 1))); do
  taskset -c "$cpu" sh -c 'while :; do :; done' &
  busy+=($!)
done
echo "e2e-rounds: $rounds rounds of '$regex' in $lanes lanes (CPUs $first_cpu-$((first_cpu + 2 * lanes - 1)), a busy loop on each); logs in $out"
python3 scripts/lanes.py --lanes "$lanes" --slots 1 --first-cpu "$first_cpu" --cpus-per-lane 2 \
  --repeat "$rounds" -R "$regex" --work "$out" --results "$out/results.json" build/cross >"$out/lanes.log" 2>&1 || true
grep -E '^(flaky|leftover):' "$out/lanes.log" || true

# The table: every case's passes out of its runs. Only failed runs keep their
# pictures and logs.
python3 - "$out" <<'EOF'
import json, os, shutil, sys
out = sys.argv[1]
runs, passes, failures = {}, {}, {}
for r in json.load(open(os.path.join(out, "results.json"))):
    name = r["name"]
    runs[name] = runs.get(name, 0) + 1
    if r["state"] == "passed":
        passes[name] = passes.get(name, 0) + 1
        shutil.rmtree(os.path.join(out, "artefacts", "%s.%d" % (name, r["copy"])), ignore_errors=True)
    else:
        failures.setdefault(name, []).append("%s/%s.%d.log" % (r["group"], name, r["copy"]))
width = max([len(n) for n in runs] + [4])
print("%-*s  passes/runs" % (width, "case"))
for name in sorted(runs):
    print("%-*s  %d/%d%s" % (width, name, passes.get(name, 0), runs[name],
                             "  failed in " + ", ".join(failures[name]) if name in failures else ""))
EOF
