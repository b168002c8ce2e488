#!/usr/bin/env python3
"""A short guided run of walkdemo on an X display with no one at it: the
guided run of any program (guided.guided_run: the dialog, Ok, the first
frame, Escape) with walkdemo's own middle: the script engine's steps tint
and turn a little, and a walk back that the readout measures; it saves the
pictures.

    tour.py --exe walkdemo.exe --probe e2e_probe.exe --shots DIR
        saves the dialog and several frames into DIR and says where;
    tour.py --exe walkdemo.exe --probe e2e_probe.exe --readme FILE.png
        saves one picture of the running window (the README's screenshot);
    --artefacts DIR is --shots DIR, as the test command gives it (e2e_tour).

Exits with walkdemo.exe's own exit code (0), or 1 when the run went wrong.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import demoview  # noqa: E402
import guided  # noqa: E402
import pictures  # noqa: E402
import wine  # noqa: E402
from common import Failure  # noqa: E402


def window_picture(window):
    x, y, w, hgt = wine.ints(window["rect"])
    return pictures.screenshot().crop(x, y, w, hgt)


def walk_back(readme):
    """A view with both cubes, turned a little to the right, a few steps
    back, and tinted by the wheel; the README's picture is that view."""
    def middle(tour):
        s, window = tour.s, tour.window
        first = demoview.wait_view(s, window, "first")
        tour.do("wheel 3", "move 24 10")
        # How far a held key walks depends on the frames drawn meanwhile:
        # the walk is held until the readout says so, which no script step
        # can read.
        back = first.values["pos_z"] - 2
        demoview.walk(s, window, ["Down"], lambda v: v["pos_z"] <= back, "walk", "Down to walk back to Pos Z %d" % back)
        picture = window_picture(window)
        tour.saved.append(s.save(picture, "walked"))
        if readme:
            picture.save_png(readme, level=9)
            tour.saved.append(os.path.abspath(readme))
    return middle


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--shots", "--artefacts", help="folder for the pictures of the run (--artefacts: as the "
                        "test command names it)")
    parser.add_argument("--readme", help="file for the README's screenshot")
    args = parser.parse_args(argv)
    try:
        tools = wine.Tools(args.exe, args.probe)
    except Failure as failure:
        print("run: %s" % failure, flush=True)
        return 1
    return guided.guided_run(tools, args.shots, walk_back(args.readme))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
