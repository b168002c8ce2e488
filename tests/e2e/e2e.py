#!/usr/bin/env python3
"""End-to-end cases for walkdemo: the real program under Wine, driven by real
X input, judged by what the screen and Win32 show.

    e2e.py --exe walkdemo.exe --probe e2e_probe.exe CASE [ARG]

Each case prints what it saw, figure by figure, and exits 0 when every
check held. Pictures and logs stay in the folder named at the end.
"""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness as h  # noqa: E402
from harness import check, log  # noqa: E402

FLOOR = (136, 0, 0)          # (0.5333, 0, 0)
WINDOW_AT = (112, 84, 806, 625)
CLIENT_AT = (115, 106, 800, 600)


# ---------------------------------------------------------------- steps

def near(p, q, tolerance=3):
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))


def open_dialog(s, virtual=True):
    demo = s.start_demo()
    if virtual:
        h.wait_until(h.x_desktop_window, 30, 0.1, "the Wine virtual desktop")
    dialog = s.wait_dialog()
    return demo, dialog


def choose_samples(s, dialog, entry):
    """Picks a list entry with the pointer: open the list, click the line."""
    combo = h.control(dialog, cls="ComboBox")
    names = ["(None)", "x2", "x4", "x6", "x8"]
    h.click(*h.centre(combo))
    def dropped():
        for w in s.probe.windows():
            if w["class"] == "ComboLBox":
                return w
        return None
    listbox = h.wait_until(dropped, 10, 0.2, "the open anti-aliasing list")
    lx, ly, lw, lh = h.client_of(listbox)
    item = int(combo["itemheight"])
    index = names.index(entry)
    h.click(lx + lw // 2, ly + item * index + item // 2)
    combo = h.wait_until(lambda: _combo_showing(s, entry), 10, 0.2, "the list showing %s" % entry)
    check(combo["cursel"] == str(index), "the list shows %r (selection %s)" % (combo["text"], combo["cursel"]))


def _combo_showing(s, entry):
    dialog = s.find("#32770")
    if not dialog:
        return None
    combo = h.control(dialog, cls="ComboBox")
    return combo if combo.get("text") == entry and combo["dropped"] == "0" else None


def tick(s, dialog, text):
    box = h.control(dialog, text)
    x, y, w, hgt = h.ints(box["rect"])
    h.click(x + 6, y + hgt // 2)
    ticked = h.wait_until(lambda: _checked(s, text), 10, 0.2, "%s ticked" % text)
    check(ticked["check"] == "1", "%r is ticked" % text)


def _checked(s, text):
    dialog = s.find("#32770")
    box = h.control(dialog, text) if dialog else None
    return box if box and box.get("check") == "1" else None


def press_ok(s, dialog):
    h.click(*h.centre(h.control(dialog, "Ok")))
    return s.wait_main_window()


class View:
    """The main window's client area as shown, with the readout read."""

    def __init__(self, s, window, label):
        x, y, w, hgt = h.client_of(window)
        self.image = h.screenshot()
        self.client = self.image.crop(x, y, w, hgt)
        self.path = s.save(self.client, label)
        self.values, self.lines = h.Readout(s.glyphs()).read(self.client)
        self.cubes = None

    def readable(self, keys=None):
        return all(self.values[k] is not None for k in (keys or self.values))

    def measured_cubes(self):
        if self.cubes is None:
            self.cubes = h.measure_cubes(self.client)
        return self.cubes


def wait_view(s, window, label, accept=lambda v: True, timeout=20, what="a readable frame", keys=None):
    """The first picture whose readout reads (fully, or the lines of keys)
    and satisfies accept."""
    last = []
    def attempt():
        view = View(s, window, label)
        last[:] = [view]
        return view if view.readable(keys) and accept(view) else None
    try:
        return h.wait_until(attempt, timeout, 0.2, what)
    except h.Failure as failure:
        seen = last[0].lines if last else "nothing"
        raise h.Failure("%s; the readout read %s (picture %s)" % (failure, seen, last[0].path if last else "-"))


def check_scene(view, what, heading=None, pitch=None):
    v = view.values
    heading = v["heading"] if heading is None else heading
    pitch = v["pitch"] if pitch is None else pitch
    ok, text = h.cube_boxes_match(view.measured_cubes(), heading, pitch, h.position_range(v))
    check(ok, "%s: %s at position (%d, %d)" % (what, text, v["pos_x"], v["pos_z"]))


def expect_exit(demo, timeout=15):
    code = demo.wait_exit(timeout)
    check(code == 0, "walkdemo.exe ended with exit code %d" % code)
    gone = h.wait_until(lambda: not h.x_windows_named(h.CAPTION), 10, 0.1, "its windows to close")
    check(gone, "no window titled %r is left" % h.CAPTION)


def pointer_to_client_centre(window):
    x, y, w, hgt = h.client_of(window)
    h.mouse_to(x + w // 2, y + hgt // 2)
    time.sleep(0.3)


# ---------------------------------------------------------------- cases

def case_walk(s, _arg):
    """Dialog, window geometry, the first picture, turning, walking, tinting
    and Escape, in one windowed run in a 1024 x 768 virtual desktop."""
    h.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = open_dialog(s)
    dx, dy, dw, dh = h.ints(dialog["rect"])
    log("dialog at (%d, %d) %d x %d, client %s" % (dx, dy, dw, dh, dialog["client"]))
    check(abs(dx + dw / 2 - 512) <= 1 and abs(dy + dh / 2 - 384) <= 1, "the dialog is centred on the screen")
    cx, cy, _, _ = h.client_of(dialog)
    ok = h.control(dialog, "Ok")
    ox, oy, ow, oh = h.ints(ok["rect"])
    check((ox - cx, oy - cy, ow, oh) == (41, 76, 77, 23), "Ok lies at (41, 76) 77 x 23 in the dialog's client area")
    combo = h.control(dialog, cls="ComboBox")
    check(combo.get("text") == "(None)" and combo["count"] == "5", "the list shows \"(None)\" of 5 entries")
    check(h.control(dialog, "VSync")["check"] == "1" and h.control(dialog, "Full Screen")["check"] == "0",
          "VSync is ticked and Full Screen is not")
    s.save(h.screenshot(), "dialog")

    window = press_ok(s, dialog)
    log("main window rect %s client %s style %s exstyle %s" % (window["rect"], window["client"], window["style"],
                                                                window["exstyle"]))
    check(h.ints(window["rect"]) == WINDOW_AT, "the window lies at (112, 84), 806 x 625")
    check(h.ints(window["client"]) == CLIENT_AT, "its 800 x 600 client area starts at (115, 106)")
    x_ids = h.x_windows_named(h.CAPTION)
    x_geometry = [h.x_geometry(i) for i in x_ids]
    check(WINDOW_AT in x_geometry, "X shows the window at the same place: %s" % x_geometry)
    check(s.find("#32770") is None, "the dialog is gone")

    first = wait_view(s, window, "first")
    log("first readout:", first.lines)
    check(first.values["pos_x"] == 0 and first.values["pos_z"] == 0 and first.values["pos_y"] == 0,
          "the walk starts at position 0, 0, 0")
    check_scene(first, "first picture")
    floor = first.client.pixel(400, 450)
    sky = first.client.pixel(400, 250)
    check(near(floor, FLOOR), "the floor below the horizon is dark red %s" % (floor,))
    check(near(sky, (0, 0, 0)), "above the horizon the view is black %s" % (sky,))

    # Walking: short pulses of Up until the readout has moved a whole unit.
    # The pointer stays where Ok was clicked, inside the client area, so no
    # jump of it turns the view first.
    start = first
    for pulse in range(30):
        h.key_hold(["Up"], 0.03)
        time.sleep(0.1)
        walked = wait_view(s, window, "walk-%d" % pulse)
        if walked.values["pos_z"] - start.values["pos_z"] >= 1 or walked.values["pos_x"] != start.values["pos_x"]:
            break
    log("after %d pulses of Up: position (%d, %d), heading %d" % (pulse + 1, walked.values["pos_x"],
                                                                 walked.values["pos_z"], walked.values["heading"]))
    check(walked.values["pos_z"] > start.values["pos_z"] and walked.values["pos_x"] == start.values["pos_x"],
          "Up walks straight ahead (Pos Z grows, Pos X stays)")
    a0, a1 = start.measured_cubes(), walked.measured_cubes()
    log("cube areas before %s after %s" % (a0, a1))
    gap0, gap1 = a0[-1][0] - a0[0][2], a1[-1][0] - a1[0][2]
    check(gap1 > gap0, "the cubes come nearer: the gap between them widens from %d to %d pixels" % (gap0, gap1))
    height0, height1 = a0[-1][3] - a0[-1][1], a1[-1][3] - a1[-1][1]
    check(height1 > height0, "and the right cube grows from %d to %d pixels high" % (height0, height1))
    check_scene(walked, "after walking")

    # Turning: one relative motion of 40 pixels to the right, inside the
    # client area, reaches DirectInput as one delta of 40, scaled by 0.5.
    before = walked
    h.mouse_by(40, 0)
    turned = wait_view(s, window, "turned-right", lambda v: v.values["heading"] != before.values["heading"],
                       what="the heading to change")
    log("heading %d -> %d, Mouse X %d -> %d, pitch %d" % (before.values["heading"], turned.values["heading"],
                                                          before.values["mouse_x"], turned.values["mouse_x"],
                                                          turned.values["pitch"]))
    check(turned.values["heading"] - before.values["heading"] == 20,
          "40 pixels to the right turn the view 20 degrees right")
    b0, b1 = before.measured_cubes(), turned.measured_cubes()
    log("cube areas before %s after %s" % (b0, b1))
    check(b1 and b0 and b1[-1][0] < b0[-1][0], "the cubes move left on the screen")
    check_scene(turned, "after the turn")

    # Tinting: the wheel moves Mouse Z by 120 a notch; |Mouse Z| / 1000 is
    # the tint channel of each face pair.
    tint_checks(s, window, turned)

    h.key_hold(["Escape"], 0.1)
    expect_exit(demo)


def face_colours(view):
    """The cube colours that cover most pixels, most common first."""
    counts = {}
    c = view.client
    for y in range(150, 600, 3):
        for x in range(0, 800, 3):
            p = c.pixel(x, y)
            if h.is_cube(p):
                counts[p] = counts.get(p, 0) + 1
    return sorted(counts, key=counts.get, reverse=True)[:4]


def tint_checks(s, window, before):
    for notches in (4, -12):
        z0 = before.values["mouse_z"]
        h.wheel(notches)
        after = wait_view(s, window, "wheel%+d" % notches, lambda v: v.values["mouse_z"] != z0,
                          what="Mouse Z to change")
        z1 = after.values["mouse_z"]
        check(z1 == max(-1000, min(1000, z0 + 120 * notches)),
              "%+d notches move Mouse Z from %d to %d" % (notches, z0, z1))
        a = round(abs(z1) / 1000 * 255)
        colours = face_colours(after)
        log("cube colours at Mouse Z %d: %s (tint byte %d)" % (z1, colours, a))
        front = (51, a, 128)        # (0.2, a, 0.5)
        side = (102, 153, a)        # (0.4, 0.6, a)
        check(any(near(c, front, 2) for c in colours) or any(near(c, side, 2) for c in colours),
              "the cube faces take the tint %d" % a)
        check(face_colours(before) != colours, "the colours changed: %s -> %s" % (face_colours(before), colours))
        before = after


def case_dialog_exit(s, how):
    """Cancel and the dialog's close box end the program with 0 and no window."""
    h.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = open_dialog(s)
    if how == "cancel":
        h.click(*h.centre(h.control(dialog, "Cancel")))
    else:
        x, y, w, hgt = h.ints(dialog["rect"])
        point = (x + w - 3 - 9, y + 3 + 9)
        hit = s.probe.run(["hittest", dialog["hwnd"], point[0], point[1]])[0]
        check(hit["code"] == str(h.HTCLOSE), "(%d, %d) is the dialog's close box" % point)
        h.click(*point)
    seen_main = []
    deadline = time.monotonic() + 15
    while demo.alive() and time.monotonic() < deadline:
        for wid in h.x_windows_named(h.CAPTION):
            geometry = h.x_geometry(wid)
            if geometry[2] > 400:
                seen_main.append(geometry)
        time.sleep(0.05)
    expect_exit(demo)
    check(not seen_main, "no main window appeared (%s)" % seen_main)


def close_box(s, window):
    x, y, w, hgt = h.ints(window["rect"])
    point = (x + w - 3 - 9, y + 3 + 9)
    hit = s.probe.run(["hittest", window["hwnd"], point[0], point[1]])[0]
    check(hit["code"] == str(h.HTCLOSE), "(%d, %d) is the window's close box" % point)
    h.click(*point)


def quit_from_outside(s, window):
    answer = s.probe.run(["postthread", window["tid"], h.WM_QUIT])[0]
    check(answer["ok"] == "1", "WM_QUIT posted to thread %s" % window["tid"])


EXITS = {
    "escape": lambda s, w: h.key_hold(["Escape"], 0.1),
    "closebox": close_box,
    "altf4": lambda s, w: (h.focus_x_window(), h.key_hold(["alt", "F4"], 0.1)),
    "quit": quit_from_outside,
}


def case_exit(s, how):
    """A windowed run ended by Escape, the close box, Alt-F4 or WM_QUIT."""
    h.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = open_dialog(s)
    window = press_ok(s, dialog)
    wait_view(s, window, "running")
    pointer_to_client_centre(window)
    EXITS[how](s, window)
    expect_exit(demo)


def desktop_mode(s):
    """The display mode as Win32 reports it and the X size of the desktop."""
    mode = s.probe.mode()
    xid = h.x_desktop_window()
    return mode, (h.x_geometry(xid)[2:] if xid else None)


def case_fullscreen(s, how):
    """Full Screen in a 1024 x 768 virtual desktop: the desktop switches to
    800 x 600 while the program runs and is back at 1024 x 768 after it
    ended by Escape, Alt-F4 or WM_QUIT."""
    h.use_virtual_desktop(s.registry, s.tools)
    s.start_hold(0, 0, 160, 90)
    before = desktop_mode(s)
    log("before: mode %s, X desktop %s" % before)
    demo, dialog = open_dialog(s)
    tick(s, dialog, "Full Screen")
    window = press_ok(s, dialog)
    switched = h.wait_until(lambda: (lambda m: m if m[0][:2] == (800, 600) and m[1] == (800, 600) else None)(
        desktop_mode(s)), 15, 0.3, "the 800 x 600 mode")
    log("running: mode %s, X desktop %s" % switched)
    window = s.find("ZAVN")
    log("window rect %s client %s exstyle %s" % (window["rect"], window["client"], window["exstyle"]))
    check(switched[0][:3] == (800, 600, 32), "the desktop runs at 800 x 600 x 32 (%d Hz)" % switched[0][3])
    check(switched[1] == (800, 600), "the X desktop window is 800 x 600")
    check(h.ints(window["rect"]) == (0, 0, 800, 600), "the window covers the screen")
    check(int(window["exstyle"], 16) & 0x8, "the window is topmost")
    # The pointer stays where Ok was clicked, inside the 800 x 600 screen.
    view = wait_view(s, window, "fullscreen")
    check_scene(view, "full-screen picture")
    EXITS[how](s, window)
    expect_exit(demo)
    after = h.wait_until(lambda: (lambda m: m if m[0][:2] == (1024, 768) and m[1] == (1024, 768) else None)(
        desktop_mode(s)), 10, 0.3, "the desktop mode to come back")
    log("after: mode %s, X desktop %s" % after)
    check(after[0][:3] == before[0][:3] and after[1] == (1024, 768), "the desktop is back at 1024 x 768 x 32")


def case_plain_fullscreen(s, _arg):
    """Plain Wine has one display mode: Full Screen fails with the box
    "Can't change screen resolution", and the program still ends with 0."""
    h.use_plain_wine(s.registry, s.tools)
    demo, dialog = open_dialog(s, virtual=False)
    tick(s, dialog, "Full Screen")
    h.click(*h.centre(h.control(dialog, "Ok")))
    def error_box():
        for w in s.probe.windows():
            if w["class"] == "#32770" and w.get("text") == h.CAPTION and any(
                    c["class"] == "Static" and c.get("text") for c in w["children"]):
                return w
        return None
    box = h.wait_until(error_box, 20, 0.3, "the error box")
    texts = [c.get("text") for c in box["children"] if c["class"] == "Static" and c.get("text")]
    log("box %s at %s: %s" % (box.get("text"), box["rect"], texts))
    s.save(h.screenshot(), "error-box")
    check("Can't change screen resolution" in texts, "the box says \"Can't change screen resolution\"")
    buttons = [c for c in box["children"] if c["class"] == "Button"]
    check([b.get("text") for b in buttons] == ["OK"], "the box has one OK button")
    h.click(*h.centre(buttons[0]))
    expect_exit(demo)


def blended_pixels(view):
    """Pixels whose colour is none of the flat colours a frame without
    anti-aliasing draws: black, floor, readout and the six face colours."""
    c = view.client
    a = round(abs(view.values["mouse_z"]) / 1000 * 255)
    flat = [(0, 0, 0), FLOOR, h.READOUT_COLOUR, (a, 51, 77), (51, a, 128), (102, 153, a)]
    count = 0
    for y in range(140, 600):
        for x in range(0, 800, 2):
            p = c.pixel(x, y)
            if not any(near(p, f, 2) for f in flat):
                count += 1
    return count


def case_multisample(s, entry):
    """"x4" anti-aliasing: the program starts (a second window made for the
    multisample pixel format), draws the scene, and the cube edges blend."""
    h.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = open_dialog(s)
    choose_samples(s, dialog, entry)
    window = press_ok(s, dialog)
    check(h.ints(window["rect"]) == WINDOW_AT, "the window lies at (112, 84), 806 x 625")
    mains = [w for w in s.probe.windows() if w["class"] == "ZAVN"]
    check(len(mains) == 1, "one main window is left (%d)" % len(mains))
    # Lines 0 to 7 lie over black at the start; the last three lie over the
    # left cube, where a 4-sample llvmpipe frame keeps one sample of the text
    # in four (see below), so the view is judged from Mouse X and Mouse Y,
    # which equal heading and pitch while the mouse has not moved left.
    first_lines = ["pos_x", "pos_y", "pos_z", "mouse_x", "mouse_y", "mouse_z", "left", "right"]
    view = wait_view(s, window, "multisample", keys=first_lines)
    log("readout:", view.lines)
    check_scene(view, "%s picture" % entry, heading=view.values["mouse_x"], pitch=view.values["mouse_y"])
    blended = blended_pixels(view)
    log("pixels of blended colour below the readout (every second column): %d" % blended)
    check(blended >= 100, "the cube edges are anti-aliased")
    quarter = tuple(round(0.25 * t + 0.75 * c) for t, c in zip(h.READOUT_COLOUR, (51, 0, 128)))
    full = sum(1 for y in range(96, 135) for x in range(0, 120) if view.client.pixel(x, y) == h.READOUT_COLOUR)
    faint = sum(1 for y in range(96, 135) for x in range(0, 120) if near(view.client.pixel(x, y), quarter, 1))
    log("readout pixels over the left cube: %d in full colour, %d at a quarter %s" % (full, faint, quarter))
    h.key_hold(["Escape"], 0.1)
    expect_exit(demo)


CASES = {
    "walk": case_walk,
    "dialog_exit": case_dialog_exit,
    "exit": case_exit,
    "fullscreen": case_fullscreen,
    "plain_fullscreen": case_plain_fullscreen,
    "multisample": case_multisample,
}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe")
    parser.add_argument("--probe")
    parser.add_argument("--artefacts", help="folder for pictures and logs")
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("arg", nargs="?")
    args = parser.parse_args(argv)
    tools = h.Tools(args.exe, args.probe)
    s = h.Session(tools, args.case + ("-" + args.arg if args.arg else ""), args.artefacts)
    log("case %s %s; pictures and logs in %s" % (args.case, args.arg or "", s.dir))
    try:
        CASES[args.case](s, args.arg)
    except h.Failure as failure:
        log("FAILED:", failure)
        log("pictures and logs in", s.dir)
        return 1
    finally:
        s.close()
    log("passed; pictures and logs in", s.dir)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
