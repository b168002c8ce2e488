#!/usr/bin/env python3
"""A short guided run of walkdemo on an X display with no one at it: the
guided run of any program (steps.guided_run: the dialog, Ok, the first
frame, Escape) with walkdemo's own middle: it turns, walks back and tints a
little, and saves the pictures.

    tour.py --exe walkdemo.exe --probe e2e_probe.exe --shots DIR
        saves the dialog and several frames into DIR and says where;
    tour.py --exe walkdemo.exe --probe e2e_probe.exe --readme FILE.png
        saves one picture of the running window (the README's screenshot).

Exits with walkdemo.exe's own exit code (0), or 1 when the run went wrong.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pictures  # noqa: E402
import steps  # noqa: E402
import demoview  # noqa: E402
import wine  # noqa: E402
import xinput  # noqa: E402
from common import Failure  # noqa: E402


def window_picture(window):
    x, y, w, hgt = wine.ints(window["rect"])
    return pictures.screenshot().crop(x, y, w, hgt)


def walk_back(readme):
    """A view with both cubes, turned a little to the right, a few steps
    back, and tinted by the wheel; the README's picture is that view."""
    def middle(s, demo, window, saved):
        first = demoview.wait_view(s, window, "first")
        xinput.wheel(3)
        xinput.mouse_by(24, 10)
        back = first.values["pos_z"] - 2
        demoview.walk(s, window, ["Down"], lambda v: v["pos_z"] <= back, "walk", "Down to walk back to Pos Z %d" % back)
        picture = window_picture(window)
        saved.append(s.save(picture, "walked"))
        if readme:
            picture.save_png(readme, level=9)
            saved.append(os.path.abspath(readme))
    return middle


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--shots", help="folder for the pictures of the run")
    parser.add_argument("--readme", help="file for the README's screenshot")
    args = parser.parse_args(argv)
    try:
        tools = wine.Tools(args.exe, args.probe)
    except Failure as failure:
        print("run: %s" % failure, flush=True)
        return 1
    return steps.guided_run(tools, args.shots, walk_back(args.readme))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
