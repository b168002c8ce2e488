#!/usr/bin/env python3
"""End-to-end cases for walkdemo: the real program under Wine, driven by real
X input, judged by what the screen and Win32 show.

    e2e.py --exe walkdemo.exe --probe e2e_probe.exe CASE [ARG]

Each case prints what it saw, figure by figure, and exits 0 when every
check held. Pictures and logs stay in the folder named at the end.
"""

import argparse
import collections
import os
import random
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pictures  # noqa: E402
import steps  # noqa: E402
import demoview  # noqa: E402
import wine  # noqa: E402
import xinput  # noqa: E402
from common import CAPTION, Failure, check, log, wait_for_state, wait_until  # noqa: E402

FLOOR = (136, 0, 0)          # (0.5333, 0, 0)
WINDOW_AT = (112, 84, 806, 625)
CLIENT_AT = (115, 106, 800, 600)


# ---------------------------------------------------------------- the walk's figures

def cube_gap_and_height(areas, what):
    """The columns between the two cubes and the right cube's height."""
    if len(areas) != 2:
        raise Failure("%s: %d cube areas %s where both cubes should show" % (what, len(areas), areas))
    return areas[1][0] - areas[0][2], areas[1][3] - areas[1][1]


# Readout Pos Z at which both cubes are whole in sight and nearer than at
# the start (they leave the view past Pos Z 3).
NEARER_Z = (1, 2)


# ---------------------------------------------------------------- cases

def case_walk(s, _arg):
    """Dialog, window geometry, the first picture, turning, walking, tinting
    and Escape, in one windowed run in a 1024 x 768 virtual desktop."""
    wine.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = steps.open_dialog(s)
    dx, dy, dw, dh = wine.ints(dialog["rect"])
    log("dialog at (%d, %d) %d x %d, client %s" % (dx, dy, dw, dh, dialog["client"]))
    check(abs(dx + dw / 2 - 512) <= 1 and abs(dy + dh / 2 - 384) <= 1, "the dialog is centred on the screen")
    cx, cy, _, _ = wine.client_of(dialog)
    ok = wine.control(dialog, "Ok")
    ox, oy, ow, oh = wine.ints(ok["rect"])
    check((ox - cx, oy - cy, ow, oh) == (41, 76, 77, 23), "Ok lies at (41, 76) 77 x 23 in the dialog's client area")
    combo = wine.control(dialog, cls="ComboBox")
    check(combo.get("text") == "(None)" and combo["count"] == "5", "the list shows \"(None)\" of 5 entries")
    check(wine.control(dialog, "VSync")["check"] == "1" and wine.control(dialog, "Full Screen")["check"] == "0",
          "VSync is ticked and Full Screen is not")
    s.save(pictures.screenshot(), "dialog")

    window = steps.press_ok(s, dialog)
    log("main window rect %s client %s style %s exstyle %s" % (window["rect"], window["client"], window["style"],
                                                                window["exstyle"]))
    check(wine.ints(window["rect"]) == WINDOW_AT, "the window lies at (112, 84), 806 x 625")
    check(wine.ints(window["client"]) == CLIENT_AT, "its 800 x 600 client area starts at (115, 106)")
    x_ids = xinput.x_windows_named(CAPTION)
    x_geometry = [xinput.x_geometry(i) for i in x_ids]
    check(WINDOW_AT in x_geometry, "X shows the window at the same place: %s" % x_geometry)
    check(s.find("#32770") is None, "the dialog is gone")

    first = demoview.wait_view(s, window, "first")
    log("first readout:", first.lines)
    check(first.values["pos_x"] == 0 and first.values["pos_z"] == 0 and first.values["pos_y"] == 0,
          "the walk starts at position 0, 0, 0")
    demoview.check_scene(first, "first picture")
    floor = first.client.pixel(400, 450)
    sky = first.client.pixel(400, 250)
    check(pictures.near(floor, FLOOR), "the floor below the horizon is dark red %s" % (floor,))
    check(pictures.near(sky, (0, 0, 0)), "above the horizon the view is black %s" % (sky,))

    # Walking: Up is held until the readout moves, and each view is judged
    # from where the readout says the walk came to rest. Frames drawn while
    # the readout is read walk on, so a walk that passed the cubes is
    # judged there and walked back until both are near and in sight. The
    # pointer stays where Ok was clicked, inside the client area, so no
    # jump of it turns the view first.
    start = first
    x0, z0 = start.values["pos_x"], start.values["pos_z"]
    walked = demoview.walk(s, window, ["Up"], lambda v: v["pos_z"] != z0, "walk-up",
                  "Up to move the readout")
    log("Up held until the readout moved: at rest at position (%d, %d), heading %d" % (
        walked.values["pos_x"], walked.values["pos_z"], walked.values["heading"]))
    check(walked.values["pos_z"] > z0 and walked.values["pos_x"] == x0,
          "Up walks straight ahead (Pos Z grows, Pos X stays)")
    rests = [walked.values["pos_z"]]
    while True:
        demoview.check_scene(walked, "after walking to Pos Z %d" % rests[-1])
        z = rests[-1]
        if NEARER_Z[0] <= z <= NEARER_Z[1] or len(rests) == 4:
            break
        if z < NEARER_Z[0]:
            walked = demoview.walk(s, window, ["Up"], lambda v: v["pos_z"] >= NEARER_Z[0], "walk-up-%d" % len(rests),
                          "Up to bring Pos Z to %d" % NEARER_Z[0])
        else:
            walked = demoview.walk(s, window, ["Down"], lambda v: v["pos_z"] <= NEARER_Z[1], "walk-back-%d" % len(rests),
                          "Down to bring Pos Z back to %d" % NEARER_Z[1])
        check(walked.values["pos_x"] == x0, "the walk stays on Pos X %d" % x0)
        rests.append(walked.values["pos_z"])
    if not NEARER_Z[0] <= rests[-1] <= NEARER_Z[1]:
        raise Failure("the walk did not come to rest between Pos Z %d and %d, where both cubes show nearer: it "
                        "rested at Pos Z %s (each hold walks on while the readout is read)" % (NEARER_Z + (rests,)))
    a0, a1 = start.measured_cubes(), walked.measured_cubes()
    log("cube areas at Pos Z %d %s, at Pos Z %d %s" % (z0, a0, rests[-1], a1))
    gap0, height0 = cube_gap_and_height(a0, "at the start")
    gap1, height1 = cube_gap_and_height(a1, "after the walk to Pos Z %d" % rests[-1])
    check(gap1 > gap0, "the cubes come nearer: the gap between them widens from %d to %d pixels" % (gap0, gap1))
    check(height1 > height0, "and the right cube grows from %d to %d pixels high" % (height0, height1))

    # Turning: one relative motion of 40 pixels to the right, inside the
    # client area, reaches DirectInput as one delta of 40, scaled by 0.5.
    before = walked
    xinput.mouse_by(40, 0)
    turned = demoview.wait_view(s, window, "turned-right", lambda v: v.values["heading"] != before.values["heading"],
                       what="the heading to change")
    log("heading %d -> %d, Mouse X %d -> %d, pitch %d" % (before.values["heading"], turned.values["heading"],
                                                          before.values["mouse_x"], turned.values["mouse_x"],
                                                          turned.values["pitch"]))
    check(turned.values["heading"] - before.values["heading"] == 20,
          "40 pixels to the right turn the view 20 degrees right")
    check((turned.values["pos_x"], turned.values["pos_z"]) == (before.values["pos_x"], before.values["pos_z"]),
          "the walk had ended: the position stays at (%d, %d)" % (turned.values["pos_x"], turned.values["pos_z"]))
    b0, b1 = before.measured_cubes(), turned.measured_cubes()
    log("cube areas before %s after %s" % (b0, b1))
    check(b1 and b0 and b1[-1][0] < b0[-1][0], "the cubes move left on the screen")
    demoview.check_scene(turned, "after the turn")

    # Tinting: the wheel moves Mouse Z by 120 a notch; |Mouse Z| / 1000 is
    # the tint channel of each face pair.
    tinted = tint_checks(s, window, turned)

    # Turning and tilting at once: one motion of 20 pixels right and 40 away
    # from the user adds 10 degrees of heading and takes the pitch to -20,
    # looking up. The floor's far edge, drawn under the camera's turn alone
    # wherever the viewer stands, sinks to the rows that the projection with
    # both angles gives (with the other order of the two turns it would lean
    # across the view), and the cubes lie where it puts them.
    before = tinted
    xinput.mouse_by(20, -40)
    tilted = demoview.wait_view(s, window, "tilted-up", lambda v: v.values["pitch"] != before.values["pitch"]
                       and v.values["heading"] != before.values["heading"], what="heading and pitch to change")
    log("heading %d -> %d, pitch %d -> %d, Mouse Y %d" % (before.values["heading"], tilted.values["heading"],
                                                         before.values["pitch"], tilted.values["pitch"],
                                                         tilted.values["mouse_y"]))
    check(tilted.values["heading"] - before.values["heading"] == 10 and tilted.values["pitch"] == -20,
          "20 pixels right and 40 up turn the view 10 degrees right and tilt it 20 degrees up")
    heading, pitch = tilted.values["heading"], tilted.values["pitch"]
    for x in (0.0, 10.0):
        ex, ey = demoview.project((x, -1.01, -100.0), heading, pitch, (0.0, 0.0, 0.0))
        below, above = tilted.client.pixel(int(ex), int(ey) + 4), tilted.client.pixel(int(ex), int(ey) - 4)
        check(pictures.near(below, FLOOR) and pictures.near(above, (0, 0, 0)),
              "the floor's far edge crosses column %d at row %.1f: floor %s below, black %s above" % (
                  ex, ey, below, above))
    demoview.check_scene(tilted, "after the turn and tilt")

    xinput.end_by_escape(demo)
    steps.expect_exit(demo)


