#!/usr/bin/env python3
"""End to end: programs that start without the settings dialog
(tests/programs/start), in a 1024 x 768 Wine virtual desktop.

  windowed    start_windowed (NO_DIALOG, SAMPLES 4, VSYNC OFF, ALT_ENTER): no
              dialog or box ever shows, the first frame comes, the program
              reports 4 samples and swap interval 0 from its context; then
              20 Alt+Enter in a row, each followed by the display mode and
              the window of its mode and a frame with the scene's texture;
              after the last the desktop is in its own mode again; Escape
              ends it with exit code 0, and the mode switches it made are
              counted: one per switch to full screen, one reset per switch
              back and one at the end.
  alt_tab     start_windowed: Alt+Enter to full screen, another window takes
              the foreground (the desktop's mode comes back, the window is
              minimized), the program is activated again (its mode and the
              textured frame again), Alt+Enter back to windowed, Escape.
  refused     start_windowed in plain Wine, whose one display mode refuses
              the program's: Alt+Enter and SetFullscreen (F11, whose answer
              the program prints) leave it windowed where it was and
              drawing, with no box and the desktop's mode; the call says
              "Can't change screen resolution"; Escape ends it with 0.
  failure     start_windowed with a failing SceneInit: its error box and,
              after it, FAILURE_EXIT_CODE 3.
  fullscreen  start_fullscreen (NO_DIALOG FULLSCREEN, VSYNC ON): no dialog,
              the program's mode at once, 0 samples and swap interval 1,
              the textured frame; after Escape the desktop's mode.

    start_e2e.py --exe PROGRAM.exe --probe e2e_probe.exe [--artefacts DIR] CASE

Wine's relay channel traces the program's dialog, box and display-mode
calls: no dialog or box may have been made, not even for a moment between
two looks of the probe. The programs print what is in force to their standard output, the log of
the run: "start samples=S sample_buffers=B interval=I fullscreen=F
client=WxH", on the first frame and after each change of mode.

Python standard library only.
"""

import argparse
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import common  # noqa: E402
import e2e  # noqa: E402  (the demo's cases: their foreground helper, activate_until)
import pictures  # noqa: E402
import steps  # noqa: E402
import wine  # noqa: E402
import xinput  # noqa: E402
from common import Failure, check, log, wait_until  # noqa: E402

TITLE = "walkdemo start test"
COLOUR = (40, 200, 120)
SWITCHES = 20
DESKTOP = (1024, 768)
PROGRAM_MODE = (800, 600)
FAILURE_TEXT = "Can't start the test scene"
FAILURE_CODE = 3
# The calls Wine's relay channel traces for the program: any dialog or box it
# made, and each display mode it asked for or reset.
TRACED = ["DialogBoxIndirectParamA", "CreateDialogIndirectParamA", "MessageBoxA", "ChangeDisplaySettingsA"]
SWITCH = re.compile(r"switch asked=(\d) result=(\d) error=(.*)")
REPORT = re.compile(r"start samples=(-?\d+) sample_buffers=(-?\d+) interval=(-?\d+) fullscreen=(\d) client=(\d+)x(\d+)")


class Watch:
    """The program's windows as the probe sees them, checked on every look
    for a dialog of the program: none may ever show."""

    def __init__(self, s):
        self.s = s
        self.looks = 0

    def windows(self):
        self.looks += 1
        found = {"main": None, "box": None}
        for w in self.s.probe.windows():
            if w["class"] == "#32770" and w.get("text") == TITLE:
                kinds = [c["class"].lower() for c in w["children"]]
                if "combobox" in kinds:
                    raise Failure("the settings dialog showed (look %d): %s" % (self.looks, kinds))
                found["box"] = w
            elif w["class"] == "ZAVN" and w["visible"] == "1":
                found["main"] = w
        return found

    def main(self):
        found = self.windows()
        if found["box"] is not None:
            raise Failure("a box showed: %s" % steps.box_text(found["box"]))
        return found["main"]


