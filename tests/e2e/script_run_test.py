#!/usr/bin/env python3
"""The scripted runs' own tests: script_run.py (and the guided run of
scripts/run.sh) run as a user runs them, as a process, and judged by their
exit code, what they print and the pictures they leave.

    script_run_test.py syntax --runner script_run.py
        a table of scripts with one mistake each: every one is refused
        with exit code 2 and FILE:LINE: and its message, before anything
        starts (no display needed);
    script_run_test.py CASE --runner script_run.py --exe X.exe --probe e2e_probe.exe --artefacts DIR
        CASE error_box    a script that does not expect the error box: the
                          run fails, tells the box's text and the exit
                          code, and keeps the picture saved before;
        CASE expect_box   the same program with 'expect box': passes;
        CASE wrong_pixel  a wrong expectation fails at its line, saying
                          what the pixel showed;
        CASE guided_box   the guided run (program_e2e.py tour) twice on a
                          program that ends in its error box: each tells
                          the box's text and the exit code, writes a log
                          that says so, and the second keeps the first's
                          pictures in previous/.

Python standard library only.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BOX_TEXT = "Can't read no_such_picture.png: file not found"

# Each script holds one mistake; the message names its line.
MISTAKES = [
    ("ok\njump 3\nexpect exit 0\n", 2, r"unknown step 'jump'"),
    ("ok\nwait three frames\nexpect exit 0\n", 2, r"'three' is not a whole number of frames"),
    ("ok\n# a comment\n\nmove 10 ten\nexpect exit 0\n", 4, r"'ten' is not a whole number of pixels"),
    ("ok\nexpect pixel 1 2 300 0 0\nexpect exit 0\n", 2, r"300 is out of range \(0 to 255\)"),
    ("ok\nkey Hyper Space\nexpect exit 0\n", 2, r"no key is named 'Hyper Space'"),
    ("key A\nok\nexpect exit 0\n", 1, r"'key' needs the program running; close the dialog with 'ok' first"),
    ("ok\nvsync off\nexpect exit 0\n", 2, r"'vsync' is a choice of the dialog, which 'ok' on line 1 has closed"),
    ("ok\nexpect change 0 0 10 10 from nothing\nexpect exit 0\n", 2, r"no picture 'nothing' is saved before"),
    ("ok\nclick sideways\nexpect exit 0\n", 2, r"'click' takes \[left\|right\|middle\] \[hold SECONDS\]"),
    ("ok\nkey Escape\n", 2, r"the script must end with 'expect exit CODE'"),
    ("ok\nexpect exit 0\nkey A\n", 3, r"nothing may follow 'expect exit'"),
    ("ok\nexpect box \"unclosed\nexpect exit 0\n", 2, r"No closing quotation"),
]


def fail(message):
    print("FAILED: %s" % message, flush=True)
    sys.exit(1)


def run(command, timeout=180):
    print("running: %s" % " ".join(command), flush=True)
    result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                            errors="replace", timeout=timeout)
    print(result.stdout, flush=True)
    return result.returncode, result.stdout


def expect(condition, message):
    if not condition:
        fail(message)
    print("  ok: %s" % message, flush=True)


def case_syntax(args):
    folder = tempfile.mkdtemp(prefix="walkdemo-script-syntax-")
    try:
        for i, (text, line, pattern) in enumerate(MISTAKES):
            path = os.path.join(folder, "mistake%02d.script" % i)
            with open(path, "w") as f:
                f.write(text)
            # No program, probe or display: the script is read first.
            code, out = run([sys.executable, args.runner, "--exe", "none.exe", "--probe", "none.exe",
                             "--script", path], timeout=30)
            expect(code == 2 and re.search(r"^%s:%d: .*%s" % (re.escape(path), line, pattern), out, re.M),
                   "mistake %d: exit code %d and '%s:%d: ...%s'" % (i, code, os.path.basename(path), line, pattern))
    finally:
        shutil.rmtree(folder)


def session_folder(path):
    """Where the harness's Session puts a named folder: moved below
    WALKDEMO_E2E_ARTEFACTS when that is set (runs side by side)."""
    elsewhere = os.environ.get("WALKDEMO_E2E_ARTEFACTS")
    return os.path.join(elsewhere, os.path.basename(os.path.normpath(path))) if elsewhere else path


def script_file(args, text):
    os.makedirs(args.artefacts, exist_ok=True)
    path = os.path.join(args.artefacts, "case.script")
    with open(path, "w") as f:
        f.write(text)
    return path


def runner(args, text):
    path = script_file(args, text)
    return run([sys.executable, args.runner, "--exe", args.exe, "--probe", args.probe, "--script", path,
                "--artefacts", os.path.join(args.artefacts, "run")])


def case_error_box(args):
    code, out = runner(args, "save dialog\nok\nwait 2 frames\nexpect exit 0\n")
    expect(code == 1, "the run failed (exit code %d)" % code)
    expect(re.search(r"^FAILED at line 2 \(ok\): \S+ showed its error box: \"%s\"$" % re.escape(BOX_TEXT), out, re.M),
           "it tells the box's text at the line that met it")
    expect(re.search(r"ended with exit code 0 after the box$", out, re.M), "it tells the exit code after the box")
    folder = session_folder(os.path.join(args.artefacts, "run"))
    for picture in ("dialog.png", "error-box.png"):
        found = [p for p in os.listdir(folder) if p.endswith(picture) and os.path.getsize(os.path.join(folder, p)) > 1000]
        expect(found, "the picture %s is kept: %s" % (picture, found))


def case_expect_box(args):
    code, out = runner(args, "ok\nexpect box %s\nexpect exit 0\n" % BOX_TEXT)
    expect(code == 0 and "passed; pictures and logs in" in out, "the run passed (exit code %d)" % code)
    expect("seen: the error box \"%s\"" % BOX_TEXT in out, "it saw the box's text")


def case_wrong_pixel(args):
    code, out = runner(args, "ok\nwait 2 frames\nexpect pixel 10 590 255 0 0 within 3\nexpect exit 0\n")
    expect(code == 1, "the run failed (exit code %d)" % code)
    expect(re.search(r"^FAILED at line 3 \(expect pixel 10 590 255 0 0 within 3\): the pixel at \(10, 590\) "
                     r"showed \(26, 38, 7[67]\), not \(255, 0, 0\) within 3", out, re.M),
           "it names the line, the pixel and the colour it showed")


def case_guided_box(args):
    shots = os.path.join(args.artefacts, "guided")
    shutil.rmtree(session_folder(shots), ignore_errors=True)
    command = [sys.executable, os.path.join(HERE, "program_e2e.py"), "--exe", args.exe, "--probe", args.probe,
               "--shots", shots, "tour"]
    for attempt in (1, 2):
        code, out = run(command)
        expect(code == 1, "guided run %d failed (exit code %d)" % (attempt, code))
        expect(re.search(r"^run: \S+ showed its error box: \"%s\"$" % re.escape(BOX_TEXT), out, re.M)
               and re.search(r"^run: \S+ ended with exit code 0 after the box$", out, re.M),
               "guided run %d tells the box's text and the exit code" % attempt)
        expect(re.search(r"^run: saved .*01-dialog\.png$", out, re.M), "guided run %d names the dialog's picture" % attempt)
        with open(os.path.join(session_folder(shots), "run.log")) as f:
            text = f.read()
        expect(BOX_TEXT in text and "exit code 0" in text, "run.log tells the box and the exit code")
    previous = os.path.join(session_folder(shots), "previous")
    kept = sorted(os.listdir(previous)) if os.path.isdir(previous) else []
    expect("01-dialog.png" in kept and "run.log" in kept,
           "the first run's pictures and log are kept in previous/: %s" % kept)


CASES = {"syntax": case_syntax, "error_box": case_error_box, "expect_box": case_expect_box,
         "wrong_pixel": case_wrong_pixel, "guided_box": case_guided_box}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--runner", required=True)
    parser.add_argument("--exe")
    parser.add_argument("--probe")
    parser.add_argument("--artefacts")
    args = parser.parse_args(argv)
    CASES[args.case](args)
    print("passed; pictures and logs in %s" % (args.artefacts or "(none)"), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
