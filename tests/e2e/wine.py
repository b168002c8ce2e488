"""The Wine side of the end-to-end harness: the programs under test and the
probe (Tools), starting Windows programs with the loader of their width,
e2e_probe.exe (the Win32 view from inside the same Wine desktop, and the
hands that post messages and write the registry), the registry values of a
case undone at its end (Registry), the Wine virtual desktop and the Windows
version chosen per program, and one program under test as a process (Demo:
its exit code, its log, its use of the processor and of memory, the calls
that Wine's relay channel traced).

Everything runs against the DISPLAY and WINEPREFIX of the environment
(scripts/wine-env.sh).
"""

import os
import re
import struct
import subprocess
import time

import xinput
from common import DESKTOP, DESKTOP_SIZE, Failure, check, count_retry, log, wait_until

# Messages and hit-test codes the tests use.
WM_QUIT = 0x0012
HTCAPTION, HTMINBUTTON, HTCLOSE = 2, 8, 20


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
            raise Failure("the program under test is not found at %r" % self.exe)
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
    # here are not checked).
    REPORTS = {"windows": "end", "mode": "mode", "cursor": "cursor", "process": "process", "hittest": "hittest",
               "glyphs": "font", "activate": "activate", "regquery": "reg", "regset": "regset",
               "regdelete": "regdelete", "regdeletetree": "regdeletetree", "post": "posted",
               "postthread": "postthread", "resize": "resize"}

    # Started beside other Wine processes on a busy machine, a probe was seen
    # now and then to end without its reports and without having done its
    # work (a registry value it was to set was not there afterwards). One
    # that ends without even "started", which it prints and flushes before
    # its first command, never ran its commands: it is run again, whatever
    # they were, and each time is counted (common.count_retry). One that
    # started and lacks a report is not run again: that fails, said as such.
    NEVER_STARTED = "e2e_probe ended before its main ran (no \"started\" record, commands not run)"
    STARTS = 3

    def run(self, *commands, timeout=30):
        """Runs one or more commands (each a list) in one probe process and
        gives the records of their reports; fails when a report is missing."""
        args = []
        for i, command in enumerate(commands):
            if i:
                args.append("--")
            args.extend(str(a) for a in command)
        for start in range(1, self.STARTS + 1):
            result = run_wine([self.path] + args, timeout=timeout)
            records = parse_records(result.stdout)
            started = bool(records) and records[0]["kind"] == "started"
            said = "e2e_probe %s (exit code %d, %d records after the start; %s)" % (
                " ".join(args)[:200], result.returncode, len(records) - started,
                result.stderr.strip()[-300:] or "nothing on stderr")
            if started:
                break
            if start == self.STARTS:
                raise Failure("%s %d times: %s" % (self.NEVER_STARTED, start, said))
            count_retry(self.NEVER_STARTED)
        records = records[1:]
        if result.returncode not in (0, 1):
            raise Failure("e2e_probe %s failed (%d): %s" % (" ".join(args), result.returncode,
                                                            result.stderr[-500:]))
        missing = self._missing(commands, records)
        if missing:
            raise Failure("%s: no report of %s" % (said, ", ".join(missing)))
        return records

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
        """Runs each command in a probe process of its own, all at once, and
        gives the records of each. A probe that never started its command
        runs it again, alone (see NEVER_STARTED); one that started and lacks
        its report fails."""
        procs = [subprocess.Popen(wine_command(self.path, *c), stdout=subprocess.PIPE,
                                  stderr=subprocess.PIPE, env=wine_env(), text=True, errors="replace")
                 for c in command_list]
        results = []
        for command, proc in zip(command_list, procs):
            out, err = proc.communicate(timeout=timeout)
            records = parse_records(out)
            if not records or records[0]["kind"] != "started":
                count_retry(self.NEVER_STARTED)
                results.append(self.run(command, timeout=timeout))
                continue
            records = records[1:]
            missing = self._missing([command], records)
            if missing:
                raise Failure("e2e_probe %s (exit code %d, %d records after the start; %s): no report of %s" % (
                    " ".join(str(a) for a in command)[:200], proc.returncode, len(records),
                    err.strip()[-300:] or "nothing on stderr", ", ".join(missing)))
            results.append(records)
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
            self._write_and_read_back(writes)

    def _write_and_read_back(self, writes):
        """Writes the values and reads them back, in one probe process (the
        registry lives in the wineserver, so the reads see what any process
        started next sees): a program started next reads them once, at its
        start (Wine's relay channel, the virtual desktop). The probe
        reported each write, so a value that reads back otherwise is a
        failure, not a reason to write it again."""
        answers = [r for r in self.probe.run(*(writes + [["regquery", w[1], w[2]] for w in writes]))
                   if r["kind"] == "reg"]
        wrong = [(w[1:], a.get("data") if a["present"] == "1" else None) for w, a in zip(writes, answers)
                 if (a["present"] == "1" and (w[0] == "regdelete" or a.get("data") == w[3])) != (w[0] == "regset")]
        if wrong:
            raise Failure("the registry values do not read back as written: %s" % "; ".join(
                "%s reads %r" % (w, data) for w, data in wrong))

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
    wait_until(lambda: xinput.x_desktop_window() is None, 30, 0.2, "the Wine desktop of the case before to close")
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

    def __init__(self, tools, logdir, relay=False, extra_env=None):
        self.tools = tools
        name = os.path.splitext(os.path.basename(tools.exe))[0]
        self.log_path = os.path.join(logdir, "%s-%d.log" % (name, int(time.time() * 1000)))
        self.log_file = open(self.log_path, "w")
        env = wine_env()
        env.update(extra_env or {})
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


# Probe records of windows and controls.

def control(dialog, text=None, cls=None):
    """The dialog's child control with that text and/or class (a record of
    Probe.windows()); fails naming the controls there are."""
    for child in dialog["children"]:
        if (text is None or child.get("text") == text) and (cls is None or child["class"].lower() == cls.lower()):
            return child
    raise Failure("no control %r/%r in the dialog: %s" % (text, cls, [(c["class"], c.get("text")) for c in dialog["children"]]))


def centre(record):
    """The screen point in the middle of a window's or control's rectangle."""
    x, y, w, h = ints(record["rect"])
    return x + w // 2, y + h // 2


def client_of(window):
    """A window's client area on the screen: (x, y, width, height)."""
    x, y, w, h = ints(window["client"])
    return x, y, w, h
