"""End-to-end harness for walkdemo under Wine on an X display.

Owns: starting walkdemo.exe and e2e_probe.exe under Wine (inside a Wine
virtual desktop chosen per program through the prefix's AppDefaults keys,
restored afterwards), real X input through xdotool, screenshots through xwd,
quick looks and key events through libX11 (ctypes), and reading the screen: the readout text (matched against the glyph bitmaps
that WGL builds from the readout's GDI font) and the two cubes (compared with
the camera and projection the program is meant to use).

Everything runs against the DISPLAY and WINEPREFIX of the environment
(scripts/wine-env.sh). Python standard library only.
"""

import ctypes
import math
import os
import re
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import traceback
import zlib

CAPTION = "Written by Quorvin."
DESKTOP = "walkdemo-e2e"
DESKTOP_SIZE = (1024, 768)
CLIENT_SIZE = (800, 600)

# Messages and hit-test codes the tests use.
WM_QUIT = 0x0012
HTCAPTION, HTMINBUTTON, HTCLOSE = 2, 8, 20


class Failure(Exception):
    """A check that did not hold; the message says what was seen."""


def log(*parts):
    print(*parts, flush=True)


def check(condition, message):
    if not condition:
        raise Failure(message)
    log("  ok:", message)


def wait_until(predicate, timeout, interval=0.1, what="condition"):
    """Polls predicate until it returns something true; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


# ---------------------------------------------------------------- Wine side

class Tools:
    """Paths of the programs under test and the probe, from the command line
    or the environment (WALKDEMO_EXE, WALKDEMO_PROBE)."""

    def __init__(self, exe=None, probe=None):
        self.exe = os.path.abspath(exe or os.environ.get("WALKDEMO_EXE", ""))
        self.probe = os.path.abspath(probe or os.environ.get("WALKDEMO_PROBE", ""))
        for name in ("DISPLAY", "WINEPREFIX"):
            if not os.environ.get(name):
                raise Failure("%s is not set: run inside scripts/wine-env.sh's environment" % name)
        if not os.path.isfile(self.exe):
            raise Failure("walkdemo.exe not found at %r" % self.exe)
        if not os.path.isfile(self.probe):
            raise Failure("e2e_probe.exe not found at %r" % self.probe)


# Starts a program with the Wine loader of its own width: through the other
# width's loader it would run as a child of start.exe, in start.exe's desktop
# rather than the virtual desktop chosen for it, and under another pid.
WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), os.pardir, os.pardir, "scripts", "wine-run.sh")


def wine_command(path, *args):
    return [WINE_RUN, path] + [str(a) for a in args]


def wine_env():
    env = dict(os.environ)
    env.setdefault("WINEDEBUG", "-all")
    return env


def run_wine(args, timeout=60):
    return subprocess.run(wine_command(*args), stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                          env=wine_env(), timeout=timeout, text=True, errors="replace")


def with_overrides(extra):
    """WINEDLLOVERRIDES of the environment with extra appended, for the
    processes started from here on."""
    current = os.environ.get("WINEDLLOVERRIDES", "")
    os.environ["WINEDLLOVERRIDES"] = current + ";" + extra if current else extra
    log("WINEDLLOVERRIDES=%s" % os.environ["WINEDLLOVERRIDES"])


def parse_records(text):
    """Parses the probe's output: 'kind a=1 b=2 text=...|' per line."""
    records = []
    for line in text.splitlines():
        line = line.strip()
        if not line:
            continue
        kind, _, rest = line.partition(" ")
        record = {"kind": kind}
        # A text field comes last, may hold spaces and ends with '|'.
        for name in ("text", "face", "data"):
            start = rest.find(name + "=")
            if start >= 0 and (start == 0 or rest[start - 1] == " ") and rest.endswith("|"):
                record[name] = rest[start + len(name) + 1:-1]
                rest = rest[:start]
                break
        for field in rest.split():
            name, _, value = field.partition("=")
            record[name] = value
        records.append(record)
    return records


def ints(value):
    return tuple(int(v) for v in value.split(","))