def reports(demo):
    """The program's reports so far, as (samples, sample_buffers, interval,
    fullscreen, width, height)."""
    demo.log_file.flush()
    with open(demo.log_path, errors="replace") as f:
        return [tuple(int(v) for v in m.groups()) for m in REPORT.finditer(f.read())]


# (display mode (w, h, bits, Hz), X desktop size, the main window).
state = e2e.state_of


def textured(client):
    """The client shows the scene's texture from edge to edge."""
    w, h = client.width, client.height
    points = [(1, 1), (w // 2, h // 2), (w - 2, 1), (1, h - 2), (w - 2, h - 2)]
    seen = {p: client.pixel(*p) for p in points}
    return all(pictures.near(v, COLOUR, 2) for v in seen.values()), seen


def wait_textured(s, window_of, label):
    """Waits for a frame of the texture in the window's client area; fails
    with the pixels last seen and their picture."""
    seen = [None, None]

    def attempt():
        window = window_of()
        if window is None:
            return False
        x, y, w, h = wine.client_of(window)
        client = pictures.screenshot().crop(x, y, w, h)
        ok, pixels = textured(client)
        seen[:] = [client, pixels]
        return ok
    try:
        wait_until(attempt, 20, 0.2, "a frame of the texture (%s)" % label)
    except Failure as failure:
        where = s.save(seen[0], label) if seen[0] is not None else "no picture"
        raise Failure("%s; last seen %s (%s)" % (failure, seen[1], where))
    return seen[0]


def start(s, extra_env=None, virtual=True):
    if virtual:
        wine.use_virtual_desktop(s.registry, s.tools)
        s.start_hold(0, 0, 160, 90)
    else:
        wine.use_plain_wine(s.registry, s.tools)
    demo = s.start_demo(relay=TRACED, extra_env=extra_env)
    steps.wait_program_on_x(demo, virtual)
    return demo


def switch_answers(demo):
    """The program's answers to F11 so far: (asked, result, error text)."""
    demo.log_file.flush()
    with open(demo.log_path, errors="replace") as f:
        return [(int(m.group(1)), int(m.group(2)), m.group(3).strip()) for m in SWITCH.finditer(f.read())]


def wait_started(s, demo, watch):
    """The main window, its first textured frame and the program's first
    report, with no dialog on the way."""
    window = wait_until(lambda: demo.require_alive() or watch.main(), 30, 0.2, "the main window")
    log("main window rect %s client %s style %s exstyle %s" % (window["rect"], window["client"], window["style"],
                                                               window["exstyle"]))
    wait_textured(s, watch.main, "first-frame")
    first = wait_until(lambda: reports(demo), 15, 0.2, "the program's report of its settings")[0]
    log("reported: samples %d, sample buffers %d, swap interval %d, full screen %d, client %d x %d" % first)
    return window, first


def in_mode(full, windowed_rect):
    """accept(state) for full-screen mode (full 1) or windowed mode in the
    window's windowed place."""
    def accept(st):
        mode, desktop, window = st
        if window is None or window["iconic"] == "1":
            return False
        if full:
            return (mode[:2] == PROGRAM_MODE and desktop == PROGRAM_MODE
                    and wine.ints(window["rect"]) == (0, 0) + PROGRAM_MODE and int(window["exstyle"], 16) & 0x8)
        return (mode[:2] == DESKTOP and desktop == DESKTOP and wine.ints(window["rect"]) == windowed_rect
                and not int(window["exstyle"], 16) & 0x8)
    return accept


def alt_enter():
    # Keys reach the window as messages only through X keyboard focus.
    xinput.focus_x_window(TITLE)
    xinput.key_hold(["alt", "Return"], 0.1)


def switch(s, demo, number, full, windowed_rect):
    """Alt+Enter, then the state of the mode asked for and a textured frame."""
    alt_enter()
    st = common.wait_for_state(lambda: demo.require_alive() or state(s), in_mode(full, windowed_rect), 15, 0.2,
                               "switch %d: %s mode" % (number, "full-screen" if full else "windowed"))
    wait_textured(s, lambda: state(s)[2], "switch%02d" % number)
    return st


def end(s, demo):
    """Escape, exit code 0, the desktop's own mode again; gives the traced
    calls, of which none made a dialog or a box."""
    code = xinput.end_by_escape(demo)
    check(code == 0, "%s ended with exit code %d after Escape" % (os.path.basename(s.tools.exe), code))
    after = common.wait_for_state(lambda: state(s), lambda st: st[0][:2] == DESKTOP and st[1] == DESKTOP, 15, 0.3,
                                  "the desktop's own mode after the end")
    log("after the end: mode %s, X desktop %s" % (after[0], after[1]))
    calls = demo.relay_calls()
    boxes = [c for c in calls if c[0] != "ChangeDisplaySettingsA"]
    check(not boxes, "no dialog and no box was made: %s" % ["%s(%s)" % c[:2] for c in boxes])
    return calls


def mode_calls(calls):
    """(switches to a mode, resets) among the traced ChangeDisplaySettingsA."""
    modes = [int(c[1].split(",")[0], 16) for c in calls if c[0] == "ChangeDisplaySettingsA"]
    return sum(1 for m in modes if m != 0), sum(1 for m in modes if m == 0)


def case_windowed(s):
    demo = start(s)
    watch = Watch(s)
    window, first = wait_started(s, demo, watch)
    check(first[:3] == (4, 1, 0), "4 samples in a multisample format and swap interval 0: %s" % (first,))
    check(first[3:] == (0, 800, 600), "windowed, 800 x 600: %s" % (first,))
    windowed_rect = wine.ints(window["rect"])
    check(state(s)[0][:2] == DESKTOP, "the desktop keeps its mode in windowed mode")
    for number in range(1, SWITCHES + 1):
        full = number % 2
        st = switch(s, demo, number, full, windowed_rect)
        log("switch %d: mode %s, window %s" % (number, st[0], st[2]["rect"]))
    seen = reports(demo)
    check(len(seen) == SWITCHES + 1 and all(r[:3] == (4, 1, 0) for r in seen),
          "after each switch the same context: 4 samples, interval 0 (%d reports: %s)" % (len(seen), seen[-3:]))
    mode, desktop, window = state(s)
    log("after the last switch: mode %s, X desktop %s, window %s" % (mode, desktop, window["rect"]))
    check(mode[:3] == DESKTOP + (32,) and desktop == DESKTOP, "the desktop's own mode after the last switch")
    check(watch.looks > 0 and len([w for w in s.probe.windows() if w["class"] == "ZAVN"]) == 1,
          "one main window all along")
    switched, reset = mode_calls(end(s, demo))
    log("display mode asked for %d times, reset %d times" % (switched, reset))
    check((switched, reset) == (SWITCHES // 2, SWITCHES // 2 + 1),
          "the program's mode asked for once per switch to full screen, the desktop's given back once per switch "
          "to windowed mode and once at the end")


def case_alt_tab(s):
    demo = start(s)
    watch = Watch(s)
    hold = next(w for w in s.probe.windows() if w.get("text") == "e2e other window")
    window, _ = wait_started(s, demo, watch)
    windowed_rect = wine.ints(window["rect"])
    switch(s, demo, 1, 1, windowed_rect)
    away = e2e.activate_until(s, hold["hwnd"], lambda st: st[0][:2] == DESKTOP and st[1] == DESKTOP and st[2]
                              and st[2]["iconic"] == "1", "the desktop's mode back and the window minimized")
    log("away: mode %s, window iconic %s" % (away[0], away[2]["iconic"]))
    back = e2e.activate_until(s, window["hwnd"], in_mode(1, windowed_rect), "the program's mode and window again")
    log("back: mode %s, window %s" % (back[0], back[2]["rect"]))
    wait_textured(s, lambda: state(s)[2], "back")
    switch(s, demo, 2, 0, windowed_rect)
    end(s, demo)


def case_refused(s):
    demo = start(s, virtual=False)
    watch = Watch(s)
    window, first = wait_started(s, demo, watch)
    rect = wine.ints(window["rect"])
    desktop_mode = state(s)[0]
    check(first[3] == 0, "the program runs windowed: %s" % (first,))
    steps.pointer_to_client_centre(window)

    def unchanged(label):
        wait_textured(s, watch.main, label)
        mode, _, now = state(s)
        check(now is not None and wine.ints(now["rect"]) == rect and not int(now["exstyle"], 16) & 0x8,
              "%s: the window is windowed where it was, %s: %s" % (label, rect, now and now["rect"]))
        check(mode == desktop_mode, "%s: the display keeps its mode %s: %s" % (label, desktop_mode, mode))
        check(watch.windows()["box"] is None, "%s: no box" % label)

    alt_enter()
    wait_until(lambda: demo.require_alive() or any(
        c[0] == "ChangeDisplaySettingsA" and int(c[1].split(",")[0], 16) != 0 for c in demo.relay_calls()), 15, 0.2,
        "Alt+Enter's request for the program's mode")
    unchanged("after Alt+Enter")
    answer = xinput.hold_until(["F11"], lambda: switch_answers(demo), 15, what="the answer to F11")[0]
    log("F11: SetFullscreen(%d) gave %d, %r" % answer)
    check(answer == (1, 0, "Can't change screen resolution"),
          "SetFullscreen(1) gave 0 and \"Can't change screen resolution\": %s" % (answer,))
    unchanged("after F11")
    end_code = xinput.end_by_escape(demo)
    check(end_code == 0, "after the refusals Escape ends it with exit code 0: %d" % end_code)
    calls = demo.relay_calls()
    check(not [c for c in calls if c[0] != "ChangeDisplaySettingsA"], "no dialog and no box was made")
    refused = [c for c in calls if c[0] == "ChangeDisplaySettingsA" and int(c[1].split(",")[0], 16) != 0]
    log("the program's mode asked for %d times: %s" % (len(refused), ["%s=%d" % (c[1], c[2]) for c in refused]))
    check(len(refused) == 2 and all(c[2] != 0 for c in refused), "both requests refused by the display")


def case_failure(s):
    demo = start(s, extra_env={"WALKDEMO_START_TEST_FAIL": "1"})
    watch = Watch(s)
    box = wait_until(lambda: demo.require_alive() or watch.windows()["box"], 30, 0.2, "the error box")
    text = steps.box_text(box)
    s.save(pictures.screenshot(), "error-box")
    check(text == FAILURE_TEXT, "the box says %r: %r" % (FAILURE_TEXT, text))
    code = steps.answer_box(s, demo, box)
    check(code == FAILURE_CODE, "after the box the program ended with exit code %d: %s" % (FAILURE_CODE, code))


def case_fullscreen(s):
    demo = start(s)
    watch = Watch(s)
    window, first = wait_started(s, demo, watch)
    check(first == (0, 0, 1, 1, 800, 600), "no samples, swap interval 1, full screen at 800 x 600: %s" % (first,))
    st = common.wait_for_state(lambda: demo.require_alive() or state(s), in_mode(1, None), 15, 0.2,
                               "the program's mode with the window over the screen")
    check(st[0][:3] == PROGRAM_MODE + (32,), "the display at 800 x 600 x 32: %s" % (st[0],))
    end(s, demo)


CASES = {"windowed": case_windowed, "alt_tab": case_alt_tab, "refused": case_refused, "failure": case_failure,
         "fullscreen": case_fullscreen}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--artefacts", help="folder for pictures and logs")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args(argv)
    try:
        tools = wine.Tools(args.exe, args.probe)
    except common.Failure as failure:
        print("%s" % failure, flush=True)
        return 1
    return steps.run_case(tools, "start_" + args.case, args.artefacts, CASES[args.case])


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
