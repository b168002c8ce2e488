"""The demo's view as the screen shows it: the eleven readout lines read
back against the glyph bitmaps that WGL builds from the readout's GDI font,
the two cubes' screen boxes predicted from the camera and projection the
program is meant to use and measured in a picture, and the steps that wait
for a view (a readable frame, a walk until the readout moved and stood
still).
"""

import math
import re

import pictures
import wine
import xinput
from common import CLIENT_SIZE, Failure, check, wait_until


READOUT_COLOUR = (102, 204, 76)   # (0.4, 0.8, 0.3) as bytes
READOUT_LABELS = ["Pos X", "Pos Y", "Pos Z", "Mouse X", "Mouse Y", "Mouse Z", "Left Button", "Right Button",
                  "Middle Button", "Cam_Heading", "Cam_Pitch"]
READOUT_KEYS = ["pos_x", "pos_y", "pos_z", "mouse_x", "mouse_y", "mouse_z", "left", "right", "middle",
                "heading", "pitch"]


def is_text(p):
    return abs(p[0] - READOUT_COLOUR[0]) <= 6 and abs(p[1] - READOUT_COLOUR[1]) <= 6 and abs(p[2] - READOUT_COLOUR[2]) <= 6


# is_text and is_cube channel by channel, for Image.bits.
TEXT_TESTS = [pictures.channel_test(lambda v, c=c: abs(v - c) <= 6) for c in READOUT_COLOUR]
ABOVE_30 = pictures.channel_test(lambda v: v > 30)

# The readout's pixels are looked for in the first 260 columns.
READOUT_WIDTH = 260


class Readout:
    """Reads the eleven readout lines from a picture of the client area.

    Line i has its baseline at canvas y 10 + 12 i, which is pixel row
    10 + 12 i of an 800 x 600 client; each glyph of the monospaced font sits
    at its origin offset from the pen, which advances by the glyph's cell
    width (a space may or may not advance, so each cell is matched against
    every glyph, a blank included).

    A glyph's score at a pen is the number of mismatched pixels between the
    glyph there and the picture, over the glyph's cell and its own box. The
    pixels are bits: the glyphs' boxes and the cell lie, for any pen, in one
    rectangle from the pen (the window); a glyph is the mask of its pixels
    in it, made once, the picture's text pixels in the window at a pen are
    one mask too, and a score is two bit counts. Pixels of the glyph that
    the picture lacks, plus the picture's pixels in the cell that the glyph
    lacks, are exactly the mismatches over the cell and the glyph's box."""

    def __init__(self, glyphs):
        self.glyphs = {ch: g for ch, g in glyphs.items() if ch != " "}
        self.advance = glyphs["0"]["inc"]
        # Pixels relative to the pen and the baseline: the glyphs' own, and
        # the cell's (columns 0 <= dx < advance, rows -10 <= dy < 3).
        relative = {ch: set((g["ox"] + c, r - g["oy"]) for c, r in g["on"]) for ch, g in self.glyphs.items()}
        cell = [(dx, dy) for dx in range(self.advance) for dy in range(-10, 3)]
        every = [p for pixels in relative.values() for p in pixels] + cell + [(0, -10)]
        self.left, self.top = min(p[0] for p in every), min(p[1] for p in every)
        self.columns = max(p[0] for p in every) - self.left + 1
        self.rows = max(p[1] for p in every) - self.top + 1
        self.masks = [(ch, self._mask(relative[ch])) for ch in self.glyphs]
        self.cell = self._mask(cell)

    def _mask(self, pixels):
        mask = 0
        for dx, dy in pixels:
            mask |= 1 << ((dy - self.top) * self.columns + dx - self.left)
        return mask

    def _window(self, rows, pen, baseline):
        """The text pixels of the window at the pen: rows gives each picture
        row's text pixels as bits by column."""
        mask, x0, keep = 0, pen + self.left, (1 << self.columns) - 1
        for k in range(self.rows):
            bits = rows.get(baseline + self.top + k, 0)
            if bits:
                mask |= ((bits >> x0 if x0 >= 0 else bits << -x0) & keep) << (k * self.columns)
        return mask

    def decode_line(self, rows, baseline, dx=0):
        """The line at baseline; rows gives each picture row's text pixels
        as bits by column (bit x for pixel x)."""
        text, blanks, pen = "", 0, dx
        for _ in range(40):
            seen = self._window(rows, pen, baseline)
            in_cell = seen & self.cell
            best_char, best_score = " ", in_cell.bit_count()
            if best_score == 0:
                blank = True
            else:
                blank = False
                for ch, glyph in self.masks:
                    s = (glyph & ~seen).bit_count() + (in_cell & ~glyph).bit_count()
                    if s < best_score:
                        best_char, best_score = ch, s
            if blank or best_char == " ":
                blanks += 1
                if blanks >= 3:
                    break
                text += " "
            else:
                blanks = 0
                text += best_char
            pen += self.advance
        return text.rstrip()

    def read(self, client, keys=None):
        """Returns (values by key, raw lines). A line that cannot be read
        gives None for its value. With keys, only those lines are read (the
        others give None and ""): a quick look while a key is held."""
        wanted = [i for i, key in enumerate(READOUT_KEYS) if keys is None or key in keys]
        wanted_rows = set()
        for i in wanted:
            wanted_rows.update(range(max(0, 10 + 12 * i - 12), min(150, 10 + 12 * i + 5)))
        rows = {}
        if client.width >= READOUT_WIDTH and client.height > max(wanted_rows, default=0):
            for y in wanted_rows:
                rows[y] = client.bits(y, 0, READOUT_WIDTH, TEXT_TESTS)
        else:
            # A picture narrower or lower than the readout: pixel by pixel,
            # as Image.pixel reads past a row's end (or fails past the last).
            for y in sorted(wanted_rows):
                for x in range(0, READOUT_WIDTH):
                    if is_text(client.pixel(x, y)):
                        rows[y] = rows.get(y, 0) | 1 << x
        values, lines = {}, []
        for i, (label, key) in enumerate(zip(READOUT_LABELS, READOUT_KEYS)):
            if i not in wanted:
                values[key] = None
                lines.append("")
                continue
            line = self.decode_line(rows, 10 + 12 * i)
            lines.append(line)
            squeezed = line.replace(" ", "")
            match = re.fullmatch(re.escape(label.replace(" ", "") + ":") + r"(-?\d+)", squeezed)
            values[key] = int(match.group(1)) if match else None
        return values, lines