class Probe:
    """e2e_probe.exe: the Win32 view from inside the same Wine desktop."""

    def __init__(self, tools):
        self.path = tools.probe

    # The record each command ends its report with (commands not named
    # here are not checked). Started beside other Wine processes on a busy
    # machine, a probe now and then ends without its report, and without
    # having done what it was asked: a registry value it was to set was not
    # there. A probe whose commands all ask or set a state (AGAIN) is then
    # run again; one that posts messages is not, since they may have gone.
    REPORTS = {"windows": "end", "mode": "mode", "cursor": "cursor", "process": "process", "hittest": "hittest",
               "glyphs": "font", "activate": "activate", "regquery": "reg", "regset": "regset",
               "regdelete": "regdelete", "regdeletetree": "regdeletetree", "post": "posted",
               "postthread": "postthread"}
    AGAIN = {"windows", "mode", "cursor", "process", "hittest", "glyphs", "activate", "regquery", "regset",
             "regdelete", "regdeletetree"}

    def run(self, *commands, timeout=30, tries=3):
        """Runs one or more commands (each a list) in one probe process and
        gives the records of their reports; fails when a report is missing."""
        args = []
        for i, command in enumerate(commands):
            if i:
                args.append("--")
            args.extend(str(a) for a in command)
        again = all(str(c[0]) in self.AGAIN for c in commands)
        for attempt in range(1, tries + 1):
            result = run_wine([self.path] + args, timeout=timeout)
            if result.returncode not in (0, 1):
                raise Failure("e2e_probe %s failed (%d): %s" % (" ".join(args), result.returncode,
                                                                result.stderr[-500:]))
            records = parse_records(result.stdout)
            missing = self._missing(commands, records)
            if not missing:
                return records
            said = "e2e_probe %s ended without its report of %s (exit code %d, %d records; %s)" % (
                " ".join(args)[:200], ", ".join(missing), result.returncode, len(records),
                result.stderr.strip()[-300:] or "nothing on stderr")
            if not again or attempt == tries:
                raise Failure(said)
            log("  note: %s; run again" % said)

    def _missing(self, commands, records):
        """Commands whose closing record is not among the records."""
        needed = {}
        for c in commands:
            kind = self.REPORTS.get(str(c[0]))
            if kind:
                needed[kind] = needed.get(kind, 0) + 1
        have = {}
        for r in records:
            have[r["kind"]] = have.get(r["kind"], 0) + 1
        return [kind for kind, n in needed.items() if have.get(kind, 0) < n]

    def run_parallel(self, command_list, timeout=60):
        """Runs each command in a probe process of its own, all at once."""
        procs = [subprocess.Popen(wine_command(self.path, *c), stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, env=wine_env(), text=True, errors="replace")
                 for c in command_list]
        results = []
        for proc in procs:
            out, _ = proc.communicate(timeout=timeout)
            results.append(parse_records(out))
        return results

    def windows(self):
        """Visible or minimized top-level windows, topmost first, each with
        its 'children' list."""
        result = []
        for record in self.run(["windows"]):
            if record["kind"] == "window":
                record["children"] = []
                result.append(record)
            elif record["kind"] == "child" and result:
                result[-1]["children"].append(record)
        return result

    def mode(self):
        record = self.run(["mode"])[0]
        return (int(record["width"]), int(record["height"]), int(record["bits"]), int(record["frequency"]))

    def version(self):
        """(major, minor, build) of the Windows version the probe is told."""
        record = self.run(["version"])[0]
        return (int(record["major"]), int(record["minor"]), int(record["build"]))

    def glyphs(self, face="Courier New", height=12, weight=400):
        table = {}
        for record in self.run(["glyphs", face, height, weight]):
            if record["kind"] != "glyph":
                continue
            bits = record["bits"]
            rows = [] if bits == "-" else bits.split("/")
            table[chr(int(record["code"]))] = {
                "ox": int(record["ox"]), "oy": int(record["oy"]), "inc": int(record["inc"]),
                "on": [(c, r) for r, row in enumerate(rows) for c, ch in enumerate(row) if ch == "#"],
            }
        return table


