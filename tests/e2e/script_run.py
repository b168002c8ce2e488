#!/usr/bin/env python3
"""Scripted headless runs of any program made by walkdemo_add_program: a
plain-text script, one step a line, drives the real program under Wine on
the test display with real X input and checks what it shows. Used by
`./scripts/run.sh NAME --script FILE`, by CTest through
walkdemo_add_script_test (cmake/script_test.cmake), and by the guided runs
of scripts/run.sh (guided.py), which run its steps too.

    script_run.py --exe PROGRAM.exe --probe e2e_probe.exe --script FILE
                  [--artefacts DIR] [--keep-previous] [--size W H]
                  [--keeper keeper.exe]
    script_run.py --check --script FILE      (reads the script only)

The script (everything after a # is a comment; blank lines are skipped;
words are separated by spaces, a text may be quoted with "..."):

  The settings dialog, before ok or cancel:
    antialias ENTRY        the list's entry: (None), x2, x4, x6 or x8
    fullscreen on|off      the "Full Screen" box
    vsync on|off           the "VSync" box (ticked when the dialog opens)
    ok                     Ok; waits for the main window, then moves the
                           pointer to the middle of its client area
    cancel                 Cancel; the program ends
  A program made with NO_DIALOG instead:
    no dialog              the first step: waits for the main window and
                           its first frames, failing should the settings
                           dialog show, then moves the pointer as 'ok' does
  Input (keys by the names KeyName gives, src/input/keys.h, any case:
  A, 1, F12, Space, Enter, Escape, Left Shift, Page Up, Keypad 7, ...):
    key NAME               down, held until two frames were drawn and
                           0.1 s passed, up
    keydown NAME           down (until keyup)
    keyup NAME             up
    move DX DY             the pointer by DX, DY pixels
    move to X Y            the pointer to X, Y of the client area
    click [BUTTON] [hold SECONDS]
                           left (default), right or middle where the
                           pointer is; without hold, as short as X allows
    press [BUTTON], release [BUTTON]
                           the button (left by default) down where the
                           pointer is, held while the pointer moves, until
                           its release
    type TEXT              the characters of TEXT (printable ASCII) typed
                           as keys, one after another
    wheel NOTCHES          the wheel; positive rolls away from the user
  The window:
    resize W H             the client area to W x H, through the program's
                           own window (SetWindowPos, from the probe: a
                           resize of the X window alone would go unseen by
                           the program); waits until it is so
    fullscreen toggle      Alt+Enter, held as 'key' holds a key
  Time:
    wait N frames          until N more frames were drawn (see below)
    wait S seconds
  Results (client coordinates: x right, y down from the top-left pixel):
    save NAME              the client area as NAME.png in the run's folder
    expect pixel X Y R G B [within T]
                           the pixel shows the colour, each of red, green
                           and blue within T (default 0), within 10 s
    expect change X Y W H from NAME
                           the rectangle differs from picture NAME (saved
                           before), within 10 s
    expect file PATTERN [size W H]
                           a file matching PATTERN (* and ?) that was not
                           there at the start appears beside the program
                           within 10 s (a PNG must be whole; with size, a
                           PNG of W x H); it is moved into the run's folder
    expect box TEXT        the program shows its error box with TEXT; the
                           box is answered with OK
    expect title TEXT      the main window is titled TEXT, within 10 s
    expect size W H        the main window's client area is W x H, within
                           10 s
    expect fullscreen on|off
                           the main window covers the screen without a
                           caption (on), or not (off), within 10 s
    expect exit CODE       the program ends, with exit code CODE, within
                           30 s; the script's last step
    close                  the main window's close box (WM_CLOSE)

The run's Wine desktop is 1024 x 768, or larger where the program's client
(--size, its SIZE) needs more; when the X screen cannot hold that desktop
the run moves to a display and prefix of its own (script_env.py). With
--keeper, the keeper is started first unless one holds the prefix's default
desktop already.

Mistakes in the script (an unknown step, a bad number, a key with no name,
a step out of place) are reported as FILE:LINE: message before the program
starts, with exit code 2 (script_check.py). A run that fails says at which line, and what was
seen; when the program shows an error box where the script did not expect
one, the run prints the box's text and the exit code. The pictures saved
stay in the run's folder either way. Exit code 0 when every step held, 1
otherwise.

Waiting for frames: the program runs with Mesa's heads-up display hidden
and dumping its frame rate once a frame (GALLIUM_HUD=fps,
GALLIUM_HUD_VISIBLE=false, GALLIUM_HUD_PERIOD=0, GALLIUM_HUD_DUMP_DIR=the
run's folder): the driver writes one line to its file per buffer swap, so
the lines count the frames presented, from outside the program and with no
change to it. Limits: it counts swaps of Mesa's Gallium drivers (llvmpipe,
softpipe), as here under Wine, not of any other driver; the first frame of
each rendering context writes no line, so a count is at most one short and
a wait at most one frame long; and a frame drawn is not yet a frame on X,
which is why the pixel checks wait for what they expect.

Python standard library only.
"""

