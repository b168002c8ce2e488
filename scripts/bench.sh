#!/usr/bin/env bash
# Builds the program and the benchmark programs, then measures under Wine on
# a private Xvfb display with a window manager (openbox, started here and
# stopped afterwards, as users run the program under one), each figure beside
# its references, alternating them round by round:
#   - frames in-process: the program's own loop beside the input reference
#     (the same GL calls and the same DirectInput reads) and the bare GL
#     reference, frame times recorded;
#   - frames of the shipped walkdemo.exe counted from outside by Mesa's
#     frame-rate dump, beside both references, with CPU per frame (process
#     and its wineserver, from /proc);
#   - start-up in-process with its parts, and from outside on X (launch to
#     the first frame's pixels, the dialog answered by Enter at once);
#   - CPU while minimized, wineserver included; the frame path beside the
#     bare frame in one process and each of its steps alone; heap allocations
#     of the frame path; stripped size and imports; the math beside GLM;
#     LoadPictureTexture beside stb and glTexImage2D on both widths
#     (scripts/bench-pictures.sh).
#   - screenshots in the showcase, both widths, at 800 x 600 and 1920 x 1080
#     on a display of their own (2048 x 1536): the frame that saves one
#     beside the median frame of the same run, the parts of that frame each
#     alone, and the PNG encoder beside copies of the same stb_image_write
#     built with plain flags.
# Prints one table with goal and met for every figure and writes
# build/bench/results.json and build/bench/results.png. A figure that misses
# its goal is marked, never failed; the command fails only when a program
# could not be built or gave no result.
#   BENCH_RUNS (5) BENCH_FRAMES (1000) BENCH_WARMUP (100) BENCH_OUTSIDE_ROUNDS (5)
#   BENCH_OUTSIDE_SECONDS (10) BENCH_IDLE_RUNS (2) BENCH_IDLE_MS (20000) BENCH_MATH (1: run it)
#   BENCH_SHOT_RUNS (3) BENCH_SHOTS (10 a run) BENCH_SHOT_GAP (50 frames) BENCH_ENCODE_ROUNDS (9)
#   BENCH_ONLY (all; "startup": only the start-up rounds, in-process and from
#   outside, a few minutes; "shots": only the screenshots, both widths, a few
#   minutes)
set -euo pipefail
cd "$(dirname "$0")/.."

runs="${BENCH_RUNS:-5}"
frames="${BENCH_FRAMES:-1000}"
warmup="${BENCH_WARMUP:-100}"
outside_rounds="${BENCH_OUTSIDE_ROUNDS:-5}"
outside_seconds="${BENCH_OUTSIDE_SECONDS:-10}"
idle_runs="${BENCH_IDLE_RUNS:-2}"
idle_ms="${BENCH_IDLE_MS:-20000}"
shot_runs="${BENCH_SHOT_RUNS:-3}"
shots="${BENCH_SHOTS:-10}"
shot_gap="${BENCH_SHOT_GAP:-50}"
encode_rounds="${BENCH_ENCODE_ROUNDS:-9}"
only="${BENCH_ONLY:-all}"
case "$only" in
  all | startup | shots) ;;
  *) echo "bench: BENCH_ONLY is all, startup or shots, not '$only'" >&2; exit 2 ;;
esac
# phase_on NAME: 0 when this run measures the phase NAME.
phase_on() {
  [ "$only" = all ] || [ "$only" = "$1" ]
}
build=build/bench
build32=build/bench32
raw="$build/raw"
failures=0
started="$(date +%s)"

scripts/deps.sh
# The benchmark's own tools: the window manager and the picture.
bench_packages=(openbox python3-matplotlib)
missing=()
for p in "${bench_packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "bench: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq -o DPkg::Lock::Timeout=120 "${missing[@]}" >/dev/null ||
    { $sudo apt-get update -qq && DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq \
        -o DPkg::Lock::Timeout=120 "${missing[@]}" >/dev/null; } ||
    { echo "bench: could not install ${missing[*]}" >&2; exit 1; }
fi

cmake --preset cross -B "$build" >/dev/null
cmake --build "$build" -j 8 --target ref_frame ref_startup ref_startup_same
have_program=0
if cmake --build "$build" -j 8 --target walkdemo walkdemo_bench 2>"$build/program-build.log"; then
  have_program=1
else
  echo "bench: walkdemo.exe or walkdemo_bench.exe does not build yet (see $build/program-build.log);" \
       "measuring the references only" >&2
  failures=$((failures + 1))
