#!/usr/bin/env python3
"""One command for a program of another project: scripts/run.sh NAME
--build-dir DIR, as a user of tests/outside runs it from the project's
build folder. Its script runs headless and passes (run.sh --script); the
guided run, with no display answering, builds and starts the program,
saves its pictures into DIR/run-screenshots/NAME and ends with exit code
0. Neither run tells of a missing keeper: the keeper is the project's own
build's. A name the build does not make is refused with the names it does.

    run_check.py --run-sh scripts/run.sh --build-dir DIR --program NAME --script FILE

Python standard library only.
"""

import argparse
import os
import re
import subprocess
import sys

KEEPER_WARNING = "no keeper.exe built"


def run(command, env=None, timeout=600):
    print("running: %s" % " ".join(command), flush=True)
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors="replace",
                            timeout=timeout, env=env, stdin=subprocess.DEVNULL)
    print(result.stdout, flush=True)
    return result.returncode, result.stdout


def expect(condition, message):
    if not condition:
        print("FAILED: %s" % message, flush=True)
        sys.exit(1)
    print("  ok: %s" % message, flush=True)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--run-sh", required=True)
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--script", required=True)
    args = parser.parse_args(argv)
    base = [args.run_sh, args.program, "--build-dir", args.build_dir]

    code, out = run(base + ["--script", args.script])
    with open(os.path.join(args.build_dir, "walkdemo_tools.txt")) as f:
        tools = dict(line.rstrip("\n").split(" ", 1) for line in f if " " in line)
    keeper = tools.get("keeper", "")
    expect(os.path.realpath(keeper).startswith(os.path.realpath(args.build_dir) + os.sep) and os.path.isfile(keeper),
           "the keeper run.sh gives the run is the project's own build's, built: %s" % keeper)
    expect(code == 0 and "passed; pictures and logs in" in out, "the scripted run passed (exit code %d)" % code)
    expect(KEEPER_WARNING not in out, "the scripted run tells of no missing keeper")

    # No display answers: the guided run on a private display.
    env = dict(os.environ)
    env.pop("DISPLAY", None)
    code, out = run(base, env=env)
    shots = os.path.join(args.build_dir, "run-screenshots", args.program)
    expect(code == 0 and re.search(r"^run: %s\.exe ended with exit code 0$" % re.escape(args.program), out, re.M),
           "the guided run ended with exit code 0 (run.sh: %d)" % code)
    expect(KEEPER_WARNING not in out, "the guided run tells of no missing keeper")
    pictures = sorted(p for p in os.listdir(shots) if p.endswith(".png")) if os.path.isdir(shots) else []
    expect(any(p.endswith("dialog.png") for p in pictures) and any(p.endswith("first-frame.png") for p in pictures),
           "the guided run's pictures are in %s: %s" % (shots, pictures))

    code, out = run([args.run_sh, "no_such_program", "--build-dir", args.build_dir])
    expect(code == 2 and re.search(r"unknown program 'no_such_program' \(one of: .*\b%s\b" % re.escape(args.program),
                                   out), "an unknown name is refused with the build's names (exit code %d)" % code)
    print("passed", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