class Registry:
    """Sets and deletes REG_SZ values below HKEY_CURRENT_USER for one test and
    puts back what was there: old values are rewritten, values and keys that
    the test created are deleted again. Works through the probe, a few
    commands to one process."""

    def __init__(self, probe):
        self.probe = probe
        self.undo = []

    def change(self, sets=(), deletes=()):
        """sets: (key, value, data); deletes: (key, value); keys below HKCU."""
        queries, plan = [], []
        for key, value, data in sets:
            parts = key.split("\\")
            prefixes = ["\\".join(parts[:i]) for i in range(1, len(parts) + 1)]
            plan.append(("set", key, value, data, prefixes))
            queries += [["regquery", p, ""] for p in prefixes] + [["regquery", key, value]]
        for key, value in deletes:
            plan.append(("delete", key, value, None, []))
            queries.append(["regquery", key, value])
        answers = iter([r for r in self.probe.run(*queries) if r["kind"] == "reg"]) if queries else iter(())
        writes = []
        for action, key, value, data, prefixes in plan:
            created = None
            for prefix in prefixes:
                if next(answers)["exists"] == "0" and created is None:
                    created = prefix
            old = next(answers)
            old_data = old.get("data") if old["present"] == "1" else None
            if action == "set":
                self.undo.append(("deletetree", created) if created else
                                 ("set", key, value, old_data) if old_data is not None else ("delete", key, value))
                writes.append(["regset", key, value, data])
            elif old_data is not None:
                self.undo.append(("set", key, value, old_data))
                writes.append(["regdelete", key, value])
        if writes:
            self.probe.run(*writes)
            self._read_back(writes)

    def _read_back(self, writes):
        """The values as written: a program started next reads them once,
        at its start (Wine's relay channel, the virtual desktop)."""
        for attempt in range(2):
            answers = [r for r in self.probe.run(*[["regquery", w[1], w[2]] for w in writes]) if r["kind"] == "reg"]
            wrong = [w for w, a in zip(writes, answers)
                     if (a["present"] == "1" and (w[0] == "regdelete" or a.get("data") == w[3])) != (w[0] == "regset")]
            if not wrong:
                return
            if attempt == 0:
                log("  note: %s did not read back as written; written again" % [w[1:3] for w in wrong])
                self.probe.run(*wrong)
        raise Failure("the registry values %s do not read back as written" % [w[1:] for w in wrong])

    def restore(self):
        commands = []
        while self.undo:
            step = self.undo.pop()
            if step[0] == "deletetree":
                commands.append(["regdeletetree", step[1]])
            elif step[0] == "set":
                commands.append(["regset", step[1], step[2], step[3]])
            else:
                commands.append(["regdelete", step[1], step[2]])
        if commands:
            self.probe.run(*commands)


APPDEFAULTS = r"Software\Wine\AppDefaults"
EXPLORER = r"Software\Wine\Explorer"


def use_virtual_desktop(registry, tools, size=DESKTOP_SIZE):
    """walkdemo.exe and the probe start inside one Wine virtual desktop;
    other programs of the prefix (the unit tests) are not affected. The
    desktop of the case before must have gone first: its explorer ends
    after its last window, and on a busy machine that can take a while."""
    t0 = time.monotonic()
    wait_until(lambda: x_desktop_window() is None, 30, 0.2, "the Wine desktop of the case before to close")
    if time.monotonic() - t0 > 2:
        log("  note: the Wine desktop of the case before closed after %.1f s" % (time.monotonic() - t0))
    sets = [(EXPLORER + "\\Desktops", DESKTOP, "%dx%d" % size)]
    for path in (tools.exe, tools.probe):
        sets.append((APPDEFAULTS + "\\" + os.path.basename(path) + "\\Explorer", "Desktop", DESKTOP))
    registry.change(sets=sets)


# Wine's names for the Windows versions a test can ask for, and the version
# numbers a program is then told.
WINDOWS_VERSIONS = {"win7": (6, 1), "win81": (6, 3), "win10": (10, 0)}