# The scene: the camera and projection the demo is meant to use, and its two
# cubes, predicted and measured.

HALF_HEIGHT = 0.0049999998882413
NEAR = 0.01
CUBE_CENTRES = [(-2.0, 0.0, -4.0), (2.0, 0.0, -4.0)]


def to_eye(point, heading, pitch, position):
    """Eye coordinates of a world point: the world is translated by position,
    turned by the heading about y and then by the pitch about x, as
    eye = Rx(pitch) Ry(heading) (p + position)."""
    x, y, z = (point[0] + position[0], point[1] + position[1], point[2] + position[2])
    a, b = math.radians(heading), math.radians(pitch)
    x1 = x * math.cos(a) + z * math.sin(a)
    z1 = -x * math.sin(a) + z * math.cos(a)
    return (x1, y * math.cos(b) - z1 * math.sin(b), y * math.sin(b) + z1 * math.cos(b))


def eye_to_window(eye, size=CLIENT_SIZE):
    """Window pixel (x right, y down, continuous) of an eye point in front
    of the near plane, through glFrustum(-r, r, -t, t, 0.01, 500), r = t w/h."""
    w, h = size
    x, y, z = eye
    right = HALF_HEIGHT * w / h
    return (w / 2 * (1 + (x * NEAR / -z) / right), h / 2 * (1 - (y * NEAR / -z) / HALF_HEIGHT))


def project(point, heading, pitch, position, size=CLIENT_SIZE):
    eye = to_eye(point, heading, pitch, position)
    return eye_to_window(eye, size) if eye[2] <= -NEAR else None


def predicted_cube_boxes(heading, pitch, position, size=CLIENT_SIZE):
    """Screen boxes (x0, y0, x1, y1), clipped to the client, of both cubes,
    or None for a cube out of sight. A cube cut by the near plane is
    clipped there first: the box is that of its corners in front and of the
    points where its edges cross the plane."""
    boxes = []
    for cx, cy, cz in CUBE_CENTRES:
        corners = {}
        for sx in (-1, 1):
            for sy in (-1, 1):
                for sz in (-1, 1):
                    corners[(sx, sy, sz)] = to_eye((cx + sx, cy + sy, cz + sz), heading, pitch, position)
        points = [eye_to_window(e, size) for e in corners.values() if e[2] <= -NEAR]
        for k, e in corners.items():
            for axis in range(3):
                if k[axis] != -1:
                    continue
                other = list(k)
                other[axis] = 1
                f = corners[tuple(other)]
                if (e[2] <= -NEAR) != (f[2] <= -NEAR):
                    t = (-NEAR - e[2]) / (f[2] - e[2])
                    cut = tuple(e[i] + t * (f[i] - e[i]) for i in range(3))
                    points.append(eye_to_window(cut, size))
        # The cube's outline on the screen is the hull of those points; the
        # part of it inside the client gives the box (a cube mostly beside
        # the view shows only the rows of its part within the view).
        outline = clip_to_rect(convex_hull(points), size) if points else []
        if not outline:
            boxes.append(None)
            continue
        x0, x1 = min(p[0] for p in outline), max(p[0] for p in outline)
        y0, y1 = min(p[1] for p in outline), max(p[1] for p in outline)
        boxes.append((x0, y0, x1, y1) if x0 < x1 and y0 < y1 else None)
    return boxes