fi
# The screenshot benchmarks, of both widths: the x86 tree beside the x86-64 one.
have_shots=0
if phase_on shots; then
  if cmake --build "$build" -j 8 --target shots_bench shots_bench_1080 2>"$build/shots-build.log" &&
     cmake --preset cross32 -B "$build32" >/dev/null &&
     cmake --build "$build32" -j 8 --target shots_bench shots_bench_1080 2>"$build32/shots-build.log"; then
    have_shots=1
  else
    echo "bench: the screenshot benchmarks do not build (see $build/shots-build.log, $build32/shots-build.log)" >&2
    failures=$((failures + 1))
  fi
fi

rm -rf "$raw"
mkdir -p "$raw"
# Debian's Python, whose matplotlib the picture needs, even where another
# python3 comes first on the PATH.
py=python3
[ -x /usr/bin/python3 ] && py=/usr/bin/python3
ref_frame="$build/bench/ref_frame.exe"
ref_startup="$build/bench/ref_startup.exe"
ref_same="$build/bench/ref_startup_same.exe"
program="$build/bench/walkdemo_bench.exe"
shipped="$build/walkdemo.exe"
# Each program with the Wine loader of its own width (see the script).
wine_run="$PWD/scripts/wine-run.sh"

# record <result file> <json line>: appends one result, or counts a failure.
record() {
  local file="$1" line="$2"
  if [ -z "$line" ]; then
    echo "bench: no result for $file" >&2
    failures=$((failures + 1))
    return 0
  fi
  echo "$line" >>"$file"
}

# run_one <result file> <command...>: appends the command's JSON line, with
# the launch moment added, to the result file.
run_one() {
  local file="$1" launch line
  shift
  launch="$(date +%s%3N)"
  line="$(timeout 300 "$@" 2>>"$raw/stderr.log" | tr -d '\r' | grep '^{' | tail -n 1)" || true
  [ -n "$line" ] && line="${line%\}},\"launchUnixMs\":$launch}"
  record "$file" "$line"
}

# run_sampled <result file> <samples file> <command...>: run_one while
# bench/proc_sampler.py records the process's and its wineserver's CPU.
run_sampled() {
  local file="$1" samples="$2" pid line launch
  shift 2
  launch="$(date +%s%3N)"
  "$@" >"$raw/sampled.out" 2>>"$raw/stderr.log" &
  pid=$!
  "$py" bench/proc_sampler.py "$pid" "$WINEPREFIX" - "$samples" &
  local sampler=$!
  wait "$pid" || true
  wait "$sampler" || true
  line="$(tr -d '\r' <"$raw/sampled.out" | grep '^{' | tail -n 1)" || true
  [ -n "$line" ] && line="${line%\}},\"launchUnixMs\":$launch,\"samples\":\"$(basename "$samples")\"}"
  record "$file" "$line"
}

# outside <result file> <name> <round> [--dialog] -- <command...>: a run
# timed and counted from outside: Mesa's frame-rate dump, the CPU sampler,
# first frame on X, Escape after the measured stretch.
outside() {
  local file="$1" name="$2" round="$3" hud line
  shift 3
  hud="$raw/hud-$name-$round"
  mkdir -p "$hud"
  local options=()
  while [ "$1" != "--" ]; do
    options+=("$1")
    shift
  done
  shift
  line="$(GALLIUM_HUD=fps GALLIUM_HUD_VISIBLE=false GALLIUM_HUD_PERIOD=0.5 GALLIUM_HUD_DUMP_DIR="$hud" \
          timeout 120 "$py" bench/x_startup.py "${options[@]}" --hold "$((outside_seconds + 2))" \
          --sample "$hud/samples.jsonl" "$WINEPREFIX" "$hud/fps" -- "$@" 2>>"$raw/stderr.log" | tail -n 1)" || true
  [ -n "$line" ] && line="${line%\}},\"name\":\"$name\",\"round\":$round,\"hud\":\"$(basename "$hud")\"}"
  record "$file" "$line"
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
    printf ',"program":%s' "$(size_entry "$shipped")"
  fi
  printf '}\n'
} >"$raw/size.json"

printf '{"only":"%s","runs":%s,"frames":%s,"warmUpFrames":%s,"outsideRounds":%s,"outsideSeconds":%s,"idleRuns":%s,"idleMs":%s,"shotRuns":%s,"shots":%s,"shotGap":%s,"encodeRounds":%s,"cpus":%s,"cpu":"%s","wine":"%s","windowManager":"%s"}\n' \
  "$only" "$runs" "$frames" "$warmup" "$outside_rounds" "$outside_seconds" "$idle_runs" "$idle_ms" "$shot_runs" "$shots" \
  "$shot_gap" "$encode_rounds" "$(nproc)" \
  "$(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo | head -n 1)" "$(wine --version 2>/dev/null)" \
  "$(openbox --version 2>/dev/null | head -n 1)" >"$raw/settings.json"

