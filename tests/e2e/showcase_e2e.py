#!/usr/bin/env python3
"""End-to-end tests and the guided run of showcase.exe under Wine.

Owns: driving the real showcase.exe with real X input (through the harness's modules),
reading its HUD back glyph by glyph against the strip that showcase_glyphs.exe
prints with the showcase's own strip code, and checking the picture: the sky
in six directions, the crates' pattern colours, the floor's moving shading,
and the fallbacks when the driver's optional extensions are switched off.

    showcase_e2e.py --exe showcase.exe --probe e2e_probe.exe --glyphs showcase_glyphs.exe CASE
        CASE full       every check with the driver as it is (DOT3 and DXT1 on),
                        and F12 saving showcase-NNNN.png beside the program;
        CASE fallbacks  the same run with DOT3, combine and S3TC removed from
                        the driver's extension string (MESA_EXTENSION_OVERRIDE);
        CASE smoke      the short run for other drivers and Windows versions
                        (--optional, --windows-version);
        CASE tour       the guided run of scripts/run.sh (guided.py) that saves
                        pictures (--shots DIR) or the README's screenshot
                        (--readme FILE.png).

Python standard library only.
"""

import argparse
import math
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import guided  # noqa: E402
import pictures  # noqa: E402
import screenshots  # noqa: E402
import steps  # noqa: E402
import wine  # noqa: E402
import xinput  # noqa: E402
from common import Failure, check, log, wait_until  # noqa: E402

OVERRIDE_OFF = "-GL_ARB_texture_env_dot3 -GL_EXT_texture_compression_s3tc"

# The shell's perspective: near plane 0.01, half height 0.005, 4:3.
TAN_HALF_HEIGHT = 0.5
TAN_HALF_WIDTH = 0.5 * 800 / 600

# The HUD's layout in the 800 x 600 overlay and its colours.
HUD_LEFT, HUD_TOP, HUD_LINE_STEP, HUD_LINES, HUD_RIGHT = 12, 10, 22, 5, 250
TEXT = (255, 217, 51)
PANEL = (13, 15, 31)
# A HUD pixel is ink when red > 160, green > 120 and blue < 140.
INK_TESTS = [pictures.channel_test(lambda v: v > 160), pictures.channel_test(lambda v: v > 120),
             pictures.channel_test(lambda v: v < 140)]

# The crates' two colours, both exact in RGB565; the plain floor's colour.
CRATE_FRAME = (99, 81, 41)
CRATE_PLANK = (214, 166, 99)
PLAIN_FLOOR = (143, 133, 112)
SUN = (255, 240, 200)


# ---------------------------------------------------------------- the sky

def sky_colour(d):
    """The sky's colour for a direction, as the showcase paints its faces:
    the horizon band tinted by the compass direction (red to +x, blue to +z),
    blending to the zenith above and to the haze just below the horizon, and
    the sun 10 degrees up over +z: full within 3.5 degrees of its centre,
    fading into the sky by a smoothstep out to 6.5 degrees."""
    x, y, z = d
    n = math.sqrt(x * x + y * y + z * z)
    x, y, z = x / n, y / n, z / n
    across = math.hypot(x, z)
    ax, az = (x / across, z / across) if across > 1e-6 else (0.0, 0.0)
    horizon = (200 + 40 * ax, 190, 170 + 40 * az)
    elevation = math.asin(y)
    if elevation >= 0:
        away, t = (30, 60, 150), min(1.0, elevation / 1.2)
    else:
        away, t = (70, 85, 100), min(1.0, -elevation / 0.08)
    cosine = y * math.sin(math.radians(10)) + z * math.cos(math.radians(10))
    degrees = math.degrees(math.acos(min(1.0, cosine)))
    u = min(1.0, max(0.0, (6.5 - degrees) / 3.0))
    sun = u * u * (3 - 2 * u)
    sky = [horizon[k] + (away[k] - horizon[k]) * t for k in range(3)]
    return tuple(int(round(sky[k] + (SUN[k] - sky[k]) * sun)) for k in range(3))