import argparse
import fnmatch
import os
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pictures  # noqa: E402
import script_check  # noqa: E402
import script_env  # noqa: E402
import steps  # noqa: E402
import wine  # noqa: E402
import xinput  # noqa: E402
import common  # noqa: E402
from common import Failure, log, wait_until  # noqa: E402
from script_check import ScriptError, Step  # noqa: E402

WAIT_LIMIT = 30
# The shortest press of 'key': DirectInput reads the keys' state once a
# frame, and a press shorter than some 50 ms was seen to be missed.
KEY_HOLD = 0.1
EXPECT_LIMIT = 10


class Run:
    """One scripted run: the session, the program, its windows and pictures."""

    def __init__(self, session, script, desktop=common.DESKTOP_SIZE):
        self.s = session
        self.script = script
        self.desktop = desktop
        self.name = os.path.basename(session.tools.exe)
        self.folder = os.path.dirname(session.tools.exe)
        self.counter = steps.FrameCount(session.dir)
        self.demo = None
        self.dialog = None
        self.window = None
        self.pictures = {}
        self.keys_down = []
        self.buttons_down = []
        self.files_before = set(os.listdir(self.folder))
        self.box_expected = False
        self.toggled = False
        # The step being run; the start is told as line 0.
        self.current = Step(0, "start", [], "the start")

    # -- the program

    def start(self):
        wine.use_virtual_desktop(self.s.registry, self.s.tools, self.desktop)
        self.demo = self.s.start_demo(extra_env=steps.FrameCount.environment(self.s.dir))
        steps.wait_program_on_x(self.demo)
        if self.script.steps[0].verb == "no dialog":
            return
        self.dialog = self.wait_window("dialog")
        if self.dialog == "box":
            raise Failure("%s showed a box before its settings dialog" % self.name)

    def wait_main_without_dialog(self):
        """The main window of a program that has no dialog, or "box"."""
        def arrived():
            self.demo.require_alive()
            windows = steps.program_windows(self.s)
            if windows["dialog"] is not None:
                raise Failure("%s showed its settings dialog; 'no dialog' is for a program made with NO_DIALOG"
                              % self.name)
            if windows["box"] is not None:
                if self.box_expected:
                    return "box"
                return self.wait_window("main")
            return windows["main"]
        return wait_until(arrived, WAIT_LIMIT, 0.2, "the main window, with no dialog before it")

    def wait_window(self, kind):
        if self.box_expected:
            # A box is expected: it is not answered here but by 'expect box'.
            return wait_until(lambda: self.demo.require_alive() or self._window_or_box(kind), WAIT_LIMIT, 0.2,
                              "the program's %s" % kind)
        return steps.wait_window(self.s, self.demo, kind, WAIT_LIMIT)

    def wait_started(self, window):
        """The main window shows before SceneInit runs: the program has
        started once it presents frames, and failed once its box shows."""
        if self.box_expected:
            return wait_until(lambda: self.demo.require_alive() or self._started_or_box(window), WAIT_LIMIT, 0.2,
                              "the program's first frames or its box")
        return steps.wait_started(self.s, self.demo, window, self.counter, WAIT_LIMIT)

    def _started_or_box(self, window):
        if self.counter.frames() >= 1:
            return window
        return "box" if steps.program_windows(self.s)["box"] is not None else None

    def _window_or_box(self, kind):
        windows = steps.program_windows(self.s)
        if windows["box"] is not None:
            return "box"
        return windows[kind]

    def open_main(self, verb):
        """'ok' (Ok clicked) or 'no dialog': waits for the main window and
        the program's first frames, and checks that the window fits the
        desktop; the pointer stays where it is. False when the expected box
        showed instead."""
        if verb == "ok":
            xinput.click(*wine.centre(wine.control(self.dialog, "Ok")))
            window = self.wait_window("main")
        else:
            window = self.wait_main_without_dialog()
        if window != "box":
            window = self.wait_started(window)
        if window == "box":
            log("  seen: a box instead of the program's frames")
            return False
        self.window = window
        self.fits_desktop()
        return True

    def client(self):
        """The main window's client area on the screen, as it was at 'ok' or
        the last resize; asked anew each time once Alt+Enter was sent, since
        the switch it may start moves the window when it will."""
        if self.toggled and self.window is not None:
            self.main_window()
        if self.window is None:
            raise Failure("%s has no main window" % self.name)
        return wine.client_of(self.window)

    def fits_desktop(self):
        """A window whose client area reaches past the Wine desktop cannot
        be seen whole: told as the program's size, not as a picture that
        failed."""
        x, y, w, h = self.client()
        if fullscreen(self.window, self.desktop) or (x >= 0 and y >= 0 and x + w <= self.desktop[0]
                                                      and y + h <= self.desktop[1]):
            return
        raise Failure("the program's client area, %d x %d at (%d, %d), reaches past the %d x %d Wine desktop: "
                      "the program is larger than the desktop the run gave it (the runner's --size W H sizes "
                      "the desktop; walkdemo_add_script_test and run.sh give it the program's SIZE)" % (
                          w, h, x, y, self.desktop[0], self.desktop[1]))

    def screen_point(self, x, y):
        cx, cy, w, h = self.client()
        if x >= w or y >= h:
            raise Failure("(%d, %d) lies outside the %d x %d client area" % (x, y, w, h))
        return cx + x, cy + y

    def client_picture(self):
        x, y, w, h = self.client()
        return pictures.grab(x, y, w, h)

    def wait_frames(self, n, ending_ok=False):
        """Waits until n more frames were presented; a program that ends
        meanwhile fails the wait unless ending_ok."""
        start = self.counter.frames()
        seen = [start]

        def drawn():
            seen[0] = self.counter.frames()
            if seen[0] - start >= n:
                return True
            if not self.demo.alive():
                if ending_ok:
                    return True
                raise Failure("%s ended with exit code %d after %d of %d frames" % (
                    self.name, self.demo.process.returncode, seen[0] - start, n))
            return False
        try:
            wait_until(drawn, WAIT_LIMIT, 0.005, "%d frames" % n)
        except Failure as failure:
            if str(failure).startswith("timed out"):
                raise Failure("%s; %d drawn" % (failure, seen[0] - start))
            raise

    # -- the steps

    def do(self, step):
        verb, args = step.verb, step.args
        if verb == "antialias":
            steps.choose_samples(self.s, self.dialog, args[0])
        elif verb in ("fullscreen", "vsync"):
            self.set_box("Full Screen" if verb == "fullscreen" else "VSync", args[0])
        elif verb in ("ok", "no dialog"):
            if self.open_main(verb):
                steps.pointer_to_client_centre(self.window)
        elif verb == "cancel":
            xinput.click(*wine.centre(wine.control(self.dialog, "Cancel")))
        elif verb == "key":
            xinput.key_down(args[1])
            self.keys_down.append(args[1])
            try:
                held = time.monotonic()
                self.wait_frames(2, ending_ok=True)
                # The key reaches DirectInput's state some milliseconds after
                # X has it, which can be more than two fast frames.
                time.sleep(max(0.0, KEY_HOLD - (time.monotonic() - held)))
            finally:
                xinput.key_up(args[1])
                self.keys_down.remove(args[1])
        elif verb == "keydown":
            xinput.key_down(args[1])
            self.keys_down.append(args[1])
        elif verb == "keyup":
            xinput.key_up(args[1])
            if args[1] in self.keys_down:
                self.keys_down.remove(args[1])
        elif verb == "move":
            xinput.mouse_by(*args)
        elif verb == "move to":
            xinput.mouse_to(*self.screen_point(*args))
        elif verb == "click":
            button, hold = args
            if hold is None:
                xinput.xdotool("click", button)
            else:
                xinput.mouse_down(button)
                self.buttons_down.append(button)
                time.sleep(hold)
                xinput.mouse_up(button)
                self.buttons_down.remove(button)
        elif verb == "press":
            xinput.mouse_down(args[0])
            self.buttons_down.append(args[0])
        elif verb == "release":
            xinput.mouse_up(args[0])
            if args[0] in self.buttons_down:
                self.buttons_down.remove(args[0])
        elif verb == "type":
            xinput.type_text(args[0])
        elif verb == "wheel":
            xinput.wheel(args[0])
        elif verb == "wait frames":
            self.wait_frames(args[0])
        elif verb == "wait seconds":
            time.sleep(args[0])
        elif verb == "save":
            picture = self.client_picture() if self.window else pictures.screenshot()
            path = os.path.join(self.s.dir, args[0] + ".png")
            picture.save_png(path)
            self.pictures[args[0]] = picture
            log("  saved %s" % path)
        elif verb == "expect pixel":
            self.expect_pixel(*args)
        elif verb == "expect change":
            self.expect_change(*args)
        elif verb == "expect file":
            self.expect_file(*args)
        elif verb == "expect box":
            self.expect_box(args[0])
        elif verb == "expect exit":
            self.expect_exit(args[0])
        elif verb == "close":
            self.s.probe.run(["post", self.window["hwnd"], 1, "0x0010"])
        elif verb == "resize":
            self.resize(*args)
        elif verb == "fullscreen toggle":
            self.toggle_fullscreen()
        elif verb == "expect title":
            self.expect_title(args[0])
        elif verb == "expect size":
            self.expect_size(*args)
        elif verb == "expect fullscreen":
            self.expect_fullscreen(args[0])

    # -- the main window from outside: its size, its title, full screen

    def main_window(self):
        """The main window's record as it is now (its place and size change
        with a resize or a switch to full screen); the last one seen when
        it is hidden for a moment."""
        window = steps.program_windows(self.s)["main"]
        if window is not None:
            self.window = window
        return window

    def wait_main(self, holds, what):
        """Waits until holds(window record) is true of the main window,
        within EXPECT_LIMIT; fails with the last record seen."""
        seen = [None]

        def now():
            self.demo.require_alive()
            window = self.main_window()
            seen[0] = window
            return window is not None and holds(window)
        try:
            wait_until(now, EXPECT_LIMIT, 0.1, what)
        except Failure:
            window = seen[0]
            raise Failure("%s: not so for %d s; the main window was %s" % (what, EXPECT_LIMIT, describe(window)))

    def resize(self, width, height):
        """The client area to width x height through the program's own
        window (Win32's SetWindowPos, from the probe): the program sees a
        resize as from its sizing frame, and X and Win32 agree on the
        window's place afterwards."""
        self.main_window()
        record = self.s.probe.run(["resize", self.window["hwnd"], width, height])[-1]
        if record.get("ok") != "1":
            raise Failure("SetWindowPos refused the size (error %s)" % record.get("error"))
        self.wait_main(lambda w: client_size(w) == (width, height), "a client area of %d x %d" % (width, height))
        self.fits_desktop()
        # A smaller window can leave the pointer outside it, where the
        # program no longer sees it: it goes back to the middle, as at 'ok'.
        x, y, w, h = self.client()
        px, py = xinput.pointer_at()
        if not (x <= px < x + w and y <= py < y + h):
            steps.pointer_to_client_centre(self.window)
        log("  seen: the client area is %d x %d" % (width, height))

    def toggle_fullscreen(self):
        """Alt+Enter: Alt down, Enter pressed as a 'key' step presses, Alt up."""
        self.toggled = True
        xinput.key_down("Alt_L")
        self.keys_down.append("Alt_L")
        try:
            xinput.key_down("Return")
            self.keys_down.append("Return")
            held = time.monotonic()
            self.wait_frames(2, ending_ok=True)
            time.sleep(max(0.0, KEY_HOLD - (time.monotonic() - held)))
            xinput.key_up("Return")
            self.keys_down.remove("Return")
        finally:
            xinput.key_up("Alt_L")
            self.keys_down.remove("Alt_L")

    def expect_title(self, text):
        """The main window's title, as X shows it (UTF-8, as a window
        manager reads it) and as Win32 gives it."""
        seen = [None]

        def titled():
            self.demo.require_alive()
            window = self.main_window()
            names = xinput.x_window_names()
            seen[0] = (window.get("text") if window else None, names)
            return text in names
        try:
            wait_until(titled, EXPECT_LIMIT, 0.1, "the title")
        except Failure:
            raise Failure("no window titled \"%s\" for %d s; the main window's title is \"%s\" (X windows: %s)" % (
                text, EXPECT_LIMIT, seen[0][0], ", ".join('"%s"' % n for n in seen[0][1])))
        log("  seen: the main window is titled \"%s\"" % text)

    def expect_size(self, width, height):
        self.wait_main(lambda w: client_size(w) == (width, height), "a client area of %d x %d" % (width, height))
        log("  seen: the client area is %d x %d" % (width, height))

    def expect_fullscreen(self, on):
        screen = self.s.probe.mode()[:2]
        self.wait_main(lambda w: fullscreen(w, screen) == on, "the main window %s" % (
            "full screen (no caption, covering the %d x %d screen)" % screen if on else "in a window"))
        log("  seen: the main window is %s" % ("full screen" if on else "in a window"))

    def set_box(self, text, on):
        box = wine.control(self.dialog, text)
        if (box.get("check") == "1") != on:
            x, y, w, h = wine.ints(box["rect"])
            xinput.click(x + 6, y + h // 2)

            def now():
                d = steps.program_windows(self.s)["dialog"]
                return d if d and (wine.control(d, text).get("check") == "1") == on else None
            self.dialog = wait_until(now, 10, 0.2, "%r %s" % (text, "ticked" if on else "not ticked"))
        log("  seen: %r is %s" % (text, "ticked" if on else "not ticked"))

    def expect_pixel(self, x, y, colour, tolerance):
        sx, sy = self.screen_point(x, y)
        seen = []

        def shows():
            seen[:] = [pictures.grab(sx, sy, 1, 1).pixel(0, 0)]
            return pictures.near(seen[0], colour, tolerance)
        try:
            wait_until(shows, EXPECT_LIMIT, 0.05, "the pixel")
        except Failure:
            picture = self.client_picture()
            path = os.path.join(self.s.dir, "line-%d.png" % self.current.line)
            picture.save_png(path)
            raise Failure("the pixel at (%d, %d) showed %s, not %s within %d, for %d s (picture %s)" % (
                x, y, seen[0], colour, tolerance, EXPECT_LIMIT, path))
        log("  seen: (%d, %d) shows %s" % (x, y, seen[0]))

    def expect_change(self, box, name):
        x, y, w, h = box
        before = self.pictures[name]
        if x + w > before.width or y + h > before.height:
            raise Failure("the rectangle %d x %d at (%d, %d) lies outside picture %s (%d x %d)" % (
                w, h, x, y, name, before.width, before.height))
        old = before.crop(x, y, w, h)
        seen = []

        def changed():
            now = self.client_picture().crop(x, y, w, h)
            seen[:] = [now]
            return now.rgb != old.rgb
        try:
            wait_until(changed, EXPECT_LIMIT, 0.05, "a change")
        except Failure:
            raise Failure("the %d x %d pixels at (%d, %d) stayed as in picture %s for %d s" % (
                w, h, x, y, name, EXPECT_LIMIT))
        log("  seen: %.1f %% of the %d x %d pixels at (%d, %d) differ from %s" % (
            100 * seen[0].difference(old), w, h, x, y, name))

    def expect_file(self, pattern, picture=None):
        def written():
            for leaf in sorted(set(os.listdir(self.folder)) - self.files_before):
                if not fnmatch.fnmatch(leaf, pattern):
                    continue
                with open(os.path.join(self.folder, leaf), "rb") as f:
                    data = f.read()
                if not leaf.lower().endswith(".png") or data.endswith(b"IEND\xaeB`\x82"):
                    return leaf, data
            return None
        try:
            leaf, data = wait_until(written, EXPECT_LIMIT, 0.1, "a new file %s beside %s" % (pattern, self.name))
        except Failure:
            new = sorted(set(os.listdir(self.folder)) - self.files_before)
            raise Failure("no new file matching %s appeared beside %s in %d s (new files: %s)" % (
                pattern, self.name, EXPECT_LIMIT, ", ".join(new) or "none"))
        size = ""
        found = None
        if data[:8] == b"\x89PNG\r\n\x1a\n" and len(data) >= 24:
            found = [int.from_bytes(data[16:20], "big"), int.from_bytes(data[20:24], "big")]
            size = ", a PNG of %d x %d" % tuple(found)
        destination = os.path.join(self.s.dir, leaf)
        os.replace(os.path.join(self.folder, leaf), destination)
        self.files_before.discard(leaf)
        if picture is not None and found != picture:
            raise Failure("%s appeared beside %s, but as %s, not a PNG of %d x %d (moved to %s)" % (
                leaf, self.name, size[2:] if found else "no PNG", picture[0], picture[1], destination))
        log("  seen: %s appeared beside %s (%d bytes%s), moved to %s" % (leaf, self.name, len(data), size,
                                                                        destination))

    def expect_box(self, text):
        seen = []

        def shown():
            if not self.demo.alive():
                raise Failure("%s ended with exit code %d without the box" % (self.name, self.demo.process.returncode))
            box = steps.program_windows(self.s)["box"]
            seen[:] = [box]
            return box
        box = wait_until(shown, WAIT_LIMIT, 0.2, "the error box \"%s\"" % text)
        got = steps.box_text(box)
        self.save_box()
        if got != text:
            steps.answer_box(self.s, self.demo, box)
            raise Failure("the error box says \"%s\", not \"%s\"" % (got, text))
        log("  seen: the error box \"%s\"" % got)
        steps.answer_box(self.s, self.demo, box)

    def save_box(self):
        path = os.path.join(self.s.dir, "error-box.png")
        pictures.screenshot().save_png(path)
        log("  saved %s" % path)

    def expect_exit(self, code):
        try:
            got = self.demo.wait_exit(WAIT_LIMIT)
        except Failure:
            windows = steps.program_windows(self.s)
            if windows["box"] is not None:
                raise BoxShown()
            raise Failure("%s was still running %d s after the step before" % (self.name, WAIT_LIMIT))
        if got != code:
            raise Failure("%s ended with exit code %d, not %d" % (self.name, got, code))
        log("  seen: %s ended with exit code %d" % (self.name, got))

    def release_input(self):
        for key in reversed(self.keys_down):
            xinput.key_up(key)
        for button in reversed(self.buttons_down):
            xinput.mouse_up(button)
        self.keys_down, self.buttons_down = [], []


WS_CAPTION = 0x00C00000


def client_size(window):
    return wine.client_of(window)[2:]


def fullscreen(window, screen):
    """Full screen: no caption, and the window covers the whole screen."""
    x, y, w, h = wine.ints(window["rect"])
    return not (int(window["style"], 16) & WS_CAPTION) and x <= 0 and y <= 0 and x + w >= screen[0] \
        and y + h >= screen[1]


def describe(window):
    if window is None:
        return "not to be seen"
    x, y, w, h = wine.ints(window["rect"])
    return "%d x %d at (%d, %d), its client %d x %d, style 0x%08x, titled \"%s\"" % (
        w, h, x, y, client_size(window)[0], client_size(window)[1], int(window["style"], 16), window.get("text"))


class BoxShown(Exception):
    """The program's error box showed where the script did not expect it."""


def run(tools, script, artefacts, keep_previous, desktop):
    """Runs the parsed script; gives 0 when every step held, else 1."""
    s = steps.Session(tools, "script", artefacts, keep_previous=keep_previous)
    r = Run(s, script, desktop)
    run_log = steps.RunLog(s.dir)
    run_log.say("script %s on %s; pictures and logs in %s" % (script.path, r.name, s.dir))
    failed = None
    try:
        r.box_expected = any(step.verb == "expect box" for step in script.steps)
        r.start()
        for step in script.steps:
            r.current = step
            run_log.say("line %d: %s" % (step.line, step.text))
            if step.verb == "expect box":
                r.box_expected = False
            r.do(step)
    except BoxShown:
        failed = "box"
    except steps.ErrorBox as box:
        failed = "box: %s" % box
        run_log.say("FAILED at line %d (%s): %s showed its error box: \"%s\"" % (
            r.current.line, r.current.text, r.name, box.text))
        run_log.say("%s ended with exit code %s after the box" % (r.name, "?" if box.code is None else box.code))
    except Failure as failure:
        failed = str(failure)
        run_log.say("FAILED at line %d (%s): %s" % (r.current.line, r.current.text, failure))
    except Exception as error:
        # A fault of the runner itself: told at the line it met, in one
        # line, and the program and the session are ended all the same.
        failed = fault_line(error)
        run_log.say("FAILED at line %d (%s): %s" % (r.current.line, r.current.text, failed))
    finally:
        if failed == "box":
            box = steps.program_windows(s)["box"]
            text = steps.box_text(box) if box else "?"
            r.save_box()
            code = steps.answer_box(s, r.demo, box) if box else None
            run_log.say("FAILED at line %d (%s): %s showed its error box: \"%s\"" % (
                r.current.line, r.current.text, r.name, text))
            run_log.say("%s ended with exit code %s after the box" % (r.name, "?" if code is None else code))
        r.release_input()
        s.close()
        kept = sorted(p for p in os.listdir(s.dir) if p.endswith(".png"))
        for picture in kept:
            run_log.say("saved %s" % os.path.join(s.dir, picture))
        run_log.write(r.demo)
    if failed is not None:
        print("pictures and logs in %s" % s.dir, flush=True)
        return 1
    print("passed; pictures and logs in %s" % s.dir, flush=True)
    return 0


class Script:
    def __init__(self, path, keys=None):
        self.path = path
        self.steps = script_check.parse(path, keys)

    @classmethod
    def of(cls, steps_, path="(the guided run)"):
        """A script of steps made in Python (guided.py), not read from a file."""
        script = cls.__new__(cls)
        script.path, script.steps = path, steps_
        return script


def fault_line(error):
    """An unexpected exception as one line: its kind, its text and the
    harness file and line where it was raised."""
    frames = traceback.extract_tb(error.__traceback__)
    where = ""
    if frames:
        where = " (%s line %d)" % (os.path.basename(frames[-1].filename), frames[-1].lineno)
    return "the runner stopped on %s: %s%s" % (type(error).__name__, str(error)[:200], where)


def main(argv):
    parser = argparse.ArgumentParser(description="Runs a program by a script of steps (see the top of this file).")
    parser.add_argument("--exe")
    parser.add_argument("--probe")
    parser.add_argument("--script", required=True)
    parser.add_argument("--check", action="store_true", help="read the script and report its mistakes only")
    parser.add_argument("--artefacts", help="folder for the pictures and logs of the run")
    parser.add_argument("--keep-previous", action="store_true",
                        help="move the pictures of the run before into previous/ rather than deleting them")
    parser.add_argument("--size", nargs=2, metavar=("W", "H"),
                        help="the program's client size (its SIZE): the Wine desktop is made to fit it")
    parser.add_argument("--keeper", help="keeper.exe, started on the prefix unless one holds its desktop already")
    args = parser.parse_args(argv)
    size = None
    if args.size:
        try:
            size = script_check.size(args.size, "--size")
        except ScriptError as error:
            parser.error("--size: %s" % error)
    try:
        keys = script_check.key_names()
    except OSError as error:
        print("script_run: the key names cannot be read from %s: %s" % (script_check.KEYS_HEADER, error.strerror),
              flush=True)
        return 1
    try:
        script = Script(args.script, keys)
    except OSError as error:
        print("%s: %s" % (args.script, error.strerror), flush=True)
        return 2
    except ScriptError as error:
        print("%s" % error, flush=True)
        return 2
    if args.check:
        return 0
    if not args.exe or not args.probe:
        parser.error("--exe and --probe are needed to run the script")
    try:
        tools = wine.Tools(args.exe, args.probe)
        desktop = script_env.desktop_for(size)
        screen = script_env.screen_size()
        if desktop[0] > screen[0] or desktop[1] > screen[1]:
            print("script_run: the %d x %d desktop for a client of %s does not fit the %d x %d X screen at "
                  "DISPLAY=%s: the run moves to a display of its own" % (
                      desktop + ("%d x %d" % tuple(size) if size else "800 x 600",) + screen
                      + (os.environ.get("DISPLAY"),)), flush=True)
            return script_env.rerun_on_own_display(desktop, argv)
        script_env.ensure_keeper(args.keeper)
    except Failure as failure:
        print("%s" % failure, flush=True)
        return 1
    return run(tools, script, args.artefacts, args.keep_previous, desktop)


def guarded_main(argv):
    """main, with any exception it did not expect told in one line and
    exit code 1 (a fault of the runner, not of the script): no traceback
    reaches the user."""
    try:
        return main(argv)
    except KeyboardInterrupt:
        print("script_run: interrupted", flush=True)
        return 130
    except Exception as error:
        print("script_run: %s" % fault_line(error), flush=True)
        return 1


if __name__ == "__main__":
    sys.exit(guarded_main(sys.argv[1:]))