def use_windows_version(registry, tools, name):
    """Wine tells the program under test and the probe that they run on the
    Windows version named (per program, AppDefaults\\<exe>\\Version: other
    programs of the prefix keep its own), and the probe shows that it does."""
    registry.change(sets=[(APPDEFAULTS + "\\" + os.path.basename(path), "Version", name)
                          for path in (tools.exe, tools.probe)])
    major, minor, build = registry.probe.version()
    check((major, minor) == WINDOWS_VERSIONS[name], "Wine reports Windows %d.%d (build %d) for %s" % (
        major, minor, build, name))


def use_plain_wine(registry, tools):
    """walkdemo.exe and the probe start on the X screen itself, with no
    virtual desktop, whatever the prefix said for them."""
    deletes = [(APPDEFAULTS + "\\" + os.path.basename(path) + "\\Explorer", "Desktop")
               for path in (tools.exe, tools.probe)]
    registry.change(deletes=deletes + [(EXPLORER, "Desktop")])


def pe_image_range(path):
    """ImageBase and SizeOfImage of a PE32 or PE32+ file: where Wine maps
    the program (it keeps the preferred base of an executable). PE32+
    (magic 0x20b) holds an 8-byte ImageBase at 24, PE32 (0x10b) a 4-byte one
    at 28; SizeOfImage is at 56 in both."""
    with open(path, "rb") as f:
        data = f.read(4096)
    optional = struct.unpack_from("<I", data, 0x3C)[0] + 24
    magic = struct.unpack_from("<H", data, optional)[0]
    if magic == 0x20B:
        base = struct.unpack_from("<Q", data, optional + 24)[0]
    elif magic == 0x10B:
        base = struct.unpack_from("<I", data, optional + 28)[0]
    else:
        raise Failure("%s: optional header magic 0x%x is neither PE32 nor PE32+" % (path, magic))
    return base, struct.unpack_from("<I", data, optional + 56)[0]


