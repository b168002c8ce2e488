#!/usr/bin/env python3
"""The scripted runs' own tests: script_run.py (and the guided run of
scripts/run.sh) run as a user runs them, as a process, and judged by their
exit code, what they print and the pictures they leave.

    script_run_test.py syntax --runner script_run.py
        a table of scripts with one mistake each: every one is refused
        with exit code 2 and FILE:LINE: and its message, in one line,
        before anything starts (no display needed); and a table of
        scripts the checker accepts;
    script_run_test.py corpus --runner script_run.py
        a valid script broken in every place (each number replaced by
        NaN, infinities, numbers past the limits, digits of other scripts;
        each line given an unknown verb, an open quote, a word too many,
        bytes that are no UTF-8): each copy refused at its line; and
        scripts of 10 MB, one line or many, decided;
    script_run_test.py CASE --runner script_run.py --exe X.exe --probe e2e_probe.exe --artefacts DIR
        CASE error_box    a script that does not expect the error box: the
                          run fails, tells the box's text and the exit
                          code, and keeps the picture saved before;
        CASE expect_box   the same program with 'expect box': passes;
        CASE wrong_pixel  a wrong expectation fails at its line, saying
                          what the pixel showed;
        CASE keeper       (--keeper keeper.exe) twice in a prefix whose
                          environment started no keeper: the runner starts
                          it first, once, and nothing tells of a missing
                          keeper;
        CASE guided_box   the guided run (program_e2e.py tour) twice on a
                          program that ends in its error box: each tells
                          the box's text and the exit code, writes a log
                          that says so, and the second keeps the first's
                          pictures in previous/.

Python standard library only.
"""

import argparse
import concurrent.futures
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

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
    ("wait 1 seconds\nno dialog\nexpect exit 0\n", 2, r"'no dialog' is the first step"),
    ("no dialog\nantialias x4\nexpect exit 0\n", 2, r"'antialias' is a step of the settings dialog, which the program"),
    ("no dialog\nok\nexpect exit 0\n", 2, r"'ok' is a step of the settings dialog, which the program has not"),
    ("no window\nexpect exit 0\n", 1, r"'no' takes 'dialog'"),
    ("ok\nexpect change 0 0 10 10 from nothing\nexpect exit 0\n", 2, r"no picture 'nothing' is saved before"),
    ("ok\nclick sideways\nexpect exit 0\n", 2, r"'click' takes \[left\|right\|middle\] \[hold SECONDS\]"),
    ("ok\nkey Escape\n", 2, r"the script must end with 'expect exit CODE'"),
    # A button held across steps, and text typed.
    ("ok\npress sideways\nexpect exit 0\n", 2, r"'press' takes \[left\|right\|middle\], not 'sideways'"),
    ("ok\nrelease left right\nexpect exit 0\n", 2, r"'release' takes \[left\|right\|middle\], not 'left right'"),
    ("ok\npress\nmove 5 0\npress left\nexpect exit 0\n", 4, r"the left button is held already \('press' on line 2\)"),
    ("ok\npress right\nrelease\nexpect exit 0\n", 3, r"'release' of the left button, which no 'press' holds"),
    ("press\nok\nexpect exit 0\n", 1, r"'press' needs the program running"),
    ("ok\ntype hello world\nexpect exit 0\n", 2, r"'type' takes one text \(quoted when it holds spaces\)"),
    ("ok\ntype\nexpect exit 0\n", 2, r"'type' takes one text"),
    ("ok\ntype \"\"\nexpect exit 0\n", 2, r"'type' takes a text of printable ASCII characters, not ''"),
    ("ok\ntype \"caf\u00e9\"\nexpect exit 0\n", 2, r"'type' takes a text of printable ASCII characters, not 'caf\u00e9'"),
    ("ok\ntype \"tab\there\"\nexpect exit 0\n", 2, r"'type' takes a text of printable ASCII"),
    ("ok\nexpect exit 0\nkey A\n", 3, r"nothing may follow 'expect exit'"),
    ("ok\nexpect box \"unclosed\nexpect exit 0\n", 2, r"No closing quotation"),
    # Numbers: finite, plain decimals, within the step's range.
    ("ok\nwait nan seconds\nexpect exit 0\n", 2, r"'nan' is not a number of seconds: a finite number is needed"),
    ("ok\nclick hold NaN\nexpect exit 0\n", 2, r"'NaN' is not a number of seconds: a finite number is needed"),
    ("ok\nwait inf seconds\nexpect exit 0\n", 2, r"'inf' is not a number of seconds: a finite number"),
    ("ok\nwait -Infinity seconds\nexpect exit 0\n", 2, r"'-Infinity' is not a number of seconds: a finite"),
    ("ok\nwait 1e999 seconds\nexpect exit 0\n", 2, r"1e999 is out of range \(0 to 600\)"),
    ("ok\nwait 601 seconds\nexpect exit 0\n", 2, r"601 is out of range \(0 to 600\)"),
    ("ok\nclick hold -0.5\nexpect exit 0\n", 2, r"-0.5 is out of range \(0 to 60\)"),
    ("ok\nwait 0 frames\nexpect exit 0\n", 2, r"0 is out of range \(1 to 100000\)"),
    ("ok\nmove 99999999999999999999 0\nexpect exit 0\n", 2, r"99999999999999999999 is out of range"),
    ("ok\nwait \u0663 frames\nexpect exit 0\n", 2, r"'\u0663' is not a whole number of frames"),
    ("ok\nwait 1_000 frames\nexpect exit 0\n", 2, r"'1_000' is not a whole number of frames"),
    ("ok\nwait 0x10 frames\nexpect exit 0\n", 2, r"'0x10' is not a whole number of frames"),
    ("ok\nexpect pixel 1 2 3 4 5 within nan\nexpect exit 0\n", 2, r"'nan' is not a whole number from 0 to 255"),
    ("ok\nexpect exit 4294967296\n", 2, r"4294967296 is out of range"),
    ("ok\nwait 1%s seconds\nexpect exit 0\n" % ("0" * 100), 2, r"'1000000000000000000000000000000000000000\.\.\.' is out of"),
    # The steps of the window: sizes as SIZE takes them.
    ("ok\nresize 15 100\nexpect exit 0\n", 2, r"15 is out of range \(16 to 16384\)"),
    ("ok\nresize 640\nexpect exit 0\n", 2, r"'resize' takes W H"),
    ("ok\nexpect size 640 x\nexpect exit 0\n", 2, r"'x' is not a whole number of pixels"),
    ("ok\nfullscreen maybe\nexpect exit 0\n", 2, r"'fullscreen' takes on or off \(the dialog's box\) or toggle"),
    ("fullscreen toggle\nok\nexpect exit 0\n", 1, r"'fullscreen' needs the program running"),
    ("ok\nexpect fullscreen yes\nexpect exit 0\n", 2, r"'expect fullscreen' takes on or off, not 'yes'"),
    ("ok\nexpect title\nexpect exit 0\n", 2, r"'expect title' takes the window title's text"),
    # What the bytes may hold: an empty word, bytes that are no UTF-8, a
    # byte-order mark that does not start the file.
    ("ok\n\"\" 3\nexpect exit 0\n", 2, r"unknown step ''"),
    (b"ok\nwait 3 fr\xffmes\nexpect exit 0\n", 2, r"'wait' takes N frames or S seconds"),
    ("ok\n\ufeffwait 3 frames\nexpect exit 0\n", 2, r"unknown step '\ufeffwait'"),
    ("", 1, r"the script must end with 'expect exit CODE'"),
]

