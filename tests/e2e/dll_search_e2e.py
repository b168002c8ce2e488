#!/usr/bin/env python3
"""Where the shipped programs take opengl32.dll and dinput8.dll from, under
Wine with real X input.

    dll_search_e2e.py --exe X.exe --probe e2e_probe.exe
                      --lookalikes DIR [DIR ...] CASE

planted    the program is copied into a fresh folder beside look-alikes of
           both DLLs (each leaves "<dll>.loaded" beside itself when it is
           loaded), with both DLLs set native-first so that Wine searches the
           program's folder first as Windows does: no look-alike may be
           loaded, and the program runs (dialog, frames, Escape, exit 0).
loads      the same with a program linked with ordinary imports: both
           look-alikes must be loaded, so that "planted" can fail.
no_dinput8 dinput8.dll cannot be loaded at all: the program shows "Can't open
           direct input" and ends with exit code 0 when the box is answered.
"""

import argparse
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import harness as h  # noqa: E402
from harness import check, log  # noqa: E402

DLLS = ("opengl32.dll", "dinput8.dll")


def with_overrides(extra):
    """WINEDLLOVERRIDES of the environment with extra appended, for the
    processes started from here on."""
    current = os.environ.get("WINEDLLOVERRIDES", "")
    os.environ["WINEDLLOVERRIDES"] = current + ";" + extra if current else extra
    log("WINEDLLOVERRIDES=%s" % os.environ["WINEDLLOVERRIDES"])


def plant(exe, lookalike_dirs):
    """A fresh folder holding a copy of the program and the look-alikes."""
    folder = tempfile.mkdtemp(prefix="walkdemo-planted-")
    shutil.copy2(exe, folder)
    for directory in lookalike_dirs:
        for name in os.listdir(directory):
            if name.lower() in DLLS:
                shutil.copy2(os.path.join(directory, name), os.path.join(folder, name.lower()))
    planted = sorted(n for n in os.listdir(folder) if n in DLLS)
    if planted != sorted(DLLS):
        raise h.Failure("look-alikes missing from %s: found %s" % (lookalike_dirs, planted))
    log("planted %s beside %s in %s" % (planted, os.path.basename(exe), folder))
    return folder, os.path.join(folder, os.path.basename(exe))


def marks(folder):
    """The DLLs that left their mark, by lower-case name (the loader gives
    a DLL the name that the importer spelled)."""
    return sorted(n[:-len(".loaded")].lower() for n in os.listdir(folder) if n.lower().endswith(".loaded"))


def open_dialog(s, demo):
    h.wait_until(lambda: demo.require_alive() or (h.x_desktop_window() and h.x_windows_named(h.CAPTION)),
                 30, 0.1, "the settings dialog on X")
    return s.wait_dialog()


def error_box(s, text):
    for w in s.probe.windows():
        if w["class"] == "#32770" and w.get("text") == h.CAPTION and any(
                c["class"] == "Static" and c.get("text") == text for c in w["children"]):
            return w
    return None


def drawn_share(client):
    """Share of the client area's pixels that are not black."""
    lit = sum(1 for i in range(0, len(client.rgb), 3 * 7) if client.rgb[i:i + 3] != b"\x00\x00\x00")
    return lit / (len(client.rgb) / (3 * 7))


def run_to_escape(s, demo):
    """Ok in the dialog, a drawn frame in the main window, Escape, exit 0."""
    dialog = open_dialog(s, demo)
    h.click(*h.centre(h.control(dialog, "Ok")))
    window = s.wait_main_window()
    x, y, w, hgt = h.client_of(window)
    last = []
    def drawn():
        demo.require_alive()
        last[:] = [h.screenshot().crop(x, y, w, hgt)]
        return last[0] if drawn_share(last[0]) > 0.2 else None
    try:
        client = h.wait_until(drawn, 30, 0.3, "a drawn frame")
    except h.Failure:
        if last:
            log("last picture: %s (%.0f %% lit)" % (s.save(last[0], "not-drawn"), 100 * drawn_share(last[0])))
        raise
    s.save(client, "running")
    check(True, "the main window shows a drawn frame (%.0f %% of its pixels lit)" % (100 * drawn_share(client)))
    h.mouse_to(x + w // 2, y + hgt // 2)
    time.sleep(0.3)
    h.key_hold(["Escape"], 0.1)
    code = demo.wait_exit(15)
    check(code == 0, "%s ended with exit code %d" % (os.path.basename(demo.tools.exe), code))


def case_planted(s, folder):
    demo = s.start_demo()
    run_to_escape(s, demo)
    found = marks(folder)
    check(not found, "no look-alike was loaded (marks: %s)" % found)


def case_loads(s, folder):
    demo = s.start_demo()
    found = h.wait_until(lambda: marks(folder) == sorted(DLLS) and marks(folder), 30, 0.2,
                         "both look-alikes to be loaded (marks so far: %s)" % marks(folder))
    check(found == sorted(DLLS), "the program with ordinary imports loaded both look-alikes: %s" % found)
    demo.stop()


def case_no_dinput8(s, _folder):
    demo = s.start_demo()
    dialog = open_dialog(s, demo)
    h.click(*h.centre(h.control(dialog, "Ok")))
    box = h.wait_until(lambda: demo.require_alive() or error_box(s, "Can't open direct input"), 30, 0.3,
                       "the box \"Can't open direct input\"")
    s.save(h.screenshot(), "error-box")
    buttons = [c for c in box["children"] if c["class"] == "Button"]
    check([b.get("text") for b in buttons] == ["OK"], "the box \"Can't open direct input\" has one OK button")
    h.click(*h.centre(buttons[0]))
    code = demo.wait_exit(15)
    check(code == 0, "the program ended with exit code %d after the box" % code)


CASES = {
    "planted": (case_planted, "opengl32,dinput8=n,b"),
    "loads": (case_loads, "opengl32,dinput8=n,b"),
    "no_dinput8": (case_no_dinput8, "dinput8=d"),
}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--lookalikes", nargs="*", default=[])
    parser.add_argument("--artefacts", help="folder for pictures and logs")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args(argv)
    case, overrides = CASES[args.case]
    folder = None
    exe = os.path.abspath(args.exe)
    try:
        if args.case != "no_dinput8":
            folder, exe = plant(exe, args.lookalikes)
        tools = h.Tools(exe, args.probe)
    except h.Failure as failure:
        log("FAILED:", failure)
        return 1
    log("running %s" % exe)

    def body(s):
        h.use_virtual_desktop(s.registry, s.tools)
        with_overrides(overrides)
        case(s, folder)

    def finish():
        if folder:
            shutil.rmtree(folder, ignore_errors=True)

    return h.run_case(tools, "dll-search-" + args.case, args.artefacts, body, finish)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
