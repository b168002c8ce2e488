"""The steps that cases and scripted runs are made of, for any program made
with walkdemo_add_program: a session (the probe, the registry undo list, the
programs started, a folder for pictures and logs, all undone at its end), a
case run to its verdict, the settings dialog (found, a box ticked, an
anti-aliasing entry chosen, Ok or Cancel), the main window, the program's
error box, the first drawn frame, the end by Escape and the exit code. The
guided run of scripts/run.sh is guided.py, on the scripted runs' engine.

The other primitives a scripted run needs are in the modules of their
concern: keys down and up, pointer moves and clicks (xinput.key_down,
key_up, mouse_to, mouse_by, click, mouse_down, mouse_up), waiting for frames
or a pixel (pictures.wait_changes, pictures.expect_pixel) and the pictures
themselves (pictures.screenshot, Session.save).
"""

import os
import re
import subprocess
import sys
import tempfile
import time
import traceback

import pictures
import wine
import xinput
from common import CAPTION, DESKTOP, Failure, check, log, retry_lines, wait_until
from wine import centre, client_of, control


class Session:
    """One test's world: the probe, a registry undo list, demo processes and
    a folder for logs and pictures; everything is undone by close()."""

    def __init__(self, tools, name, artefacts=None, keep_previous=False):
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
        # A named folder holds the last run only; with keep_previous (the
        # runs of scripts/run.sh) the run before moves to previous/ instead,
        # so that a run that goes wrong early takes no picture away.
        previous = os.path.join(self.dir, "previous")
        olds = [old for old in os.listdir(self.dir) if old.endswith((".png", ".log"))]
        if keep_previous and olds:
            if os.path.isdir(previous):
                for old in os.listdir(previous):
                    os.remove(os.path.join(previous, old))
            os.makedirs(previous, exist_ok=True)
        for old in olds:
            if keep_previous:
                os.replace(os.path.join(self.dir, old), os.path.join(previous, old))
            else:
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

    def start_demo(self, relay=None, extra_env=None):
        """relay: platform functions ("user32.ShowCursor") whose calls Wine's
        relay channel writes into the demo's log, in order; extra_env:
        variables for the program's process alone."""
        if relay:
            self.registry.change(sets=[(r"Software\Wine\Debug", "RelayInclude", ";".join(relay))])
        demo = wine.Demo(self.tools, self.dir, relay=bool(relay), extra_env=extra_env)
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
        match = re.search(r"hwnd=(\d+) foreground=(\d)", line)
        if not match:
            raise Failure("the probe's window did not open: %r" % line)
        if match.group(2) != "1":
            log("  note: the probe's window %r was not the foreground one after 5 s" % title)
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
        if len(dialog["children"]) >= 6:
            return dialog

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
    dialog = program_windows(s)["dialog"]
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
    dialog = program_windows(s)["dialog"]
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
    """Share of the client area's pixels that are not black (every seventh
    pixel, counted by their channels' bits)."""
    rgb, step = client.rgb, 3 * 7
    lit = 0
    for k in range(3):
        lit |= int(b"0" + rgb[k::step].translate(pictures.NONZERO), 2)
    return lit.bit_count() / (len(rgb) / step)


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


# ---------------------------------------------------------------- any program's windows, whatever its title

# The shell's window class; the settings dialog and the boxes are dialogs.
MAIN_CLASS = "ZAVN"
DIALOG_CLASS = "#32770"


class ErrorBox(Failure):
    """The program showed a message box (its error box, or another box of
    the shell's) where a window of its run was expected: the box's text and
    the exit code after the box was answered."""

    def __init__(self, name, text, code):
        self.text, self.code = text, code
        Failure.__init__(self, "%s showed its error box \"%s\" and ended with exit code %s" % (
            name, text, "?" if code is None else code))


def wait_program_on_x(demo, virtual=True, timeout=30):
    """Waits until the program shows a window on X (inside the Wine virtual
    desktop, when virtual), whatever its title, failing at once if the
    program ends; the probe is asked only afterwards (see wait_on_x)."""
    desktop_name = "%s - Wine desktop" % DESKTOP

    def shown():
        demo.require_alive()
        if virtual and not xinput.x_desktop_window():
            return None
        names = [n for n in xinput.x_window_names() if n != desktop_name and n != "Default IME"]
        return names or None
    return wait_until(shown, timeout, 0.1, "a window of the program on X")


def program_windows(s):
    """The program's windows, by what they are: 'dialog' (the settings
    dialog: it has the anti-aliasing list), 'box' (a message box: static
    text and buttons, no list), 'main' (the shell's main window, once
    visible); each a probe record or None."""
    found = {"dialog": None, "box": None, "main": None}
    for w in s.probe.windows():
        if w["class"] == MAIN_CLASS and w["visible"] == "1":
            found["main"] = found["main"] or w
        elif w["class"] == DIALOG_CLASS:
            kinds = [c["class"].lower() for c in w["children"]]
            if "combobox" in kinds:
                found["dialog"] = found["dialog"] or (w if len(w["children"]) >= 6 else None)
            elif "button" in kinds:
                found["box"] = found["box"] or w
    return found


