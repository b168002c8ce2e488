"""The steps that cases and scripted runs are made of, for any program made
with walkdemo_add_program: a session (the probe, the registry undo list, the
programs started, a folder for pictures and logs, all undone at its end), a
case run to its verdict, the settings dialog (found, a box ticked, an
anti-aliasing entry chosen, Ok or Cancel), the main window, the program's
error box, the first drawn frame, the end by Escape and the exit code, and
the guided run that saves pictures (scripts/run.sh).

The other primitives a scripted run needs are in the modules of their
concern: keys down and up, pointer moves and clicks (xinput.key_down,
key_up, mouse_to, mouse_by, click, mouse_down, mouse_up), waiting for frames
or a pixel (pictures.wait_changes, pictures.expect_pixel) and the pictures
themselves (pictures.screenshot, Session.save).
"""

import os
import re
import subprocess
import tempfile
import time
import traceback

import pictures
import wine
import xinput
from common import CAPTION, Failure, check, log, retry_lines, wait_until
from wine import centre, client_of, control


class Session:
    """One test's world: the probe, a registry undo list, demo processes and
    a folder for logs and pictures; everything is undone by close()."""

    def __init__(self, tools, name, artefacts=None):
        self.tools = tools
        self.probe = wine.Probe(tools)
        self.registry = wine.Registry(self.probe)
        self.demos = []
        self.holds = []
        # WALKDEMO_E2E_ARTEFACTS moves the named folders elsewhere, keeping
        # their names: runs of one build side by side (scripts/e2e-rounds.sh)
        # then keep their logs and pictures apart.
        elsewhere = os.environ.get("WALKDEMO_E2E_ARTEFACTS")
        if artefacts and elsewhere:
            artefacts = os.path.join(elsewhere, os.path.basename(os.path.normpath(artefacts)))
        self.dir = artefacts or tempfile.mkdtemp(prefix="walkdemo-e2e-%s-" % name)
        os.makedirs(self.dir, exist_ok=True)
        # A named folder holds the last run only.
        for old in os.listdir(self.dir):
            if old.endswith((".png", ".log")):
                os.remove(os.path.join(self.dir, old))
        self.shots = 0
        self._glyphs = None

    def close(self):
        for demo in self.demos:
            demo.stop()
        for hold in self.holds:
            if hold.poll() is None:
                hold.kill()
                hold.wait(timeout=10)
        self.registry.restore()

    def start_demo(self, relay=None):
        """relay: platform functions ("user32.ShowCursor") whose calls Wine's
        relay channel writes into the demo's log, in order."""
        if relay:
            self.registry.change(sets=[(r"Software\Wine\Debug", "RelayInclude", ";".join(relay))])
        demo = wine.Demo(self.tools, self.dir, relay=bool(relay))
        self.demos.append(demo)
        return demo

    def start_hold(self, x, y, w, h, title="e2e other window"):
        """A window of the probe's own in the same desktop: it keeps the
        virtual desktop alive after walkdemo ends and is somewhere else to
        switch to."""
        hold = subprocess.Popen(wine.wine_command(self.tools.probe, "hold", x, y, w, h, title),
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=wine.wine_env(), text=True)
        self.holds.append(hold)
        line = hold.stdout.readline()
        if line.strip() == "started":
            line = hold.stdout.readline()
        match = re.search(r"hwnd=(\d+)", line)
        if not match:
            raise Failure("the probe's window did not open: %r" % line)
        return int(match.group(1))

    def save(self, image, label):
        """Saves the picture into the session's folder as NN-label.png, in
        the order taken; gives its path."""
        self.shots += 1
        path = os.path.join(self.dir, "%02d-%s.png" % (self.shots, label))
        image.save_png(path)
        return path

    def glyphs(self):
        """The readout font's glyph bitmaps (asked of the probe once)."""
        if self._glyphs is None:
            self._glyphs = self.probe.glyphs()
        return self._glyphs

    # -- finding windows

    def find(self, cls, text=CAPTION):
        """The first top-level window of that class and text, or None."""
        for w in self.probe.windows():
            if w["class"] == cls and w.get("text") == text:
                return w
        return None

    def wait_dialog(self, timeout=30):
        """The settings dialog, once all six of its controls are there."""
        dialog = wait_until(lambda: self.find("#32770"), timeout, 0.2, "the settings dialog")
        # The controls are made in WM_INITDIALOG; wait until all six are there.
        def complete():
            d = self.find("#32770")
            return d if d and len(d["children"]) >= 6 else None
        return wait_until(complete, 10, 0.2, "the dialog's six controls")

    def wait_main_window(self, timeout=30):
        """The program's main window, once it is visible."""
        def shown():
            w = self.find("ZAVN")
            return w if w and w["visible"] == "1" else None
        return wait_until(shown, timeout, 0.2, "the main window")