# Scripts the checker accepts: a byte-order mark, Windows line ends, a text
# quoted with a # in it, the window's steps.
ACCEPTED = [
    "\ufeffok\nwait 2 frames\nexpect exit 0\n",
    "ok\r\nkey Escape\r\nexpect exit 0\r\n",
    "ok\nexpect title \"clock # 1\"\nexpect box two  words\nexpect exit 0",
    "fullscreen off\nok\nresize 640 480\nexpect size 640 480\nfullscreen toggle\nexpect fullscreen on\n"
    "wait 0.25 seconds\nwait 1e2 seconds\nclick hold .5\nexpect exit -1\n",
    "ok\npress\nmove 40 0\nrelease left\npress right\npress middle\nrelease right\ntype \"hi # 42!\"\ntype x\n"
    "expect exit 0\n",
]

# The corpus: a valid script whose every number is replaced in turn by each
# of these, and whose every line is in turn broken in each of the ways
# below; each copy must be refused at that line.
CORPUS_BASE = ("antialias x2\nvsync off\nok\nkey Space\nkeydown Left Shift\nkeyup Left Shift\nmove 10 -5\n"
               "move to 400 300\nclick right hold 0.2\nwheel -2\nwait 5 frames\nwait 0.5 seconds\nresize 640 480\n"
               "save first\nexpect pixel 10 20 30 40 50 within 3\nexpect change 1 2 30 40 from first\n"
               "expect size 640 480\nexpect fullscreen off\nexpect title \"a title\"\nexpect exit 0\n")
BAD_NUMBERS = ["nan", "-nan", "inf", "+Infinity", "1e400", "-1e400", "99999999999999999999999", "1" * 5000,
               "\u0665", "\uff15", "1_0", "0x1f", "1.2.3", "", "+", "-", ".", "e5", "\u00bd"]
