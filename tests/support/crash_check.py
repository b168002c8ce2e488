#!/usr/bin/env python3
"""crash_check.py LIMIT PROGRAM...: runs a test program that crashes (crash.c)
and checks that the test prefix ends it the way every crashing test program
must end: with Wine's crash report on its output and a failing exit code,
not held in the debugger until CTest's timeout. LIMIT seconds is only the
point at which waiting stops; reaching it fails the check with what was seen
so far, so the verdict is the program's end, not its speed."""
import re
import subprocess
import sys
import tempfile

# Wine's own report of the fault, printed before it would start a debugger.
REPORT = re.compile(r"Unhandled page fault on execute access to 0+3 at address 0+3")


def main(argv):
    limit = float(argv[0])
    command = argv[1:]
    with tempfile.TemporaryFile() as output:
        program = subprocess.Popen(command, stdin=subprocess.DEVNULL, stdout=output, stderr=subprocess.STDOUT)
        try:
            code = program.wait(timeout=limit)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
            code = None
        output.seek(0)
        text = output.read().decode("utf-8", "replace")
    print(text)
    if code is None:
        print("crash_check: the crashing program was still running after %g s "
              "(held by a debugger or its crash dialog?)" % limit)
        return 1
    if code == 0:
        print("crash_check: the crashing program ended with exit code 0")
        return 1
    if not REPORT.search(text):
        print("crash_check: exit code %d, but no crash report (%r) in its output" % (code, REPORT.pattern))
        return 1
    print("crash_check: ended with exit code %d and the crash report" % code)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