class Demo:
    """One walkdemo.exe process started with the loader of its width; the
    Linux pid is the Windows process's own (wine-run.sh execs the loader)."""

    def __init__(self, tools, logdir, relay=False):
        self.tools = tools
        self.log_path = os.path.join(logdir, "walkdemo-%d.log" % int(time.time() * 1000))
        self.log_file = open(self.log_path, "w")
        env = wine_env()
        if relay:
            env["WINEDEBUG"] = "-all,+relay"
        self.process = subprocess.Popen(wine_command(tools.exe), stdout=self.log_file, stderr=subprocess.STDOUT,
                                        env=env, cwd=os.path.dirname(tools.exe))
        self.started = time.monotonic()

    @property
    def pid(self):
        return self.process.pid

    def alive(self):
        return self.process.poll() is None

    def wait_exit(self, timeout):
        try:
            code = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("walkdemo.exe still running %.0f s after it was asked to end" % timeout)
        return code

    def cpu_seconds(self):
        """User plus system time of the process so far (all its threads)."""
        with open("/proc/%d/stat" % self.pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        ticks = os.sysconf("SC_CLK_TCK")
        return (int(fields[11]) + int(fields[12])) / ticks

    def rss_kib(self):
        with open("/proc/%d/status" % self.pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def log_tail(self, lines=5):
        self.log_file.flush()
        with open(self.log_path, errors="replace") as f:
            return " | ".join(f.read().splitlines()[-lines:])

    def require_alive(self):
        if not self.alive():
            raise Failure("%s ended early with exit code %d: %s" % (
                os.path.basename(self.tools.exe), self.process.returncode, self.log_tail() or "nothing in its log"))

    def relay_calls(self):
        """The traced calls that the program's own code made on its thread,
        in order, as (function, arguments, result, nested): nested calls
        were made inside another traced call (by the window procedure, say,
        while DestroyWindow sends its messages). The log's first line is that thread's;
        the explorer that the program starts for a new desktop inherits the
        trace and writes to the same log, from another thread."""
        self.log_file.flush()
        calls, pending, thread = [], [], None
        with open(self.log_path, errors="replace") as f:
            for line in f:
                tid = line.split(":", 1)[0]
                if thread is None and re.fullmatch(r"[0-9a-f]{4}", tid):
                    thread = tid
                if tid != thread:
                    continue
                m = re.match(r"\w+:Call ([\w.]+)\((.*)\) ret=(\w+)", line)
                if m:
                    calls.append([m.group(1).split(".")[-1], m.group(2), None, int(m.group(3), 16), bool(pending)])
                    pending.append(len(calls) - 1)
                    continue
                m = re.match(r"\w+:Ret  ([\w.]+)\(\) retval=(\w+)", line)
                if m and pending:
                    calls[pending.pop()][2] = int(m.group(2), 16)
        # Calls from Wine's own DLLs (imm32 destroying its IME window) are
        # traced too; keep those that return into the program's image.
        base, size = pe_image_range(self.tools.exe)
        return [(c[0], c[1], c[2], c[4]) for c in calls if base <= c[3] < base + size]

    def stop(self):
        """Ends the process if a failed test left it running."""
        if self.alive():
            self.process.kill()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                pass
        self.log_file.close()


# ---------------------------------------------------------------- X side

def xdotool(*args):
    subprocess.run(["xdotool"] + [str(a) for a in args], check=True, timeout=30)


def pointer_at():
    out = subprocess.run(["xdotool", "getmouselocation"], stdout=subprocess.PIPE, text=True, timeout=30).stdout
    fields = dict(f.split(":", 1) for f in out.split() if ":" in f)
    return int(fields["x"]), int(fields["y"])


def mouse_to(x, y):
    # xdotool's --sync waits until the pointer has moved: a move to where it
    # already is would wait 15 s for a motion that never comes.
    if pointer_at() == (int(x), int(y)):
        return
    xdotool("mousemove", "--sync", int(x), int(y))


def mouse_by(dx, dy):
    # One XTest motion event: the whole delta reaches DirectInput at once.
    xdotool("mousemove_relative", "--sync", "--", int(dx), int(dy))


def click(x, y, button=1, hold=0.08):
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


class _Xlib:
    """A connection of this process's own to the X display, through libX11
    and libXtst, for the two things that must be quick while a key is held:
    a small picture of the screen (a few hundred microseconds, where xwd
    takes some 50 ms) and a key event (xdotool starts a process for each).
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

    def grab(self, x, y, w, h):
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
            for row in range(h):
                line = data[row * image.bytes_per_line:row * image.bytes_per_line + w * size]
                out = row * w * 3
                rgb[out:out + w * 3:3] = line[ri::size]
                rgb[out + 1:out + w * 3:3] = line[gi::size]
                rgb[out + 2:out + w * 3:3] = line[bi::size]
        finally:
            self.x11.XFree(image.data)
            self.x11.XFree(pointer)
        return Image(w, h, bytes(rgb))

    def key(self, name, down):
        """False when the name is no X keysym (xdotool's aliases: "alt")."""
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        if not code:
            return False
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XSync(self.display, 0)
        return True


def grab(x, y, w, h):
    """A small picture of the screen, quickly (see _Xlib)."""
    return _Xlib.get().grab(x, y, w, h)


def _key(name, down):
    if not _Xlib.get().key(name, down):
        xdotool("keydown" if down else "keyup", name)


def hold_until(keys, predicate, timeout, interval=0.02, what="condition"):
    """Holds the keys down until predicate() gives something true, and
    returns that: the hold lasts as long as the program takes to show its
    effect, however fast frames come. The keys go down and up through
    _Xlib, at once, and are released however the wait ends."""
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
    result = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % re.escape(name)],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, timeout=30)
    return [int(w) for w in result.stdout.split()]


def x_geometry(window):
    """Absolute position and size from xwininfo (xdotool doubles positions
    inside a Wine virtual desktop), or None for a window that has gone since
    it was found (a closing dialog)."""
    out = subprocess.run(["xwininfo", "-id", str(window)], stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                         text=True, timeout=30).stdout
    fields = [re.search(label + r":\s+(-?\d+)", out) for label in
              ("Absolute upper-left X", "Absolute upper-left Y", "Width", "Height")]
    return tuple(int(f.group(1)) for f in fields) if all(fields) else None


def x_desktop_window():
    """The X window that shows the Wine virtual desktop, or None."""
    ids = x_windows_named("%s - Wine desktop" % DESKTOP)
    return ids[0] if ids else None


# ---------------------------------------------------------------- pictures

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
        step = 3
        differing = sum(1 for i in range(0, len(a), step) if a[i:i + 3] != b[i:i + 3])
        return differing / (self.width * self.height)

    def save_png(self, path):
        raw = b"".join(b"\x00" + self.rgb[y * self.width * 3:(y + 1) * self.width * 3] for y in range(self.height))
        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)
        png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.width, self.height, 8, 2, 0, 0, 0))
               + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))
        with open(path, "wb") as f:
            f.write(png)