BREAKAGES = [
    ("unknown verb", lambda line: "zap " + line),
    ("a quote left open", lambda line: line + ' "open'),
    ("a word too many", lambda line: line + " extra"),
    ("a byte that is no UTF-8", lambda line: line.split(" ")[0] + "\udcff " + " ".join(line.split(" ")[1:])),
    ("a NUL", lambda line: line.split(" ")[0] + "\0"),
]
BIG = 10 * 1000 * 1000
# Checkers run side by side: the test command runs other tests beside these.
CHECKERS = 4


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


def check_only(runner, path, timeout=60):
    """Exit code, output and seconds of the checker alone on one file: run
    as a run is, with no program, probe or display (the script is read
    first), or with --check once the script should pass."""
    start = time.monotonic()
    command = [sys.executable, runner, "--script", path]
    command += ["--check"] if path.endswith(".pass") else ["--exe", "none.exe", "--probe", "none.exe"]
    try:
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout)
    except subprocess.TimeoutExpired:
        return -1, "(still checking after %d s: not decided)" % timeout, time.monotonic() - start
    return result.returncode, result.stdout.decode("utf-8", "replace"), time.monotonic() - start


def write(folder, name, text):
    path = os.path.join(folder, name)
    with open(path, "wb") as f:
        f.write(text if isinstance(text, bytes) else text.encode("utf-8", "surrogateescape"))
    return path


def judge_refusal(path, line, pattern, code, out):
    """Refused at that line with exit code 2, in one line of its own, with
    no traceback; gives what was wrong, or None."""
    lines = out.splitlines()
    if code != 2:
        return "exit code %d, not 2: %r" % (code, out[-300:])
    if len(lines) != 1 or "Traceback" in out:
        return "%d lines of output, not one: %r" % (len(lines), out[-300:])
    if not re.search(r"^%s:%d: .*%s" % (re.escape(path), line, pattern), lines[0]):
        return "not '%s:%d: ...%s': %r" % (os.path.basename(path), line, pattern, lines[0][:300])
    return None


def case_syntax(args):
    folder = tempfile.mkdtemp(prefix="walkdemo-script-syntax-")
    try:
        jobs = [(write(folder, "mistake%02d.script" % i, text), line, pattern)
                for i, (text, line, pattern) in enumerate(MISTAKES)]
        with concurrent.futures.ThreadPoolExecutor(CHECKERS) as pool:
            outcomes = list(pool.map(lambda job: check_only(args.runner, job[0]), jobs))
        for (path, line, pattern), (code, out, _) in zip(jobs, outcomes):
            wrong = judge_refusal(path, line, pattern, code, out)
            expect(wrong is None, "%s refused at line %d with '%s'%s" % (
                os.path.basename(path), line, pattern, ": " + wrong if wrong else ""))
        # What cannot be read is told with the file's name, in one line.
        for path, what in ((folder, "Is a directory"), (os.path.join(folder, "absent.script"), "No such file")):
            code, out, _ = check_only(args.runner, path)
            expect(code == 2 and out.splitlines() == ["%s: %s" % (path, out.split(": ", 1)[-1].strip())]
                   and what in out, "%s refused in one line naming it (exit code %d, %r)" % (path, code, out[-200:]))
        for i, text in enumerate(ACCEPTED):
            code, out, _ = check_only(args.runner, write(folder, "accepted%02d.pass" % i, text))
            expect(code == 0 and out == "", "accepted script %d passes the check (exit code %d, %r)" % (
                i, code, out[-300:]))
    finally:
        shutil.rmtree(folder)


def corpus():
    """(name, text, line, pattern) for each broken copy of CORPUS_BASE."""
    lines = CORPUS_BASE.splitlines()
    cases = []
    for n, line in enumerate(lines, 1):
        words = line.split(" ")
        for w, word in enumerate(words):
            if not re.fullmatch(r"[+-]?[0-9.]+", word):
                continue
            for k, bad in enumerate(BAD_NUMBERS):
                broken = " ".join(words[:w] + [bad] + words[w + 1:])
                text = "\n".join(lines[:n - 1] + [broken] + lines[n:]) + "\n"
                cases.append(("number-%02d-%d-%02d" % (n, w, k), text, n, ""))
        for k, (what, breaking) in enumerate(BREAKAGES):
            if line.startswith("expect title") and what == "a word too many":
                continue
            text = "\n".join(lines[:n - 1] + [breaking(line)] + lines[n:]) + "\n"
            cases.append(("broken-%02d-%d" % (n, k), text, n, ""))
    return cases


