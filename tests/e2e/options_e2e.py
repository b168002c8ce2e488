#!/usr/bin/env python3
"""End to end: a program made with TITLE, SIZE, RESIZABLE, ICON and DATA
(tests/outside/options). Its dialog and main window carry its own title on
X, the main window has a 640 x 360 client area in a sizing frame, the frame
shows the viewport covering the client with the scene's corner square where
GetClientSize puts it; dragging the frame's corner with the X pointer makes
the client larger, and the next frames cover the new client; its data file
lies beside it, and its icon is its resource 1; Escape ends it with exit
code 0.

    options_e2e.py --exe options.exe --probe e2e_probe.exe [--artefacts DIR]

Python standard library only.
"""

import argparse
import os
import struct
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import common  # noqa: E402
import pictures  # noqa: E402
import steps  # noqa: E402
import wine  # noqa: E402
import xinput  # noqa: E402
from common import check, log  # noqa: E402

TITLE = 'walkdemo options: "own" title'
SIZE = (640, 360)
DATA = "options_data.txt"
GREEN = (0, 255, 0)
RED = (255, 0, 0)
DRAG = (160, 90)


RT_ICON, RT_GROUP_ICON = 3, 14


def resource_ids(path):
    """{type: [ids]} of a PE file's resource tree, read from its data
    directory 2 and the section that holds it."""
    with open(path, "rb") as f:
        data = f.read()
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    sections = struct.unpack_from("<H", data, pe + 6)[0]
    optional_size = struct.unpack_from("<H", data, pe + 20)[0]
    optional = pe + 24
    directories = optional + (112 if struct.unpack_from("<H", data, optional)[0] == 0x20B else 96)
    rva = struct.unpack_from("<I", data, directories + 2 * 8)[0]
    for i in range(sections):
        at = optional + optional_size + 40 * i
        size, address, _raw_size, raw = struct.unpack_from("<IIII", data, at + 8)
        if address <= rva < address + size:
            root = raw + rva - address
            break
    else:
        return {}

    def entries(offset):
        named, numbered = struct.unpack_from("<HH", data, offset + 12)
        for k in range(named + numbered):
            name, target = struct.unpack_from("<II", data, offset + 16 + 8 * k)
            yield name, target

    found = {}
    for kind, target in entries(root):
        if target & 0x80000000:
            found[kind] = [name for name, _ in entries(root + (target & 0x7FFFFFFF))]
    return found


def find(s, cls):
    for w in s.probe.windows():
        if w["class"] == cls and w.get("text") == TITLE:
            return w
    return None


def x_title(window_id):
    out = subprocess.run(["xprop", "-id", str(window_id), "WM_NAME"], stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL, text=True, timeout=30).stdout
    return out.strip()


def check_on_x(what, rect):
    """An X window of the title shows the window where Wine has it."""
    ids = xinput.x_windows_named(TITLE)
    geometries = [xinput.x_geometry(i) for i in ids]
    log("  X windows named %r: %s" % (TITLE, geometries))
    check(tuple(rect) in geometries, "X shows the %s titled %r at %s: %s" % (what, TITLE, rect, geometries))
    names = [x_title(i) for i in ids]
    check(any(TITLE in n for n in names), "xprop reads the title: %s" % names)