def face_colours(view):
    """The cube colours that cover most pixels, most common first (every
    third pixel of every third row below the readout, counted by colour)."""
    counts = sampled_colours(view.client, range(150, 600, 3), 0, 800, 3)
    cubes = [p for p in counts if demoview.is_cube(p)]
    return sorted(cubes, key=counts.get, reverse=True)[:4]


def sampled_colours(client, rows, x0, x1, step):
    """How many of the pixels x0, x0 + step ... before x1 of the rows show
    each colour, the colours in the order first seen."""
    counts = collections.Counter()
    rgb, stride = client.rgb, 3 * step
    for y in rows:
        start = (y * client.width + x0) * 3
        row = rgb[start:start + (x1 - x0) * 3]
        counts.update(zip(row[0::stride], row[1::stride], row[2::stride]))
    return counts


def tint_checks(s, window, before):
    for notches in (4, -12):
        z0 = before.values["mouse_z"]
        expected = max(-1000, min(1000, z0 + 120 * notches))
        xinput.wheel(notches)
        # The notches reach the program over one or several frames.
        after = demoview.wait_view(s, window, "wheel%+d" % notches, lambda v: v.values["mouse_z"] == expected,
                          what="Mouse Z to reach %d" % expected)
        z1 = after.values["mouse_z"]
        check(z1 == expected, "%+d notches move Mouse Z from %d to %d" % (notches, z0, z1))
        a = round(abs(z1) / 1000 * 255)
        colours = face_colours(after)
        log("cube colours at Mouse Z %d: %s (tint byte %d)" % (z1, colours, a))
        front = (51, a, 128)        # (0.2, a, 0.5)
        side = (102, 153, a)        # (0.4, 0.6, a)
        check(any(pictures.near(c, front, 2) for c in colours) or any(pictures.near(c, side, 2) for c in colours),
              "the cube faces take the tint %d" % a)
        check(face_colours(before) != colours, "the colours changed: %s -> %s" % (face_colours(before), colours))
        before = after
    return before