def case_corpus(args):
    """Every broken copy of a valid script is refused at its line, in one
    line and with exit code 2; a script of 10 MB, in one line or in many,
    is decided (the limit only ends a check that never would)."""
    folder = tempfile.mkdtemp(prefix="walkdemo-script-corpus-")
    try:
        path = write(folder, "base.pass", CORPUS_BASE)
        code, out, _ = check_only(args.runner, path)
        expect(code == 0, "the corpus's base script passes the check (exit code %d, %r)" % (code, out))
        jobs = [(write(folder, name + ".script", text), line, pattern) for name, text, line, pattern in corpus()]
        with concurrent.futures.ThreadPoolExecutor(CHECKERS) as pool:
            outcomes = list(pool.map(lambda job: check_only(args.runner, job[0]), jobs))
        wrong = []
        for (path, line, pattern), (code, out, _) in zip(jobs, outcomes):
            why = judge_refusal(path, line, pattern, code, out)
            if why:
                wrong.append("%s: %s" % (os.path.basename(path), why))
        expect(not wrong, "each of the %d broken scripts is refused at its line in one line%s" % (
            len(jobs), "; not so: " + "; ".join(wrong[:10]) if wrong else ""))
        big = [("one line", "ok\nexpect box " + "x" * BIG + "\nexpect exit 0\n", 0, None),
               ("one bad line", "ok\nwait " + "1" * BIG + " seconds\nexpect exit 0\n", 2, 2),
               ("one line of words", "ok\nkey " + "a " * (BIG // 2) + "\nexpect exit 0\n", 2, 2),
               ("many lines", "ok\n" + "wait 2 frames # a comment\n" * (BIG // 26) + "expect exit 0\n", 0, None),
               ("many lines, the last bad", "ok\n" + "wait 2 frames\n" * (BIG // 14) + "wait nan frames\n"
                "expect exit 0\n", 2, BIG // 14 + 2)]
        for what, text, want, line in big:
            path = write(folder, "big.pass" if want == 0 else "big.script", text)
            code, out, seconds = check_only(args.runner, path, timeout=120)
            where = out.split(": ")[0] if out else ""
            expect(code == want and (line is None or where == "%s:%d" % (path, line)) and len(out) < 400,
                   "a script of %.0f MB in %s is decided: exit code %d (%.1f s)%s" % (
                       len(text) / 1e6, what, code, seconds, ", " + out.strip()[:160] if out else ""))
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


def case_keeper(args):
    """A prefix whose environment started no keeper, as in a project that
    took this tree in and has no build of this tree's: the runner starts
    the keeper it was given before any other Wine program, the run passes,
    the environment says nothing of a missing keeper, and a second run in
    the same prefix takes the keeper that holds it."""
    ROOT = os.path.normpath(os.path.join(HERE, os.pardir, os.pardir))
    path = script_file(args, "ok\nwait 2 frames\nkey Escape\nexpect exit 0\n")
    # walkdemo_root names a tree with no build: wine-env.sh finds no keeper
    # there and, as in an outside project's run, leaves it to the runner.
    shell = ('. "$1/scripts/wine-env.sh"; unset WALKDEMO_KEEPER; walkdemo_root="$2"; '
             'walkdemo_env_start 1024x768 || exit 1; shift 2; code=0; '
             'for run in 1 2; do "$@" || code=$?; echo "keeper pid $run: $(cat "$WINEPREFIX/walkdemo-keeper.pid")"; '
             'done; echo "keeper log: $(cat "$WINEPREFIX/walkdemo-keeper.log")"; walkdemo_env_stop; exit "$code"')
    command = ["bash", "-c", shell, "keeper-case", ROOT, os.path.join(args.artefacts, "no-tree"), sys.executable,
               args.runner, "--exe", args.exe, "--probe", args.probe, "--keeper", args.keeper, "--script", path,
               "--artefacts", os.path.join(args.artefacts, "run")]
    code, out = run(command, timeout=240)
    expect(code == 0 and out.count("passed; pictures and logs in") == 2, "both runs passed (exit code %d)" % code)
    expect("no keeper.exe built" not in out, "no word of a missing keeper")
    expect("keeper log: keeper: holding the default desktop" in out, "the runner's keeper held the desktop")
    pids = re.findall(r"^keeper pid \d: (\d+)$", out, re.M)
    expect(len(pids) == 2 and pids[0] == pids[1], "the second run took the first one's keeper (pids %s)" % pids)


CASES = {"syntax": case_syntax, "corpus": case_corpus, "keeper": case_keeper, "error_box": case_error_box, "expect_box": case_expect_box,
         "wrong_pixel": case_wrong_pixel, "guided_box": case_guided_box}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("--runner", required=True)
    parser.add_argument("--exe")
    parser.add_argument("--probe")
    parser.add_argument("--artefacts")
    parser.add_argument("--keeper")
    args = parser.parse_args(argv)
    CASES[args.case](args)
    print("passed; pictures and logs in %s" % (args.artefacts or "(none)"), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
