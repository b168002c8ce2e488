"""F12 in a running program: the numbered screenshot it writes beside
itself, waited for, read and removed. Used by program_e2e.py (the minimal
example) and showcase_e2e.py. Python standard library only.
"""

import fcntl
import glob
import os
import struct

import xinput
from common import check, wait_until

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_END = b"IEND\xaeB`\x82"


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
