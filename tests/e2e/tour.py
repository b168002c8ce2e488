#!/usr/bin/env python3
"""A short guided run of walkdemo on an X display with no one at it: answers
the settings dialog with Ok, turns, walks and tints a little, saves pictures
and ends the program with Escape.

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

import e2e  # noqa: E402
import harness as h  # noqa: E402


def window_picture(window):
    x, y, w, hgt = h.ints(window["rect"])
    return h.screenshot().crop(x, y, w, hgt)


def tour(s, shots, readme):
    h.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = e2e.open_dialog(s)
    saved = []
    if shots:
        saved.append(s.save(h.screenshot(), "dialog"))
    window = e2e.press_ok(s, dialog)
    first = e2e.wait_view(s, window, "first")
    if shots:
        saved.append(s.save(window_picture(window), "first-frame"))
    # A view with both cubes, turned a little to the right, a few steps
    # back, and tinted by the wheel.
    h.wheel(3)
    h.mouse_by(24, 10)
    back = first.values["pos_z"] - 2
    e2e.walk(s, window, ["Down"], lambda v: v["pos_z"] <= back, "walk", "Down to walk back to Pos Z %d" % back)
    picture = window_picture(window)
    if shots:
        saved.append(s.save(picture, "walked"))
    if readme:
        picture.save_png(readme)
        saved.append(os.path.abspath(readme))
    code = h.end_by_escape(demo)
    return code, saved


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--shots", help="folder for the pictures of the run")
    parser.add_argument("--readme", help="file for the README's screenshot")
    args = parser.parse_args(argv)
    try:
        tools = h.Tools(args.exe, args.probe)
    except h.Failure as failure:
        print("%s%s" % ('run: ', failure), flush=True)
        return 1
    s = h.Session(tools, "tour", args.shots)
    try:
        code, saved = tour(s, args.shots, args.readme)
    except h.Failure as failure:
        print("run: the guided run went wrong: %s (pictures and logs in %s)" % (failure, s.dir), flush=True)
        return 1
    finally:
        s.close()
    for path in saved:
        print("run: saved %s" % path, flush=True)
    print("run: walkdemo.exe ended with exit code %d" % code, flush=True)
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
