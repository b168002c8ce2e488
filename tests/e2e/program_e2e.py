#!/usr/bin/env python3
"""End-to-end runs of a program made by walkdemo_add_program other than the
demo and the showcase: the dialog answered with Ok, the first frames judged
by their pixels, Escape, and the exit code.

    program_e2e.py --exe PROGRAM.exe --probe e2e_probe.exe CASE
        CASE minimal  the minimal example: the lit, textured cube in the
                      middle of the window and its line of white text,
                      and F12 saving an 800 x 600 PNG beside it under the
                      next free number;
        CASE outside  the outside project's program (tests/outside): its
                      clear colour and the toolkit's textured square;
        CASE tour     any program: the guided run (steps.guided_run): saves
                      the dialog and the first drawn frame (--shots DIR),
                      then Escape (scripts/run.sh).

Python standard library only.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pictures  # noqa: E402
import screenshots  # noqa: E402
import script_env  # noqa: E402
import steps  # noqa: E402
import wine  # noqa: E402
import xinput  # noqa: E402
from common import Failure  # noqa: E402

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


def run_checked(s, judge, after_frame=None):
    wine.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = steps.open_dialog(s)
    window = steps.press_ok(s, dialog)
    steps.wait_frame(s, window, judge, "first-frame")
    if after_frame:
        after_frame()
    xinput.key_hold(["Escape"], 0.15)
    steps.expect_exit(demo)


CASES = {"minimal": judge_minimal, "outside": judge_outside}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--artefacts", help="folder for pictures and logs")
    parser.add_argument("--shots", help="tour: folder for the pictures of the run")
    parser.add_argument("--size", nargs=2, type=int, metavar=("W", "H"),
                        help="tour: the program's client size (its SIZE), which the Wine desktop is made to fit")
    parser.add_argument("case", choices=sorted(CASES) + ["tour"])
    args = parser.parse_args(argv)
    name = os.path.splitext(os.path.basename(args.exe))[0]
    try:
        tools = wine.Tools(args.exe, args.probe)
    except Failure as failure:
        print("%s" % failure, flush=True)
        return 1
    if args.case == "tour":
        return steps.guided_run(tools, args.shots, desktop=script_env.desktop_for(args.size))
    after = (lambda: screenshots.check_f12(args.exe)) if args.case == "minimal" else None
    return steps.run_case(tools, "%s-%s" % (name, args.case), args.artefacts,
                          lambda s: run_checked(s, CASES[args.case], after))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