def view_direction(px, py, heading, pitch):
    """World direction through client pixel (px, py), y down, for a camera
    that applies pitch about x after heading about y."""
    ex = ((px + 0.5) / 400.0 - 1.0) * TAN_HALF_WIDTH
    ey = (1.0 - (py + 0.5) / 300.0) * TAN_HALF_HEIGHT
    ez = -1.0
    a, hd = math.radians(pitch), math.radians(heading)
    y = math.cos(a) * ey + math.sin(a) * ez
    z = -math.sin(a) * ey + math.cos(a) * ez
    x = ex
    return (math.cos(hd) * x - math.sin(hd) * z, y, math.sin(hd) * x + math.cos(hd) * z)


def near(p, q, tolerance):
    return all(abs(p[k] - q[k]) <= tolerance for k in range(3))


# ---------------------------------------------------------------- the HUD

def load_glyphs(path):
    """{character: list of columns, each a tuple of booleans from the top}
    and the strip's height, from showcase_glyphs.exe."""
    result = subprocess.run(wine.wine_command(path), stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=wine.wine_env(),
                            timeout=60, text=True, errors="replace")
    glyphs, height = {}, None
    for line in result.stdout.splitlines():
        m = re.match(r"strip height=(\d+)", line)
        if m:
            height = int(m.group(1))
        m = re.match(r"glyph ch=(\d+) width=(\d+) rows=([#./]*)\|", line)
        if m:
            rows = m.group(3).split("/")
            width = int(m.group(2))
            glyphs[chr(int(m.group(1)))] = [tuple(r[c] == "#" for r in rows) for c in range(width)]
    if not glyphs or height is None:
        raise Failure("showcase_glyphs.exe printed no strip (exit %d): %s" % (result.returncode,
                                                                                result.stdout[-200:]))
    return glyphs, height


class Hud:
    """Reads the HUD's lines: every column of a line, from the pen's start,
    must be the columns of one glyph after another, exactly."""

    def __init__(self, glyphs, height):
        self.height = height
        # Glyphs with more ink first, so a blank run is taken for a space only
        # when nothing else fits.
        self.glyphs = sorted(glyphs.items(), key=lambda g: -sum(sum(c) for c in g[1]))

    def columns(self, client, line):
        """The line's columns, each a tuple of ink or not from the top: the
        rows' ink as bits (Image.bits), turned into columns."""
        top = HUD_TOP + HUD_LINE_STEP * line
        width = HUD_RIGHT - HUD_LEFT
        rows = [format(client.bits(top + r, HUD_LEFT, HUD_RIGHT, INK_TESTS), "0%db" % width)[::-1]
                for r in range(self.height)]
        made = {}
        return [made.get(c) or made.setdefault(c, tuple(ch == "1" for ch in c)) for c in zip(*rows)]

    def read_line(self, client, line):
        cols = self.columns(client, line)
        blank = tuple(False for _ in range(self.height))
        memo = {}

        def parse(at):
            if all(c == blank for c in cols[at:]):
                return ""
            if at in memo:
                return memo[at]
            memo[at] = None
            for ch, glyph in self.glyphs:
                w = len(glyph)
                if cols[at:at + w] == glyph:
                    rest = parse(at + w)
                    if rest is not None:
                        memo[at] = ch + rest
                        break
            return memo[at]

        return parse(0)

    def read(self, client):
        return [self.read_line(client, i) for i in range(HUD_LINES)]


def parse_hud(lines):
    """The values of the four lines, or None where a line does not read."""
    values = {"fps": None, "dot3": None, "dxt1": None, "heading": None, "pitch": None, "light": None}
    if lines[0] and re.fullmatch(r"FPS \d+", lines[0]):
        values["fps"] = int(lines[0].split()[1])
    if lines[1] in ("DOT3 on", "DOT3 off"):
        values["dot3"] = lines[1].split()[1]
    if lines[2] in ("DXT1 on", "DXT1 off"):
        values["dxt1"] = lines[2].split()[1]
    m = re.fullmatch(r"Heading (-?\d+) Pitch (-?\d+)", lines[3] or "")
    if m:
        values["heading"], values["pitch"] = int(m.group(1)), int(m.group(2))
    m = re.fullmatch(r"Light (\d+) cm", lines[4] or "")
    if m:
        values["light"] = int(m.group(1))
    return values