def run_case(tools, name, artefacts, body, finish=None):
    """Runs body(session) in a Session of its own and gives the script's exit
    code: 0 when it passed, 1 on a Failure. The session is closed, and then
    finish() called, however the case ended; the log names the folder of its
    pictures and logs either way."""
    s = Session(tools, name, artefacts)
    log("case %s; pictures and logs in %s" % (name, s.dir))
    try:
        body(s)
    except Failure as failure:
        log("FAILED:", failure)
        log("pictures and logs in", s.dir)
        return 1
    except Exception as error:
        # A fault of the script itself: said as plainly, with where it stopped.
        where = traceback.extract_tb(error.__traceback__)[-1]
        log("FAILED: the test script stopped on %s: %s (%s line %d)" % (
            type(error).__name__, error, os.path.basename(where.filename), where.lineno))
        log(traceback.format_exc().rstrip())
        log("pictures and logs in", s.dir)
        return 1
    finally:
        s.close()
        if finish is not None:
            finish()
        for line in retry_lines():
            log(line)
    log("passed; pictures and logs in", s.dir)
    return 0


def error_box(s, text=None):
    """The program's message box (the shell's caption) that shows text, or
    any text when text is None; None while there is none."""
    for w in s.probe.windows():
        if w["class"] == "#32770" and w.get("text") == CAPTION and any(
                c["class"] == "Static" and c.get("text") and (text is None or c.get("text") == text)
                for c in w["children"]):
            return w
    return None


# ---------------------------------------------------------------- the settings dialog and the start

def open_dialog(s, virtual=True, relay=None):
    """Starts the program (relay: see Session.start_demo) and waits for its
    settings dialog; gives (demo, dialog)."""
    demo = s.start_demo(relay)
    return demo, wait_dialog(s, demo, virtual)


def wait_on_x(demo, virtual=True, what="the settings dialog on X", timeout=30):
    """Waits until a window with the shell's caption shows on X (inside the
    Wine virtual desktop, when virtual), failing at once if the program
    ends. The probe asks Wine only after that: a probe started while the
    program is still starting the desktop's explorer can start a second one
    and hang."""
    wait_until(lambda: demo.require_alive() or ((xinput.x_desktop_window() or not virtual)
                                                and xinput.x_windows_named(CAPTION)), timeout, 0.1, what)


def wait_dialog(s, demo, virtual=True, timeout=30):
    """The settings dialog of a program already started, once it shows."""
    wait_on_x(demo, virtual, timeout=timeout)
    return s.wait_dialog()


