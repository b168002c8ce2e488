#!/usr/bin/env bash
# The long soak: random mouse motion, wheel, buttons and arrow keys on the real
# walkdemo.exe for ten minutes (or the seconds given), with a minimize and
# restore every few seconds, on a private Xvfb display and Wine prefix. Checks
# that the demo stays alive and keeps presenting frames, that its resident
# memory stays within the test's bound after the warm-up, and that Escape ends
# it with 0.
#
#   scripts/soak.sh [SECONDS [SEED]]
#
# The random input comes from a fixed seed, printed at the start and with a
# failure; SEED (or WALKDEMO_SOAK_SEED, which the CTest case e2e_soak_short
# reads as well) gives another one, and the same seed replays the same input.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
seed_args=()
[ -n "${2:-}" ] && seed_args=(--seed "$2")
scripts/deps.sh
cmake --preset cross >/dev/null
cmake --build --preset cross -j "$(nproc)"
. scripts/wine-env.sh
trap walkdemo_env_stop EXIT
walkdemo_env_start 1024x768
python=python3
[ -x /usr/bin/python3 ] && python=/usr/bin/python3
"$python" tests/e2e/e2e.py --exe "$PWD/build/cross/walkdemo.exe" \
  --probe "$PWD/build/cross/tests/e2e/e2e_probe.exe" --artefacts "$PWD/build/soak" "${seed_args[@]}" soak "$seconds"
