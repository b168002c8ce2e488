#!/usr/bin/env python3
"""End-to-end runs of a program made by walkdemo_add_program other than the
demo and the showcase: the dialog answered with Ok, the first frames judged
by their pixels, Escape, and the exit code.

    program_e2e.py --exe PROGRAM.exe --probe e2e_probe.exe CASE
        CASE minimal  the minimal example: the lit, textured cube in the
                      middle of the window and its line of white text,
                      and F12 saving an 800 x 600 PNG beside it under the
                      next free number, which a second line then names;
        CASE minimal_unwritable  the same in a folder of its own that is
                      gone when F12 comes: no file, and the second line
                      gives the reason, which is longer;
        CASE minimal_f12_quit  F12 and Escape at once: the program ends
                      with exit code 0 and its screenshot is there, whole;
        CASE outside  the outside project's program (tests/outside): its
                      clear colour and the toolkit's textured square;
        CASE tour     any program: the guided run (guided.guided_run): saves
                      the dialog and the first drawn frame (--shots DIR),
                      then Escape (scripts/run.sh).

Python standard library only.
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import guided  # noqa: E402
import pictures  # noqa: E402
import screenshots  # noqa: E402
import script_env  # noqa: E402
import steps  # noqa: E402
import wine  # noqa: E402
import xinput  # noqa: E402
from common import Failure, check, log, wait_until  # noqa: E402

# The minimal example: its clear colour, the checker's two texels (lit, they
# keep their green-to-red ratio), where the cube always covers the client
# (a disc of about 60 pixels round the centre at any turn) and where its
# label's baseline runs.
MINIMAL_CLEAR = (26, 38, 77)
CUBE_BOX = (360, 260, 80, 80)
LABEL_BOX = (15, 20, 400, 30)
WHITE = (255, 255, 255)

# The outside project's scene: its clear colour and its magenta square.
OUTSIDE_CLEAR = (51, 153, 102)
OUTSIDE_SQUARE = (100, 100, 64, 64)
MAGENTA = (255, 0, 255)


def region(client, box):
    x, y, w, hgt = box
    part = client.crop(x, y, w, hgt)
    return [part.pixel(i, j) for j in range(hgt) for i in range(w)]


def checker_tones(pixels):
    """Counts of pixels of the orange and of the cream texel, told apart by
    green / red, which the white light and grey material leave as it is."""
    orange = cream = 0
    for r, g, b in pixels:
        if r < 60 or not r >= g >= b:
            continue
        ratio = g / r
        if ratio < 0.65:
            orange += 1
        elif ratio > 0.8:
            cream += 1
    return orange, cream


def judge_minimal(client):
    orange, cream = checker_tones(region(client, CUBE_BOX))
    label = sum(1 for p in region(client, LABEL_BOX) if p == WHITE)
    clear = sum(1 for p in region(client, (0, 580, 800, 20)) if pictures.near(p, MINIMAL_CLEAR))
    ok = orange >= 100 and cream >= 100 and label >= 150 and clear == 16000
    return ok, ("cube: %d orange and %d cream pixels in the middle; label: %d white pixels; %d of 16000 "
                "pixels of the bottom band in the clear colour" % (orange, cream, label, clear))


def judge_outside(client):
    square = region(client, OUTSIDE_SQUARE)
    inside = sum(1 for p in square if p == MAGENTA)
    clear = sum(1 for p in region(client, (300, 300, 400, 200)) if pictures.near(p, OUTSIDE_CLEAR))
    ok = inside == len(square) and clear == 400 * 200
    return ok, ("square: %d of %d pixels magenta; %d of %d pixels beside it in the clear colour"
                % (inside, len(square), clear, 400 * 200))


# The minimal example's second line, what F12 did: white text with its
# baseline 70 down, 16-pixel Courier New, about 10 pixels a character.
SHOT_LINE_BAND = (0, 52, 800, 26)


def shot_line_end(client):
    """The x just past the second line's last white pixel, 0 when it is empty."""
    x0, y0, w, hgt = SHOT_LINE_BAND
    part = client.crop(x0, y0, w, hgt)
    ends = [x + 1 for y in range(hgt) for x in range(w) if part.pixel(x, y) == WHITE]
    return max(ends) if ends else 0


