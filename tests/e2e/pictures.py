"""Pictures of the X screen and what a case asks of them: the Image record
(RGB rows, a pixel, a crop, the share of pixels that differ, a PNG file,
and a row's pixels that pass a test per colour channel, as the bits of one
number),
the whole screen or a part of it read from the root window through this
process's own X connection (xlib.py), a pixel's colour compared within a
tolerance, and a wait for a part of the screen to change.

A picture is read from the root window alone (XGetImage): xwd and
ImageMagick's import also ask every window below the root for its
attributes and end with BadWindow when one goes meanwhile (a closing dialog,
a test program beside), so they are not used.
"""

import struct
import zlib

import xlib
from common import Failure, wait_until


class Image:
    """An RGB picture: width, height and 3 bytes per pixel, rows top down."""

    def __init__(self, width, height, rgb):
        self.width, self.height, self.rgb = width, height, rgb

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return self.rgb[i], self.rgb[i + 1], self.rgb[i + 2]

    def crop(self, x, y, w, h):
        rows = []
        for row in range(y, y + h):
            start = (row * self.width + x) * 3
            rows.append(self.rgb[start:start + w * 3])
        return Image(w, h, b"".join(rows))

    def difference(self, other):
        """Fraction of pixels that differ between two pictures of one size."""
        a, b = self.rgb, other.rgb
        if len(a) != len(b):
            differing = sum(1 for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
            return differing / (self.width * self.height)
        # The bytes that differ are the non-zero bytes of a XOR b; a pixel
        # differs when any of its three does.
        xor = (int.from_bytes(a, "little") ^ int.from_bytes(b, "little")).to_bytes(len(a), "little")
        channels = [int(b"0" + xor[k::3][::-1].translate(NONZERO), 2) for k in range(3)]
        return (channels[0] | channels[1] | channels[2]).bit_count() / (self.width * self.height)

    def bits(self, y, x0, x1, tables):
        """The pixels x0 <= x < x1 of row y whose red, green and blue each
        pass their test, as the bits of one number (bit x - x0 for pixel
        x). tables: one per channel from channel_test, or None for a channel
        not tested. Python looks at no pixel itself: the row's bytes are
        mapped through the tables and read as a binary numeral."""
        start = (y * self.width + x0) * 3
        row = self.rgb[start:start + (x1 - x0) * 3]
        result = -1
        for k, table in enumerate(tables):
            if table is not None:
                result &= int(b"0" + row[k::3][::-1].translate(table), 2)
        return result & ((1 << (x1 - x0)) - 1)

    def save_png(self, path, level=1):
        """Writes the picture as a PNG file. level: zlib's compression, 1
        (quick) for the pictures of a run, 9 for one kept in the tree."""
        raw = b"".join(b"\x00" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))
        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, level)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


def channel_test(passes):
    """A table for Image.bits: the byte values of one channel that pass."""
    return bytes(b"1"[0] if passes(v) else b"0"[0] for v in range(256))


NONZERO = channel_test(lambda v: v != 0)


def grab(x, y, w, h):
    """A picture of the screen's rectangle at (x, y), w x h pixels."""
    return xlib.connection().grab(x, y, w, h)


def screenshot():
    """The whole X screen."""
    w, h = xlib.connection().screen_size()
    return grab(0, 0, w, h)


def near(p, q, tolerance=3):
    """True when the colours p and q differ by at most tolerance in each of
    red, green and blue."""
    return all(abs(a - b) <= tolerance for a, b in zip(p, q))


def expect_pixel(x, y, colour, tolerance=3, timeout=10):
    """Waits until the screen's pixel at (x, y) shows colour (within
    tolerance) and returns it; fails naming the colour last seen there."""
    seen = []

    def shows():
        seen[:] = [grab(x, y, 1, 1).pixel(0, 0)]
        return seen[0] if near(seen[0], colour, tolerance) else None
    try:
        return wait_until(shows, timeout, 0.05, "the pixel at (%d, %d) to show %s" % (x, y, colour))
    except Failure as failure:
        raise Failure("%s; it showed %s" % (failure, seen[0] if seen else "nothing"))


def wait_changes(x, y, w, h, count=1, timeout=20):
    """Waits until the screen's rectangle has shown count pictures after the
    one it shows now, each different from the one before (for a program
    that draws something new each frame: count frames), and returns the
    last. Fails saying how many changes were seen."""
    last = [grab(x, y, w, h), 0]

    def changed():
        now = grab(x, y, w, h)
        if now.rgb != last[0].rgb:
            last[:] = [now, last[1] + 1]
        return now if last[1] >= count else None
    try:
        return wait_until(changed, timeout, 0.005, "%d changes of the %d x %d pixels at (%d, %d)" % (
            count, w, h, x, y))
    except Failure as failure:
        raise Failure("%s; %d seen" % (failure, last[1]))