def case_dialog_exit(s, how):
    """Cancel and the dialog's close box end the program with 0 and no window."""
    wine.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = steps.open_dialog(s, relay=TEARDOWN_CALLS)
    if how == "cancel":
        xinput.click(*wine.centre(wine.control(dialog, "Cancel")))
    else:
        x, y, w, hgt = wine.ints(dialog["rect"])
        point = (x + w - 3 - 9, y + 3 + 9)
        hit = s.probe.run(["hittest", dialog["hwnd"], point[0], point[1]])[0]
        check(hit["code"] == str(wine.HTCLOSE), "(%d, %d) is the dialog's close box" % point)
        xinput.click(*point)
    seen_main = []
    deadline = time.monotonic() + 15
    while demo.alive() and time.monotonic() < deadline:
        for wid in xinput.x_windows_named(CAPTION):
            geometry = xinput.x_geometry(wid)
            if geometry and geometry[2] > 400:
                seen_main.append(geometry)
        time.sleep(0.05)
    steps.expect_exit(demo)
    check(not seen_main, "no main window appeared (%s)" % seen_main)
    names = [c[0] for c in demo.relay_calls()]
    log("traced calls: %s" % names)
    check(names == ["UnregisterClassA"], "the quiet exit only unregisters the class: no box, no cursor change")


def case_dialog_beside_another_program(s, _arg):
    """Another program's window is in the foreground when walkdemo starts, as
    Explorer's is when the user starts it from there. The settings dialog has
    no owner: that window stays enabled while the dialog is up, and the
    dialog still shows centred, active and focused, so Enter answers it."""
    wine.use_virtual_desktop(s.registry, s.tools)
    other = s.start_hold(40, 40, 320, 200, "e2e launcher")
    answer = s.probe.run(["activate", other])[0]
    check(answer["foreground"] == "1", "the other program's window %d is in the foreground" % other)
    demo, dialog = steps.open_dialog(s)
    state = {}

    def settled():
        for w in s.probe.windows():
            state[w["hwnd"]] = w
        d = s.find("#32770")
        return d if d and d["foreground"] == "1" else None
    dialog = wait_until(settled, 10, 0.2, "the dialog in the foreground")
    launcher = state.get(str(other))
    log("dialog %s owner %s; other window enabled=%s" % (dialog["rect"], dialog["owner"],
                                                          launcher and launcher["enabled"]))
    check(launcher is not None and launcher["enabled"] == "1",
          "the other program's window stays enabled while the dialog is up")
    check(dialog["owner"] == "0", "the dialog has no owner")
    dx, dy, dw, dh = wine.ints(dialog["rect"])
    check(abs(dx + dw / 2 - 512) <= 1 and abs(dy + dh / 2 - 384) <= 1, "the dialog is centred on the screen")
    focus = s.probe.run(["focus", dialog["tid"]])[0]
    check(focus["active"] == dialog["hwnd"], "the dialog is its thread's active window (focus %s)" % focus["focus"])
    s.save(pictures.screenshot(), "dialog")
    xinput.key_hold(["Return"], 0.1)
    window = s.wait_main_window()
    check(wine.ints(window["rect"]) == WINDOW_AT, "Enter in the dialog is Ok: the window opens at (112, 84)")
    demoview.wait_view(s, window, "running")
    launcher = next((w for w in s.probe.windows() if w["hwnd"] == str(other)), None)
    check(launcher is not None and launcher["enabled"] == "1", "the other window is still enabled")
    steps.pointer_to_client_centre(window)
    xinput.end_by_escape(demo)
    steps.expect_exit(demo)


def close_box(s, window):
    x, y, w, hgt = wine.ints(window["rect"])
    point = (x + w - 3 - 9, y + 3 + 9)
    hit = s.probe.run(["hittest", window["hwnd"], point[0], point[1]])[0]
    check(hit["code"] == str(wine.HTCLOSE), "(%d, %d) is the window's close box" % point)
    xinput.click(*point)


def quit_from_outside(s, window):
    answer = s.probe.run(["postthread", window["tid"], wine.WM_QUIT])[0]
    check(answer["ok"] == "1", "WM_QUIT posted to thread %s" % window["tid"])


CAPTION_ARG = '"Written by Quorvin."'

# The platform calls of the tear-down, traced by Wine's relay channel.
TEARDOWN_CALLS = ["GlobalFree", "glDeleteLists", "ChangeDisplaySettingsA", "wglMakeCurrent", "wglDeleteContext",
                  "ReleaseDC", "DestroyWindow", "ShowCursor", "UnregisterClassA", "MessageBoxA"]


TEARDOWN_ORDER = ["glDeleteLists", "ChangeDisplaySettingsA", "wglMakeCurrent", "wglDeleteContext", "ReleaseDC",
                  "DestroyWindow", "ShowCursor", "UnregisterClassA"]


def signed(value):
    return value - (1 << 32) if value is not None and value >= 1 << 31 else value


def check_teardown(demo):
    """The calls the program made as it ended: the input buffers freed, the
    font lists deleted, the display mode reset, the context released and
    deleted, the device context released, the window destroyed, the cursor
    shown again and the class unregistered, in this order, and no box."""
    traced = demo.relay_calls()
    nested = [c for c in traced if c[3]]
    calls = [c[:3] for c in traced if not c[3]]
    names = [c[0] for c in calls]
    if "glDeleteLists" not in names:
        raise Failure("no glDeleteLists in the traced calls: %s" % names)
    start = names.index("glDeleteLists")
    frees = 0
    while start - frees - 1 >= 0 and names[start - frees - 1] == "GlobalFree":
        frees += 1
    tail = calls[start:]
    log("tear-down: %d GlobalFree, then %s" % (frees, ["%s(%s)=%s" % (n, a, signed(r)) for n, a, r in tail]))
    if nested:
        log("  called from inside those (window procedure): %s" % ["%s(%s)" % c[:2] for c in nested[-3:]])
    check(frees >= 1, "the input buffers are freed first (%d GlobalFree)" % frees)
    check([c[0] for c in tail] == TEARDOWN_ORDER, "the tear-down runs in order")
    by_name = dict((c[0], c) for c in tail)
    check(by_name["ChangeDisplaySettingsA"][1] == "00000000,00000000", "the display mode is reset (no mode, no flags)")
    check(by_name["wglMakeCurrent"][1].endswith(",00000000"), "the context is made not current")
    check(by_name["ShowCursor"][1] == "00000001" and signed(by_name["ShowCursor"][2]) >= 0,
          "the cursor is shown again (show count %d)" % signed(by_name["ShowCursor"][2]))
    check('"ZAVN"' in by_name["UnregisterClassA"][1] and by_name["UnregisterClassA"][2] == 1,
          "the class \"ZAVN\" is unregistered")
    check("MessageBoxA" not in names + [c[0] for c in nested], "no message box is shown")


