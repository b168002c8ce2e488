"""What every part of the end-to-end harness shares: the verdict of a case
(Failure, check, log, wait_until), the tally of the retries that a case made
and the cause each one covers, and the names of the windows and the Wine
desktop the programs under test use.

The harness is split by concern: wine.py (the Wine processes, the probe, the
registry), xinput.py (real X input), xlib.py (this process's own X
connection), pictures.py (pictures of the screen), demoview.py (the demo's view:
its readout and its two cubes), steps.py (the steps a case or a scripted
run is made of: a session, the dialog, the start, the end), script_run.py
(the engine that runs a script of steps) and guided.py (the guided run of
scripts/run.sh, on that engine). Python standard library only.
"""

import time

CAPTION = "Written by Quorvin."
DESKTOP = "walkdemo-e2e"
DESKTOP_SIZE = (1024, 768)
CLIENT_SIZE = (800, 600)


class Failure(Exception):
    """A check that did not hold; the message says what was seen."""


def log(*parts):
    print(*parts, flush=True)


def check(condition, message):
    """Fails with the message when condition is false; logs it as held."""
    if not condition:
        raise Failure(message)
    log("  ok:", message)


def wait_until(predicate, timeout, interval=0.1, what="condition"):
    """Polls predicate until it returns something true; returns that value.
    Fails after timeout seconds, naming what was waited for (a predicate
    that keeps what it saw can add that to the message)."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("timed out after %.1f s waiting for %s" % (timeout, what))
        time.sleep(interval)


def wait_for_state(read, accept, timeout, interval=0.1, what="state"):
    """Reads a state with read() until accept(state) holds; returns that
    state. Fails after timeout seconds naming what was waited for and the
    last state read, so that a run that did not get there says where it
    stood."""
    last = [None]

    def reached():
        last[0] = read()
        return last[0] if accept(last[0]) else None

    try:
        return wait_until(reached, timeout, interval, what)
    except Failure as failure:
        raise Failure("%s; last seen: %r" % (failure, last[0]))


# Retries the harness still makes, by cause: each is counted here and the
# case prints one "retry:" line per cause at its end (steps.run_case), so
# that a retry is never silent.
_retries = {}


def count_retry(cause):
    """Counts one retry made for cause (a short text naming it)."""
    _retries[cause] = _retries.get(cause, 0) + 1
    log("  retry: %s" % cause)


def retry_lines():
    """One line per cause of the retries made so far, with their number."""
    return ["retry: %s %d time%s" % (cause, n, "" if n == 1 else "s") for cause, n in sorted(_retries.items())]