. scripts/wine-env.sh
openbox_pid=""
stop_all() {
  if [ -n "$openbox_pid" ]; then
    kill "$openbox_pid" 2>/dev/null || true
    wait "$openbox_pid" 2>/dev/null || true
    openbox_pid=""
  fi
  walkdemo_env_stop
}
trap stop_all EXIT
# start_display WIDTHxHEIGHT: a private display of that size with openbox on
# it and a fresh prefix. The window manager comes up before any Wine program
# connects to the display, so the prefix's server and services are started
# again after it.
start_display() {
  walkdemo_env_start "$1"
  openbox --sm-disable >>"$raw/openbox.log" 2>&1 &
  openbox_pid=$!
  for _ in $(seq 1 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    sleep 0.1
  done
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' ||
    { echo "bench: openbox did not start" >&2; exit 1; }
  wineserver -k
  wineserver -p
  wine cmd /c exit </dev/null >/dev/null 2>&1
}
phase_on startup && start_display 1024x768

[ "$only" = all ] && for i in $(seq 1 "$runs"); do
  echo "bench: frames in-process, round $i of $runs" >&2
  order=(program input bare)
  [ $((i % 2)) -eq 0 ] && order=(bare input program)
  for who in "${order[@]}"; do
    case "$who" in
      program) [ "$have_program" -eq 1 ] && run_one "$raw/frames_program.jsonl" "$wine_run" "$program" frames "$warmup" "$frames" ;;
      input) run_one "$raw/frames_input.jsonl" "$wine_run" "$ref_frame" frames "$warmup" "$frames" input ;;
      bare) run_one "$raw/frames_reference.jsonl" "$wine_run" "$ref_frame" frames "$warmup" "$frames" ;;
    esac
  done
done

# Start-up: the program beside the bare reference and the same-work
# reference (the dialog, DirectInput and the font as the program makes them),
# the order turned round every other round; the machine's load average beside
# each round.
x_startup() {
  record "$1" "$(timeout 120 "$py" bench/x_startup.py "${@:2}" 2>>"$raw/stderr.log" | tail -n 1)"
}
phase_on startup && for i in $(seq 1 "$runs"); do
  echo "bench: start-up, round $i of $runs" >&2
  printf '{"round":%s,"phase":"start","loadAverage":"%s"}\n' "$i" "$(cut -d' ' -f1-3 /proc/loadavg)" >>"$raw/load.jsonl"
  order=(bare same program)
  [ $((i % 2)) -eq 0 ] && order=(program same bare)
  for who in "${order[@]}"; do
    case "$who" in
      bare) run_one "$raw/startup_reference.jsonl" "$wine_run" "$ref_startup" ;;
      same) run_one "$raw/startup_same.jsonl" "$wine_run" "$ref_same" ;;
      program) [ "$have_program" -eq 1 ] && run_one "$raw/startup_program.jsonl" "$wine_run" "$program" startup ;;
    esac
  done
  echo "bench: start-up from outside, round $i of $runs" >&2
  for who in "${order[@]}"; do
    case "$who" in
      bare) x_startup "$raw/xstartup_reference.jsonl" -- "$wine_run" "$ref_startup" hold ;;
      same) x_startup "$raw/xstartup_same.jsonl" --dialog -- "$wine_run" "$ref_same" hold ;;
      program) [ "$have_program" -eq 1 ] && x_startup "$raw/xstartup_program.jsonl" --dialog -- "$wine_run" "$shipped" ;;
    esac
  done
  printf '{"round":%s,"phase":"end","loadAverage":"%s"}\n' "$i" "$(cut -d' ' -f1-3 /proc/loadavg)" >>"$raw/load.jsonl"
done

run_seconds=$((outside_seconds + 30))
[ "$only" = all ] && for i in $(seq 1 "$outside_rounds"); do
  echo "bench: frames of walkdemo.exe counted from outside, round $i of $outside_rounds" >&2
  order=(program input bare)
  [ $((i % 2)) -eq 0 ] && order=(bare input program)
  for who in "${order[@]}"; do
    case "$who" in
      program) [ "$have_program" -eq 1 ] && outside "$raw/outside.jsonl" program "$i" --dialog -- "$wine_run" "$shipped" ;;
      input) outside "$raw/outside.jsonl" input "$i" -- "$wine_run" "$ref_frame" run "$run_seconds" input ;;
      bare) outside "$raw/outside.jsonl" bare "$i" -- "$wine_run" "$ref_frame" run "$run_seconds" ;;
    esac
  done
done