EXITS = {
    "escape": lambda s, w: xinput.end_by_escape(s.demos[-1]),
    "closebox": close_box,
    "altf4": lambda s, w: (xinput.focus_x_window(), xinput.key_hold(["alt", "F4"], 0.1)),
    "quit": quit_from_outside,
}


def case_exit(s, how):
    """A windowed run ended by Escape, the close box, Alt-F4 or WM_QUIT."""
    wine.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = steps.open_dialog(s, relay=TEARDOWN_CALLS)
    window = steps.press_ok(s, dialog)
    demoview.wait_view(s, window, "running")
    steps.pointer_to_client_centre(window)
    EXITS[how](s, window)
    steps.expect_exit(demo)
    check_teardown(demo)


def desktop_mode(s):
    """The display mode as Win32 reports it and the X size of the desktop."""
    mode = s.probe.mode()
    xid = xinput.x_desktop_window()
    geometry = xinput.x_geometry(xid) if xid else None
    return mode, (geometry[2:] if geometry else None)


def case_fullscreen(s, how):
    """Full Screen in a 1024 x 768 virtual desktop: the desktop switches to
    800 x 600 while the program runs and is back at 1024 x 768 after it
    ended by Escape, Alt-F4 or WM_QUIT."""
    wine.use_virtual_desktop(s.registry, s.tools)
    s.start_hold(0, 0, 160, 90)
    before = desktop_mode(s)
    log("before: mode %s, X desktop %s" % before)
    demo, dialog = steps.open_dialog(s, relay=TEARDOWN_CALLS)
    steps.tick(s, dialog, "Full Screen")
    window = steps.press_ok(s, dialog)
    switched = wait_until(lambda: (lambda m: m if m[0][:2] == (800, 600) and m[1] == (800, 600) else None)(
        desktop_mode(s)), 15, 0.3, "the 800 x 600 mode")
    log("running: mode %s, X desktop %s" % switched)
    window = s.find("ZAVN")
    log("window rect %s client %s exstyle %s" % (window["rect"], window["client"], window["exstyle"]))
    check(switched[0][:3] == (800, 600, 32), "the desktop runs at 800 x 600 x 32 (%d Hz)" % switched[0][3])
    check(switched[1] == (800, 600), "the X desktop window is 800 x 600")
    check(wine.ints(window["rect"]) == (0, 0, 800, 600), "the window covers the screen")
    check(int(window["exstyle"], 16) & 0x8, "the window is topmost")
    # The pointer stays where Ok was clicked, inside the 800 x 600 screen.
    view = demoview.wait_view(s, window, "fullscreen")
    demoview.check_scene(view, "full-screen picture")
    EXITS[how](s, window)
    steps.expect_exit(demo)
    after = wait_until(lambda: (lambda m: m if m[0][:2] == (1024, 768) and m[1] == (1024, 768) else None)(
        desktop_mode(s)), 10, 0.3, "the desktop mode to come back")
    log("after: mode %s, X desktop %s" % after)
    check(after[0][:3] == before[0][:3] and after[1] == (1024, 768), "the desktop is back at 1024 x 768 x 32")
    check_teardown(demo)


def case_plain_fullscreen(s, _arg):
    """Plain Wine has one display mode: Full Screen fails with the box
    "Can't change screen resolution", shown once the window is gone and the
    cursor shown again, and the program still ends with 0."""
    wine.use_plain_wine(s.registry, s.tools)
    demo, dialog = steps.open_dialog(s, virtual=False, relay=TEARDOWN_CALLS)
    steps.tick(s, dialog, "Full Screen")
    xinput.click(*wine.centre(wine.control(dialog, "Ok")))
    box = wait_until(lambda: steps.error_box(s), 20, 0.3, "the error box")
    texts = [c.get("text") for c in box["children"] if c["class"] == "Static" and c.get("text")]
    log("box %s at %s: %s" % (box.get("text"), box["rect"], texts))
    s.save(pictures.screenshot(), "error-box")
    check("Can't change screen resolution" in texts, "the box says \"Can't change screen resolution\"")
    buttons = [c for c in box["children"] if c["class"] == "Button"]
    check([b.get("text") for b in buttons] == ["OK"], "the box has one OK button")
    xinput.click(*wine.centre(buttons[0]))
    steps.expect_exit(demo)
    calls = [c for c in demo.relay_calls() if not c[3]]
    log("traced calls: %s" % ["%s(%s)" % c[:2] for c in calls])
    names = [c[0] for c in calls]
    check(names[-1:] == ["MessageBoxA"] and "Can't change screen resolution" in calls[-1][1]
          and CAPTION_ARG in calls[-1][1] and calls[-1][1].endswith(",00000010"),
          "the box is MessageBoxA with the caption and MB_ICONERROR, the program's last traced call")
    cursor = [(c[1], signed(c[2])) for c in calls if c[0] == "ShowCursor"]
    check(names[-3:-1] == ["DestroyWindow", "ShowCursor"] and cursor[-1][0] == "00000001"
          and cursor[-1][1] >= 0,
          "before the box the window goes and the cursor is shown (ShowCursor %s)" % cursor)
    check(not any(n in names for n in ("UnregisterClassA", "wglDeleteContext")),
          "nothing else is released: no context was made, the class stays")


# The failures of a full-screen start: the box's text and what makes it
# happen (dinput8.dll not loadable; no pixel format in the copy of walkdemo
# that hides them, and the switch itself refused in the copy whose display
# has no 800 x 600 mode, each given as --exe).
FULLSCREEN_FAILURES = {
    "direct_input": ("Can't open direct input", "dinput8=d"),
    "opengl_context": ("Can't create opengl context", None),
    "screen_resolution": ("Can't change screen resolution", None),
}


def box_face(image, box):
    """The colour that covers most of the box's client area, and its share."""
    x, y, w, hgt = wine.client_of(box)
    counts = {}
    for py in range(y, y + hgt, 2):
        for px in range(x, x + w, 2):
            p = image.pixel(px, py)
            counts[p] = counts.get(p, 0) + 1
    face = max(counts, key=counts.get)
    return face, counts[face] / sum(counts.values())