def choose_samples(s, dialog, entry):
    """Picks an anti-aliasing entry ("(None)", "x2" ... "x8") with the
    pointer: open the list, click the line."""
    combo = control(dialog, cls="ComboBox")
    names = ["(None)", "x2", "x4", "x6", "x8"]
    xinput.click(*centre(combo))
    def dropped():
        for w in s.probe.windows():
            if w["class"] == "ComboLBox":
                return w
        return None
    listbox = wait_until(dropped, 10, 0.2, "the open anti-aliasing list")
    lx, ly, lw, lh = client_of(listbox)
    item = int(combo["itemheight"])
    index = names.index(entry)
    xinput.click(lx + lw // 2, ly + item * index + item // 2)
    combo = wait_until(lambda: _combo_showing(s, entry), 10, 0.2, "the list showing %s" % entry)
    check(combo["cursel"] == str(index), "the list shows %r (selection %s)" % (combo["text"], combo["cursel"]))


def _combo_showing(s, entry):
    dialog = s.find("#32770")
    if not dialog:
        return None
    combo = control(dialog, cls="ComboBox")
    return combo if combo.get("text") == entry and combo["dropped"] == "0" else None


def tick(s, dialog, text):
    """Ticks the dialog's check box of that text with a click."""
    box = control(dialog, text)
    x, y, w, hgt = wine.ints(box["rect"])
    xinput.click(x + 6, y + hgt // 2)
    wait_until(lambda: _checked(s, text), 10, 0.2, "%r ticked" % text)
    log("  seen: %r is ticked" % text)


def _checked(s, text):
    dialog = s.find("#32770")
    box = control(dialog, text) if dialog else None
    return box if box and box.get("check") == "1" else None


def press_ok(s, dialog):
    """Clicks Ok and gives the main window once it shows."""
    xinput.click(*centre(control(dialog, "Ok")))
    return s.wait_main_window()


def expect_exit(demo, code=0, timeout=15):
    """Waits for the program to end, expects the exit code, and waits until
    no window with the shell's caption is left on X."""
    got = demo.wait_exit(timeout)
    check(got == code, "%s ended with exit code %d" % (os.path.basename(demo.tools.exe), got))
    wait_until(lambda: not xinput.x_windows_named(CAPTION), 10, 0.1, "no window titled %r left on X" % CAPTION)


def pointer_to_client_centre(window):
    """The pointer to the middle of the window's client area, and a moment
    for the program to see it there."""
    x, y, w, hgt = client_of(window)
    xinput.mouse_to(x + w // 2, y + hgt // 2)
    time.sleep(0.3)


# ---------------------------------------------------------------- frames and the end

def drawn_share(client):
    """Share of the client area's pixels that are not black."""
    lit = sum(1 for i in range(0, len(client.rgb), 3 * 7) if client.rgb[i:i + 3] != b"\x00\x00\x00")
    return lit / (len(client.rgb) / (3 * 7))


def judge_drawn(client):
    """Any program: a frame is drawn once the client area holds more than
    one colour (the window is one colour until the first frame shows)."""
    first = client.pixel(0, 0)
    ok = any(client.rgb[i:i + 3] != bytes(first) for i in range(0, len(client.rgb), 3 * 97))
    return ok, "the client area %s one colour" % ("is not" if ok else "is")


def wait_frame(s, window, judge, label, timeout=20):
    """Waits for a picture of the client area that judge(client) accepts
    (judge gives (ok, what it saw)), saves it and gives its path; fails with
    what the last picture showed, saved too."""
    x, y, w, hgt = client_of(window)
    seen = []

    def attempt():
        client = pictures.screenshot().crop(x, y, w, hgt)
        ok, text = judge(client)
        seen[:] = [client, text]
        return ok
    try:
        wait_until(attempt, timeout, 0.2, "a frame that shows it")
    except Failure as failure:
        raise Failure("%s; last seen: %s (picture %s)" % (failure, seen[1], s.save(seen[0], label)))
    path = s.save(seen[0], label)
    log("  ok:", seen[1])
    return path


def run_to_escape(s, demo):
    """Ok in the dialog, a drawn frame in the main window, Escape, exit 0."""
    dialog = wait_dialog(s, demo)
    xinput.click(*centre(control(dialog, "Ok")))
    window = s.wait_main_window()
    x, y, w, hgt = client_of(window)
    last = []

    def drawn():
        demo.require_alive()
        last[:] = [pictures.screenshot().crop(x, y, w, hgt)]
        return last[0] if drawn_share(last[0]) > 0.2 else None
    try:
        client = wait_until(drawn, 30, 0.3, "a drawn frame (over 20 % of the client's pixels lit)")
    except Failure:
        if last:
            log("last picture: %s (%.0f %% lit)" % (s.save(last[0], "not-drawn"), 100 * drawn_share(last[0])))
        raise
    s.save(client, "running")
    log("  seen: the main window shows a drawn frame (%.0f %% of its pixels lit)" % (100 * drawn_share(client)))
    xinput.mouse_to(x + w // 2, y + hgt // 2)
    time.sleep(0.3)
    code = xinput.end_by_escape(demo)
    check(code == 0, "%s ended with exit code %d" % (os.path.basename(demo.tools.exe), code))


def guided_run(tools, shots, middle=None):
    """The guided run of scripts/run.sh for any program: the dialog (its
    picture saved into shots, when given), Ok, the first drawn frame saved,
    then middle(s, demo, window, saved) for more of the program's own (it
    appends the paths of the pictures it saves to saved), and Escape held
    until the program ends. Prints "run:" lines (the pictures, the exit
    code) and gives the program's exit code, or 1 when the run went wrong."""
    name = os.path.basename(tools.exe)
    s = Session(tools, "tour", shots)
    saved = []
    try:
        wine.use_virtual_desktop(s.registry, s.tools)
        demo, dialog = open_dialog(s)
        if shots:
            saved.append(s.save(pictures.screenshot(), "dialog"))
        window = press_ok(s, dialog)
        # A program may draw one colour only; its picture is kept all the same.
        try:
            saved.append(wait_frame(s, window, judge_drawn, "first-frame", timeout=5))
        except Failure as failure:
            log("run:", failure)
            saved.append(os.path.join(s.dir, "%02d-first-frame.png" % s.shots))
        if middle:
            middle(s, demo, window, saved)
        code = xinput.end_by_escape(demo)
    except Failure as failure:
        print("run: the guided run went wrong: %s (pictures and logs in %s)" % (failure, s.dir), flush=True)
        return 1
    finally:
        s.close()
        for line in retry_lines():
            log(line)
    for path in saved:
        print("run: saved %s" % path, flush=True)
    print("run: %s ended with exit code %d" % (name, code), flush=True)
    return code