def judge(client, width, height):
    """The viewport covers the whole client (green to every edge) and the red
    8 x 8 square sits in its top-right corner."""
    if (client.width, client.height) != (width, height):
        return False, "client %d x %d" % (client.width, client.height)
    greens = [(2, 20), (width // 2, height // 2), (2, height - 3), (width - 20, height - 3), (width - 12, 3),
              (width - 4, 12)]
    reds = [(width - 8, 0), (width - 1, 0), (width - 8, 7), (width - 1, 7)]
    seen = {p: client.pixel(*p) for p in greens + reds}
    ok = all(seen[p] == GREEN for p in greens) and all(seen[p] == RED for p in reds)
    return ok, "pixels %s" % seen


def wait_frame(s, window_of, label, width, height):
    seen = []
    def attempt():
        x, y, w, hgt = wine.client_of(window_of())
        client = pictures.screenshot().crop(x, y, w, hgt)
        ok, text = judge(client, width, height)
        seen[:] = [client, text]
        return ok
    try:
        common.wait_until(attempt, 20, 0.2, "a %d x %d frame covered by the viewport" % (width, height))
    except common.Failure as failure:
        raise common.Failure("%s; last seen: %s (picture %s)" % (failure, seen[1], s.save(seen[0], label)))
    s.save(seen[0], label)
    log("  ok:", seen[1])


def case(s):
    exe_dir = os.path.dirname(s.tools.exe)
    check(os.path.isfile(os.path.join(exe_dir, DATA)), "%s lies beside options.exe" % DATA)
    resources = resource_ids(s.tools.exe)
    check(resources.get(RT_GROUP_ICON) == [1] and resources.get(RT_ICON),
          "options.exe holds its icon as icon group 1 and its image: resources %s" % resources)
    wine.use_virtual_desktop(s.registry, s.tools)
    demo = s.start_demo()
    common.wait_until(lambda: demo.require_alive() or (xinput.x_desktop_window() and xinput.x_windows_named(TITLE)), 30, 0.1,
                 "the dialog titled %r on X" % TITLE)
    dialog = common.wait_until(lambda: (lambda d: d if d and len(d["children"]) >= 6 else None)(find(s, "#32770")),
                          30, 0.2, "the settings dialog titled %r" % TITLE)
    check_on_x("dialog", wine.ints(dialog["rect"]))
    s.save(pictures.screenshot(), "dialog")
    xinput.click(*wine.centre(wine.control(dialog, "Ok")))

    window = common.wait_until(lambda: (lambda w: w if w and w["visible"] == "1" else None)(find(s, "ZAVN")), 30, 0.2,
                          "the main window titled %r" % TITLE)
    log("main window rect %s client %s style %s" % (window["rect"], window["client"], window["style"]))
    _, _, cw, ch = wine.client_of(window)
    check((cw, ch) == SIZE, "the client area is %d x %d: %d x %d" % (SIZE + (cw, ch)))
    style = int(window["style"], 16) if isinstance(window["style"], str) else window["style"]
    check(style & 0x00040000 and style & 0x00010000, "the frame sizes (WS_THICKFRAME) and maximizes (WS_MAXIMIZEBOX)")
    check_on_x("main window", wine.ints(window["rect"]))
    wait_frame(s, lambda: find(s, "ZAVN"), "first-frame", *SIZE)

    # The frame's bottom-right corner, dragged with the X pointer.
    x, y, w, hgt = wine.ints(window["rect"])
    xinput.mouse_to(x + w - 2, y + hgt - 2)
    time.sleep(0.2)
    xinput.xdotool("mousedown", 1)
    for step in range(1, 11):
        xinput.mouse_to(x + w - 2 + DRAG[0] * step // 10, y + hgt - 2 + DRAG[1] * step // 10)
        time.sleep(0.05)
    xinput.xdotool("mouseup", 1)

    def resized():
        now = find(s, "ZAVN")
        if now is None:
            return None
        _, _, nw, nh = wine.client_of(now)
        return (nw, nh) if (nw, nh) != SIZE else None
    width, height = common.wait_until(resized, 10, 0.2, "the client area to change after the drag")
    log("after the drag: client %d x %d" % (width, height))
    check(width > SIZE[0] + 100 and height > SIZE[1] + 50, "the drag made the client larger: %d x %d" % (width, height))
    wait_frame(s, lambda: find(s, "ZAVN"), "after-resize", width, height)
    check_on_x("resized main window", wine.ints(find(s, "ZAVN")["rect"]))

    code = xinput.end_by_escape(demo)
    check(code == 0, "options.exe ended with exit code %d" % code)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--artefacts", help="folder for pictures and logs")
    args = parser.parse_args(argv)
    try:
        tools = wine.Tools(args.exe, args.probe)
    except common.Failure as failure:
        print("%s" % failure, flush=True)
        return 1
    return steps.run_case(tools, "options", args.artefacts, case)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