def case_fullscreen_failure(s, which):
    """Full Screen in a 1024 x 768 virtual desktop, and a start-up failure
    after the display switched to 800 x 600, or the switch itself refused:
    the box shows on top, on the desktop in its own mode, with the main
    window gone and the cursor shown; Enter answers it and the program ends
    with exit code 0."""
    text, overrides = FULLSCREEN_FAILURES[which]
    if overrides:
        wine.with_overrides(overrides)
    wine.use_virtual_desktop(s.registry, s.tools)
    s.start_hold(0, 0, 160, 90)
    before = desktop_mode(s)
    demo, dialog = steps.open_dialog(s)
    steps.tick(s, dialog, "Full Screen")
    xinput.click(*wine.centre(wine.control(dialog, "Ok")))
    box = wait_until(lambda: demo.require_alive() or steps.error_box(s, text), 30, 0.3, "the box \"%s\"" % text)
    seen = []

    def settled():
        mode, x_size = desktop_mode(s)
        windows = s.probe.windows()
        mains = [w for w in windows if w["class"] == "ZAVN"]
        shown = steps.error_box(s, text)
        seen[:] = ["mode %s, X desktop %s, main windows %s, box foreground %s" % (
            mode, x_size, [w["rect"] for w in mains], shown and shown["foreground"])]
        if mode[:3] == before[0][:3] and x_size == before[1] and not mains and shown and shown["foreground"] == "1":
            return shown
        return None
    try:
        box = wait_until(settled, 30, 0.3, "the desktop back at %d x %d x %d, the main window gone and the box "
                           "in front" % before[0][:3])
    except Failure as failure:
        s.save(pictures.screenshot(), "box-hidden")
        raise Failure("%s; last seen: %s" % (failure, seen[0] if seen else "nothing"))
    log("  seen: the box at %s over %s" % (box["rect"], seen[0]))
    cursor = s.probe.run(["cursor"])[0]
    check(cursor["showing"] == "1", "the cursor is shown while the box is up")
    image = pictures.screenshot()
    s.save(image, "error-box")
    face, share = box_face(image, box)
    log("the box's client area shows %s over %.0f %% of its pixels" % (face, 100 * share))
    check(min(face) >= 150 and share >= 0.6, "the box is on the screen: its light face %s, not the black "
          "of a full-screen window, covers %.0f %% of it" % (face, 100 * share))
    label = next(c for c in box["children"] if c["class"] == "Static" and c.get("text") == text)
    lx, ly, lw, lh = wine.ints(label["rect"])
    ink = sum(1 for py in range(ly, ly + lh) for px in range(lx, lx + lw) if max(image.pixel(px, py)) < 100)
    check(ink >= 30, "the text \"%s\" is drawn in it (%d dark pixels)" % (text, ink))
    # The desktop's X window was resized to 800 x 600 and back, and without a
    # window manager X keyboard focus need not be on it afterwards: Return
    # then reaches no Wine window (the box stayed up, foreground and active,
    # in 2 of 36 runs with a click on its face first). The desktop's X window
    # is given the X focus as a window manager would.
    desktop = xinput.x_desktop_window()
    check(desktop is not None, "the Wine desktop's X window is there")
    xinput.xdotool("windowfocus", "--sync", str(desktop))
    xinput.key_hold(["Return"], 0.1)
    try:
        wait_until(lambda: demo.process.poll() is not None or not steps.error_box(s, text), 15, 0.3,
                   "the box gone after Return")
    except Failure as failure:
        s.save(pictures.screenshot(), "box-after-return")
        state = steps.error_box(s, text)
        raise Failure("%s: the box is still up (foreground %s, focus %s)" % (
            failure, state and state["foreground"], s.probe.run(["focus", state["tid"]])[0] if state else "-"))
    steps.expect_exit(demo)
    after = desktop_mode(s)
    check(after[0][:3] == before[0][:3], "the desktop stays at %d x %d x %d" % after[0][:3])


def blended_pixels(view):
    """Pixels whose colour is none of the flat colours a frame without
    anti-aliasing draws: black, floor, readout and the six face colours
    (every second pixel of the rows below the readout)."""
    a = round(abs(view.values["mouse_z"]) / 1000 * 255)
    flat = [(0, 0, 0), FLOOR, demoview.READOUT_COLOUR, (a, 51, 77), (51, a, 128), (102, 153, a)]
    counts = sampled_colours(view.client, range(140, 600), 0, 800, 2)
    return sum(n for p, n in counts.items() if not any(pictures.near(p, f, 2) for f in flat))


def readout_over_sky_and_cube(view):
    """The readout in a 4-sample llvmpipe frame: the text keeps one sample
    of four where the left cube's front face lies behind it, so there it
    shows as a quarter of its colour over three quarters of the face's;
    over the black sky it shows in full colour. Above the face's top edge
    every readout pixel is black or full colour; below it, in the last
    lines, the face's colour or the quarter mix, never the full colour."""
    v = view.values
    position = (v["pos_x"], 0.0, v["pos_z"])
    front = (51, round(abs(v["mouse_z"]) / 1000 * 255), 128)
    quarter = tuple(round(0.25 * t + 0.75 * c) for t, c in zip(demoview.READOUT_COLOUR, front))
    corners = [demoview.project(p, v["mouse_x"], v["mouse_y"], position) for p in ((-3.0, 1.0, -3.0), (-1.0, 1.0, -3.0))]
    top = min(c[1] for c in corners if c) - 2
    bottom = max(c[1] for c in corners if c) + 2
    c = view.client
    sky = [c.pixel(x, y) for y in range(0, int(top)) for x in range(0, 120)]
    cube = [c.pixel(x, y) for y in range(int(bottom) + 1, 136) for x in range(0, 120)]
    full_sky = sum(1 for p in sky if p == demoview.READOUT_COLOUR)
    other_sky = sum(1 for p in sky if p not in ((0, 0, 0), demoview.READOUT_COLOUR))
    faint_cube = sum(1 for p in cube if pictures.near(p, quarter, 1))
    other_cube = sum(1 for p in cube if not pictures.near(p, quarter, 1) and not pictures.near(p, front, 1))
    log("readout over the sky (rows 0-%d): %d pixels in full colour, %d others; over the cube (rows %d-135): "
        "%d at a quarter %s, %d others" % (top, full_sky, other_sky, bottom + 1, faint_cube, quarter, other_cube))
    check(full_sky >= 500 and other_sky == 0, "over the sky the readout shows in full colour only")
    check(faint_cube >= 200 and other_cube == 0, "over the cube it shows at a quarter of its colour only")


