#!/usr/bin/env python3
"""Times a program's start-up as a user sees it, from outside, on the X
display: launch, the settings dialog mapped by the window manager, Enter pressed on it
(XTest) as soon as it has the X input focus, then the first frame's pixels on
the screen (the floor's dark red, which the bare reference clears to as well).
Once the frame is seen (and, with --hold, after that many seconds more) the
program is asked to quit with Escape and, if it is still there after a while,
ended. With --sample, bench/proc_sampler.py watches the program's process and
its wineserver meanwhile. Prints one JSON line.

Usage: x_startup.py [--dialog] [--hold s] [--sample out.jsonl prefix hud-file] -- <command...>
"""
import os
import ctypes
import json
import subprocess
import sys
import time

CAPTION = b"Written by Quorvin."
FLOOR = (136, 0, 0)  # 0.5333 red, the floor colour as 8-bit RGB
XK_RETURN, XK_ESCAPE = 0xFF0D, 0xFF1B
ZPIXMAP, XA_WINDOW, ANY_PROPERTY_TYPE = 2, 33, 0


class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.c_void_p), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


x11 = ctypes.CDLL("libX11.so.6")
xtst = ctypes.CDLL("libXtst.so.6")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XInternAtom.restype = ctypes.c_ulong
x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long, ctypes.c_long,
                                   ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
x11.XFree.argtypes = [ctypes.c_void_p]
x11.XGetImage.restype = ctypes.POINTER(XImage)
x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                          ctypes.c_ulong, ctypes.c_int]
x11.XDestroyImage.argtypes = [ctypes.POINTER(XImage)]
x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
x11.XKeysymToKeycode.restype = ctypes.c_ubyte
x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XGetInputFocus.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_int)]
xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]


class Screen:
    def __init__(self):
        self.dpy = x11.XOpenDisplay(None)
        if not self.dpy:
            raise SystemExit("x_startup: no X display")
        self.root = x11.XDefaultRootWindow(self.dpy)
        self.width = x11.XDisplayWidth(self.dpy, 0)
        self.height = x11.XDisplayHeight(self.dpy, 0)
        self.client_list = x11.XInternAtom(self.dpy, b"_NET_CLIENT_LIST", 0)
        self.active = x11.XInternAtom(self.dpy, b"_NET_ACTIVE_WINDOW", 0)

    def windows(self, atom):
        kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if x11.XGetWindowProperty(self.dpy, self.root, atom, 0, 1024, 0, ANY_PROPERTY_TYPE, ctypes.byref(kind),
                                  ctypes.byref(fmt), ctypes.byref(count), ctypes.byref(after),
                                  ctypes.byref(data)) != 0 or not data.value:
            return []
        found = list(ctypes.cast(data, ctypes.POINTER(ctypes.c_ulong))[:count.value])
        x11.XFree(data)
        return found

    def name(self, window):
        text = ctypes.c_char_p()
        if not x11.XFetchName(self.dpy, window, ctypes.byref(text)) or not text.value:
            return b""
        value = text.value
        x11.XFree(ctypes.cast(text, ctypes.c_void_p))
        return value

    def focus(self):
        window, revert = ctypes.c_ulong(), ctypes.c_int()
        x11.XGetInputFocus(self.dpy, ctypes.byref(window), ctypes.byref(revert))
        return window.value

    def key(self, keysym, hold=0.0):
        """A press and a release; DirectInput reads immediate state, so a key
        meant for it is held a while."""
        code = x11.XKeysymToKeycode(self.dpy, keysym)
        xtst.XTestFakeKeyEvent(self.dpy, code, 1, 0)
        x11.XFlush(self.dpy)
        if hold:
            time.sleep(hold)
        xtst.XTestFakeKeyEvent(self.dpy, code, 0, 0)
        x11.XFlush(self.dpy)

    def floor_seen(self):
        """Any pixel of the floor's colour on the row three quarters down."""
        image = x11.XGetImage(self.dpy, self.root, 0, self.height * 3 // 4, self.width, 1, 0xFFFFFFFF, ZPIXMAP)
        if not image:
            return False
        row = ctypes.string_at(image.contents.data, image.contents.bytes_per_line)
        x11.XDestroyImage(image)
        for i in range(0, self.width * 4, 16):
            b, g, r = row[i], row[i + 1], row[i + 2]
            if abs(r - FLOOR[0]) <= 8 and g <= 8 and b <= 8:
                return True
        return False


def main():
    args = sys.argv[1:]
    command = args[args.index("--") + 1:]
    options = args[:args.index("--")]
    dialog = "--dialog" in options
    hold = float(options[options.index("--hold") + 1]) if "--hold" in options else 0.0
    sample = options[options.index("--sample") + 1:options.index("--sample") + 4] if "--sample" in options else None
    screen = Screen()
    before = set(screen.windows(screen.client_list))
    result = {"mode": "outsideStartup", "command": " ".join(command)}
    launch = time.time()
    proc = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    sampler = None
    if sample:
        sampler = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(os.path.abspath(__file__)),
                                                                 "proc_sampler.py"), str(proc.pid), sample[1],
                                    sample[2], sample[0]])
    now_ms = lambda: (time.time() - launch) * 1000.0
    deadline = launch + 60.0
    answered = not dialog
    dialog_window = None
    while time.time() < deadline and proc.poll() is None:
        if not answered:
            if dialog_window is None:
                for w in screen.windows(screen.client_list):
                    if w not in before and screen.name(w) == CAPTION:
                        dialog_window = w
                        result["dialogMappedMs"] = now_ms()
                        break
            if dialog_window is not None and screen.focus() == dialog_window:
                screen.key(XK_RETURN)
                result["dialogAnsweredMs"] = now_ms()
                answered = True
                pressed = time.time()
        elif dialog_window is not None and dialog_window in screen.windows(screen.client_list):
            # X focus can trail the window manager's activation by a moment,
            # and a key pressed before it is lost: press again until the
            # dialog goes.
            if time.time() - pressed > 0.01:
                screen.key(XK_RETURN)
                pressed = time.time()
                result["dialogPresses"] = result.get("dialogPresses", 1) + 1
        elif screen.floor_seen():
            result["firstFrameMs"] = now_ms()
            break
        time.sleep(0.001)
    if hold and "firstFrameMs" in result:
        end = time.time() + hold
        while time.time() < end and proc.poll() is None:
            time.sleep(0.05)
        result["escapeMs"] = now_ms()
    if proc.poll() is None and "firstFrameMs" in result:
        screen.key(XK_ESCAPE, 0.1)
    try:
        result["exitCode"] = proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        result["exitCode"] = proc.wait()
        result["killed"] = True
    if sampler:
        sampler.wait()
    result["launchUnixMs"] = launch * 1000.0
    print(json.dumps(result))


if __name__ == "__main__":
    main()
