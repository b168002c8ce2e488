#!/usr/bin/env python3
"""The release is reproducible: scripts/package.sh run twice, each time with a
fresh configure in a folder of its own and some seconds apart, must give the
same SHA256SUMS, the same two zips and the same programs, byte for byte.

    reproducible.py [--work DIR] [--keep] [--built ROOT]

With --built, the first of the two is a release already made in ROOT by
scripts/package.sh ROOT (ROOT/release, ROOT/cross32 and ROOT/cross: the test
command passes its own build folder, whose programs it built minutes
earlier), and only the second is built here, in a fresh folder of another
path and length; ROOT is checked as the first build would be.

Besides comparing the two builds it reads what would make them differ on
another machine or day: the PE time stamps (file header, resource tree,
debug directory) must be 0, no program may hold the source or a build folder
as text, and every zip entry must carry the time of the last commit. When
something differs it says which bytes, and for a program in which header
field or section they lie. The build folders stay when a check fails.
"""

import argparse
import hashlib
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import zipfile

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
WIDTHS = (("win32", "cross32", 0x14C), ("win64", "cross", 0x8664))
PROGRAMS = ("walkdemo.exe", "showcase.exe")
SHOWN_DIFFERENCES = 12

failures = []


def log(*parts):
    print("[reproducible]", *parts, flush=True)


def fail(message):
    failures.append(message)
    log("FAILED:", message)


def read(path):
    with open(path, "rb") as f:
        return f.read()


