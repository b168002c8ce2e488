"""This process's own connection to the X display, through libX11 and
libXtst (ctypes): pictures of the root window (pictures.py), key events, the
pointer's position, the windows found by name and their places (xinput.py),
without starting a process.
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

    class WindowAttributes(ctypes.Structure):
        _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int), ("height", ctypes.c_int),
                    ("border_width", ctypes.c_int), ("depth", ctypes.c_int), ("visual", ctypes.c_void_p),
                    ("root", ctypes.c_ulong), ("class_", ctypes.c_int), ("bit_gravity", ctypes.c_int),
                    ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int),
                    ("backing_planes", ctypes.c_ulong), ("backing_pixel", ctypes.c_ulong),
                    ("save_under", ctypes.c_int), ("colormap", ctypes.c_ulong), ("map_installed", ctypes.c_int),
                    ("map_state", ctypes.c_int), ("all_event_masks", ctypes.c_long),
                    ("your_event_mask", ctypes.c_long), ("do_not_propagate_mask", ctypes.c_long),
                    ("override_redirect", ctypes.c_int), ("screen", ctypes.c_void_p)]

    class TextProperty(ctypes.Structure):
        _fields_ = [("value", ctypes.c_void_p), ("encoding", ctypes.c_ulong), ("format", ctypes.c_int),
                    ("nitems", ctypes.c_ulong)]

    ZPIXMAP = 2
    IS_VIEWABLE = 2
    # A window that goes while it is looked at gives BadWindow: that window
    # is skipped, as xdotool skips it, instead of Xlib's default of ending
    # the process.
    ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)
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
        x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                   ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.POINTER(ctypes.c_ulong)),
                                   ctypes.POINTER(ctypes.c_uint)]
        x11.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(self.WindowAttributes)]
        x11.XGetWMName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(self.TextProperty)]
        x11.Xutf8TextPropertyToTextList.argtypes = [ctypes.c_void_p, ctypes.POINTER(self.TextProperty),
                                                    ctypes.POINTER(ctypes.POINTER(ctypes.c_char_p)),
                                                    ctypes.POINTER(ctypes.c_int)]
        x11.XFreeStringList.argtypes = [ctypes.POINTER(ctypes.c_char_p)]
        x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                              ctypes.c_int, ctypes.POINTER(ctypes.c_int),
                                              ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong)]
        x11.XInternAtom.restype, x11.XInternAtom.argtypes = ctypes.c_ulong, [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                           ctypes.c_long, ctypes.c_int, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                                           ctypes.POINTER(ctypes.c_int), ctypes.POINTER(ctypes.c_ulong),
                                           ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(ctypes.c_void_p)]
        x11.XSetErrorHandler.argtypes = [self.ERROR_HANDLER]
        x11.XSetErrorHandler.restype = ctypes.c_void_p
        x11.XQueryPointer.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.display = x11.XOpenDisplay(None)
        if not self.display:
            raise Failure("libX11 cannot open display %r" % os.environ.get("DISPLAY"))
        self.root = x11.XDefaultRootWindow(self.display)
        self.ignore_errors = self.ERROR_HANDLER(lambda display, event: 0)
        x11.XSetErrorHandler(self.ignore_errors)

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

    def windows_named(self, name):
        """The viewable windows whose WM_NAME is name (letter case aside),
        found as `xdotool search --onlyvisible --name '^name$'` finds them
        and in its order (a window without a name counts as named "")."""
        folded = name.casefold()
        return self._viewable_windows(lambda names: any(n.casefold() == folded for n in names))

    def window_names(self):
        """The names of the viewable windows with a WM_NAME that is not
        empty (`xdotool search --onlyvisible --name .`), each as
        `xdotool getwindowname` gives it: _NET_WM_NAME, else WM_NAME."""
        names = []
        for window in self._viewable_windows(lambda names: any(names)):
            name = self._property(window, "_NET_WM_NAME") or self._property(window, "WM_NAME")
            names.append(name.decode("utf-8", "replace").strip())
        return [n for n in names if n]

    def _viewable_windows(self, accept):
        """The viewable windows whose WM_NAME strings accept takes, as
        xdotool's search walks the tree: a window's children in stacking
        order, then the windows below each child in turn."""
        found = []

        def below(window):
            children = self._children(window)
            found.extend(c for c in children if self._viewable(c) and accept(self._wm_names(c)))
            for child in children:
                below(child)
        below(self.root)
        return found

    def geometry(self, window):
        """(x, y, width, height) of a window, x and y on the screen, as
        xwininfo reports its absolute upper-left corner and its size; None
        for a window that has gone."""
        attributes = self.WindowAttributes()
        if not self.x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        border = attributes.border_width
        if not self.x11.XTranslateCoordinates(self.display, window, attributes.root, -border, -border,
                                              ctypes.byref(x), ctypes.byref(y), ctypes.byref(child)):
            return None
        return x.value, y.value, attributes.width, attributes.height

    def _children(self, window):
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        if not self.x11.XQueryTree(self.display, window, ctypes.byref(root), ctypes.byref(parent),
                                   ctypes.byref(children), ctypes.byref(count)):
            return []
        result = [children[i] for i in range(count.value)]
        if children:
            self.x11.XFree(children)
        return result

    def _viewable(self, window):
        attributes = self.WindowAttributes()
        return bool(self.x11.XGetWindowAttributes(self.display, window, ctypes.byref(attributes))) and \
            attributes.map_state == self.IS_VIEWABLE

    def _wm_names(self, window):
        """The strings of the window's WM_NAME; [""] when it has none."""
        text = self.TextProperty()
        if not self.x11.XGetWMName(self.display, window, ctypes.byref(text)) or not text.nitems:
            if text.value:
                self.x11.XFree(text.value)
            return [""]
        strings, count = ctypes.POINTER(ctypes.c_char_p)(), ctypes.c_int()
        names = []
        if self.x11.Xutf8TextPropertyToTextList(self.display, ctypes.byref(text), ctypes.byref(strings),
                                                ctypes.byref(count)) >= 0 and strings:
            names = [strings[i].decode("utf-8", "replace") for i in range(count.value)]
            self.x11.XFreeStringList(strings)
        self.x11.XFree(text.value)
        return names

    def _property(self, window, atom_name):
        """The text of a window's property of 8-bit items, of any type, up
        to its first NUL (as xdotool prints it); b"" when unset."""
        atom = self.x11.XInternAtom(self.display, atom_name.encode(), 0)
        kind, bits, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.c_void_p()
        if self.x11.XGetWindowProperty(self.display, window, atom, 0, 0x7FFFFFFF, 0, 0, ctypes.byref(kind),
                                       ctypes.byref(bits), ctypes.byref(count), ctypes.byref(after),
                                       ctypes.byref(data)) != 0:
            return b""
        try:
            if not data or not count.value or bits.value != 8:
                return b""
            return ctypes.string_at(data, count.value).split(b"\0")[0]
        finally:
            if data:
                self.x11.XFree(data)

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