def convex_hull(points):
    """The convex hull of 2-D points, counter-clockwise (monotone chain)."""
    points = sorted(set(points))
    if len(points) < 3:
        return points

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in points:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(points):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def clip_to_rect(polygon, size):
    """A convex polygon cut to 0 <= x <= w, 0 <= y <= h (Sutherland-Hodgman)."""
    w, h = size
    for axis, limit, keep_below in ((0, 0, False), (0, w, True), (1, 0, False), (1, h, True)):
        inside = (lambda p: p[axis] <= limit) if keep_below else (lambda p: p[axis] >= limit)
        result = []
        for i, p in enumerate(polygon):
            q = polygon[i - 1]
            if inside(p) != inside(q):
                f = (limit - q[axis]) / (p[axis] - q[axis])
                result.append((q[0] + f * (p[0] - q[0]), q[1] + f * (p[1] - q[1])))
            if inside(p):
                result.append(p)
        polygon = result
        if not polygon:
            break
    return polygon


def is_cube(p):
    r, g, b = p
    if g <= 30 and b <= 30:
        return False            # black background or the dark red floor
    return not is_text(p)


def measure_cubes(client):
    """Boxes of the cube-coloured areas, left to right, as (x0, y0, x1, y1)
    with x1 and y1 one past the last pixel. Columns with cube pixels that
    touch make one box. Each row's cube pixels are the bits of one number
    (Image.bits); a column's first and last cube rows are found from the
    top and from the bottom, one bit per column."""
    w, h = client.width, client.height
    rows = []
    for y in range(h):
        lit = client.bits(y, 0, w, [None, ABOVE_30, None]) | client.bits(y, 0, w, [None, None, ABOVE_30])
        rows.append(lit & ~client.bits(y, 0, w, TEXT_TESTS) if lit else 0)
    first, last = {}, {}
    for order, found in ((range(h), first), (range(h - 1, -1, -1), last)):
        seen = 0
        for y in order:
            new = rows[y] & ~seen
            seen |= new
            while new:
                low = new & -new
                found[low.bit_length() - 1] = y
                new ^= low
    boxes, start = [], None
    for x in range(w + 1):
        filled = x in first
        if filled and start is None:
            start = x
        elif not filled and start is not None:
            if x - start >= 3:
                boxes.append((start, min(first[c] for c in range(start, x)), x,
                              max(last[c] for c in range(start, x)) + 1))
            start = None
    return boxes


def cube_boxes_match(measured, heading, pitch, position_ranges, tolerance=3.0):
    """True when the measured boxes are the cubes that the view shows from
    some position that the rounded readout allows, each box lying, edge by
    edge, within the range that its cube's predicted box takes over those
    positions; returns (ok, description). Near the edge of sight a cube may
    be in view from one end of that range and out of it from the other: it
    may then be measured or not."""
    samples = []
    (x_lo, x_hi), (z_lo, z_hi) = position_ranges
    for i in range(5):
        for j in range(5):
            px = x_lo + (x_hi - x_lo) * i / 4
            pz = z_lo + (z_hi - z_lo) * j / 4
            samples.append(predicted_cube_boxes(heading, pitch, (px, 0.0, pz)))

    def shown(box):
        # measure_cubes keeps areas 3 or more columns wide; a sliver near
        # that may come out either way.
        return box is not None and box[2] - box[0] >= 3 + 2 * tolerance

    cubes = range(len(CUBE_CENTRES))
    surely = [c for c in cubes if all(shown(s[c]) for s in samples)]
    maybe = [c for c in cubes if any(s[c] for s in samples)]
    middle = [tuple(round(v) for v in b) for b in samples[12] if b]

    def fits(cube, box):
        for edge in range(4):
            values = [s[cube][edge] for s in samples if s[cube]]
            lo, hi = min(values) - tolerance, max(values) + tolerance
            if not lo <= box[edge] <= hi:
                return "cube %d edge %d at %d, expected %.1f..%.1f (measured %s)" % (cube, edge, box[edge], lo, hi,
                                                                                     measured)
        return None

    # Measured areas run left to right, as the cubes do in every view here.
    choices = [tuple(c for k, c in enumerate(maybe) if mask >> k & 1) for mask in range(1 << len(maybe))]
    choices = [c for c in choices if len(c) == len(measured) and all(s in c for s in surely)]
    if not choices:
        return False, "measured %d cube areas %s, expected %s of them (%s from the middle of the range)" % (
            len(measured), measured, "%d" % len(surely) if surely == maybe else "%d to %d" % (len(surely), len(maybe)),
            middle)
    reasons = []
    for choice in choices:
        reason = next((r for r in (fits(c, m) for c, m in zip(choice, measured)) if r), None)
        if reason is None:
            return True, "cube areas %s match heading %s pitch %s" % (measured, heading, pitch)
        reasons.append(reason)
    return False, "; ".join(reasons)


