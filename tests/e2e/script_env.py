"""What a scripted run needs of its surroundings before the program starts:
a Wine desktop that fits the program's window, an X screen that holds the
desktop, and the keeper on the prefix's default desktop.

The desktop is 1024 x 768, or larger where the program's client size
(walkdemo_add_program's SIZE, given as --size) and the window's frame need
more. When the X screen of DISPLAY cannot hold that desktop, the run moves
to a display and prefix of its own of the right size
(scripts/wine-env.sh's walkdemo_env_start), rather than failing where a
picture reaches past the screen. The keeper (tests/support/keeper.c) must
hold the default desktop before any Wine program of the run starts: a probe
that started the desktop's explorer itself would hand it its own output,
and its caller would wait on that output until the explorer ends.

Python standard library only.
"""

import os
import subprocess
import sys
import tempfile

import wine
import xlib
from common import DESKTOP_SIZE, Failure, wait_until

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir))
# Room around the client area for the frame, the caption and the window's
# place in the desktop (a fresh prefix's frame is 3 pixels, its caption 19).
FRAME_ROOM = (64, 96)
# Marks a run that already moved to a display of its own.
OWN_DISPLAY = "WALKDEMO_SCRIPT_OWN_DISPLAY"
KEEPER_LOG = "walkdemo-keeper.log"
KEEPER_PID = "walkdemo-keeper.pid"
KEEPER_LIMIT = 30


def desktop_for(size):
    """The Wine desktop a program of that client size (or None: the
    default 800 x 600) runs in."""
    if size is None:
        return DESKTOP_SIZE
    return max(DESKTOP_SIZE[0], size[0] + FRAME_ROOM[0]), max(DESKTOP_SIZE[1], size[1] + FRAME_ROOM[1])


def screen_size():
    return xlib.connection().screen_size()


def rerun_on_own_display(desktop, argv):
    """Runs this very run again inside a display and prefix of its own that
    hold the desktop, and gives its exit code."""
    if os.environ.get(OWN_DISPLAY):
        raise Failure("the X screen is %d x %d, smaller than the %d x %d desktop even on the run's own display" % (
            screen_size() + desktop))
    env = dict(os.environ)
    env[OWN_DISPLAY] = "1"
    script = ('. "$1/scripts/wine-env.sh"; walkdemo_env_start "$2" >"$3" 2>&1 || { cat "$3"; exit 1; }; '
              'shift 3; code=0; "$@" || code=$?; walkdemo_env_stop; exit "$code"')
    handle, log_path = tempfile.mkstemp(prefix="walkdemo-script-env-", suffix=".log")
    os.close(handle)
    command = ["bash", "-c", script, "script-env", ROOT, "%dx%d" % desktop, log_path,
               sys.executable, os.path.abspath(sys.argv[0])] + argv
    try:
        return subprocess.run(command, env=env).returncode
    finally:
        if os.path.exists(log_path):
            os.remove(log_path)


def keeper_running():
    """The pid of the keeper that holds this prefix's default desktop, or
    None."""
    prefix = os.environ.get("WINEPREFIX", "")
    try:
        with open(os.path.join(prefix, KEEPER_PID)) as f:
            pid = int(f.read().strip() or 0)
        with open(os.path.join(prefix, KEEPER_LOG), errors="replace") as f:
            holding = "keeper: holding" in f.read()
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            alive = b"keeper" in f.read()
    except (OSError, ValueError):
        return None
    return pid if holding and alive else None


def ensure_keeper(keeper):
    """Starts the keeper (a path to keeper.exe) on this prefix unless one
    holds its default desktop already (scripts/wine-env.sh starts one where
    this tree is built). It runs on, detached, until the prefix's server
    ends (walkdemo_env_stop)."""
    if not keeper or keeper_running():
        return
    if not os.path.isfile(keeper):
        raise Failure("no keeper program at %s: build the target walkdemo_keeper" % keeper)
    prefix = os.environ.get("WINEPREFIX")
    if not prefix:
        raise Failure("WINEPREFIX is not set: run inside scripts/wine-env.sh's environment")
    log_path = os.path.join(prefix, KEEPER_LOG)
    with open(log_path, "w") as out:
        process = subprocess.Popen(wine.wine_command(keeper), stdin=subprocess.DEVNULL, stdout=out,
                                   stderr=subprocess.STDOUT, env=wine.wine_env(), start_new_session=True)
    with open(os.path.join(prefix, KEEPER_PID), "w") as f:
        f.write("%d\n" % process.pid)

    def holding():
        if process.poll() is not None:
            raise Failure("the keeper ended with exit code %d before it held the desktop" % process.returncode)
        with open(log_path, errors="replace") as f:
            return "keeper: holding" in f.read()
    # Not waited for afterwards: it ends with the prefix's server.
    wait_until(holding, KEEPER_LIMIT, 0.1, "the keeper to hold the default desktop")
