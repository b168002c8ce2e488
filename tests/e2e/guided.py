"""The guided run of scripts/run.sh for any program, built on the scripted
runs' engine (script_run.Run): the engine starts the program and answers
its dialog, and a program's own tour (walkdemo's and the showcase's) runs
the engine's steps, written as script lines, beside the checks that only
Python can make (the readout's values, the HUD read glyph by glyph). Owns
what a guided run adds to a script: the pictures numbered in the order
taken, the first frame kept even when it is one colour, Escape held until
the program ends, and the "run:" lines that tell the pictures, the exit
code or the error box.

Python standard library only.
"""

import os

import pictures
import script_check
import script_run
import steps
import xinput
from common import DESKTOP_SIZE, Failure, log, retry_lines, wait_until
from script_check import Step

_keys = []


def step(text):
    """One line of a script as the engine's step, checked as a script's
    line is; a mistake in it is a fault of the tour, raised at once."""
    if not _keys:
        _keys.append(script_check.key_names())
    words = script_check.split_words(text)
    verb, args = script_check.parse_step(words, _keys[0], set())
    return Step(0, verb, args, text)


class Tour:
    """What a tour's middle is given: the engine's run (the session, the
    program, its main window) and the list of the pictures saved, to which
    it adds the paths of its own."""

    def __init__(self, run, saved):
        self.run = run
        self.s = run.s
        self.demo = run.demo
        self.window = run.window
        self.dialog = run.dialog
        self.saved = saved

    def do(self, *lines):
        """Runs script lines through the engine, in order."""
        for text in lines:
            self.run.current = step(text)
            log("step: %s" % text)
            self.run.do(self.run.current)


def first_window(s, demo):
    """'dialog' or 'main': the window the program shows first, its settings
    dialog or, for a program made with NO_DIALOG, its main window. A box
    instead is answered and raises ErrorBox, as steps.wait_window does."""
    def arrived():
        demo.require_alive()
        windows = steps.program_windows(s)
        if windows["box"] is not None:
            steps.wait_window(s, demo, "dialog", 1)
        return "dialog" if windows["dialog"] is not None else "main" if windows["main"] is not None else None
    return wait_until(arrived, script_run.WAIT_LIMIT, 0.2, "the settings dialog or the main window")


def guided_run(tools, shots, middle=None, desktop=DESKTOP_SIZE):
    """The dialog (its picture saved into shots, when given), Ok, or for a
    program made with NO_DIALOG its main window at once; the first
    drawn frame saved, then middle(tour) for more of the program's own (a
    Tour), and Escape held until the program ends. The pointer stays where
    Ok was clicked, so that no jump of it turns a view. Prints "run:" lines
    (the pictures, the exit code; the error box's text when the program
    showed it) and writes them to run.log beside the pictures. The pictures
    of the run before move to previous/. The Wine desktop is desktop
    (width, height). Gives the program's exit code, or 1 when the run went
    wrong (the error box included)."""
    name = os.path.basename(tools.exe)
    s = steps.Session(tools, "tour", shots, keep_previous=True)
    # Started as a script that begins with 'no dialog', so that the engine
    # waits for nothing before the first window says which the program is.
    run = script_run.Run(s, script_run.Script.of([step("no dialog")]), desktop)
    saved = []
    log_ = steps.RunLog(s.dir)
    code = 1
    try:
        run.start()
        if first_window(s, run.demo) == "dialog":
            run.dialog = steps.wait_window(s, run.demo, "dialog", script_run.WAIT_LIMIT)
            if shots:
                saved.append(s.save(pictures.screenshot(), "dialog"))
            run.open_main("ok")
        else:
            run.open_main("no dialog")
        # A program may draw one colour only; its picture is kept all the same.
        try:
            saved.append(steps.wait_frame(s, run.window, steps.judge_drawn, "first-frame", timeout=5))
        except Failure as failure:
            log_.say("run: %s" % failure)
            saved.append(os.path.join(s.dir, "%02d-first-frame.png" % s.shots))
        if middle:
            middle(Tour(run, saved))
        code = xinput.end_by_escape(run.demo)
        failed = None
    except steps.ErrorBox as box:
        failed = box
        saved += [os.path.join(s.dir, p) for p in sorted(os.listdir(s.dir)) if p.endswith("error-box.png")]
    except Failure as failure:
        failed = failure
    finally:
        run.release_input()
        s.close()
        for line in retry_lines():
            log(line)
    for path in saved:
        log_.say("run: saved %s" % path)
    if isinstance(failed, steps.ErrorBox):
        log_.say("run: %s showed its error box: \"%s\"" % (name, failed.text))
        log_.say("run: %s ended with exit code %s after the box" % (name, "?" if failed.code is None else failed.code))
    elif failed is not None:
        log_.say("run: the guided run went wrong: %s (pictures and logs in %s)" % (failed, s.dir))
    else:
        log_.say("run: %s ended with exit code %d" % (name, code))
    log_.write(run.demo)
    log_.say("run: log in %s" % log_.path)
    return 1 if failed is not None else code