[ "$only" = all ] && for i in $(seq 1 "$idle_runs"); do
  echo "bench: minimized for $((idle_ms / 1000)) s, round $i of $idle_runs" >&2
  if [ "$have_program" -eq 1 ]; then
    run_sampled "$raw/idle_program.jsonl" "$raw/idle-program-$i.jsonl" "$wine_run" "$program" idle 30 2000 "$idle_ms"
  fi
  run_sampled "$raw/idle_reference.jsonl" "$raw/idle-reference-$i.jsonl" "$wine_run" "$ref_frame" idle 30 2000 "$idle_ms" input
done

if [ "$have_program" -eq 1 ] && [ "$only" = all ]; then
  for i in 1 2; do
    echo "bench: frame path beside the bare frame in one process, round $i of 2" >&2
    run_one "$raw/paired_program.jsonl" "$wine_run" "$program" paired "$warmup" 40
    echo "bench: frame path step by step, round $i of 2" >&2
    run_one "$raw/parts_program.jsonl" "$wine_run" "$program" parts "$warmup" 2000
    echo "bench: frame path with the pads open and none present, round $i of 2" >&2
    run_one "$raw/pads_program.jsonl" "$wine_run" "$program" pads "$warmup" 100
  done
  echo "bench: allocations over $frames frames" >&2
  run_one "$raw/allocs_program.jsonl" "$wine_run" "$program" allocs "$warmup" "$frames"
fi
stop_all

# Screenshots: a window of 1920 x 1080 and its frame need a larger display
# than 1024 x 768. Each round runs the four programs (two widths, two sizes),
# the order turned round every other round; each run alternates ordinary
# frames and F12 frames itself. Then the encoders, on one real screenshot of
# 1920 x 1080 each.
if [ "$have_shots" -eq 1 ]; then
  start_display 2048x1536
  shot_programs=("$build/bench/shots_bench.exe" "$build/bench/shots_bench_1080.exe"
                 "$build32/bench/shots_bench.exe" "$build32/bench/shots_bench_1080.exe")
  for i in $(seq 1 "$shot_runs"); do
    echo "bench: screenshots in the showcase, round $i of $shot_runs" >&2
    order=(0 1 2 3)
    [ $((i % 2)) -eq 0 ] && order=(3 2 1 0)
    for k in "${order[@]}"; do
      exe="${shot_programs[$k]}"
      bits=64
      [ "$k" -ge 2 ] && bits=32
      line="$(timeout 300 "$wine_run" "$exe" shots "$warmup" "$shots" "$shot_gap" 2>>"$raw/stderr.log" |
              tr -d '\r' | grep '^{' | tail -n 1)" || true
      [ -n "$line" ] && line="${line%\}},\"bits\":$bits,\"round\":$i}"
      record "$raw/shots.jsonl" "$line"
    done
  done
  echo "bench: the parts of the frame that saves, each alone" >&2
  for k in 0 1 2 3; do
    bits=64
    [ "$k" -ge 2 ] && bits=32
    line="$(timeout 300 "$wine_run" "${shot_programs[$k]}" parts "$warmup" 15 2>>"$raw/stderr.log" |
            tr -d '\r' | grep '^{' | tail -n 1)" || true
    [ -n "$line" ] && line="${line%\}},\"bits\":$bits}"
    record "$raw/shot_parts.jsonl" "$line"
  done
  for i in 1 2; do
    echo "bench: the PNG encoder beside plain builds of it, round $i of 2" >&2
    order=(1 3)
    [ "$i" -eq 2 ] && order=(3 1)
    for k in "${order[@]}"; do
      bits=64
      [ "$k" -ge 2 ] && bits=32
      line="$(timeout 300 "$wine_run" "${shot_programs[$k]}" encode "$warmup" "$encode_rounds" 2>>"$raw/stderr.log" |
              tr -d '\r' | grep '^{' | tail -n 1)" || true
      [ -n "$line" ] && line="${line%\}},\"bits\":$bits,\"round\":$i}"
      record "$raw/encode.jsonl" "$line"
    done
  done
  stop_all
fi
trap - EXIT

if [ "$only" != all ]; then
  echo "not run (BENCH_ONLY=$only)" >"$raw/math.status"
elif [ "${BENCH_MATH:-1}" = 1 ] && [ -x scripts/bench-math.sh ]; then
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

if [ "$only" = all ]; then
  echo "bench: pictures beside stb and glTexImage2D, both widths (scripts/bench-pictures.sh)" >&2
  BENCH_PICTURE_OUT="$raw/pictures.jsonl" scripts/bench-pictures.sh >"$raw/pictures.txt" 2>&1 ||
    { echo "bench: scripts/bench-pictures.sh failed, see $raw/pictures.txt" >&2; failures=$((failures + 1)); }
fi

echo "{\"benchSeconds\":$(($(date +%s) - started))}" >"$raw/duration.json"
"$py" bench/report.py "$raw" "$build/results.json" "$build/results.png"
[ "$failures" -eq 0 ]
