"""Real X input for the programs under test: the pointer (moves, clicks,
the wheel), keys down and up, keys held until something shows, X keyboard
focus, and the X windows found by name and their places. Keys, the
pointer's position and the windows go through this process's own X
connection (xlib.py), where speed matters or a wait asks often; the rest
through xdotool.
"""

import subprocess
import time

import xlib
from common import CAPTION, DESKTOP, Failure, wait_until


def xdotool(*args):
    """Runs xdotool with the arguments; fails when it fails."""
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30)


def pointer_at():
    """The pointer's position on the screen."""
    return xlib.connection().pointer()


def mouse_to(x, y):
    """Moves the pointer to (x, y) on the screen and waits until it is there."""
    # xdotool's --sync waits until the pointer has moved: a move to where it
    # already is would wait 15 s for a motion that never comes.
    if pointer_at() == (int(x), int(y)):
        return
    xdotool("mousemove", "--sync", int(x), int(y))


def mouse_by(dx, dy):
    """Moves the pointer by (dx, dy) and waits until it has moved."""
    # One XTest motion event: the whole delta reaches DirectInput at once.
    xdotool("mousemove_relative", "--sync", "--", int(dx), int(dy))


def mouse_down(button=1):
    """Presses the mouse button (1 left, 2 middle, 3 right) where the pointer is."""
    xdotool("mousedown", button)


def mouse_up(button=1):
    """Releases the mouse button."""
    xdotool("mouseup", button)


def type_text(text):
    """Types the text as keys, one press after another, where X sends keys."""
    # A pause between characters as a typist leaves: each key's press and
    # release reach the program as two messages of their own.
    xdotool("type", "--delay", 40, "--", text)


def click(x, y, button=1, hold=0.08):
    """Moves the pointer to (x, y) and clicks the button there."""
    mouse_to(x, y)
    time.sleep(0.05)
    xdotool("mousedown", button)
    time.sleep(hold)
    xdotool("mouseup", button)


def key_hold(keys, seconds=0.1):
    """Holds the keys (xdotool names, pressed in order, released in reverse)
    for the given time: DirectInput reads immediate state, so a key must be
    down across several frames to be seen."""
    for k in keys:
        xdotool("keydown", k)
    time.sleep(seconds)
    for k in reversed(keys):
        xdotool("keyup", k)


def hold_until_exit(demo, key="Escape", timeout=20):
    """Holds the key down until the program ends, however long its frames
    take (a slow rasteriser draws a frame in half a second), and gives its
    exit code."""
    xdotool("keydown", key)
    try:
        return demo.wait_exit(timeout)
    finally:
        xdotool("keyup", key)


def key_down(name):
    """Presses the key (an X keysym name such as "Escape", "Up", "a", or one
    of xdotool's aliases such as "alt") and keeps it down."""
    _key(name, True)


def key_up(name):
    """Releases the key."""
    _key(name, False)


def _key(name, down):
    # Through this process's own connection, at once; xdotool for the names
    # that are no keysym.
    if not xlib.connection().key(name, down):
        xdotool("keydown" if down else "keyup", name)


def hold_until(keys, predicate, timeout, interval=0.02, what="condition"):
    """Holds the keys down until predicate() gives something true, and
    returns that: the hold lasts as long as the program takes to show its
    effect, however fast frames come. The keys go down and up through
    this process's own X connection, at once, and are released however the wait ends."""
    pressed = []
    try:
        for k in keys:
            _key(k, True)
            pressed.append(k)
        return wait_until(predicate, timeout, interval, what)
    finally:
        for k in reversed(pressed):
            _key(k, False)


def end_by_escape(demo, timeout=15):
    """Escape held until the program has ended (hold_until_exit): DirectInput
    reads the key's state once a frame, and on a busy machine a frame can
    take longer than any fixed press. Gives the exit code."""
    return hold_until_exit(demo, "Escape", timeout)


def focus_x_window(name=CAPTION):
    """Gives X keyboard focus to the largest visible X window of that name.
    With no window manager, X focus stays with the window that first took
    it, even when Win32 activates a window of another process; window
    messages for keys (Alt-F4) then go nowhere while DirectInput still sees
    the keys. A user's window manager or click would move it."""
    ids = x_windows_named(name)
    if not ids:
        raise Failure("no X window named %r to focus" % name)
    sizes = [(g[2] * g[3], i) for i, g in ((i, x_geometry(i)) for i in ids) if g]
    if not sizes:
        raise Failure("the X windows named %r went before they could be focused" % name)
    best = max(sizes)[1]
    xdotool("windowfocus", "--sync", best)


def wheel(notches):
    """Positive notches roll away from the user (button 4)."""
    button = 4 if notches > 0 else 5
    for _ in range(abs(notches)):
        xdotool("click", button)
        time.sleep(0.03)


def x_windows_named(name):
    """The viewable X windows of that name, through this process's own
    connection (a look costs no process: the waits for a window ask often)."""
    return xlib.connection().windows_named(name)


def x_window_names():
    """The names of every visible named X window."""
    return xlib.connection().window_names()


def x_geometry(window):
    """Absolute position and size, as xwininfo gives them (xdotool doubles
    positions inside a Wine virtual desktop), or None for a window that has
    gone since it was found (a closing dialog)."""
    return xlib.connection().geometry(window)


def x_desktop_window():
    """The X window that shows the Wine virtual desktop, or None."""
    ids = x_windows_named("%s - Wine desktop" % DESKTOP)
    return ids[0] if ids else None
