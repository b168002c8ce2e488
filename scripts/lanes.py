#!/usr/bin/env python3
"""lanes.py: runs the CTest tests of one or more build folders side by side in
lanes. A lane is one private Xvfb display and one Wine prefix
(scripts/wine-env.sh), each prefix a copy of one booted template; a lane runs
up to --slots tests at once. A test with a RESOURCE_LOCK (x_input: the X
pointer, the keyboard focus, the display mode) runs alone in its lane, and
holds the lock within its lane only: tests that drive the display run side by
side across lanes, and no test in the same lane sees the mode or the focus
change under it (a unit test reading the screen's width saw 800 while a
full-screen case of its lane ran). The tests are taken from CTest itself (`--show-only=json-v1`:
command, folder, environment, timeout, locks, fixtures, pass rules), heaviest
first by the times this script recorded in the build folder last time (else
by timeout, a GTest case counting a tenth of its timeout when it holds a lock
and a hundredth when not; a test that holds a lock weighs its time times the
slots, all of which it keeps), each handed to the first free slot. A build
folder given with --wait joins once its build has ended: its tests are
listed then and queued beside those already running.

Every test runs once. Its output goes to a file and the verdict waits for the
test's process, never for the end of an output pipe that a process started by
the test (such as the desktop's explorer) may still hold. A test that has not
ended by its timeout fails, unless its own output holds its passing verdict
(GTest's "[  PASSED  ]" with no "[  FAILED  ]", the end-to-end harness's
"passed; pictures and logs in"): then it counts as passed with a `flaky:`
line that says so. Processes a test left behind after its end are ended and
named on a `leftover:` line. Each failure is printed with its output; the run
ends with a line per build folder and CTest's closing line, and the exit code
is 1 when any test failed.
"""
import argparse
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
DEFAULT_TIMEOUT = 300
FAILED_OUTPUT_LIMIT = 256 * 1024
TIMES_FILE = os.path.join("Testing", "Temporary", "lanes-times.json")
# A test's own passing verdict, read only for a test that did not end.
VERDICTS = [
    (re.compile(r"^\[  PASSED  \] \d+ tests?\.", re.M), re.compile(r"^\[  FAILED  \]", re.M)),
    (re.compile(r"^passed; pictures and logs in ", re.M), None),
]