def case_multisample(s, entry):
    """"x4" anti-aliasing: the program starts (a second window made for the
    multisample pixel format), draws the scene, and the cube edges blend."""
    wine.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = steps.open_dialog(s)
    steps.choose_samples(s, dialog, entry)
    window = steps.press_ok(s, dialog)
    check(wine.ints(window["rect"]) == WINDOW_AT, "the window lies at (112, 84), 806 x 625")
    mains = [w for w in s.probe.windows() if w["class"] == "ZAVN"]
    check(len(mains) == 1, "one main window is left (%d)" % len(mains))
    # Lines 0 to 7 lie over black at the start; the last three lie over the
    # left cube, where a 4-sample llvmpipe frame keeps one sample of the text
    # in four (see below), so the view is judged from Mouse X and Mouse Y,
    # which equal heading and pitch while the mouse has not moved left.
    first_lines = ["pos_x", "pos_y", "pos_z", "mouse_x", "mouse_y", "mouse_z", "left", "right"]
    view = demoview.wait_view(s, window, "multisample", keys=first_lines)
    log("readout:", view.lines)
    demoview.check_scene(view, "%s picture" % entry, heading=view.values["mouse_x"], pitch=view.values["mouse_y"])
    blended = blended_pixels(view)
    log("pixels of blended colour below the readout (every second column): %d" % blended)
    check(blended >= 100, "the cube edges are anti-aliased")
    readout_over_sky_and_cube(view)
    xinput.end_by_escape(demo)
    steps.expect_exit(demo)


# ---------------------------------------------------------------- reliability

def state_of(s):
    """Display mode, X desktop size and the main window, from one probe."""
    records = s.probe.run(["mode"], ["windows"])
    mode = records[0]
    window = next((r for r in records if r["kind"] == "window" and r["class"] == "ZAVN"), None)
    xid = xinput.x_desktop_window()
    geometry = xinput.x_geometry(xid) if xid else None
    return ((int(mode["width"]), int(mode["height"]), int(mode["bits"]), int(mode["frequency"])),
            geometry[2:] if geometry else None, window)


def cpu_over(demo, seconds):
    c0 = demo.cpu_seconds()
    time.sleep(seconds)
    return demo.cpu_seconds() - c0


def turns_on_motion(s, window, label, dx=20):
    """Moves the pointer by dx inside the client area and waits until the
    readout's heading follows: a frame was presented after the motion and
    DirectInput delivered it."""
    before = demoview.wait_view(s, window, label + "-before")
    xinput.mouse_by(dx, 0)
    after = demoview.wait_view(s, window, label + "-after", lambda v: v.values["heading"] != before.values["heading"],
                      timeout=15, what="the heading to follow the mouse (%s)" % label)
    return before, after


def activate_until(s, hwnd, accept, what, timeout=15, again=2.0):
    """Brings hwnd to the foreground, as a click on it would, and waits until
    accept(state) holds; returns that state. A foreground request that Wine
    drops (seen once in many runs, right after the switch to full screen) is
    made again every `again` seconds, as a user clicks again when the first
    click did not take; the state itself must still come about."""
    asked = [time.monotonic(), 1]
    s.probe.run(["activate", hwnd])

    def read():
        if time.monotonic() - asked[0] > again:
            s.probe.run(["activate", hwnd])
            asked[0] = time.monotonic()
            asked[1] += 1
        return state_of(s)

    try:
        st = wait_for_state(read, accept, timeout, 0.2, what)
    except Failure as failure:
        raise Failure("%s (after %d foreground requests)" % (failure, asked[1]))
    if asked[1] > 1:
        log("  note: %s after %d foreground requests" % (what, asked[1]))
    return st


def case_fullscreen_switching(s, arg):
    """Full screen in a virtual desktop, switched away (another window takes
    the foreground) and back (the window is restored and activated, as a
    task bar would) the given number of times (20)."""
    cycles = int(arg or 20)
    wine.use_virtual_desktop(s.registry, s.tools)
    hold = s.start_hold(0, 0, 160, 90)
    desktop_before = desktop_mode(s)
    demo, dialog = steps.open_dialog(s)
    steps.tick(s, dialog, "Full Screen")
    window = steps.press_ok(s, dialog)
    wait_until(lambda: desktop_mode(s)[0][:2] == (800, 600), 15, 0.3, "the 800 x 600 mode")
    demoview.wait_view(s, window, "start")
    idle_cpu, busy_cpu, turns = [], [], []
    for cycle in range(1, cycles + 1):
        activate_until(s, hold, lambda st: st[0][:2] == (1024, 768) and st[1] == (1024, 768) and st[2]
                       and st[2]["iconic"] == "1",
                       "cycle %d: the desktop mode back and the window minimized" % cycle)
        idle_cpu.append(cpu_over(demo, 0.5))
        check(idle_cpu[-1] <= 0.05, "cycle %d away: 1024 x 768, window minimized, %.2f s of CPU in 0.5 s" % (
            cycle, idle_cpu[-1]))
        back = activate_until(s, window["hwnd"], lambda st: st[0][:2] == (800, 600) and st[1] == (800, 600)
                              and st[2] and st[2]["iconic"] == "0" and wine.ints(st[2]["rect"]) == (0, 0, 800, 600),
                              "cycle %d: 800 x 600 and the window over the screen again" % cycle)
        check(back[0][:3] == (800, 600, 32) and int(back[2]["exstyle"], 16) & 0x8,
              "cycle %d back: %d x %d x %d at %d Hz, window topmost at %s" % ((cycle,) + back[0] + (back[2]["rect"],)))
        busy_cpu.append(cpu_over(demo, 0.3))
        before, after = turns_on_motion(s, window, "cycle%02d" % cycle, 20 if cycle % 2 else -20)
        turns.append(after.values["heading"] - before.values["heading"])
        check(abs(turns[-1]) == 10, "cycle %d: rendering and input resumed (heading %d -> %d, %.2f s CPU in 0.3 s)" % (
            cycle, before.values["heading"], after.values["heading"], busy_cpu[-1]))
    log("%d cycles: CPU while away max %.2f s / 0.5 s, while back min %.2f s / 0.3 s" % (
        cycles, max(idle_cpu), min(busy_cpu)))
    xinput.end_by_escape(demo)
    steps.expect_exit(demo)
    after = wait_until(lambda: (lambda m: m if m[0][:2] == (1024, 768) and m[1] == (1024, 768) else None)(
        desktop_mode(s)), 10, 0.3, "the desktop mode after the end")
    check(after[0][:3] == desktop_before[0][:3], "after Escape the desktop is at %d x %d x %d as before" % after[0][:3])


