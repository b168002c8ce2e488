#!/usr/bin/env python3
"""The release zip as a Windows user meets it: unpacked into a fresh folder
and run in a fresh Wine prefix, away from the build tree.

    package_e2e.py --zip walkdemo-<version>-<width>.zip --version V --width W
                   --probe e2e_probe.exe --wine-env scripts/wine-env.sh

W is win64 or win32. The zip must hold one folder walkdemo-<version>-<width>
with walkdemo.exe and showcase.exe for that width's processor and README.txt;
walkdemo.exe from there shows the dialog, a drawn frame after Ok, and ends
with exit code 0 on Escape. The prefix gets its own wineserver, which is
ended at the end.
"""

import argparse
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import steps  # noqa: E402
import wine  # noqa: E402
from common import Failure, check, log  # noqa: E402


# The PE machine of each width's programs.
MACHINES = {"win64": 0x8664, "win32": 0x14C}


def pe_machine(path):
    with open(path, "rb") as f:
        data = f.read(4096)
    if data[:2] != b"MZ" or len(data) < 0x40:
        return None
    coff = struct.unpack_from("<I", data, 0x3C)[0]
    if data[coff:coff + 4] != b"PE\0\0":
        return None
    return struct.unpack_from("<H", data, coff + 4)[0]


def unpack(path, version, width, into):
    if not os.path.isfile(path):
        raise Failure("no package at %s (every build of walkdemo and showcase makes it; scripts/test.sh does)"
                        % path)
    top = "walkdemo-%s-%s" % (version, width)
    check(os.path.basename(path) == top + ".zip", "the zip is named %s.zip: %s" % (top, os.path.basename(path)))
    with zipfile.ZipFile(path) as z:
        names = sorted(z.namelist())
        check(names == sorted(top + "/" + n for n in ("README.txt", "showcase.exe", "walkdemo.exe")),
              "the zip holds %s/ with walkdemo.exe, showcase.exe and README.txt: %s" % (top, names))
        z.extractall(into)
    folder = os.path.join(into, top)
    for program in ("walkdemo.exe", "showcase.exe"):
        machine = pe_machine(os.path.join(folder, program))
        check(machine == MACHINES[width], "%s is a %s program: PE machine %s, expected 0x%x" % (
            program, width, "none" if machine is None else "0x%x" % machine, MACHINES[width]))
    with open(os.path.join(folder, "README.txt"), "rb") as f:
        readme = f.read()
    check(readme.startswith(("walkdemo %s for Windows" % version).encode()) and b"\r\n" in readme
          and b"\n" not in readme.replace(b"\r\n", b""),
          "README.txt names the version and has Windows line ends")
    return folder


def fresh_prefix(wine_env_script, prefix):
    """A new prefix made ready as the test environment's is, with a server
    and the prefix's services kept running for the test."""
    os.environ["WINEPREFIX"] = prefix
    setup = ". '%s' && walkdemo_prefix_setup '%s' && wineserver -p && wine cmd /c exit </dev/null >/dev/null 2>&1" % (
        wine_env_script, prefix + ".log")
    result = subprocess.run(["bash", "-c", setup], env=wine.wine_env(), timeout=240)
    if result.returncode != 0:
        raise Failure("the fresh prefix could not be made (log %s.log)" % prefix)
    log("fresh Wine prefix %s" % prefix)


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument("--zip", required=True)
    parser.add_argument("--version", required=True)
    parser.add_argument("--width", required=True, choices=sorted(MACHINES))
    parser.add_argument("--probe", required=True)
    parser.add_argument("--wine-env", required=True)
    parser.add_argument("--artefacts", help="folder for pictures and logs")
    args = parser.parse_args(argv)
    work = tempfile.mkdtemp(prefix="walkdemo-package-")
    prefix = os.path.join(work, "prefix")
    s = None
    try:
        folder = unpack(os.path.abspath(args.zip), args.version, args.width, work)
        fresh_prefix(os.path.abspath(args.wine_env), prefix)
        s = steps.Session(wine.Tools(os.path.join(folder, "walkdemo.exe"), args.probe), "package", args.artefacts)
        log("walkdemo.exe from %s; pictures and logs in %s" % (folder, s.dir))
        wine.use_virtual_desktop(s.registry, s.tools)
        steps.run_to_escape(s, s.start_demo())
    except Failure as failure:
        log("FAILED:", failure)
        return 1
    finally:
        if s is not None:
            s.close()
        if os.environ.get("WINEPREFIX") == prefix:
            subprocess.run(["wineserver", "-k"], env=wine.wine_env(), timeout=60)
        shutil.rmtree(work, ignore_errors=True)
    log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
