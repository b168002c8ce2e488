"""This process's own connection to the X display, through libX11 and
libXtst (ctypes): pictures of the root window (pictures.py), key events and
the pointer's position (xinput.py), without starting a process.
"""

import ctypes
import os

import pictures
from common import Failure


class Connection:
    """A connection of this process's own to the X display, through libX11
    and libXtst, for the two things that must be quick while a key is held:
    a picture of the screen (a few hundred microseconds for a small one,
    where xwd takes some 50 ms) and a key event (xdotool starts a process
    for each).
    The program walks a step a frame, some hundred frames a second, so what
    it does between a look and a release is that latency times its speed."""

    class XImage(ctypes.Structure):
        _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                    ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_char)), ("byte_order", ctypes.c_int),
                    ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                    ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int),
                    ("red_mask", ctypes.c_ulong), ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]

    ZPIXMAP = 2
    connection = None

    def __init__(self):
        self.x11 = ctypes.CDLL("libX11.so.6")
        self.xtst = ctypes.CDLL("libXtst.so.6")
        x11 = self.x11
        x11.XOpenDisplay.restype, x11.XOpenDisplay.argtypes = ctypes.c_void_p, [ctypes.c_char_p]
        x11.XDefaultRootWindow.restype, x11.XDefaultRootWindow.argtypes = ctypes.c_ulong, [ctypes.c_void_p]
        x11.XGetImage.restype = ctypes.POINTER(self.XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XStringToKeysym.restype, x11.XStringToKeysym.argtypes = ctypes.c_ulong, [ctypes.c_char_p]
        x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XDefaultScreen.argtypes = [ctypes.c_void_p]
        x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            raise Failure("libX11 cannot open display %r" % os.environ.get("DISPLAY"))
        self.root = x11.XDefaultRootWindow(self.display)

    @classmethod
    def get(cls):
        if cls.connection is None:
            cls.connection = cls()
        return cls.connection

    def screen_size(self):
        screen = self.x11.XDefaultScreen(self.display)
        return self.x11.XDisplayWidth(self.display, screen), self.x11.XDisplayHeight(self.display, screen)

    def grab(self, x, y, w, h):
        """The root window's pixels in the rectangle, as an Image. The
        picture is read from the root alone: the windows on it are not
        asked for anything, so one that goes meanwhile changes nothing."""
        pointer = self.x11.XGetImage(self.display, self.root, x, y, w, h, 0xFFFFFFFF, self.ZPIXMAP)
        if not pointer:
            raise Failure("XGetImage of %d x %d at (%d, %d) failed" % (w, h, x, y))
        image = pointer.contents
        try:
            size = image.bits_per_pixel // 8
            if size not in (3, 4):
                raise Failure("XGetImage: %d bits per pixel" % image.bits_per_pixel)
            data = ctypes.string_at(image.data, image.bytes_per_line * image.height)
            def byte_index(mask):
                shift = (mask & -mask).bit_length() - 1
                return shift // 8 if image.byte_order == 0 else size - 1 - shift // 8
            ri, gi, bi = byte_index(image.red_mask), byte_index(image.green_mask), byte_index(image.blue_mask)
            rgb = bytearray(w * h * 3)
            if image.bytes_per_line == w * size:
                # Rows without padding: each channel of the whole picture at once.
                rgb[0::3], rgb[1::3], rgb[2::3] = data[ri::size], data[gi::size], data[bi::size]
            else:
                for row in range(h):
                    line = data[row * image.bytes_per_line:row * image.bytes_per_line + w * size]
                    out = row * w * 3
                    rgb[out:out + w * 3:3] = line[ri::size]
                    rgb[out + 1:out + w * 3:3] = line[gi::size]
                    rgb[out + 2:out + w * 3:3] = line[bi::size]
        finally:
            self.x11.XFree(image.data)
            self.x11.XFree(pointer)
        return pictures.Image(w, h, bytes(rgb))

    def pointer(self):
        """The pointer's position on the screen (XQueryPointer on the root,
        as xdotool getmouselocation asks it)."""
        window, child = ctypes.c_ulong(), ctypes.c_ulong()
        x, y, wx, wy, mask = ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint()
        if not self.x11.XQueryPointer(self.display, self.root, ctypes.byref(window), ctypes.byref(child),
                                      ctypes.byref(x), ctypes.byref(y), ctypes.byref(wx), ctypes.byref(wy),
                                      ctypes.byref(mask)):
            raise Failure("XQueryPointer: the pointer is on another screen")
        return x.value, y.value

    def key(self, name, down):
        """False when the name is no X keysym (xdotool's aliases: "alt")."""
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        if not code:
            return False
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)
        return True


def connection():
    """The one connection of this process, opened on first use."""
    return Connection.get()