def box_text(box):
    """A message box's text: its static controls' texts (the icon's is empty)."""
    return " ".join(c["text"] for c in box["children"] if c["class"].lower() == "static" and c.get("text"))


def answer_box(s, demo, box, timeout=15):
    """Clicks the box's first button (OK) and gives the exit code, or None
    when the program does not end."""
    buttons = [c for c in box["children"] if c["class"].lower() == "button"]
    xinput.click(*centre(buttons[0] if buttons else box))
    try:
        return demo.wait_exit(timeout)
    except Failure:
        return None


def wait_window(s, demo, kind, timeout=30):
    """Waits for the program's window of that kind ('dialog' or 'main') and
    gives it. A message box instead is answered and raises ErrorBox with its
    text and the exit code; a program that ends fails saying so."""
    name = os.path.basename(demo.tools.exe)
    what = {"dialog": "the settings dialog", "main": "the main window"}[kind]

    def arrived():
        if not demo.alive():
            raise Failure("%s ended with exit code %d while the run waited for %s" % (
                name, demo.process.returncode, what))
        windows = program_windows(s)
        if windows["box"] is not None:
            box = windows["box"]
            text = box_text(box)
            s.save(pictures.screenshot(), "error-box")
            raise ErrorBox(name, text, answer_box(s, demo, box))
        return windows[kind]
    return wait_until(arrived, timeout, 0.2, what)


class FrameCount:
    """The frames the program presented, counted from the lines Mesa's
    hidden heads-up display writes to GALLIUM_HUD_DUMP_DIR/fps, one per
    buffer swap. A new rendering context starts the file anew."""

    def __init__(self, folder):
        self.path = os.path.join(folder, "fps")
        self.offset = 0
        self.total = 0
        if os.path.exists(self.path):
            os.remove(self.path)

    @staticmethod
    def environment(folder):
        return {"GALLIUM_HUD": "fps", "GALLIUM_HUD_VISIBLE": "false", "GALLIUM_HUD_PERIOD": "0",
                "GALLIUM_HUD_DUMP_DIR": folder}

    def frames(self):
        try:
            size = os.path.getsize(self.path)
        except OSError:
            return self.total
        if size < self.offset:
            self.offset = 0
        if size > self.offset:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read(size - self.offset)
            complete = data.rfind(b"\n") + 1
            self.total += data[:complete].count(b"\n")
            self.offset += complete
        return self.total


def wait_started(s, demo, window, counter, timeout=30):
    """The main window shows before SceneInit runs: waits until the program
    presents frames (counter, a FrameCount) and gives the window; a message
    box instead is answered and raises ErrorBox, and an end fails."""
    name = os.path.basename(demo.tools.exe)
    last = [0.0]

    def started():
        if counter.frames() >= 1:
            return window
        if not demo.alive():
            raise Failure("%s ended with exit code %d before its first frames" % (name, demo.process.returncode))
        if time.monotonic() - last[0] > 0.3:
            last[0] = time.monotonic()
            box = program_windows(s)["box"]
            if box is not None:
                s.save(pictures.screenshot(), "error-box")
                raise ErrorBox(name, box_text(box), answer_box(s, demo, box))
        return None
    return wait_until(started, timeout, 0.02, "the first frames of %s" % name)


class RunLog:
    """What a run of scripts/run.sh prints (everything this process writes
    to its standard output from here on), also written to run.log in its
    folder, followed by the program's own output (or a line saying it
    wrote none), so the log tells what happened."""

    class _Tee:
        def __init__(self, stream):
            self.stream, self.parts = stream, []

        def write(self, text):
            self.parts.append(text)
            return self.stream.write(text)

        def flush(self):
            self.stream.flush()

    def __init__(self, folder):
        self.path = os.path.join(folder, "run.log")
        self.tee = RunLog._Tee(sys.stdout)
        sys.stdout = self.tee

    def say(self, text):
        print(text, flush=True)

    def write(self, demo=None):
        sys.stdout = self.tee.stream
        output = ""
        if demo is not None:
            if not demo.log_file.closed:
                demo.log_file.flush()
            with open(demo.log_path, errors="replace") as f:
                output = f.read()
        with open(self.path, "w") as f:
            f.write("".join(self.tee.parts))
            if demo is not None:
                f.write("--- %s's output (Wine's standard output and error) ---\n" % os.path.basename(demo.tools.exe))
                f.write(output if output.strip() else "(the program wrote nothing)\n")