class View:
    """One picture of the client area with the HUD read."""

    def __init__(self, run, label):
        self.image = pictures.screenshot().crop(*run.client)
        self.lines = run.hud.read(self.image)
        self.values = parse_hud(self.lines)
        self.taken = time.monotonic()
        self.label = label
        self.run = run

    def readable(self):
        return all(v is not None for v in self.values.values())

    def save(self):
        return self.run.s.save(self.image, self.label)


# ---------------------------------------------------------------- one run

class Run:
    """One showcase.exe from the dialog to Escape. The pointer's position
    decides the view: every motion reaches the program as one delta, scaled
    by 0.5, so heading and pitch move by half the pixels the pointer moved."""

    def __init__(self, s, glyphs_path, tour=None):
        """Starts the showcase and answers its dialog, or, given a guided
        run's tour, reads the HUD of the showcase that run started."""
        self.s = s
        glyphs, height = load_glyphs(glyphs_path)
        self.hud = Hud(glyphs, height)
        if tour is not None:
            self.demo, self.dialog, self.window = tour.demo, tour.dialog, tour.window
        else:
            wine.use_virtual_desktop(s.registry, s.tools)
            self.demo = s.start_demo()
            self.dialog = steps.wait_dialog(s, self.demo, timeout=60)
            self.dialog_picture = pictures.screenshot()
            xinput.click(*wine.centre(wine.control(self.dialog, "Ok")))
            self.window = s.wait_main_window()
        self.pointer = wine.centre(wine.control(self.dialog, "Ok"))
        self.client = wine.client_of(self.window)

    def view(self, label, accept=lambda v: True, timeout=30, what="a HUD that reads"):
        last = []
        def attempt():
            self.demo.require_alive()
            v = View(self, label)
            last[:] = [v]
            return v if v.readable() and accept(v) else None
        try:
            return wait_until(attempt, timeout, 0.2, what)
        except Failure as failure:
            path = last[0].save() if last else "-"
            raise Failure("%s; the HUD read %s (picture %s)" % (failure, last[0].lines if last else "nothing", path))

    def aim(self, heading, pitch, label):
        """Turns to heading (or the same direction a whole turn away, when the
        pointer can reach that one instead) and pitch, and returns the first
        picture whose HUD says so."""
        x0, y0, w, hgt = self.client
        for _ in range(4):
            now = self.view(label + "-aiming")
            h0, p0 = now.values["heading"], now.values["pitch"]
            options = [heading + 360 * k for k in (-1, 0, 1)]
            targets = [t for t in options if x0 + 8 <= self.pointer[0] + 2 * (t - h0) <= x0 + w - 8]
            if not targets:
                raise Failure("the pointer cannot reach heading %d from %d at x %d" % (heading, h0, self.pointer[0]))
            target = min(targets, key=lambda t: abs(t - h0))
            nx = self.pointer[0] + 2 * (target - h0)
            ny = min(max(self.pointer[1] + 2 * (pitch - p0), y0 + 8), y0 + hgt - 8)
            if (nx, ny) != self.pointer:
                xinput.mouse_to(nx, ny)
                self.pointer = (nx, ny)
            try:
                return self.view(label, lambda v: v.values["heading"] == target and v.values["pitch"] == pitch,
                                 timeout=10, what="heading %d and pitch %d" % (target, pitch))
            except Failure:
                continue
        raise Failure("the view did not settle at heading %d, pitch %d" % (heading, pitch))

    def escape(self):
        code = xinput.hold_until_exit(self.demo)
        check(code == 0, "showcase.exe ended with exit code %d after Escape" % code)


# ---------------------------------------------------------------- checks

def check_sky(view, points, what):
    heading, pitch = view.values["heading"], view.values["pitch"]
    for px, py in points:
        seen = view.image.pixel(px, py)
        expected = sky_colour(view_direction(px, py, heading, pitch))
        if not near(seen, expected, 12):
            raise Failure("%s: the sky at (%d, %d) is %s, expected %s (picture %s)"
                            % (what, px, py, seen, expected, view.save()))
    log("  ok: %s: the sky's colours at %s" % (what, points))


