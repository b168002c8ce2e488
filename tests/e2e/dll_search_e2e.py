#!/usr/bin/env python3
"""Where the programs take the system DLLs they load from, under Wine with
real X input: opengl32.dll and dinput8.dll, which they load themselves, and
the DLLs that system DLLs load later by a search of their own (PLANTED).

    dll_search_e2e.py --exe X.exe --probe e2e_probe.exe
                      --lookalikes DIR [DIR ...] CASE

planted          the program is copied into a fresh folder beside look-alikes
                 of every DLL of PLANTED (each leaves "<dll>.loaded" beside
                 itself when it is loaded), all set native-first so that Wine
                 searches the program's folder first as Windows does: no
                 look-alike may be loaded, and the program runs (dialog,
                 frames, Escape, exit 0).
planted_fallback the same with the copy of walkdemo that finds no
                 SetDefaultDllDirectories: it must say so by its mark and
                 still load both DLLs from System32 only.
loads_opengl32   the copy that loads with Windows' default search loads the
                 planted opengl32.dll, finds none of its entry points and shows
                 "Can't load OpenGL": so "planted" can fail.
loads_dinput8    the same copy beside a planted dinput8.dll alone loads it
                 after the dialog and shows "Can't open direct input".
no_opengl32      opengl32.dll cannot be loaded at all: the program shows "Can't
                 load OpenGL" before any window, Enter closes the box, exit 0.
no_dinput8       dinput8.dll cannot be loaded at all: the program shows "Can't
                 open direct input" and ends with exit code 0 when the box is
                 answered.
"""

import argparse
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import pictures  # noqa: E402
import steps  # noqa: E402
import wine  # noqa: E402
import xinput  # noqa: E402
from common import Failure, check, log, wait_until  # noqa: E402

# The DLLs the programs load themselves from System32, and those that the
# system DLLs load after the program's code has started (seen with
# WINEDEBUG=+loaddll in the three programs planted here, the settings dialog
# and the error box included): glu32 (opengl32, inside wglUseFontOutlinesA
# and W), uxtheme (user32, for the dialog and the box, where the search is
# not limited to System32), ole32 with its
# imports combase and rpcrt4 (Wine's imm32, for the first window), comctl32,
# hid and setupapi (dinput8's imports), and the pads' xinput1_4 and
# xinput9_1_0 (loaded like dinput8 once a program reads a pad). What loads
# before the entry point (kernel32, user32, gdi32, msvcrt and what they
# import) is Windows' own KnownDLLs, out of any program's reach.
DLLS = ("opengl32.dll", "dinput8.dll", "glu32.dll", "uxtheme.dll", "rpcrt4.dll", "combase.dll", "ole32.dll",
        "comctl32.dll", "hid.dll", "setupapi.dll", "xinput1_4.dll", "xinput9_1_0.dll")
# What the programs load from System32 with their first DLL, so that the
# later searches of the system DLLs find it loaded (core/system_library.cpp).
LOADED_FIRST = ("glu32.dll", "uxtheme.dll", "ole32.dll")
NATIVE_FIRST = ",".join(name[:-len(".dll")] for name in DLLS) + "=n,b"


def plant(exe, lookalike_dirs, dlls):
    """A fresh folder holding a copy of the program and the look-alikes of
    the DLLs named."""
    folder = tempfile.mkdtemp(prefix="walkdemo-planted-")
    shutil.copy2(exe, folder)
    for directory in lookalike_dirs:
        for name in os.listdir(directory):
            if name.lower() in dlls:
                shutil.copy2(os.path.join(directory, name), os.path.join(folder, name.lower()))
    planted = sorted(n for n in os.listdir(folder) if n in DLLS)
    if planted != sorted(dlls):
        raise Failure("look-alikes missing from %s: found %s" % (lookalike_dirs, planted))
    log("planted %s beside %s in %s" % (planted, os.path.basename(exe), folder))
    return folder, os.path.join(folder, os.path.basename(exe))


def marks(folder):
    """The DLLs that left their mark, by lower-case name (the loader gives
    a DLL the name that the importer spelled)."""
    return sorted(n[:-len(".loaded")].lower() for n in os.listdir(folder) if n.lower().endswith(".loaded"))


