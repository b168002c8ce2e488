#!/usr/bin/env python3
"""Writes the release zip so that the same files always give the same bytes.

    release_zip.py --source-dir DIR --folder NAME --output X.zip FILE...

Every FILE goes into the one folder NAME under its own file name, in the
order of those names. Nothing of the machine or the moment of the build
enters the zip: every entry carries the time of the last commit of DIR
(`git log -1 --format=%ct`; outside git SOURCE_DATE_EPOCH, else 1980-01-01,
the earliest time a zip entry can hold), written as UTC, MS-DOS attributes
instead of the builder's Unix mode and owner, no extra fields, and deflate
at one fixed level. The zip is written beside its final name and moved over
it, so a reader never sees half of one.
"""

import argparse
import os
import subprocess
import sys
import time
import zipfile

ZIP_EARLIEST = 315532800  # 1980-01-01 00:00:00 UTC
DOS_ARCHIVE = 0x20


def entry_epoch(source_dir):
    try:
        result = subprocess.run(["git", "-C", source_dir, "log", "-1", "--format=%ct"],
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        if result.returncode == 0 and result.stdout.strip().isdigit():
            return int(result.stdout.strip())
    except OSError:
        pass
    value = os.environ.get("SOURCE_DATE_EPOCH", "")
    if value.isdigit():
        return int(value)
    return ZIP_EARLIEST


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--source-dir", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--output", required=True)
    parser.add_argument("files", nargs="+")
    args = parser.parse_args(argv)

    # A zip entry holds local calendar time in 2-second steps; UTC is written
    # so that the builder's time zone does not enter.
    stamp = time.gmtime(max(entry_epoch(args.source_dir), ZIP_EARLIEST))[:6]
    entries = sorted((os.path.basename(path), path) for path in args.files)
    # One folder: a data file named like a program or the README would hide it.
    names = [name for name, _ in entries]
    clashes = sorted({name for name in names if names.count(name) > 1})
    if clashes:
        print("release_zip.py: more than one file named %s for the one folder" % ", ".join(clashes), file=sys.stderr)
        return 1
    os.makedirs(os.path.dirname(os.path.abspath(args.output)), exist_ok=True)
    partial = args.output + ".part"
    with zipfile.ZipFile(partial, "w") as z:
        for name, path in entries:
            info = zipfile.ZipInfo(args.folder + "/" + name, date_time=stamp)
            info.create_system = 0
            info.external_attr = DOS_ARCHIVE
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
    os.replace(partial, args.output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