def say(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


class Lane:
    """One display and one prefix, kept by a shell that ends them when its
    standard input closes."""

    def __init__(self, index, work, template, cpus):
        self.index = index
        self.dir = os.path.join(work, "lane%d" % index)
        os.makedirs(self.dir, exist_ok=True)
        self.env_file = os.path.join(self.dir, "env")
        self.running = 0
        self.alone = False
        script = ('. "$1/scripts/wine-env.sh"; export WALKDEMO_PREFIX_TEMPLATE="$2"; '
                  'walkdemo_env_start 1024x768 >"$3/env.log" 2>&1 || exit 1; '
                  'env -0 >"$3/env.tmp" && mv "$3/env.tmp" "$3/env"; read -r _; walkdemo_env_stop')
        command = ["bash", "-c", script, "lane", ROOT, template, self.dir]
        if cpus:
            command = ["taskset", "-c", cpus] + command
        self.cpus = cpus
        self.shell = subprocess.Popen(command, stdin=subprocess.PIPE, stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL, start_new_session=True)
        self.env = None

    def wait_ready(self, limit=180):
        end = time.monotonic() + limit
        while time.monotonic() < end:
            if os.path.exists(self.env_file):
                with open(self.env_file, "rb") as f:
                    pairs = [p.split(b"=", 1) for p in f.read().split(b"\0") if b"=" in p]
                self.env = {k.decode(): v.decode("utf-8", "replace") for k, v in pairs}
                return True
            if self.shell.poll() is not None:
                break
            time.sleep(0.1)
        return False

    def start_failure(self):
        try:
            with open(os.path.join(self.dir, "env.log"), errors="replace") as f:
                return f.read()[-2000:]
        except OSError:
            return "(no env.log)"

    def stop(self):
        try:
            self.shell.stdin.close()
            self.shell.wait(timeout=60)
        except (subprocess.TimeoutExpired, OSError):
            os.killpg(self.shell.pid, signal.SIGKILL)
            self.shell.wait()


class Job:
    def __init__(self, group, name, command, cwd, props, kind="test"):
        self.group = group
        self.name = name
        self.command = command
        self.cwd = cwd
        self.kind = kind
        self.env = props.get("ENVIRONMENT", [])
        self.timeout = float(props.get("TIMEOUT", DEFAULT_TIMEOUT))
        self.locks = set(props.get("RESOURCE_LOCK", []))
        self.setup = set(props.get("FIXTURES_SETUP", []))
        self.required = set(props.get("FIXTURES_REQUIRED", []))
        self.will_fail = bool(props.get("WILL_FAIL", False))
        self.pass_regex = [re.compile(r, re.M) for r in props.get("PASS_REGULAR_EXPRESSION", [])]
        self.fail_regex = [re.compile(r, re.M) for r in props.get("FAIL_REGULAR_EXPRESSION", [])]
        self.skip_regex = [re.compile(r, re.M) for r in props.get("SKIP_REGULAR_EXPRESSION", [])]
        self.skip_code = props.get("SKIP_RETURN_CODE")
        self.disabled = bool(props.get("DISABLED", False))
        self.gtest = any(a.startswith("--gtest_filter=") for a in command)
        self.cost = 0.0
        self.state = "pending"  # pending, running, passed, failed, skipped
        self.seconds = 0.0
        self.copy = 0

    def label(self):
        return "%s %s" % (self.group.width, self.name)


class Group:
    """The tests of one build folder."""

    def __init__(self, build):
        self.build = os.path.abspath(build)
        self.width = os.path.basename(self.build.rstrip("/"))
        self.jobs = []
        self.times = {}
        path = os.path.join(self.build, TIMES_FILE)
        if os.path.exists(path):
            with open(path) as f:
                self.times = json.load(f)

    def save_times(self):
        times = dict(self.times)
        for job in self.jobs:
            if job.state in ("passed", "failed"):
                times[job.name] = round(job.seconds, 2)
        path = os.path.join(self.build, TIMES_FILE)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            json.dump(times, f, indent=0, sort_keys=True)


def properties(test):
    props = {}
    for p in test.get("properties", []):
        props[p["name"]] = p["value"]
    return props


def load_tests(group, lane, regex, exclude):
    """CTest's list of the group's tests, read in a lane (listing runs the GTest
    programs whose list of cases is older than the program)."""
    out = subprocess.run(["ctest", "--test-dir", group.build, "--show-only=json-v1"], env=lane.env,
                         stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE, check=False)
    if out.returncode != 0:
        raise SystemExit("lanes: ctest could not list the tests of %s:\n%s" % (group.build, out.stderr.decode()))
    tests = json.loads(out.stdout)["tests"]
    chosen = []
    by_setup = {}
    for test in tests:
        props = properties(test)
        job = Job(group, test["name"], test.get("command", []), props.get("WORKING_DIRECTORY", group.build), props)
        for fixture in job.setup:
            by_setup.setdefault(fixture, []).append(job)
        if (regex and not re.search(regex, job.name)) or (exclude and re.search(exclude, job.name)):
            continue
        chosen.append(job)
    # As CTest does, a chosen test brings the setup of the fixtures it needs.
    names = {j.name for j in chosen}
    for job in list(chosen):
        for fixture in job.required:
            for setup in by_setup.get(fixture, []):
                if setup.name not in names:
                    chosen.append(setup)
                    names.add(setup.name)
    for job in chosen:
        if not job.command:
            job.disabled = True
        known = group.times.get(job.name)
        job.cost = known if known is not None else \
            job.timeout / (1.0 if not job.gtest else 10.0 if job.locks else 100.0)
    group.jobs = chosen


def discovery_jobs(group):
    """One `ctest -N` per folder under tests/: each lists the GTest programs of
    its folder, so the programs' first runs (a few seconds each on a fresh
    build) happen in all lanes at once instead of one after another."""
    jobs = []
    top = os.path.join(group.build, "tests")
    if not os.path.isdir(top):
        return jobs
    for entry in sorted(os.listdir(top)):
        folder = os.path.join(top, entry)
        if os.path.isfile(os.path.join(folder, "CTestTestfile.cmake")):
            job = Job(group, "list " + entry, ["ctest", "--test-dir", folder, "-N"], folder, {"TIMEOUT": 600},
                      kind="list")
            # Before any test: the folder's tests are known only after it.
            job.cost = 1e9
            jobs.append(job)
    return jobs


class Runner:
    def __init__(self, lanes, slots, work, repeat_dir=None):
        self.lanes = lanes
        self.slots = slots
        self.work = work
        self.cv = threading.Condition()
        self.queue = []
        self.done = 0
        self.total = 0
        self.flaky = []
        self.leftovers = []
        self.retries = []
        self.repeat_dir = repeat_dir
        self.results = []
        # While open, more jobs may still come (a build folder not built yet):
        # a worker with nothing to take waits instead of ending.
        self.open = False

    def add(self, jobs):
        with self.cv:
            self.queue.extend(jobs)
            self.total += len(jobs)
            self.cv.notify_all()

    def close(self):
        with self.cv:
            self.open = False
            self.cv.notify_all()

    def occupancy(self, job):
        """What a job takes of its lane: a test that holds a lock has the lane
        to itself, its slots all waiting, so it weighs its time times the
        slots. The heaviest first keeps the lanes' ends together."""
        return job.cost * (self.slots if job.locks else 1)

    def fixture_state(self, job):
        """ready, waiting, or failed for a job's required fixtures."""
        for fixture in job.required:
            for other in job.group.jobs:
                if fixture in other.setup and other is not job:
                    if other.state in ("pending", "running"):
                        return "waiting"
                    if other.state == "failed":
                        return "failed"
        return "ready"

    def take(self, lane):
        """The costliest job this lane can start now, or None when all are
        taken; waits while jobs remain that cannot start yet."""
        with self.cv:
            while True:
                best = None
                if lane.alone:
                    self.cv.wait(1.0)
                    continue
                for job in self.queue:
                    state = self.fixture_state(job)
                    if state == "failed":
                        self.queue.remove(job)
                        self.finish(job, lane, "failed", 0.0, "not run: the setup of a fixture it requires failed\n",
                                    "Not Run", held=False)
                        best = None
                        break
                    if state == "ready" and (best is None or self.occupancy(job) > self.occupancy(best)):
                        best = job
                else:
                    # A test holding a lock waits for its lane to empty, and
                    # the lane's other slots wait with it.
                    if best is not None and best.locks and lane.running:
                        self.cv.wait(1.0)
                        continue
                    if best is not None:
                        self.queue.remove(best)
                        best.state = "running"
                        lane.running += 1
                        lane.alone = bool(best.locks)
                        return best
                    if not self.queue and not self.open:
                        return None
                    self.cv.wait(1.0)

    def finish(self, job, lane, state, seconds, output, status, held=True):
        """Records a verdict; called with the condition held."""
        job.state = state
        job.seconds = seconds
        if held:
            lane.running -= 1
            lane.alone = False
        self.done += 1
        if job.kind == "test":
            self.results.append({"group": job.group.width, "name": job.name, "state": state, "seconds": round(seconds, 2),
                                 "lane": lane.index, "copy": job.copy})
        say("%4d/%d %-8s %-8s %7.1f s  lane %d  %s" % (self.done, self.total, job.group.width, status, seconds,
                                                       lane.index, job.name))
        if state == "failed":
            text = output
            if len(text) > FAILED_OUTPUT_LIMIT:
                text = "[... first %d characters left out ...]\n" % (len(text) - FAILED_OUTPUT_LIMIT) + \
                    text[-FAILED_OUTPUT_LIMIT:]
            say("---- output of %s (%s, %s):\n%s\n---- end of %s" % (job.name, job.group.width, status, text.rstrip(),
                                                                    job.name))
        self.cv.notify_all()

    def run(self, job, lane):
        env = dict(lane.env)
        for pair in job.env:
            key, _, value = pair.partition("=")
            env[key] = value
        if self.repeat_dir is not None:
            # One folder per copy and build folder: the same test of the
            # other width runs beside it under the same name, and a case
            # clears its folder's logs and pictures as it starts.
            env["WALKDEMO_E2E_ARTEFACTS"] = os.path.join(self.repeat_dir, "%s.%s.%d" % (
                job.name, job.group.width, job.copy))
        log_dir = os.path.join(self.work, job.group.width)
        os.makedirs(log_dir, exist_ok=True)
        log_path = os.path.join(log_dir, re.sub(r"[^A-Za-z0-9_.-]", "_", job.name) + ".%d.log" % job.copy)
        start = time.monotonic()
        for attempt in (1, 2):
            code, timed_out, left, output = self.start_once(job, env, log_path)
            # A Windows program that ends with exit code 1 before printing
            # anything never reached its main: every test program here prints
            # first thing (GoogleTest's "Running main()", the harness's case
            # line), and the programs themselves end with 0. Under load Wine's
            # loader now and then ends a start so, silently (WINEDEBUG=-all);
            # the cause is not known. Such a start, and only it, is made once
            # more, and said so on a retry: line.
            if attempt == 1 and code == 1 and not timed_out and output.strip() == "":
                line = ("retry: %s %s ended with exit code 1 and no output at all (the program's main never ran: "
                        "Wine's loader); started once more" % (job.group.width, job.name))
                with self.cv:
                    self.retries.append(line)
                    say(line)
                continue
            break
        seconds = time.monotonic() - start
        state, status = verdict(job, code, timed_out, output)
        if state == "failed" and code is not None:
            # A Windows exception ends the program with its code (the prefix
            # names no crash debugger): 0xc0000005 and the like say a crash.
            output += "\nlanes: %s ended with exit code %d (0x%08x)\n" % (job.name, code, code & 0xFFFFFFFF)
        with self.cv:
            if left and not timed_out:
                line = "leftover: %s %s left %s running after its end; ended them" % (
                    job.group.width, job.name, ", ".join(left))
                self.leftovers.append(line)
                say(line)
            if timed_out and state == "passed":
                line = ("flaky: %s %s printed its passing verdict but did not end within its timeout of %g s "
                        "(processes then: %s); counted passed from its own output" % (
                            job.group.width, job.name, job.timeout, ", ".join(left) or "none"))
                self.flaky.append(line)
                say(line)
            self.finish(job, lane, state, seconds, output, status)

    def start_once(self, job, env, log_path):
        """Runs the test's command once: (exit code or None, timed out,
        processes it left, its output)."""
        timed_out = False
        left = []
        with open(log_path, "wb") as log:
            try:
                process = subprocess.Popen(job.command, cwd=job.cwd, env=env, stdin=subprocess.DEVNULL, stdout=log,
                                           stderr=subprocess.STDOUT, start_new_session=True)
            except OSError as error:
                log.write(("lanes: could not start %s: %s\n" % (job.command[0], error)).encode())
                process = None
            code = None
            if process is not None:
                try:
                    code = process.wait(timeout=job.timeout)
                except subprocess.TimeoutExpired:
                    timed_out = True
                    kill_group(process.pid)
                    process.wait()
                # A helper on its way out (winedbg after its report, a
                # program's loader) gets a few seconds to end by itself.
                for _ in range(50):
                    left = processes_of_group(process.pid)
                    if not left:
                        break
                    time.sleep(0.1)
                if left:
                    kill_group(process.pid)
        with open(log_path, "rb") as f:
            output = f.read().decode("utf-8", "replace")
        return code, timed_out, left, output

    def worker(self, lane):
        while True:
            job = self.take(lane)
            if job is None:
                return
            if job.disabled:
                with self.cv:
                    self.finish(job, lane, "skipped", 0.0, "", "Disabled")
                continue
            self.run(job, lane)

    def run_all(self, feed):
        """Runs the jobs that feed, beside the workers, adds (self.add) until
        it returns."""
        self.queue = []
        self.total = 0
        self.done = 0
        self.open = True
        threads = [threading.Thread(target=self.worker, args=(lane,)) for lane in self.lanes for _ in range(self.slots)]
        for t in threads:
            t.start()
        feeder_error = []

        def feeding():
            try:
                feed()
            except BaseException as error:  # reported after the workers end
                feeder_error.append(error)
            finally:
                self.close()
        feeder = threading.Thread(target=feeding)
        feeder.start()
        threads.append(feeder)
        try:
            for t in threads:
                while t.is_alive():
                    t.join(0.5)
        except KeyboardInterrupt:
            # No new test starts; those running fail as their lanes stop.
            with self.cv:
                self.queue.clear()
                self.open = False
                self.cv.notify_all()
            raise
        if feeder_error:
            raise feeder_error[0]

    def wait_for(self, jobs):
        with self.cv:
            while any(j.state in ("pending", "running") for j in jobs):
                self.cv.wait(1.0)


def verdict(job, code, timed_out, output):
    """(state, CTest's word for it) from the test's end and its output."""
    if code is None and not timed_out:
        return "failed", "Not Run"
    if timed_out:
        for passed, failed in VERDICTS:
            if passed.search(output) and not (failed and failed.search(output)):
                return "passed", "Passed*"
        return "failed", "Timeout"
    if job.skip_code is not None and code == int(job.skip_code):
        return "skipped", "Skipped"
    if any(r.search(output) for r in job.skip_regex):
        return "skipped", "Skipped"
    if job.pass_regex:
        ok = any(r.search(output) for r in job.pass_regex)
    else:
        ok = code == 0
    if any(r.search(output) for r in job.fail_regex):
        ok = False
    if job.will_fail:
        ok = not ok
    return ("passed", "Passed") if ok else ("failed", "Failed")


def processes_of_group(pgid):
    names = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                stat = f.read()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        if int(fields[2]) == pgid:
            names.append("%s (%s)" % (stat[stat.index("(") + 1:stat.rindex(")")], entry))
    return names


def kill_group(pgid):
    try:
        os.killpg(pgid, signal.SIGKILL)
    except ProcessLookupError:
        pass


def lane_cpus(index, first_cpu, per_lane):
    if first_cpu is None:
        return None
    a = first_cpu + per_lane * index
    return ",".join(str(c) for c in range(a, a + per_lane))


def minutes(seconds):
    return "%d min %02d s" % (seconds // 60, seconds % 60)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("builds", nargs="+", help="CTest build folders, run in the same lanes")
    # Half the cores, but two at least: the tests that hold a lock run alone
    # in their lane and partly wait (Wine's start, the display, the cases'
    # polls), about 18 min of them in all; one lane alone on two cores would
    # take longer than that while a core idles.
    parser.add_argument("--lanes", type=int, default=max(2, len(os.sched_getaffinity(0)) // 2))
    parser.add_argument("--slots", type=int, default=2, help="tests at once per lane (default 2)")
    parser.add_argument("-R", "--regex", help="only the tests whose names match")
    parser.add_argument("-E", "--exclude", help="leave out the tests whose names match")
    parser.add_argument("--repeat", type=int, default=1, help="run each chosen test this many times (rounds)")
    parser.add_argument("--first-cpu", type=int, help="pin lane N to CPUs FIRST + N*CPUS-PER-LANE ...")
    parser.add_argument("--cpus-per-lane", type=int, default=2)
    parser.add_argument("--template", help="a prefix made by walkdemo_prefix_template (else one is made)")
    parser.add_argument("--work", help="folder for the lanes' logs (default: a new one in /tmp)")
    parser.add_argument("--results", help="write each run's verdict to this JSON file")
    parser.add_argument("--wait", action="append", metavar="FOLDER=FILE",
                        help="list and run FOLDER's tests only once FILE exists; it holds the build's exit status "
                             "(0: built). The lanes start meanwhile with the folders before it")
    args = parser.parse_args(argv)
    started = time.monotonic()
    work = args.work or tempfile.mkdtemp(prefix="walkdemo-lanes.")
    os.makedirs(work, exist_ok=True)
    groups = [Group(b) for b in args.builds]
    waits = {}
    for pair in args.wait or []:
        folder, sep, marker = pair.partition("=")
        if not sep:
            parser.error("--wait takes FOLDER=FILE")
        waits[os.path.abspath(folder)] = os.path.abspath(marker)

    template = args.template
    made_template = None
    if not template or not os.path.isdir(template):
        made_template = template or os.path.join(work, "template")
        boot = subprocess.run(["bash", "-c", '. "$1/scripts/wine-env.sh"; walkdemo_prefix_template "$2" "$3"',
                               "template", ROOT, made_template, os.path.join(work, "template-boot.log")],
                              stdin=subprocess.DEVNULL)
        if boot.returncode != 0:
            raise SystemExit("lanes: the template prefix did not boot (%s)" % os.path.join(work, "template-boot.log"))
        template = made_template
    say("lanes: prefix template ready after %.0f s" % (time.monotonic() - started))

    lanes = [Lane(i, work, template, lane_cpus(i, args.first_cpu, args.cpus_per_lane)) for i in range(args.lanes)]
    try:
        for lane in lanes:
            if not lane.wait_ready():
                raise SystemExit("lanes: lane %d did not start:\n%s" % (lane.index, lane.start_failure()))
        say("lanes: %d lanes of %d slots ready after %.0f s (displays %s)" % (
            len(lanes), args.slots, time.monotonic() - started, " ".join(l.env.get("DISPLAY", "?") for l in lanes)))
        runner = Runner(lanes, args.slots, work,
                        os.path.join(work, "artefacts") if args.repeat > 1 else None)
        jobs = []

        def feed():
            # Each build folder in turn, once its build has ended: its GTest
            # programs listed in all lanes at once, then its tests queued
            # beside those of the folders before it.
            for group in groups:
                marker = waits.get(group.build)
                if marker is not None:
                    while not os.path.exists(marker):
                        time.sleep(0.5)
                    with open(marker) as f:
                        status = f.read().strip()
                    if status != "0":
                        raise SystemExit("lanes: the build of %s failed (%s says %r): its tests are not run" % (
                            group.build, marker, status))
                    say("lanes: %s built after %.0f s" % (group.width, time.monotonic() - started))
                listing = discovery_jobs(group)
                runner.add(listing)
                runner.wait_for(listing)
                broken = [j for j in listing if j.state != "passed"]
                if broken:
                    raise SystemExit("lanes: listing the tests failed in %s" % ", ".join(j.label() for j in broken))
                load_tests(group, lanes[0], args.regex, args.exclude)
                mine = []
                for job in group.jobs:
                    mine.append(job)
                    # A fixture's setup (a build the cases then run) once only.
                    for copy in range(1, args.repeat if not job.setup else 1):
                        twin = Job(group, job.name, job.command, job.cwd, {})
                        twin.__dict__.update({k: v for k, v in job.__dict__.items() if k != "copy"})
                        twin.copy = copy
                        mine.append(twin)
                jobs.extend(mine)
                runner.add(mine)
                say("lanes: %d tests of %s listed after %.0f s" % (len(mine), group.width, time.monotonic() - started))

        run_started = time.monotonic()
        runner.run_all(feed)
        run_seconds = time.monotonic() - run_started
    finally:
        for lane in lanes:
            lane.stop()
        if made_template and not args.template:
            shutil.rmtree(made_template, ignore_errors=True)

    if args.repeat == 1:
        for group in groups:
            group.save_times()
    if args.results:
        with open(args.results, "w") as f:
            json.dump(runner.results, f, indent=1)

    failed_all = 0
    passed_all = 0
    say("")
    for group in groups:
        mine = [j for j in jobs if j.group is group]
        passed = sum(1 for j in mine if j.state == "passed")
        failed = [j for j in mine if j.state == "failed"]
        skipped = sum(1 for j in mine if j.state == "skipped")
        passed_all += passed
        failed_all += len(failed)
        say("lanes: %s: %d passed, %d failed%s out of %d" % (
            group.width, passed, len(failed), (", %d skipped" % skipped) if skipped else "", len(mine)))
        for job in failed:
            say("    FAILED: %s %s" % (group.width, job.name))
    for line in runner.flaky + runner.leftovers + runner.retries:
        say(line)
    total = len(jobs)
    percent = 100 if failed_all == 0 else int(100.0 * (total - failed_all) / total) if total else 100
    say("lanes: %d lanes of %d slots; tests %s, all with set-up %s; %d flaky, %d leftover, %d retried" % (
        len(lanes), args.slots, minutes(run_seconds), minutes(time.monotonic() - started), len(runner.flaky),
        len(runner.leftovers), len(runner.retries)))
    say("%d%% tests passed, %d tests failed out of %d" % (percent, failed_all, total))
    say("%d passed, %d failed" % (passed_all, failed_all))
    return 1 if failed_all else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