def parse_xwd(data):
    header = struct.unpack(">25I", data[:100])
    (header_size, _version, _format, _depth, width, height, _xoff, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb, _cmap_entries,
     ncolors) = header[:20]
    # Xvfb at depth 24 stores packed 3-byte pixels in rows of bytes_per_line.
    size = bits_per_pixel // 8
    if size not in (3, 4) or bytes_per_line < width * size:
        raise Failure("xwd: %d bits per pixel, %d bytes a line" % (bits_per_pixel, bytes_per_line))
    offset = header_size + ncolors * 12
    pixels = data[offset:offset + bytes_per_line * height]
    def byte_index(mask):
        shift = (mask & -mask).bit_length() - 1
        return shift // 8 if byte_order == 0 else size - 1 - shift // 8
    ri, gi, bi = byte_index(red_mask), byte_index(green_mask), byte_index(blue_mask)
    rgb = bytearray(width * height * 3)
    for y in range(height):
        row = pixels[y * bytes_per_line:y * bytes_per_line + width * size]
        out = y * width * 3
        rgb[out:out + width * 3:3] = row[ri::size]
        rgb[out + 1:out + width * 3:3] = row[gi::size]
        rgb[out + 2:out + width * 3:3] = row[bi::size]
    return Image(width, height, bytes(rgb))


def parse_ppm(data):
    """A binary PPM (P6, maxval 255) as ImageMagick's import writes it."""
    fields, at = [], 0
    while len(fields) < 4:
        while data[at:at + 1].isspace():
            at += 1
        if data[at:at + 1] == b"#":
            at = data.index(b"\n", at) + 1
            continue
        end = at
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[at:end])
        at = end
    if fields[0] != b"P6" or int(fields[3]) != 255:
        raise Failure("import gave no 8-bit PPM picture")
    width, height = int(fields[1]), int(fields[2])
    return Image(width, height, data[at + 1:at + 1 + width * height * 3])


def screenshot():
    """The whole X screen: xwd (x11-apps) when it is there, else ImageMagick's
    import, which the project's packages always bring. Both read the
    attributes of windows below the root, so a window that another program
    of the display (a unit test running beside) destroys meanwhile ends the
    reading with BadWindow; the picture is then taken again."""
    if shutil.which("xwd"):
        command, parse = ["xwd", "-root", "-silent"], parse_xwd
    else:
        command, parse = ["import", "-window", "root", "-depth", "8", "ppm:-"], parse_ppm
    for attempt in range(5):
        result = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=30)
        if result.returncode == 0:
            return parse(result.stdout)
    raise Failure("%s failed %d times, last: %s" % (command[0], attempt + 1,
                                                     result.stderr.decode(errors="replace").strip()[-300:]))


# ---------------------------------------------------------------- readout

READOUT_COLOUR = (102, 204, 76)   # (0.4, 0.8, 0.3) as bytes
READOUT_LABELS = ["Pos X", "Pos Y", "Pos Z", "Mouse X", "Mouse Y", "Mouse Z", "Left Button", "Right Button",
                  "Middle Button", "Cam_Heading", "Cam_Pitch"]
READOUT_KEYS = ["pos_x", "pos_y", "pos_z", "mouse_x", "mouse_y", "mouse_z", "left", "right", "middle",
                "heading", "pitch"]


def is_text(p):
    return abs(p[0] - READOUT_COLOUR[0]) <= 6 and abs(p[1] - READOUT_COLOUR[1]) <= 6 and abs(p[2] - READOUT_COLOUR[2]) <= 6