class Pe:
    """The layout of a PE image as far as the checks need it: where the header
    fields lie, the sections, and the data directories."""

    def __init__(self, data):
        self.data = data
        self.ok = len(data) >= 0x40 and data[:2] == b"MZ"
        if not self.ok:
            return
        self.coff = struct.unpack_from("<I", data, 0x3C)[0] + 4
        self.ok = data[self.coff - 4:self.coff] == b"PE\0\0"
        if not self.ok:
            return
        (self.machine, count, self.stamp, _, _, optional_size, _) = struct.unpack_from("<HHIIIHH", data, self.coff)
        self.optional = self.coff + 20
        magic = struct.unpack_from("<H", data, self.optional)[0]
        self.directories = self.optional + (112 if magic == 0x20B else 96)
        self.sections = []
        table = self.optional + optional_size
        for i in range(count):
            name, vsize, va, raw_size, raw = struct.unpack_from("<8sIIII", data, table + 40 * i)
            self.sections.append((name.rstrip(b"\0").decode("ascii", "replace"), va, max(vsize, raw_size), raw,
                                  raw_size))
        self.header_end = table + 40 * count

    def directory(self, index):
        return struct.unpack_from("<II", self.data, self.directories + 8 * index)

    def offset_of(self, rva):
        for _, va, size, raw, _ in self.sections:
            if va <= rva < va + size:
                return rva - va + raw
        return None

    def place(self, offset):
        fields = ((self.coff + 4, 4, "file header TimeDateStamp"), (self.optional + 64, 4, "optional header CheckSum"))
        for start, size, name in fields:
            if start <= offset < start + size:
                return name
        if offset < self.header_end:
            return "headers +0x%x" % offset
        for name, _, _, raw, raw_size in self.sections:
            if raw <= offset < raw + raw_size:
                return "section %s +0x%x" % (name, offset - raw)
        return "outside every section"

    def stamp_problems(self):
        """Every time stamp the image holds that is not 0."""
        problems = []
        if self.stamp != 0:
            problems.append("file header TimeDateStamp 0x%08x" % self.stamp)
        rva, size = self.directory(2)
        if size:
            base = self.offset_of(rva)

            def walk(offset, depth):
                stamp, _, _, named, ids = struct.unpack_from("<IHHHH", self.data, base + offset + 4)
                if stamp != 0:
                    problems.append("resource directory at +0x%x TimeDateStamp 0x%08x" % (offset, stamp))
                for i in range(named + ids):
                    _, target = struct.unpack_from("<II", self.data, base + offset + 16 + 8 * i)
                    if target & 0x80000000 and depth < 3:
                        walk(target & 0x7FFFFFFF, depth + 1)

            walk(0, 0)
        rva, size = self.directory(6)
        if size:
            base = self.offset_of(rva)
            for i in range(size // 28):
                stamp = struct.unpack_from("<I", self.data, base + 28 * i + 4)[0]
                if stamp != 0:
                    problems.append("debug directory entry %d TimeDateStamp 0x%08x" % (i, stamp))
        return problems


def describe_difference(first, second):
    lines = []
    if len(first) != len(second):
        lines.append("sizes %d and %d" % (len(first), len(second)))
    offsets = [i for i in range(min(len(first), len(second))) if first[i] != second[i]]
    pe = Pe(first)
    lines.append("%d differing bytes in the common length" % len(offsets))
    for i in offsets[:SHOWN_DIFFERENCES]:
        where = (" (%s)" % pe.place(i)) if pe.ok else ""
        lines.append("  offset 0x%06x: %02x against %02x%s" % (i, first[i], second[i], where))
    if len(offsets) > SHOWN_DIFFERENCES:
        lines.append("  ... and %d more" % (len(offsets) - SHOWN_DIFFERENCES))
    return "\n".join(lines)


def describe_zip_difference(first, second):
    lines = []
    try:
        a = zipfile.ZipFile(io.BytesIO(first)).infolist()
        b = zipfile.ZipFile(io.BytesIO(second)).infolist()
    except zipfile.BadZipFile as error:
        return "not a zip: %s" % error
    fields = ("filename", "date_time", "CRC", "compress_size", "file_size", "create_system", "external_attr",
              "extra", "header_offset")
    for i in range(max(len(a), len(b))):
        if i >= len(a) or i >= len(b):
            lines.append("entry %d only in one: %s" % (i, (a[i] if i < len(a) else b[i]).filename))
            continue
        for field in fields:
            if getattr(a[i], field) != getattr(b[i], field):
                lines.append("entry %d %s: %r against %r" % (i, field, getattr(a[i], field), getattr(b[i], field)))
    return "\n".join(lines + [describe_difference(first, second)])


def compare(what, first, second, kind="binary"):
    if first == second:
        log("same: %s (%d bytes, sha256 %s)" % (what, len(first), hashlib.sha256(first).hexdigest()[:16]))
        return
    if kind == "zip":
        detail = describe_zip_difference(first, second)
    elif kind == "text":
        detail = "first:\n%s\nsecond:\n%s" % (first.decode(errors="replace"), second.decode(errors="replace"))
    else:
        detail = describe_difference(first, second)
    fail("%s differs between the two builds:\n%s" % (what, detail))


def package(root, logs):
    log("building the release in %s" % root)
    started = time.monotonic()
    with open(logs, "wb") as out:
        result = subprocess.run([os.path.join(SOURCE, "scripts", "package.sh"), root], stdout=out,
                                stderr=subprocess.STDOUT, cwd=SOURCE)
    if result.returncode != 0:
        raise SystemExit("[reproducible] scripts/package.sh %s failed (exit %d), see %s" % (
            root, result.returncode, logs))
    log("built in %.0f s" % (time.monotonic() - started))


def commit_time():
    result = subprocess.run(["git", "-C", SOURCE, "log", "-1", "--format=%ct"], stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    return int(result.stdout) if result.returncode == 0 and result.stdout.strip().isdigit() else None


def check_build(root, roots):
    """What one build must hold whatever the other one holds."""
    release = os.path.join(root, "release")
    sums = read(os.path.join(release, "SHA256SUMS")).decode()
    listed = {}
    for line in sums.splitlines():
        digest, name = line.split("  ", 1)
        listed[name] = digest
    epoch = commit_time()
    failed_before = len(failures)
    for width, preset, machine in WIDTHS:
        name = [n for n in os.listdir(release) if n.endswith("-%s.zip" % width)]
        if len(name) != 1:
            fail("%s: no single %s zip in %s" % (root, width, os.listdir(release)))
            continue
        data = read(os.path.join(release, name[0]))
        if listed.get(name[0]) != hashlib.sha256(data).hexdigest():
            fail("%s: SHA256SUMS does not give the digest of %s: %r" % (root, name[0], sums))
        with zipfile.ZipFile(io.BytesIO(data)) as z:
            entries = z.infolist()
            names = [e.filename for e in entries]
            if names != sorted(names):
                fail("%s: entries not in name order: %s" % (name[0], names))
            if epoch is not None:
                expected = time.gmtime(epoch)[:5] + (time.gmtime(epoch)[5] // 2 * 2,)
                for e in entries:
                    if e.date_time != expected:
                        fail("%s: %s dated %s, the last commit is %s UTC" % (name[0], e.filename, e.date_time,
                                                                             expected))
            for program in PROGRAMS:
                built = read(os.path.join(root, preset, program))
                member = [n for n in names if n.endswith("/" + program)]
                if len(member) != 1 or z.read(member[0]) != built:
                    fail("%s: %s in the zip is not the one built in %s/%s" % (name[0], program, root, preset))
                pe = Pe(built)
                if not pe.ok or pe.machine != machine:
                    fail("%s/%s/%s: not a PE image for machine 0x%x" % (root, preset, program, machine))
                    continue
                for problem in pe.stamp_problems():
                    fail("%s/%s/%s: %s" % (root, preset, program, problem))
                for path in roots:
                    for form in (path.encode(), path.encode("utf-16-le")):
                        if form in built:
                            fail("%s/%s/%s holds the path %s at 0x%x" % (root, preset, program, path,
                                                                       built.index(form)))
    if len(failures) == failed_before:
        log("%s: SHA256SUMS right; in every program the PE time stamps are 0 (file header, resource tree, "
            "debug directory) and no source or build folder appears; zip entries in name order%s" % (
                root, ", dated %s UTC (the last commit)" % time.strftime("%Y-%m-%d %H:%M:%S", time.gmtime(epoch))
                if epoch is not None else ""))


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--work", help="folder for the two builds (default: a new temporary one)")
    parser.add_argument("--keep", action="store_true", help="keep the builds when everything passed")
    parser.add_argument("--built", metavar="ROOT",
                        help="the first build is the release scripts/package.sh ROOT already made")
    args = parser.parse_args(argv)
    work = os.path.abspath(args.work) if args.work else tempfile.mkdtemp(prefix="walkdemo-reproducible-")
    os.makedirs(work, exist_ok=True)
    # Folder names of different lengths, so that a path that entered a
    # program also moves what follows it.
    roots = [os.path.join(work, "first"), os.path.join(work, "second-build-folder")]
    if args.built:
        roots[0] = os.path.abspath(args.built)
        made = [os.path.join(roots[0], preset, program) for _, preset, _ in WIDTHS for program in PROGRAMS]
        made.append(os.path.join(roots[0], "release", "SHA256SUMS"))
        missing = [path for path in made if not os.path.isfile(path)]
        if missing:
            raise SystemExit("[reproducible] --built %s: not made by scripts/package.sh %s: no %s" % (
                args.built, args.built, ", ".join(missing)))
        if len(roots[0]) == len(roots[1]):
            roots[1] = os.path.join(work, "second-build")
        log("the first build is the release in %s" % roots[0])
        time.sleep(max(0.0, 3 - (time.time() - max(os.path.getmtime(path) for path in made))))
        package(roots[1], os.path.join(work, "package-2.log"))
    else:
        for i, root in enumerate(roots):
            if i:
                time.sleep(3)
            package(root, os.path.join(work, "package-%d.log" % (i + 1)))

    for root in roots:
        check_build(root, [SOURCE] + roots)
    first, second = roots
    compare("SHA256SUMS", read(os.path.join(first, "release", "SHA256SUMS")),
            read(os.path.join(second, "release", "SHA256SUMS")), "text")
    for width, preset, _ in WIDTHS:
        for name in sorted(os.listdir(os.path.join(first, "release"))):
            if name.endswith("-%s.zip" % width):
                other = os.path.join(second, "release", name)
                if not os.path.isfile(other):
                    fail("%s only in the first build" % name)
                    continue
                compare(name, read(os.path.join(first, "release", name)), read(other), "zip")
        for program in PROGRAMS:
            compare("%s %s" % (width, program), read(os.path.join(first, preset, program)),
                    read(os.path.join(second, preset, program)))

    if failures:
        log("%d checks failed; both builds stay in %s" % (len(failures), work if not args.built else
                                                          "%s and %s" % (roots[0], roots[1])))
        return 1
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    log("passed: %s byte-identical from %s and %s" % ((" and ".join(w for w, _, _ in WIDTHS),) + tuple(roots)))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
