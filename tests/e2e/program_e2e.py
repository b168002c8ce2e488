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
        CASE tour     any program: saves the dialog and the first drawn
                      frame (--shots DIR), then Escape (scripts/run.sh).

Python standard library only.
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import e2e  # noqa: E402
import harness as h  # noqa: E402
import screenshots  # noqa: E402
from harness import check, log  # noqa: E402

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
    clear = sum(1 for p in region(client, (0, 580, 800, 20)) if e2e.near(p, MINIMAL_CLEAR))
    ok = orange >= 100 and cream >= 100 and label >= 150 and clear == 16000
    return ok, ("cube: %d orange and %d cream pixels in the middle; label: %d white pixels; %d of 16000 "
                "pixels of the bottom band in the clear colour" % (orange, cream, label, clear))


def judge_outside(client):
    square = region(client, OUTSIDE_SQUARE)
    inside = sum(1 for p in square if p == MAGENTA)
    clear = sum(1 for p in region(client, (300, 300, 400, 200)) if e2e.near(p, OUTSIDE_CLEAR))
    ok = inside == len(square) and clear == 400 * 200
    return ok, ("square: %d of %d pixels magenta; %d of %d pixels beside it in the clear colour"
                % (inside, len(square), clear, 400 * 200))


def judge_drawn(client):
    """Any program: a frame is drawn once the client area holds more than
    one colour (the window is one colour until the first frame shows)."""
    first = client.pixel(0, 0)
    ok = any(client.rgb[i:i + 3] != bytes(first) for i in range(0, len(client.rgb), 3 * 97))
    return ok, "the client area %s one colour" % ("is not" if ok else "is")


def wait_frame(s, window, judge, label, timeout=20):
    x, y, w, hgt = h.client_of(window)
    seen = []
    def attempt():
        client = h.screenshot().crop(x, y, w, hgt)
        ok, text = judge(client)
        seen[:] = [client, text]
        return ok
    try:
        h.wait_until(attempt, timeout, 0.2, "a frame that shows it")
    except h.Failure as failure:
        raise h.Failure("%s; last seen: %s (picture %s)" % (failure, seen[1], s.save(seen[0], label)))
    path = s.save(seen[0], label)
    log("  ok:", seen[1])
    return path


def run_checked(s, judge, after_frame=None):
    h.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = e2e.open_dialog(s)
    window = e2e.press_ok(s, dialog)
    wait_frame(s, window, judge, "first-frame")
    if after_frame:
        after_frame()
    h.key_hold(["Escape"], 0.15)
    e2e.expect_exit(demo)


def tour(s, shots):
    h.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = e2e.open_dialog(s)
    saved = [s.save(h.screenshot(), "dialog")]
    window = e2e.press_ok(s, dialog)
    # A program may draw one colour only; its picture is kept all the same.
    try:
        saved.append(wait_frame(s, window, judge_drawn, "first-frame", timeout=5))
    except h.Failure as failure:
        log("run:", failure)
        saved.append(os.path.join(s.dir, "%02d-first-frame.png" % s.shots))
    h.key_hold(["Escape"], 0.15)
    return demo.wait_exit(15), saved


CASES = {"minimal": judge_minimal, "outside": judge_outside}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--artefacts", help="folder for pictures and logs")
    parser.add_argument("--shots", help="tour: folder for the pictures of the run")
    parser.add_argument("case", choices=sorted(CASES) + ["tour"])
    args = parser.parse_args(argv)
    name = os.path.splitext(os.path.basename(args.exe))[0]
    try:
        tools = h.Tools(args.exe, args.probe)
    except h.Failure as failure:
        print("%s" % failure, flush=True)
        return 1
    if args.case != "tour":
        after = (lambda: screenshots.check_f12(args.exe)) if args.case == "minimal" else None
        return h.run_case(tools, "%s-%s" % (name, args.case), args.artefacts,
                          lambda s: run_checked(s, CASES[args.case], after))
    s = h.Session(tools, "tour", args.shots)
    try:
        code, saved = tour(s, args.shots)
    except h.Failure as failure:
        print("run: the guided run went wrong: %s (pictures and logs in %s)" % (failure, s.dir), flush=True)
        return 1
    finally:
        s.close()
    for path in saved:
        print("run: saved %s" % path, flush=True)
    print("run: %s.exe ended with exit code %d" % (name, code), flush=True)
    return code


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