class Readout:
    """Reads the eleven readout lines from a picture of the client area.

    Line i has its baseline at canvas y 10 + 12 i, which is pixel row
    10 + 12 i of an 800 x 600 client; each glyph of the monospaced font sits
    at its origin offset from the pen, which advances by the glyph's cell
    width (a space may or may not advance, so each cell is matched against
    every glyph, a blank included)."""

    def __init__(self, glyphs):
        self.glyphs = {ch: g for ch, g in glyphs.items() if ch != " "}
        self.advance = glyphs["0"]["inc"]

    def _score(self, on, pen, baseline, glyph):
        """Mismatched pixels between the glyph at pen and the picture, over
        the glyph's cell and its own box."""
        expected = set()
        if glyph is not None:
            for c, r in glyph["on"]:
                expected.add((pen + glyph["ox"] + c, baseline - glyph["oy"] + r))
        region = set((x, y) for x in range(pen, pen + self.advance) for y in range(baseline - 10, baseline + 3))
        region |= expected
        return sum(1 for p in region if (p in on) != (p in expected))

    def decode_line(self, on, baseline, dx=0):
        text, blanks, pen = "", 0, dx
        for _ in range(40):
            best_char, best_score = " ", self._score(on, pen, baseline, None)
            if best_score == 0:
                blank = True
            else:
                blank = False
                for ch, glyph in self.glyphs.items():
                    s = self._score(on, pen, baseline, glyph)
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
        rows = set()
        for i in wanted:
            rows.update(range(max(0, 10 + 12 * i - 12), min(150, 10 + 12 * i + 5)))
        on = set()
        for y in sorted(rows):
            for x in range(0, 260):
                if is_text(client.pixel(x, y)):
                    on.add((x, y))
        values, lines = {}, []
        for i, (label, key) in enumerate(zip(READOUT_LABELS, READOUT_KEYS)):
            if i not in wanted:
                values[key] = None
                lines.append("")
                continue
            line = self.decode_line(on, 10 + 12 * i)
            lines.append(line)
            squeezed = line.replace(" ", "")
            match = re.fullmatch(re.escape(label.replace(" ", "") + ":") + r"(-?\d+)", squeezed)
            values[key] = int(match.group(1)) if match else None
        return values, lines