def check_six_directions(run):
    """Four headings at the horizon band (3.6 degrees up, clear of the title,
    the crates and the clouds), the haze just below the horizon where the
    floor has ended, the sun over +z, the zenith straight up."""
    band = [(60, 262), (400, 262), (740, 262)]
    below = [(60, 320), (400, 320), (740, 320)]
    views = {}
    for heading, name, extra in ((0, "north (-z)", []), (90, "east (+x)", below), (180, "south (+z)", below),
                                 (-90, "west (-x)", below)):
        v = run.aim(heading, 0, "sky-heading-%d" % heading)
        points = band + extra
        if heading == 0:
            points = [(60, 262), (740, 262)]
        check_sky(v, points, "looking %s" % name)
        views[heading] = v
        v.save()
    sun = views[180]
    check(near(sun.image.pixel(400, 194), SUN, 12), "the sun disc stands 10 degrees up over +z: %s"
          % (sun.image.pixel(400, 194),))
    up = run.aim(0, -90, "sky-up")
    check_sky(up, [(400, 300), (600, 450), (200, 450), (400, 560)], "looking straight up")
    up.save()
    colours = {k: v.image.pixel(60, 262) for k, v in views.items()}
    check(len(set(colours.values())) == len(colours), "each side of the sky has a colour of its own: %s" % colours)


def check_crates(run, view):
    """The nearest crate faces the start squarely: its front covers about
    columns 340 to 460 and rows 301 to 421; inside, the frame and the planks."""
    box = [(x, y) for y in range(312, 410, 2) for x in range(352, 448, 2)]
    frame = sum(1 for p in box if near(view.image.pixel(*p), CRATE_FRAME, 10))
    plank = sum(1 for p in box if near(view.image.pixel(*p), CRATE_PLANK, 10))
    log("crate front: %d frame, %d plank pixels of %d" % (frame, plank, len(box)))
    check(frame > len(box) * 0.1 and plank > len(box) * 0.4 and frame + plank > len(box) * 0.9,
          "the crate shows its pattern's two colours (%d frame, %d plank of %d)" % (frame, plank, len(box)))


def floor_region(view):
    return [view.image.pixel(x, y) for y in range(150, 450, 3) for x in range(250, 550, 3)]


def check_floor(run, bumped):
    """Looking straight down, two pictures a second apart: DOT3 shading moves
    with the circling light; the plain floor stays one colour."""
    first = run.aim(0, 90, "floor-first")
    second = run.view("floor-second", lambda v: v.taken - first.taken >= 1.0, timeout=20,
                      what="a picture a second after the first")
    first.save()
    second.save()
    a, b = floor_region(first), floor_region(second)
    changed = sum(1 for p, q in zip(a, b) if sum(abs(p[k] - q[k]) for k in range(3)) > 12)
    fraction = changed / len(a)
    log("floor: %.1f %% of the sampled pixels changed in %.2f s" % (100 * fraction, second.taken - first.taken))
    if bumped:
        check(fraction > 0.1, "the bumps' shading moves with the light: %.1f %% of the floor changed" % (100 * fraction))
        distinct = len(set(a))
        check(distinct > 50, "the lit floor shows the stones' relief (%d distinct colours)" % distinct)
    else:
        check(fraction == 0.0, "the plain floor does not change (%.1f %% changed)" % (100 * fraction))
        check(all(near(p, PLAIN_FLOOR, 3) for p in a), "the plain floor is one colour %s" % (a[0],))


def check_hud(view, dot3, dxt1):
    log("HUD reads %s" % view.lines)
    check(view.lines[1] == "DOT3 %s" % dot3, "the HUD says %r" % view.lines[1])
    check(view.lines[2] == "DXT1 %s" % dxt1, "the HUD says %r" % view.lines[2])
    check(view.values["fps"] > 0, "the HUD counts %d frames a second" % view.values["fps"])


def case_run(s, glyphs_path, optional_on):
    run = Run(s, glyphs_path)
    s.save(run.dialog_picture, "dialog")
    first = run.view("first", lambda v: v.values["fps"] > 0, what="a HUD with a frame rate")
    first.save()
    on = "on" if optional_on else "off"
    check_hud(first, on, on)
    check(first.lines[3] == "Heading %d Pitch %d" % (first.values["heading"], first.values["pitch"]),
          "the HUD shows the view: %r" % first.lines[3])
    check(first.values["light"] == 120, "the light circles 120 cm above the floor: %r" % first.lines[4])
    xinput.wheel(3)
    # The notches reach the program over one or several frames; the light
    # stands at 98 or 142 cm once all three have.
    lit = run.view("wheel", lambda v: v.values["light"] in (98, 142),
                   what="the light to follow three notches of the wheel (98 or 142 cm)")
    check(lit.values["light"] in (98, 142), "three notches of the wheel move the light by 22 cm: %r" % lit.lines[4])
    start = run.aim(0, 0, "crates")
    start.save()
    check_crates(run, start)
    check_six_directions(run)
    check_floor(run, optional_on)
    screenshots.check_f12(s.tools.exe)
    run.escape()