def find_hit(s, window, code, y, x_from, x_to):
    """The middle of the run of points on row y that hit-test as code."""
    commands = [["hittest", window["hwnd"], x, y] for x in range(x_from, x_to)]
    hits = [c[2] for c, r in zip(commands, s.probe.run(*commands)) if r["code"] == str(code)]
    if not hits:
        raise Failure("no point on row %d of %s hit-tests as %d" % (y, window["rect"], code))
    return hits[len(hits) // 2], y


class Wanderer:
    """Random input inside the client area: small steps and large jumps of
    the pointer, wheel notches, mouse buttons and arrow keys."""

    def __init__(self, rng, client):
        self.rng = rng
        x, y, w, hgt = client
        self.box = (x + 20, y + 20, x + w - 20, y + hgt - 20)
        self.at = ((self.box[0] + self.box[2]) // 2, (self.box[1] + self.box[3]) // 2)
        self.counts = {}

    def _clamp(self, x, y):
        return (max(self.box[0], min(self.box[2], x)), max(self.box[1], min(self.box[3], y)))

    def step(self):
        r = self.rng
        kind = r.choice(["steps", "steps", "jump", "wheel", "button", "key", "key"])
        self.counts[kind] = self.counts.get(kind, 0) + 1
        if kind == "steps":
            for _ in range(r.randint(3, 10)):
                self.at = self._clamp(self.at[0] + r.randint(-12, 12), self.at[1] + r.randint(-12, 12))
                xinput.mouse_to(*self.at)
        elif kind == "jump":
            self.at = (r.randint(self.box[0], self.box[2]), r.randint(self.box[1], self.box[3]))
            xinput.mouse_to(*self.at)
        elif kind == "wheel":
            xinput.wheel(r.choice([-3, -2, -1, 1, 2, 3]))
        elif kind == "button":
            button = r.choice([1, 2, 3])
            xinput.xdotool("mousedown", button)
            time.sleep(r.uniform(0.05, 0.2))
            xinput.xdotool("mouseup", button)
        else:
            keys = r.sample(["Up", "Down", "Left", "Right"], r.randint(1, 2))
            xinput.key_hold(keys, r.uniform(0.05, 0.2))


def case_soak(s, arg):
    """Random input for the given seconds (60) with a minimize and restore
    every few seconds, by the window's own buttons: the program stays alive,
    presents frames after every restore, its resident memory stays within a
    bound after the warm-up, and Escape ends it with 0."""
    seconds = float(arg or 60)
    seed = s.seed
    log("soak for %.0f s, seed %d (--seed or WALKDEMO_SOAK_SEED gives another; the same seed replays the "
        "same input)" % (seconds, seed))
    try:
        soak_with(s, seconds, seed)
    except Failure as failure:
        raise Failure("%s (seed %d)" % (failure, seed))


def soak_with(s, seconds, seed):
    # The actions and the minimize cycles draw from generators of their own,
    # so a seed gives the same sequence of actions however fast the machine
    # is; where the cycles fall among them follows the clock.
    actions, cycles = random.Random(seed), random.Random(seed + 1)
    wine.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = steps.open_dialog(s)
    window = steps.press_ok(s, dialog)
    demoview.wait_view(s, window, "start")
    x, y, w, hgt = wine.ints(window["rect"])
    minimize_at = find_hit(s, window, wine.HTMINBUTTON, y + 12, x + w - 60, x + w - 3)
    wanderer = Wanderer(actions, wine.client_of(window))
    xinput.mouse_to(*wanderer.at)

    warm_up = min(20.0, seconds / 4)
    start = time.monotonic()
    baseline = None
    samples, restores, idle_cpu = [], 0, []
    next_cycle = start + 3
    while time.monotonic() - start < seconds:
        check_alive = demo.alive()
        if not check_alive:
            raise Failure("walkdemo.exe ended by itself after %.1f s" % (time.monotonic() - start))
        if baseline is None and time.monotonic() - start >= warm_up:
            baseline = demo.rss_kib()
            log("resident memory after %.0f s of warm-up: %d KiB" % (warm_up, baseline))
        if time.monotonic() >= next_cycle:
            xinput.click(*minimize_at)
            icon = wait_until(lambda: (lambda wd: wd if wd and wd["iconic"] == "1" else None)(s.find("ZAVN")),
                                10, 0.2, "the window to minimize")
            idle_cpu.append(cpu_over(demo, 0.4))
            ix, iy, iw, ih = wine.ints(icon["rect"])
            xinput.click(*find_hit(s, icon, wine.HTMINBUTTON, iy + ih // 2, ix, ix + iw))
            wait_until(lambda: (lambda wd: wd if wd and wd["iconic"] == "0" and wine.ints(wd["rect"]) == WINDOW_AT
                                  else None)(s.find("ZAVN")), 10, 0.2, "the window to be restored")
            restores += 1
            xinput.mouse_to(*wanderer.at)
            before, after = turns_on_motion(s, window, "restore%02d" % restores, cycles.choice([-20, 20]))
            samples.append((round(time.monotonic() - start), demo.rss_kib()))
            next_cycle = time.monotonic() + cycles.uniform(2, 4)
            continue
        wanderer.step()
    final = demo.rss_kib()
    log("actions: %s" % wanderer.counts)
    log("%d minimize and restore cycles; CPU while minimized max %.2f s in 0.4 s" % (restores, max(idle_cpu or [0])))
    shown = samples if len(samples) <= 12 else samples[::len(samples) // 10 + 1] + samples[-1:]
    log("resident memory (s, KiB), %d samples%s: %s, final %d, largest %d" % (
        len(samples), "" if shown is samples else ", some of them", shown, final, max(r for _, r in samples)))
    # How many cycles fit depends on the machine's speed; each one is checked
    # as it happens, so the count is reported, not required.
    check(restores >= 1, "%d restores, each followed by frames that follow the mouse" % restores)
    check(max(idle_cpu) <= 0.05, "nothing is rendered while minimized")
    growth = final - baseline
    check(growth <= SOAK_MEMORY_BOUND_KIB,
          "resident memory grew by %d KiB after the warm-up (bound %d KiB)" % (growth, SOAK_MEMORY_BOUND_KIB))
    xinput.mouse_to(*wanderer.at)
    xinput.end_by_escape(demo)
    steps.expect_exit(demo)


# The soak's input is the same on every run unless another seed is given.
SOAK_SEED = 14


# Mesa, llvmpipe and Wine settle their caches in the warm-up; a leak of one
# allocation per frame (some hundred frames a second) passes this in seconds.
SOAK_MEMORY_BOUND_KIB = 8 * 1024


def case_flood(s, arg):
    """100,000 posted messages of ordinary kinds: the loop drains them,
    renders again, follows the mouse and ends on Escape."""
    count = int(arg or 100000)
    wine.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = steps.open_dialog(s)
    window = steps.press_ok(s, dialog)
    before = demoview.wait_view(s, window, "before")
    rss0 = demo.rss_kib()
    # WM_NULL, WM_USER, WM_APP, WM_MOUSEMOVE, WM_TIMER (no callback), from
    # four processes at once: one alone posts slower than the loop drains.
    senders = 4
    share = [count // senders + (1 if i < count % senders else 0) for i in range(senders)]
    t0 = time.monotonic()
    posts = s.probe.run_parallel([["post", window["hwnd"], n, 0x0000, 0x0400, 0x8000, 0x0200, 0x0113]
                                  for n in share], timeout=300)
    # Only what the probes report as accepted is counted; a probe that
    # never started has posted nothing and posts its share alone
    # (Probe.run_parallel).
    posting = time.monotonic() - t0
    accepted = sum(int(p[0]["accepted"]) for p in posts)
    refusals = [(p[0]["first_failure"], p[0]["error"]) for p in posts if p[0]["failed"] != "0"]
    log("posted %d of %d from %d processes in %.1f s; refusals %s" % (accepted, count, senders, posting, refusals))
    check(accepted == count, "the queue took all %d messages" % count)
    t0 = time.monotonic()
    xinput.mouse_by(40, 0)
    after = demoview.wait_view(s, window, "after", lambda v: v.values["heading"] != before.values["heading"], timeout=120,
                      what="a frame after the flood")
    drained = time.monotonic() - t0
    rss1 = demo.rss_kib()
    log("first frame that follows the mouse %.1f s after the flood; resident memory %d -> %d KiB" % (
        drained, rss0, rss1))
    check(after.values["heading"] - before.values["heading"] == 20, "the loop drained the queue and renders again")
    xinput.end_by_escape(demo)
    steps.expect_exit(demo)


def case_smoke(s, version):
    """The short run that other drivers and Windows versions get: the dialog
    answered, the first picture, one turn, Escape and exit code 0. VERSION
    (win7, win81 or win10) has Wine tell the program that Windows version."""
    if version:
        wine.use_windows_version(s.registry, s.tools, version)
    wine.use_virtual_desktop(s.registry, s.tools)
    demo, dialog = steps.open_dialog(s)
    window = steps.press_ok(s, dialog)
    check(wine.ints(window["rect"]) == WINDOW_AT and wine.ints(window["client"]) == CLIENT_AT,
          "the window lies at (112, 84), 806 x 625, its client area at (115, 106)")
    first = demoview.wait_view(s, window, "first")
    demoview.check_scene(first, "first picture")
    floor, sky = first.client.pixel(400, 450), first.client.pixel(400, 250)
    check(pictures.near(floor, FLOOR) and pictures.near(sky, (0, 0, 0)), "dark red floor %s under a black view %s" % (floor, sky))
    before, turned = turns_on_motion(s, window, "turn", dx=40)
    check(turned.values["heading"] - before.values["heading"] == 20,
          "40 pixels to the right turn the view 20 degrees right")
    b0, b1 = before.measured_cubes(), turned.measured_cubes()
    check(b0 and b1 and b1[-1][0] < b0[-1][0], "the cubes move left on the screen: %s, then %s" % (b0, b1))
    xinput.hold_until_exit(demo)
    steps.expect_exit(demo)


CASES = {
    "walk": case_walk,
    "dialog_exit": case_dialog_exit,
    "dialog_beside_another_program": case_dialog_beside_another_program,
    "exit": case_exit,
    "fullscreen": case_fullscreen,
    "plain_fullscreen": case_plain_fullscreen,
    "fullscreen_failure": case_fullscreen_failure,
    "multisample": case_multisample,
    "smoke": case_smoke,
    "fullscreen_switching": case_fullscreen_switching,
    "soak": case_soak,
    "flood": case_flood,
}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe")
    parser.add_argument("--probe")
    parser.add_argument("--artefacts", help="folder for pictures and logs")
    parser.add_argument("--seed", type=int, default=int(os.environ.get("WALKDEMO_SOAK_SEED", SOAK_SEED)),
                        help="the soak's random seed (default WALKDEMO_SOAK_SEED, else %d)" % SOAK_SEED)
    parser.add_argument("case", choices=sorted(CASES))
    parser.add_argument("arg", nargs="?")
    args = parser.parse_args(argv)
    try:
        tools = wine.Tools(args.exe, args.probe)
    except Failure as failure:
        print("%s%s" % ('', failure), flush=True)
        return 1
    def body(s):
        s.seed = args.seed
        CASES[args.case](s, args.arg)

    return steps.run_case(tools, args.case + ("-" + args.arg if args.arg else ""), args.artefacts, body)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