# ---------------------------------------------------------------- the scene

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
    touch make one box."""
    w, h = client.width, client.height
    columns = [[] for _ in range(w)]
    for y in range(h):
        row = client.rgb[y * w * 3:(y + 1) * w * 3]
        for x in range(w):
            i = x * 3
            r, g, b = row[i], row[i + 1], row[i + 2]
            if (g > 30 or b > 30) and not is_text((r, g, b)):
                columns[x].append(y)
    boxes, start = [], None
    for x in range(w + 1):
        filled = x < w and len(columns[x]) > 0
        if filled and start is None:
            start = x
        elif not filled and start is not None:
            ys = [y for c in range(start, x) for y in columns[c]]
            if x - start >= 3:
                boxes.append((start, min(ys), x, max(ys) + 1))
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


# ---------------------------------------------------------------- sessions

class Session:
    """One test's world: the probe, a registry undo list, demo processes and
    a folder for logs and pictures; everything is undone by close()."""

    def __init__(self, tools, name, artefacts=None):
        self.tools = tools
        self.probe = Probe(tools)
        self.registry = Registry(self.probe)
        self.demos = []
        self.holds = []
        # WALKDEMO_E2E_ARTEFACTS moves the named folders elsewhere, keeping
        # their names: runs of one build side by side (scripts/e2e-rounds.sh)
        # then keep their logs and pictures apart.
        elsewhere = os.environ.get("WALKDEMO_E2E_ARTEFACTS")
        if artefacts and elsewhere:
            artefacts = os.path.join(elsewhere, os.path.basename(os.path.normpath(artefacts)))
        self.dir = artefacts or tempfile.mkdtemp(prefix="walkdemo-e2e-%s-" % name)
        os.makedirs(self.dir, exist_ok=True)
        # A named folder holds the last run only.
        for old in os.listdir(self.dir):
            if old.endswith((".png", ".log")):
                os.remove(os.path.join(self.dir, old))
        self.shots = 0
        self._glyphs = None

    def close(self):
        for demo in self.demos:
            demo.stop()
        for hold in self.holds:
            if hold.poll() is None:
                hold.kill()
                hold.wait(timeout=10)
        self.registry.restore()

    def start_demo(self, relay=None):
        """relay: platform functions ("user32.ShowCursor") whose calls Wine's
        relay channel writes into the demo's log, in order."""
        if relay:
            self.registry.change(sets=[(r"Software\Wine\Debug", "RelayInclude", ";".join(relay))])
        demo = Demo(self.tools, self.dir, relay=bool(relay))
        self.demos.append(demo)
        return demo

    def start_hold(self, x, y, w, h, title="e2e other window"):
        """A window of the probe's own in the same desktop: it keeps the
        virtual desktop alive after walkdemo ends and is somewhere else to
        switch to."""
        hold = subprocess.Popen(wine_command(self.tools.probe, "hold", x, y, w, h, title),
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=wine_env(), text=True)
        self.holds.append(hold)
        line = hold.stdout.readline()
        match = re.search(r"hwnd=(\d+)", line)
        if not match:
            raise Failure("the probe's window did not open: %r" % line)
        return int(match.group(1))

    def save(self, image, label):
        self.shots += 1
        path = os.path.join(self.dir, "%02d-%s.png" % (self.shots, label))
        image.save_png(path)
        return path

    def glyphs(self):
        if self._glyphs is None:
            self._glyphs = self.probe.glyphs()
        return self._glyphs

    # -- finding windows

    def find(self, cls, text=CAPTION, pid=None):
        for w in self.probe.windows():
            if w["class"] == cls and w.get("text") == text:
                return w
        return None

    def wait_dialog(self, timeout=30):
        dialog = wait_until(lambda: self.find("#32770"), timeout, 0.2, "the settings dialog")
        # The controls are made in WM_INITDIALOG; wait until all six are there.
        def complete():
            d = self.find("#32770")
            return d if d and len(d["children"]) >= 6 else None
        return wait_until(complete, 10, 0.2, "the dialog's six controls")

    def wait_main_window(self, timeout=30):
        def shown():
            w = self.find("ZAVN")
            return w if w and w["visible"] == "1" else None
        return wait_until(shown, timeout, 0.2, "the main window")


def run_case(tools, name, artefacts, body, finish=None):
    """Runs body(session) in a Session of its own and gives the script's exit
    code: 0 when it passed, 1 on a Failure. The session is closed, and then
    finish() called, however the case ended; the log names the folder of its
    pictures and logs either way."""
    s = Session(tools, name, artefacts)
    log("case %s; pictures and logs in %s" % (name, s.dir))
    try:
        body(s)
    except Failure as failure:
        log("FAILED:", failure)
        log("pictures and logs in", s.dir)
        return 1
    except Exception as error:
        # A fault of the script itself: said as plainly, with where it stopped.
        where = traceback.extract_tb(error.__traceback__)[-1]
        log("FAILED: the test script stopped on %s: %s (%s line %d)" % (
            type(error).__name__, error, os.path.basename(where.filename), where.lineno))
        log(traceback.format_exc().rstrip())
        log("pictures and logs in", s.dir)
        return 1
    finally:
        s.close()
        if finish is not None:
            finish()
    log("passed; pictures and logs in", s.dir)
    return 0


def error_box(s, text=None):
    """The program's message box (the shell's caption) that shows text, or
    any text when text is None; None while there is none."""
    for w in s.probe.windows():
        if w["class"] == "#32770" and w.get("text") == CAPTION and any(
                c["class"] == "Static" and c.get("text") and (text is None or c.get("text") == text)
                for c in w["children"]):
            return w
    return None


def control(dialog, text=None, cls=None):
    for child in dialog["children"]:
        if (text is None or child.get("text") == text) and (cls is None or child["class"].lower() == cls.lower()):
            return child
    raise Failure("no control %r/%r in the dialog: %s" % (text, cls, [(c["class"], c.get("text")) for c in dialog["children"]]))


def centre(record):
    x, y, w, h = ints(record["rect"])
    return x + w // 2, y + h // 2


def client_of(window):
    x, y, w, h = ints(window["client"])
    return x, y, w, h