def case_full(s, args):
    case_run(s, args.glyphs, True)


def case_fallbacks(s, args):
    os.environ["MESA_EXTENSION_OVERRIDE"] = OVERRIDE_OFF
    case_run(s, args.glyphs, False)


def tour_middle(args):
    """The showcase's part of the guided run of scripts/run.sh: turns to the
    sun and the sky overhead, the floor below, and a walk back to see the
    whole scene; each picture saved. The turns are aimed by the HUD's
    heading and pitch, read glyph by glyph, which no script step reads; the
    walk back is the script engine's."""
    def middle(tour):
        run = Run(tour.s, args.glyphs, tour)
        run.view("first", lambda v: v.values["fps"] > 0, what="a HUD with a frame rate")
        views = [("start", 0, 0), ("sun", 180, 0), ("overhead", 60, -90), ("floor", 0, 90), ("scene", 0, 8)]
        for label, heading, pitch in views:
            v = run.aim(heading, pitch, label)
            if label == "scene":
                tour.do("key Down", "key Down")
                v = run.view(label, lambda w: w.taken > v.taken + 0.5, what="the view after walking back")
            if args.shots:
                tour.saved.append(tour.s.save(v.image, label))
        if args.readme:
            v.image.save_png(args.readme, level=9)
            tour.saved.append(os.path.abspath(args.readme))
        log("HUD at the end: %s" % v.lines)
    return middle


def case_smoke(s, args):
    """The short run that other drivers and Windows versions get: the dialog
    answered, the first picture (HUD and crate), one turn to the sky over +x,
    Escape and exit code 0. --optional off: the driver lacks DOT3 and S3TC,
    and the floor below is the plain one."""
    if args.windows_version:
        wine.use_windows_version(s.registry, s.tools, args.windows_version)
    run = Run(s, args.glyphs)
    first = run.view("first", lambda v: v.values["fps"] > 0, what="a HUD with a frame rate")
    first.save()
    check_hud(first, args.optional, args.optional)
    start = run.aim(0, 0, "crates")
    check_crates(run, start)
    east = run.aim(90, 0, "sky-heading-90")
    check_sky(east, [(60, 262), (400, 262), (740, 262), (400, 320)], "looking east (+x)")
    east.save()
    if args.optional == "off":
        check_floor(run, False)
    run.escape()


CASES = {"full": case_full, "fallbacks": case_fallbacks, "smoke": case_smoke}


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--exe", required=True)
    parser.add_argument("--probe", required=True)
    parser.add_argument("--glyphs", required=True, help="showcase_glyphs.exe")
    parser.add_argument("--artefacts", help="folder for pictures and logs")
    parser.add_argument("--shots", help="tour: folder for the pictures of the run")
    parser.add_argument("--readme", help="tour: file for the README's screenshot")
    parser.add_argument("--optional", choices=("on", "off"), default="on",
                        help="smoke: whether DOT3 and DXT1 are expected on")
    parser.add_argument("--windows-version", choices=sorted(wine.WINDOWS_VERSIONS),
                        help="smoke: the Windows version Wine tells the showcase")
    parser.add_argument("case", choices=sorted(CASES) + ["tour"])
    args = parser.parse_args(argv)
    try:
        tools = wine.Tools(args.exe, args.probe)
    except Failure as failure:
        log(failure)
        return 1
    if args.case == "tour":
        # In the test command the folder of the case's artefacts takes the pictures.
        args.shots = args.shots or args.artefacts
        return guided.guided_run(tools, args.shots, tour_middle(args))
    return steps.run_case(tools, "showcase-" + args.case, args.artefacts,
                          lambda s: CASES[args.case](s, args))


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