def wait_shot_line(s, window, judged, what):
    """Waits for the second line to show text that judged(end) accepts."""
    x, y, w, hgt = steps.client_of(window)
    seen = []

    def shown():
        seen[:] = [shot_line_end(pictures.screenshot().crop(x, y, w, hgt))]
        return judged(seen[0])
    try:
        wait_until(shown, 15, 0.2, what)
    except Failure as failure:
        raise Failure("%s; the line last ended at x = %s" % (failure, seen[0] if seen else "?"))
    log("  ok: %s (the line ends at x = %d)" % (what, seen[0]))


# "Saved minimal-0001.png" is 22 characters, "Can't write minimal-0001.png:
# folder not found" 46: the first ends before x = 300, the second past 400.
def saved_line(end):
    return 0 < end < 300


def reason_line(end):
    return end > 400


def run_checked(s, judge, after_frame=None):
    wine.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = steps.open_dialog(s)
    window = steps.press_ok(s, dialog)
    steps.wait_frame(s, window, judge, "first-frame")
    if after_frame:
        after_frame(demo, window)
        if not demo.alive():
            return
    xinput.key_hold(["Escape"], 0.15)
    steps.expect_exit(demo)


def minimal_f12(s, exe):
    def after(demo, window):
        screenshots.check_f12(exe)
        wait_shot_line(s, window, saved_line, "the second line names the screenshot")
    run_checked(s, judge_minimal, after)


def minimal_unwritable(s, exe):
    """exe is a copy in a folder of its own; the folder is moved away once
    the program runs, so that nothing can be written beside it."""
    folder = os.path.dirname(exe)
    moved = folder + "-moved"

    def after(demo, window):
        check(shot_line_end(pictures.screenshot().crop(*steps.client_of(window))) == 0,
              "the second line is empty before F12")
        os.rename(folder, moved)
        try:
            xinput.key_hold(["F12"], 0.15)
            wait_shot_line(s, window, reason_line, "the second line gives the reason the screenshot was not saved")
            s.save(pictures.screenshot().crop(*steps.client_of(window)), "reason")
        finally:
            os.rename(moved, folder)
        pngs = [n for n in os.listdir(folder) if n.lower().endswith(".png")]
        check(not pngs, "no screenshot was written (found %s)" % pngs)
    run_checked(s, judge_minimal, after)


def minimal_f12_quit(s, exe):
    run_checked(s, judge_minimal, lambda demo, window: screenshots.check_f12_then_quit(exe, demo))


CASES = {"minimal": judge_minimal, "outside": judge_outside}
MINIMAL_CASES = {"minimal": minimal_f12, "minimal_unwritable": minimal_unwritable,
                 "minimal_f12_quit": minimal_f12_quit}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--artefacts", help="folder for pictures and logs")
    parser.add_argument("--shots", help="tour: folder for the pictures of the run")
    parser.add_argument("--size", nargs=2, type=int, metavar=("W", "H"),
                        help="tour: the program's client size (its SIZE), which the Wine desktop is made to fit")
    parser.add_argument("case", choices=sorted(set(CASES) | set(MINIMAL_CASES)) + ["tour"])
    args = parser.parse_args(argv)
    name = os.path.splitext(os.path.basename(args.exe))[0]
    exe = os.path.abspath(args.exe)
    own_folder = None
    if args.case == "minimal_unwritable":
        own_folder = tempfile.mkdtemp(prefix="walkdemo-unwritable-")
        exe = os.path.join(own_folder, os.path.basename(exe))
        shutil.copy2(args.exe, exe)
    try:
        tools = wine.Tools(exe, args.probe)
    except Failure as failure:
        print("%s" % failure, flush=True)
        return 1
    if args.case == "tour":
        # In the test command the folder of the case's artefacts takes the pictures.
        return guided.guided_run(tools, args.shots or args.artefacts, desktop=script_env.desktop_for(args.size))
    if args.case in MINIMAL_CASES:
        body = lambda s: MINIMAL_CASES[args.case](s, exe)  # noqa: E731
    else:
        body = lambda s: run_checked(s, CASES[args.case])  # noqa: E731
    finish = (lambda: shutil.rmtree(own_folder, ignore_errors=True)) if own_folder else None
    return steps.run_case(tools, "%s-%s" % (name, args.case), args.artefacts, body, finish)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