def position_range(readout):
    """The rounded readout position allows +-0.5 on x and z."""
    return ((readout["pos_x"] - 0.5, readout["pos_x"] + 0.5), (readout["pos_z"] - 0.5, readout["pos_z"] + 0.5))


# ---------------------------------------------------------------- waiting for a view

class View:
    """The main window's client area as shown, with the readout read."""

    def __init__(self, s, window, label):
        x, y, w, hgt = wine.client_of(window)
        self.image = pictures.screenshot()
        self.client = self.image.crop(x, y, w, hgt)
        self.path = s.save(self.client, label)
        self.values, self.lines = Readout(s.glyphs()).read(self.client)
        self.cubes = None

    def readable(self, keys=None):
        return all(self.values[k] is not None for k in (keys or self.values))

    def measured_cubes(self):
        if self.cubes is None:
            self.cubes = measure_cubes(self.client)
        return self.cubes


def wait_view(s, window, label, accept=lambda v: True, timeout=20, what="a readable frame", keys=None):
    """The first picture whose readout reads (fully, or the lines of keys)
    and satisfies accept."""
    last = []
    def attempt():
        view = View(s, window, label)
        last[:] = [view]
        return view if view.readable(keys) and accept(view) else None
    try:
        return wait_until(attempt, timeout, 0.2, what)
    except Failure as failure:
        seen = last[0].lines if last else "nothing"
        raise Failure("%s; the readout read %s (picture %s)" % (failure, seen, last[0].path if last else "-"))


def walk(s, window, keys, moved, label, what, timeout=20):
    """Holds keys until the readout's Pos Z satisfies moved(values), then
    returns the first view after the position has stood still on two
    pictures. The program walks a step a frame while a key is down, and
    frames come at the machine's pace: how far a hold went is read back,
    never assumed. While the key is down the readout's first three lines are
    looked at in a small picture and read only when it changed, so the key
    goes up a millisecond or so after the readout moved."""
    x, y, _, _ = wine.client_of(window)
    reader = Readout(s.glyphs())
    last = {"corner": None, "values": None}
    seen = []

    def arrived():
        corner = pictures.grab(x, y, 260, 40)
        if corner.rgb != last["corner"]:
            last["corner"], last["values"] = corner.rgb, reader.read(corner, ["pos_z"])[0]
            seen.append(last["values"]["pos_z"])
        values = last["values"]
        return values if values["pos_z"] is not None and moved(values) else None
    try:
        xinput.hold_until(keys, arrived, timeout, 0.0, what)
    except Failure as failure:
        raise Failure("%s; Pos Z read %s" % (failure, seen[-8:]))
    still_at = []

    def still(view):
        here = (view.values["pos_x"], view.values["pos_z"])
        was = list(still_at)
        still_at[:] = [here]
        return was == [here]
    return wait_view(s, window, label, still, what="the position to stand still after %s" % what)


def check_scene(view, what, heading=None, pitch=None):
    """Checks that the measured cubes are those the readout's position and
    angles (or the heading and pitch given) show."""
    v = view.values
    heading = v["heading"] if heading is None else heading
    pitch = v["pitch"] if pitch is None else pitch
    ok, text = cube_boxes_match(view.measured_cubes(), heading, pitch, position_range(v))
    check(ok, "%s: %s at position (%d, %d)" % (what, text, v["pos_x"], v["pos_z"]))
