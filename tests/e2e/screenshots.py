"""F12 in a running program: the numbered screenshot it writes beside
itself, waited for, read and removed, also when the program quits right
after it. Used by program_e2e.py (the minimal example) and showcase_e2e.py.
Python standard library only.
"""

import fcntl
import glob
import os
import struct

import xinput
from common import check, wait_until

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_END = b"IEND\xaeB`\x82"


def numbered(exe):
    """The glob pattern of exe's numbered screenshots beside it."""
    folder = os.path.dirname(os.path.abspath(exe))
    return os.path.join(folder, os.path.splitext(os.path.basename(exe))[0] + "-[0-9][0-9][0-9][0-9].png")


def check_whole_png(path, size):
    with open(path, "rb") as f:
        data = f.read()
    seen = struct.unpack(">II", data[16:24]) if len(data) >= 24 else None
    check(data[:8] == PNG_SIGNATURE and data.endswith(PNG_END) and seen == size,
          "%s is a whole PNG of %s (%d bytes, size %s)" % (os.path.basename(path), size, len(data), seen))


def check_f12_then_quit(exe, demo, size=(800, 600)):
    """F12 held, then Escape with it, so that the program quits in the frame
    that takes the screenshot or right after: once it has ended with exit code
    0 its numbered screenshot is there, whole; the file is removed
    afterwards."""
    folder = os.path.dirname(os.path.abspath(exe))
    with open(os.path.join(folder, ".f12-check.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        before = set(glob.glob(numbered(exe)))
        xinput.key_down("F12")
        try:
            code = xinput.end_by_escape(demo)
        finally:
            xinput.key_up("F12")
        check(code == 0, "the program ended with exit code %d after F12 and Escape" % code)
        made = sorted(set(glob.glob(numbered(exe))) - before)
        try:
            check(len(made) == 1, "one numbered screenshot is there when the program has ended (found %s)"
                  % [os.path.basename(p) for p in made])
            check_whole_png(made[0], size)
        finally:
            for path in made:
                os.remove(path)


def check_f12(exe, size=(800, 600)):
    """Holds F12 and waits for PROGRAM-NNNN.png, a name that was not there
    before, to appear beside exe as a whole PNG of size (the client area);
    the file is removed afterwards."""
    folder = os.path.dirname(os.path.abspath(exe))
    # Cases of one program run side by side in other lanes save into the
    # same folder: without the lock, one case takes (and removes) the file
    # the other's F12 wrote. Held from F12 until the file is removed.
    with open(os.path.join(folder, ".f12-check.lock"), "w") as lock:
        fcntl.flock(lock, fcntl.LOCK_EX)
        _check_f12_locked(exe, folder, size)


def _check_f12_locked(exe, folder, size):
    pattern = os.path.join(folder, os.path.splitext(os.path.basename(exe))[0] + "-[0-9][0-9][0-9][0-9].png")
    before = set(glob.glob(pattern))
    xinput.key_hold(["F12"], 0.15)

    def written():
        for path in sorted(set(glob.glob(pattern)) - before):
            with open(path, "rb") as f:
                data = f.read()
            if data.endswith(PNG_END):
                return path, data
        return None

    path, data = wait_until(written, 15, 0.1, "a numbered PNG beside the program after F12")
    try:
        seen = struct.unpack(">II", data[16:24]) if len(data) >= 24 else None
        check(data[:8] == PNG_SIGNATURE and seen == size,
              "F12 saved %s, a PNG of %s" % (os.path.basename(path), seen))
    finally:
        os.remove(path)