def answer_box(s, demo, text, by_enter=False):
    """Waits for the one box with the text, answers it (its OK button, or
    Enter) and expects exit code 0."""
    # The probe asks Wine only once a window of the program shows on X: a
    # probe started while the program still starts the desktop's explorer
    # can start a second one and hang.
    steps.wait_on_x(demo, what="a window of the program on X")
    box = wait_until(lambda: demo.require_alive() or steps.error_box(s, text), 30, 0.3, "the box \"%s\"" % text)
    s.save(pictures.screenshot(), "error-box")
    buttons = [c for c in box["children"] if c["class"] == "Button"]
    check([b.get("text") for b in buttons] == ["OK"], "the box \"%s\" has one OK button" % text)
    if by_enter:
        xinput.click(*wine.centre(box))
        xinput.key_hold(["Return"], 0.1)
    else:
        xinput.click(*wine.centre(buttons[0]))
    code = demo.wait_exit(15)
    check(code == 0, "the program ended with exit code %d after the box" % code)


def fallback_mark(folder):
    return os.path.exists(os.path.join(folder, "SetDefaultDllDirectories.hidden"))


def case_planted(s, folder):
    demo = s.start_demo()
    steps.run_to_escape(s, demo)
    found = marks(folder)
    check(not found, "no look-alike was loaded (marks: %s)" % found)


def case_planted_fallback(s, folder):
    case_planted(s, folder)
    check(fallback_mark(folder), "the program asked for SetDefaultDllDirectories and was answered null")


def case_loads_opengl32(s, folder):
    demo = s.start_demo()
    answer_box(s, demo, "Can't load OpenGL")
    # The copy takes the DLLs that system DLLs load later from beside itself
    # too, before opengl32.dll: each of those look-alikes can be seen.
    expected = sorted(["opengl32.dll"] + list(LOADED_FIRST))
    check(marks(folder) == expected, "the program with the default search loaded the planted "
          "opengl32.dll and %s (marks: %s)" % (", ".join(LOADED_FIRST), marks(folder)))
    check(fallback_mark(folder), "the program asked for SetDefaultDllDirectories and was answered null")


def case_loads_dinput8(s, folder):
    demo = s.start_demo()
    dialog = steps.wait_dialog(s, demo)
    check(marks(folder) == [], "nothing planted is loaded before the dialog (marks: %s)" % marks(folder))
    xinput.click(*wine.centre(wine.control(dialog, "Ok")))
    answer_box(s, demo, "Can't open direct input")
    check(marks(folder) == ["dinput8.dll"], "the program with the default search loaded the planted "
          "dinput8.dll (marks: %s)" % marks(folder))


def case_no_opengl32(s, _folder):
    demo = s.start_demo()
    answer_box(s, demo, "Can't load OpenGL", by_enter=True)
    check(not s.find("ZAVN"), "no main window was made")


def case_no_dinput8(s, _folder):
    demo = s.start_demo()
    dialog = steps.wait_dialog(s, demo)
    xinput.click(*wine.centre(wine.control(dialog, "Ok")))
    answer_box(s, demo, "Can't open direct input")


# case: (procedure, WINEDLLOVERRIDES, look-alikes planted)
CASES = {
    "planted": (case_planted, NATIVE_FIRST, DLLS),
    "planted_fallback": (case_planted_fallback, NATIVE_FIRST, DLLS),
    "loads_opengl32": (case_loads_opengl32, NATIVE_FIRST, DLLS),
    "loads_dinput8": (case_loads_dinput8, NATIVE_FIRST, ("dinput8.dll",)),
    "no_opengl32": (case_no_opengl32, "opengl32=d", ()),
    "no_dinput8": (case_no_dinput8, "dinput8=d", ()),
}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--lookalikes", nargs="*", default=[])
    parser.add_argument("--artefacts", help="folder for pictures and logs")
    parser.add_argument("case", choices=sorted(CASES))
    args = parser.parse_args(argv)
    case, overrides, planted = CASES[args.case]
    folder = None
    exe = os.path.abspath(args.exe)
    try:
        if planted:
            folder, exe = plant(exe, args.lookalikes, planted)
        tools = wine.Tools(exe, args.probe)
    except Failure as failure:
        log("FAILED:", failure)
        return 1
    log("running %s" % exe)

    def body(s):
        wine.use_virtual_desktop(s.registry, s.tools)
        wine.with_overrides(overrides)
        case(s, folder)

    def finish():
        if folder:
            shutil.rmtree(folder, ignore_errors=True)

    return steps.run_case(tools, "dll-search-" + args.case, args.artefacts, body, finish)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
