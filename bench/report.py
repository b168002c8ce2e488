#!/usr/bin/env python3
"""Gathers the raw results of scripts/bench.sh into one table, one JSON file
and one picture.

Each figure sets the program beside its reference: medians over the
alternated runs (or the median of per-round ratios, where rounds pair them)
and their ratio, with its goal and whether it is met; a figure that only
explains another is marked "info". Nothing here judges a slow machine: a
figure that misses its goal is marked, not failed.
Usage: report.py <raw dir> <results.json> [results.png]
"""
import json
import os
import statistics
import sys

HUD_PERIOD_S = 0.5
OUTSIDE_WARM_UP_PERIODS = 4  # the first 2 s after the first period: start-up and warm-up


def read_lines(path):
    """JSON objects, one per line; lines that are not JSON are skipped."""
    found = []
    if not os.path.exists(path):
        return found
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("{"):
                try:
                    found.append(json.loads(line))
                except ValueError:
                    pass
    return found


def median(values):
    values = [v for v in values if v is not None]
    return statistics.median(values) if values else None


def ratio(a, b):
    return a / b if a is not None and b not in (None, 0) else None


def side(runs, key):
    values = [r.get(key) for r in runs]
    return {"median": median(values), "runs": values}


def figure(unit, program, reference, value, goal, met, **more):
    fig = {"unit": unit, "program": program, "reference": reference, "ratio": value, "goal": goal,
           "meetsGoal": met}
    fig.update(more)
    return fig


def at_least(value, goal):
    return value is not None and value >= goal


def at_most(value, goal):
    return value is not None and value <= goal


# --- frames in-process -------------------------------------------------------

def frames_figure(raw):
    prog = read_lines(os.path.join(raw, "frames_program.jsonl"))
    inp = read_lines(os.path.join(raw, "frames_input.jsonl"))
    bare = read_lines(os.path.join(raw, "frames_reference.jsonl"))
    p, i, b = side(prog, "fps"), side(inp, "fps"), side(bare, "fps")
    times = {name: [t for r in runs for t in r.get("frameTimesUs", [])]
             for name, runs in (("program", prog), ("input", inp), ("bare", bare))}
    for name, values in list(times.items()):
        if values:
            s = sorted(values)
            times[name + "Summary"] = {"medianUs": statistics.median(s), "p99Us": s[int(len(s) * 0.99) - 1],
                                       "count": len(s)}
    # The three ran one after another in each round: line n of each file.
    rounds = list(zip([r.get("fps") for r in prog], [r.get("fps") for r in inp], [r.get("fps") for r in bare]))
    to_input = median([ratio(a, c) for a, c, _ in rounds])
    to_bare = median([ratio(a, c) for a, _, c in rounds])
    input_cost = median([ratio(c, d) for _, c, d in rounds])
    return {
        "unit": "frames per second in-process, vsync off, 800 x 600; ratios are medians of per-round ratios",
        "program": p, "inputReference": i, "bareReference": b,
        "ratioToInput": to_input, "ratioToBare": to_bare, "inputCost": input_cost,
        "perRound": [{"programFps": a, "inputFps": c, "bareFps": d} for a, c, d in rounds],
        "goal": "program / input reference >= 0.98",
        "meetsGoal": at_least(to_input, 0.98),
        "renderer": bare[0].get("renderer") if bare else None,
        "frameTimes": times,
    }


# --- frames counted from outside --------------------------------------------

def hud_rates(path):
    rates = []
    if os.path.exists(path):
        for line in open(path):
            try:
                rates.append(float(line))
            except ValueError:
                pass
    return rates


def outside_run(raw, run, seconds):
    """Frames, frame rate and CPU per frame over the measured stretch of one
    outside run: the periods after the warm-up, timed by when the sampler saw
    them appear, and the CPU the process and its wineserver took meanwhile."""
    hud = os.path.join(raw, run.get("hud", ""))
    rates = hud_rates(os.path.join(hud, "fps"))
    samples = read_lines(os.path.join(hud, "samples.jsonl"))
    first = OUTSIDE_WARM_UP_PERIODS
    last = min(len(rates), first + int(seconds / HUD_PERIOD_S))
    out = {"name": run.get("name"), "round": run.get("round"), "periods": len(rates),
           "periodFps": rates[first:last], "firstFrameMs": run.get("firstFrameMs")}
    if last - first < 2:
        return out
    frames = sum(r * HUD_PERIOD_S for r in rates[first:last])
    out["frames"] = frames
    out["fps"] = frames / ((last - first) * HUD_PERIOD_S)
    start = next((s for s in samples if s.get("hudPeriods", 0) >= first), None)
    end = next((s for s in samples if s.get("hudPeriods", 0) >= last), None)
    if start and end and end["t"] > start["t"]:
        span = [s for s in samples if start["t"] <= s["t"] <= end["t"]]
        stretch_frames = sum(r * HUD_PERIOD_S for r in rates[first:last])
        process_ms = (end["processNs"] - start["processNs"]) / 1e6
        server_ms = ((end["wineserverNs"] or 0) - (start["wineserverNs"] or 0)) / 1e6
        out["stretchMs"] = end["t"] - start["t"]
        out["processCpuMs"] = process_ms
        out["wineserverCpuMs"] = server_ms
        out["cpuMsPerFrame"] = (process_ms + server_ms) / stretch_frames if stretch_frames else None
        out["wineserverMsPerFrame"] = server_ms / stretch_frames if stretch_frames else None
        out["samples"] = len(span)
    return out


def outside_figures(raw, settings):
    seconds = settings.get("outsideSeconds", 10)
    runs = [outside_run(raw, r, seconds) for r in read_lines(os.path.join(raw, "outside.jsonl"))]
    by = {name: [r for r in runs if r["name"] == name] for name in ("program", "input", "bare")}
    rounds = sorted({r["round"] for r in runs})
    per_round = []
    for rnd in rounds:
        got = {r["name"]: r for r in runs if r["round"] == rnd}
        p, i, b = (got.get(n, {}).get("fps") for n in ("program", "input", "bare"))
        pc, ic, bc = (got.get(n, {}).get("cpuMsPerFrame") for n in ("program", "input", "bare"))
        per_round.append({"round": rnd, "programFps": p, "inputFps": i, "bareFps": b,
                          "toInput": ratio(p, i), "toBare": ratio(p, b),
                          "cpuToInput": ratio(pc, ic), "cpuToBare": ratio(pc, bc)})
    to_input = median([r["toInput"] for r in per_round])
    to_bare = median([r["toBare"] for r in per_round])
    cpu_to_input = median([r["cpuToInput"] for r in per_round])
    fps = figure("frames per second of walkdemo.exe counted by Mesa's frame-rate dump (GALLIUM_HUD), "
                 f"{seconds} s a run after 2 s of warm-up, vsync as the dialog leaves it",
                 side(by["program"], "fps"), side(by["input"], "fps"), to_input,
                 "median per-round ratio to the input reference >= 0.98", at_least(to_input, 0.98),
                 bareReference=side(by["bare"], "fps"), ratioToBare=to_bare, perRound=per_round, runs=runs)
    cpu = figure("CPU ms per frame, process plus its wineserver, from /proc over the same stretch",
                 side(by["program"], "cpuMsPerFrame"), side(by["input"], "cpuMsPerFrame"), cpu_to_input,
                 "median per-round ratio to the input reference <= 1.02", at_most(cpu_to_input, 1.02),
                 bareReference=side(by["bare"], "cpuMsPerFrame"),
                 wineserverMsPerFrame={n: side(by[n], "wineserverMsPerFrame") for n in by})
    return fps, cpu


# --- start-up ----------------------------------------------------------------

STARTUP_PARTS = ["mainEntryMs", "beforeDialogMs", "dialogMs", "dialogUpMs", "dialogCloseMs", "windowAndContextMs",
                 "fontMs", "fontGlyphMendingMs", "inputMs", "firstFrameMs"]


def spread(values):
    """Lowest and highest of the runs, and the half-range as a share of the median."""
    values = [v for v in values if v is not None]
    if not values:
        return None
    m = statistics.median(values)
    return {"low": min(values), "high": max(values),
            "halfRangePercent": 100.0 * (max(values) - min(values)) / 2.0 / m if m else None}


def per_round_ratios(prog, ref, key):
    """The i-th run of each side ran in the same round; their ratio per round."""
    return [ratio(a.get(key), b.get(key)) for a, b in zip(prog, ref)]


def startup_figure(raw):
    prog = read_lines(os.path.join(raw, "startup_program.jsonl"))
    ref = read_lines(os.path.join(raw, "startup_reference.jsonl"))
    for x in prog + ref:
        if "firstFrameUnixMs" in x and "launchUnixMs" in x:
            x["launchToFirstFrameMs"] = x["firstFrameUnixMs"] - x["launchUnixMs"]
    ref_parts = ["mainEntryMs", "windowAndContextMs", "firstFrameMs"]
    p, r = side(prog, "totalMs"), side(ref, "totalMs")
    p["parts"] = {k: median([x.get(k) for x in prog]) for k in STARTUP_PARTS}
    r["parts"] = {k: median([x.get(k) for x in ref]) for k in ref_parts}
    p["spread"], r["spread"] = spread(p["runs"]), spread(r["runs"])
    p["tearDownMs"] = side(prog, "tearDownMs")
    p["launchToFirstFrameMs"] = side(prog, "launchToFirstFrameMs")
    r["launchToFirstFrameMs"] = side(ref, "launchToFirstFrameMs")
    q = ratio(p["median"], r["median"])
    return figure("ms from process creation to the first presented frame, dialog answered at once, under openbox",
                  p, r, q, "<= 1.25", at_most(q, 1.25),
                  launchRatio=ratio(p["launchToFirstFrameMs"]["median"], r["launchToFirstFrameMs"]["median"]))


def startup_same_figure(raw):
    """The program beside the reference that does the same platform work: the
    dialog answered the same way, the window and context, the font, the two
    DirectInput devices and one frame with the readout's text."""
    prog = read_lines(os.path.join(raw, "startup_program.jsonl"))
    same = read_lines(os.path.join(raw, "startup_same.jsonl"))
    p, s = side(prog, "totalMs"), side(same, "totalMs")
    p["parts"] = {k: median([x.get(k) for x in prog]) for k in STARTUP_PARTS}
    s["parts"] = {k: median([x.get(k) for x in same]) for k in STARTUP_PARTS}
    p["spread"], s["spread"] = spread(p["runs"]), spread(s["runs"])
    rounds = per_round_ratios(prog, same, "totalMs")
    q = median(rounds)
    # CPU time of the process up to the first frame waits less on the
    # machine's other work than the wall clock does.
    cpu_rounds = per_round_ratios(prog, same, "cpuMs")
    cpu = {"program": side(prog, "cpuMs"), "reference": side(same, "cpuMs"), "ratio": median(cpu_rounds),
           "perRound": cpu_rounds, "ratioSpread": spread(cpu_rounds)}
    return figure("ms from process creation to the first presented frame beside the same-work reference; "
                  "ratio: median of the per-round ratios", p, s, q, "<= 1.05", at_most(q, 1.05),
                  perRound=rounds, ratioSpread=spread(rounds),
                  medianRatio=ratio(p["median"], s["median"]), processCpu=cpu)


def outside_startup_figure(raw):
    prog = read_lines(os.path.join(raw, "xstartup_program.jsonl"))
    ref = read_lines(os.path.join(raw, "xstartup_reference.jsonl"))
    same = read_lines(os.path.join(raw, "xstartup_same.jsonl"))
    p, r = side(prog, "firstFrameMs"), side(ref, "firstFrameMs")
    p["dialogMappedMs"] = side(prog, "dialogMappedMs")
    p["dialogAnsweredMs"] = side(prog, "dialogAnsweredMs")
    p["spread"], r["spread"] = spread(p["runs"]), spread(r["runs"])
    s = side(same, "firstFrameMs")
    s["dialogMappedMs"] = side(same, "dialogMappedMs")
    s["dialogAnsweredMs"] = side(same, "dialogAnsweredMs")
    s["spread"] = spread(s["runs"])
    q = ratio(p["median"], r["median"])
    rounds = per_round_ratios(prog, same, "firstFrameMs")
    return figure("ms from launching `wine` to the first frame's pixels on X (walkdemo.exe, Enter on the dialog "
                  "as soon as it has the focus)", p, r, q, "<= 1.25", at_most(q, 1.25),
                  sameWorkReference=s, ratioToSameWork=median(rounds), perRoundToSameWork=rounds,
                  ratioToSameWorkSpread=spread(rounds))


def load_figure(raw):
    """The machine's 1-minute load average at the start and end of each start-up round."""
    lines = read_lines(os.path.join(raw, "load.jsonl"))
    ones = [float(x["loadAverage"].split()[0]) for x in lines if x.get("loadAverage")]
    return {"samples": lines, "oneMinute": spread(ones), "median": median(ones)}


# --- idle --------------------------------------------------------------------

def idle_run(raw, run):
    samples = read_lines(os.path.join(raw, run.get("samples", "")))
    t0, t1 = run.get("measureStartUnixMs"), run.get("measureEndUnixMs")
    inside = [s for s in samples if t0 is not None and t0 <= s["t"] <= t1]
    out = {"inProcessCpuPercent": run.get("cpuPercent"), "framesWhileMeasuring": run.get("framesWhileMeasuring"),
           "minimized": run.get("minimized")}
    if len(inside) >= 2:
        a, b = inside[0], inside[-1]
        wall = b["t"] - a["t"]
        proc = (b["processNs"] - a["processNs"]) / 1e6
        server = ((b["wineserverNs"] or 0) - (a["wineserverNs"] or 0)) / 1e6
        out.update({"wallMs": wall, "processCpuMs": proc, "wineserverCpuMs": server,
                    "cpuPercent": 100.0 * (proc + server) / wall if wall > 0 else None,
                    "processCpuPercent": 100.0 * proc / wall if wall > 0 else None,
                    "wineserverCpuPercent": 100.0 * server / wall if wall > 0 else None})
    return out


def idle_figure(raw, settings):
    prog = [idle_run(raw, r) for r in read_lines(os.path.join(raw, "idle_program.jsonl"))]
    ref = [idle_run(raw, r) for r in read_lines(os.path.join(raw, "idle_reference.jsonl"))]
    p, r = side(prog, "cpuPercent"), side(ref, "cpuPercent")
    p["runs"] = prog
    r["runs"] = ref
    return figure(f"% of one core while minimized for {settings.get('idleMs', 20000) / 1000:.0f} s, process plus "
                  "its wineserver, from /proc", p, r, ratio(p["median"], r["median"]), "< 0.5 %",
                  p["median"] is not None and p["median"] < 0.5)


# --- the rest ----------------------------------------------------------------

def allocation_figure(raw):
    runs = read_lines(os.path.join(raw, "allocs_program.jsonl"))
    if not runs:
        return {"count": None, "goal": "0", "meetsGoal": False}
    a = runs[-1]
    return {"unit": "heap allocations by the program's own code", "frames": a.get("frames"),
            "count": a.get("allocations"), "byFunction": a.get("byFunction"), "frees": a.get("frees"),
            "countedImports": a.get("patched"), "callers": a.get("callers"), "reference": 0, "goal": "0",
            "meetsGoal": a.get("allocations") == 0}


def paired_figure(raw):
    runs = read_lines(os.path.join(raw, "paired_program.jsonl"))
    p, i, r = side(runs, "programFps"), side(runs, "inputFps"), side(runs, "referenceFps")
    q, qb = side(runs, "ratio"), side(runs, "ratioToBare")
    return {"unit": "frames per second, rotating blocks of 25 frames of the program's frame path, the input "
                    "reference's frame and the bare frame in the program's own window and context; ratios are "
                    "medians of the per-block ratios",
            "program": p, "reference": i, "bareReference": r, "ratio": q["median"], "ratios": q["runs"],
            "ratioToBare": qb["median"], "goal": "program / input reference >= 0.98",
            "meetsGoal": at_least(q["median"], 0.98)}


def pads_figure(raw):
    runs = read_lines(os.path.join(raw, "pads_program.jsonl"))
    c, o, q = side(runs, "closedFps"), side(runs, "openFps"), side(runs, "ratio")
    keys = ["pollPadsClosedUs", "pollPadsOpenUs", "emptySlotAskUs", "deviceCountUs", "findControllersUs"]
    return {"unit": "frames per second, alternating blocks of 25 frames of the program's frame path with the pads "
                    "open and no pad present and with the pads never asked for; the ratio is the median of the "
                    "per-block ratios, open / never asked; microseconds per call of the pads' steps",
            "program": o, "reference": c, "ratio": q["median"], "ratios": q["runs"],
            "padPresent": [r.get("padPresent") for r in runs],
            "medians": {k: median([r.get(k) for r in runs]) for k in keys},
            "goal": "open with no pad / never asked >= 0.98", "meetsGoal": at_least(q["median"], 0.98)}


def parts_figure(raw):
    runs = read_lines(os.path.join(raw, "parts_program.jsonl"))
    keys = ["peekMessageUs", "pollMouseUs", "pollKeyboardUs", "pollPadsUs", "timerDeltaUs", "sceneUpdateUs",
            "sceneDrawFinishedUs", "referenceDrawFinishedUs"]
    fig = {"unit": "microseconds per call, each step alone inside the running program",
           "medians": {k: median([r.get(k) for r in runs]) for k in keys}, "runs": runs}
    m = fig["medians"]
    if m["sceneDrawFinishedUs"] is not None and m["referenceDrawFinishedUs"]:
        fig["drawRatio"] = m["referenceDrawFinishedUs"] / m["sceneDrawFinishedUs"]
    return fig


def size_figure(raw):
    path = os.path.join(raw, "size.json")
    if not os.path.exists(path):
        return {"program": None, "goal": "< 131072", "meetsGoal": False}
    with open(path) as f:
        size = json.load(f)
    p, r = size.get("program", {}), size.get("reference", {})
    fig = {"unit": "bytes, stripped", "program": p, "reference": r,
           "ratio": ratio(p.get("strippedBytes"), r.get("strippedBytes")), "goal": "< 131072 (128 KiB)"}
    fig["meetsGoal"] = p.get("strippedBytes") is not None and p["strippedBytes"] < 131072
    return fig


# --- screenshots ---------------------------------------------------------------

SHOT_GOAL = 2.0
WIDTH_NAMES = {64: "x86-64", 32: "x86"}
# What the frame that saves pays for, each part alone (shots_bench parts).
SHOT_PARTS = {"saveScreenshotMs": "the SaveScreenshot call",
              "readIntoNewBufferMs": "read-back into a new buffer",
              "readIntoUsedBufferMs": "read-back into a buffer used before",
              "emptyFileMs": "the empty temporary file"}
ENCODER_LABELS = {"toolkit_thread": "toolkit's, on a thread as the worker's"}


def to_ms(us):
    return None if us is None else us / 1000.0


def shot_configurations(runs):
    """(bits, width, height) of the runs, in a fixed order: x86-64 first, the small window first."""
    return sorted({(r.get("bits"), r.get("width"), r.get("height")) for r in runs},
                  key=lambda c: (-(c[0] or 0), c[1] or 0))


def shots_figure(raw):
    """The frame that saves a screenshot beside the median frame of the same
    run (frames with no screenshot on its way), for each width and size; the
    ratio of a configuration is the median of its runs' ratios, and the goal
    holds it to 2."""
    runs = read_lines(os.path.join(raw, "shots.jsonl"))
    configurations = []
    for bits, width, height in shot_configurations(runs):
        mine = [r for r in runs if (r.get("bits"), r.get("width"), r.get("height")) == (bits, width, height)]
        good = [r for r in mine if not r.get("failure") and r.get("shots")]
        q = median([r.get("ratio") for r in good])
        shot_frames = [t for r in good for t in r.get("shotUs", [])]
        configurations.append({
            "bits": bits, "width": width, "height": height, "runs": len(mine),
            "failures": [r.get("failure") for r in mine if r.get("failure")],
            "shotFrameMs": to_ms(median([r.get("shotMedianUs") for r in good])),
            "medianFrameMs": to_ms(median([r.get("quietMedianUs") for r in good])),
            "framesWhileWritingMs": to_ms(median([r.get("writingMedianUs") for r in good])),
            "ordinaryP99Ms": to_ms(median([r.get("quietP99Us") for r in good])),
            "ratio": q, "perRunRatio": [r.get("ratio") for r in good],
            "worstRatio": max([r.get("worstRatio") for r in good], default=None),
            "shotFramesMs": [t / 1000.0 for t in shot_frames],
            "fileWholeAfterMs": median([t for r in good for t in r.get("latencyMs", [])]),
            "framesWhileWriting": median([n for r in good for n in r.get("framesWhileWriting", [])]),
            "viewports": sorted({tuple(r.get("viewport", [])) for r in good}),
            "goal": f"<= {SHOT_GOAL}", "meetsGoal": at_most(q, SHOT_GOAL) and len(good) == len(mine),
        })
    parts = read_lines(os.path.join(raw, "shot_parts.jsonl"))
    for c in configurations:
        mine = [p for p in parts if (p.get("bits"), p.get("width"), p.get("height")) ==
                (c["bits"], c["width"], c["height"]) and not p.get("failure")]
        c["partsMs"] = {k: median([p.get(k) for p in mine]) for k in SHOT_PARTS}
    return {"unit": "ms present to present, vsync off, in the showcase's own program driven in-process; the "
                    "screenshot frame is the one whose SceneDraw saves (as after F12), the median frame that of "
                    "the frames of the same run with no screenshot on its way; ratio: median of the runs' "
                    "ratios of the two medians; worstRatio: the slowest screenshot frame of all runs",
            "configurations": configurations,
            "meetsGoal": bool(configurations) and all(c["meetsGoal"] for c in configurations)}


def encoder_figure(raw):
    """The toolkit's PNG encoder beside copies of the same stb_image_write
    compiled with other flags, on one real screenshot, per width; times are
    medians over the rounds of both runs, each run alternating the encoders."""
    runs = [r for r in read_lines(os.path.join(raw, "encode.jsonl")) if r.get("encoders")]
    widths = []
    for bits in sorted({r.get("bits") for r in runs}, key=lambda b: -(b or 0)):
        mine = [r for r in runs if r.get("bits") == bits]
        names = [e["name"] for e in mine[0]["encoders"]]
        encoders = []
        for name in names:
            entries = [e for r in mine for e in r["encoders"] if e["name"] == name]
            # Per-round ratios to the plain build, rounds of one run paired.
            ratios = []
            for r in mine:
                by = {e["name"]: e for e in r["encoders"]}
                if "plain" in by:
                    ratios += [ratio(a, b) for a, b in zip(by[name]["ms"], by["plain"]["ms"])]
            encoders.append({"name": name, "flags": entries[0].get("flags"),
                             "medianMs": median([t for e in entries for t in e.get("ms", [])]),
                             "toPlain": median(ratios), "identical": all(e.get("identical") for e in entries)})
        by = {e["name"]: e for e in encoders}
        toolkit, plain = by.get("toolkit", {}), by.get("plain", {})
        widths.append({"bits": bits, "width": mine[0].get("width"), "height": mine[0].get("height"),
                       "pngBytes": mine[0].get("pngBytes"), "encoders": encoders,
                       "toolkitMs": toolkit.get("medianMs"), "plainMs": plain.get("medianMs"),
                       "ratio": toolkit.get("toPlain"), "goal": "<= 1.0, bytes identical",
                       "meetsGoal": at_most(toolkit.get("toPlain"), 1.0) and all(e["identical"] for e in encoders)})
    return {"unit": "ms to encode one screenshot in memory; ratio: median of the per-round ratios to the "
                    "plain build (the same stb_image_write.h compiled as C with -O2 alone)",
            "widths": widths, "meetsGoal": bool(widths) and all(w["meetsGoal"] for w in widths)}


# The columns of bench-math's summary rows after the operation's name, by how
# many numbers a row holds: today's eight (with the same-work reference), the
# six before it, and the first table's three.
MATH_COLUMNS = {
    8: ("walkdemoNsPerOp", "glmNsPerOp", "ratio", "sameNsPerOp", "sameRatio",
        "walkdemoCpuNsPerOp", "glmCpuNsPerOp", "cpuRatio"),
    6: ("walkdemoNsPerOp", "glmNsPerOp", "ratio", "walkdemoCpuNsPerOp", "glmCpuNsPerOp", "cpuRatio"),
    3: ("walkdemoNsPerOp", "glmNsPerOp", "ratio"),
}
MATH_GOAL = 1.5
MATH_SAME_GOAL = 1.1


def math_rows(text):
    """The summary table of bench-math's output: one record an operation."""
    ops = []
    in_table = False
    for line in text.splitlines():
        words = line.split()
        if words[:1] == ["operation"] and "glm" in line:
            in_table = True
            continue
        if in_table and line.startswith("ratio ="):
            break
        if not in_table or len(words) < 2:
            continue
        try:
            numbers = [float(w) for w in words[1:]]
        except ValueError:
            continue
        columns = MATH_COLUMNS.get(len(numbers))
        if columns is None:
            continue
        op = {"operation": words[0]}
        op.update(zip(columns, numbers))
        op["goal"] = f"<= {MATH_GOAL} (aim 1.2)"
        op["meetsGoal"] = op["ratio"] <= MATH_GOAL
        if "sameRatio" in op:
            op["sameGoal"] = f"<= {MATH_SAME_GOAL}"
            op["meetsSameGoal"] = op["sameRatio"] <= MATH_SAME_GOAL
        ops.append(op)
    return ops


def math_figure(raw):
    path = os.path.join(raw, "math.txt")
    status_path = os.path.join(raw, "math.status")
    status = open(status_path).read().strip() if os.path.exists(status_path) else "not run"
    ops = math_rows(open(path).read()) if os.path.exists(path) else []
    return {"unit": "ns per operation, host build (not under Wine), median of interleaved repetitions",
            "status": status, "operations": ops,
            "ratioMeaning": "walkdemo time / GLM time (above 1: walkdemo is slower)",
            "sameRatioMeaning": "walkdemo time / the same work in GLM's double types, stored as floats as "
                                "walkdemo's rules store them"}


# --- output ------------------------------------------------------------------

def pictures_figure(raw):
    """LoadPictureTexture beside the file read, stb and glTexImage2D, per file and width."""
    found = []
    for r in read_lines(os.path.join(raw, "pictures.jsonl")):
        found.append({"picture": r.get("picture"), "bits": r.get("bits"), "unit": "ms",
                      "program": r.get("programMs"), "reference": r.get("referenceMs"), "ratio": r.get("ratio"),
                      "rounds": r.get("rounds"), "goal": "<= 1.03", "meetsGoal": at_most(r.get("ratio"), 1.03)})
    return found


def fmt(v, digits=1):
    return "-" if v is None else f"{v:.{digits}f}"


def print_table(res):
    rows = []

    def row(name, a="", b="", q="", goal="", met=None):
        rows.append((name, a, b, q, goal, met))

    # A run of one phase (BENCH_ONLY=startup or shots) has no other figures.
    only = res["settings"].get("only", "all")
    if only == "all":
        frame_rows(res, row)
    if only in ("all", "startup"):
        startup_rows(res, row)
    if only == "all":
        tail_rows(res, row)
    if only in ("all", "shots"):
        shot_rows(res, row)
    print()
    print(f"{'figure':46} {'program':>10} {'reference':>12} {'ratio':>7}  {'goal':9} met")
    for name, a, b, q, goal, met in rows:
        mark = "info" if met is None else ("yes" if met else "NO")
        print(f"{name:46} {a:>10} {b:>12} {q:>7}  {goal:9} {mark}")
    print("reference: the input reference (same GL calls and DirectInput reads) where a figure has one, "
          "else the bare reference")
    print_encoder_flags(res)
    p = (res["size"].get("program") or {})
    if p.get("importedDlls"):
        print(f"walkdemo.exe imports: {', '.join(p['importedDlls'])}")
    m = res["math"]
    if m["operations"]:
        print(f"\nMath beside GLM ({m['unit']}):")
        print(f"{'operation':20} {'walkdemo':>10} {'glm':>10} {'ratio':>7}  {'goal':9} met "
              f"{'same work':>10} {'ratio':>7}  {'goal':9} met")
        for o in m["operations"]:
            same = ""
            if "sameRatio" in o:
                same = (f" {o['sameNsPerOp']:10.2f} {o['sameRatio']:7.2f}  {o['sameGoal']:9} "
                        f"{'yes' if o['meetsSameGoal'] else 'NO'}")
            print(f"{o['operation']:20} {o['walkdemoNsPerOp']:10.2f} {o['glmNsPerOp']:10.2f} {o['ratio']:7.2f}  "
                  f"{'<= 1.5':9} {'yes' if o['meetsGoal'] else 'NO':3}{same}")
    else:
        print(f"\nMath beside GLM: {m['status']}")
    if res.get("pictures"):
        print("\nLoadPictureTexture beside the file read, stbi_load_from_memory and glTexImage2D (ms):")
        for p in res["pictures"]:
            print(f"{p['picture'] + ', ' + str(p['bits']) + '-bit':20} {fmt(p['program'], 2):>10} "
                  f"{fmt(p['reference'], 2):>10} {fmt(p['ratio'], 3):>7}  {'<= 1.03':9} "
                  f"{'yes' if p['meetsGoal'] else 'NO'}")
    if res.get("benchSeconds"):
        print(f"\nbench run: {res['benchSeconds']} s")


def frame_rows(res, row):
    fr = res["frameThroughput"]
    row("Frames in-process (fps, vsync off)", fmt(fr["program"]["median"]), fmt(fr["inputReference"]["median"]),
        fmt(fr["ratioToInput"], 3), ">= 0.98", fr["meetsGoal"])
    row("  beside the bare GL reference (fps)", fmt(fr["program"]["median"]), fmt(fr["bareReference"]["median"]),
        fmt(fr["ratioToBare"], 3), "info")
    row("  input reference / bare: the platform's input", fmt(fr["inputReference"]["median"]),
        fmt(fr["bareReference"]["median"]), fmt(fr["inputCost"], 3), "info")
    pr = res["framePaired"]
    row("Frame path beside input ref., one process", fmt(pr["program"]["median"]),
        fmt(pr["reference"]["median"]), fmt(pr["ratio"], 3), ">= 0.98", pr["meetsGoal"])
    row("  beside the bare frame, same blocks (fps)", fmt(pr["program"]["median"]),
        fmt(pr["bareReference"]["median"]), fmt(pr["ratioToBare"], 3), "info")
    pd = res["framePads"]
    row("Frame path, pads open and none / never asked", fmt(pd["program"]["median"]),
        fmt(pd["reference"]["median"]), fmt(pd["ratio"], 3), ">= 0.98", pd["meetsGoal"])
    m = pd["medians"]
    row("    PollPads never asked / open, no pad (us)", fmt(m["pollPadsClosedUs"], 3), fmt(m["pollPadsOpenUs"], 3),
        "", "info")
    row("    one empty XInput ask / device count (us)", fmt(m["emptySlotAskUs"], 3), fmt(m["deviceCountUs"], 3),
        "", "info")
    row("    one look for DirectInput controllers (us)", fmt(m["findControllersUs"]), "", "", "info")
    of = res["frameOutside"]
    row("walkdemo.exe from outside (fps, Mesa HUD)", fmt(of["program"]["median"]), fmt(of["reference"]["median"]),
        fmt(of["ratio"], 3), ">= 0.98", of["meetsGoal"])
    for r in of["perRound"]:
        row(f"    round {r['round']} (program / input / bare)",
            fmt(r["programFps"]), f"{fmt(r['inputFps'])}/{fmt(r['bareFps'], 0)}", fmt(r["toInput"], 3), "info")
    row("  beside the bare GL reference (fps)", fmt(of["program"]["median"]),
        fmt(of["bareReference"]["median"]), fmt(of["ratioToBare"], 3), "info")
    cf = res["cpuPerFrame"]
    row("CPU per frame incl. wineserver (ms)", fmt(cf["program"]["median"], 3), fmt(cf["reference"]["median"], 3),
        fmt(cf["ratio"], 3), "<= 1.02", cf["meetsGoal"])
    ws = cf["wineserverMsPerFrame"]
    row("  of which wineserver (ms per frame)", fmt(ws["program"]["median"], 3), fmt(ws["input"]["median"], 3),
        "", "info")
    row("  bare GL reference (ms per frame)", fmt(cf["program"]["median"], 3),
        fmt(cf["bareReference"]["median"], 3), fmt(ratio(cf["program"]["median"], cf["bareReference"]["median"]), 3),
        "info")
    idle = res["idleMinimized"]
    row("Idle, minimized 20 s, incl. wineserver (%)", fmt(idle["program"]["median"], 3),
        fmt(idle["reference"]["median"], 3), fmt(idle["ratio"], 2), "< 0.5 %", idle["meetsGoal"])


def startup_rows(res, row):
    st = res["startup"]
    ss = res["startupSameWork"]
    row("Start-up to first frame, openbox (ms)", fmt(st["program"]["median"]), fmt(st["reference"]["median"]),
        fmt(st["ratio"], 2), "<= 1.25", st["meetsGoal"])
    row("  beside the same-work reference (ms)", fmt(ss["program"]["median"]), fmt(ss["reference"]["median"]),
        fmt(ss["ratio"], 3), "<= 1.05", ss["meetsGoal"])
    sp = ss["ratioSpread"] or {}
    row("    per-round ratio, lowest / highest", "", "", f"{fmt(sp.get('low'), 2)}/{fmt(sp.get('high'), 2)}", "info")
    for name, key in (("program", "program"), ("same-work", "reference")):
        sd = ss[key]["spread"] or {}
        row(f"    {name} runs, lowest / highest (ms)", f"{fmt(sd.get('low'), 0)}/{fmt(sd.get('high'), 0)}", "",
            f"±{fmt(sd.get('halfRangePercent'), 0)}%", "info")
    cpu = ss["processCpu"]
    csp = cpu["ratioSpread"] or {}
    row("    CPU of the process to the first frame (ms)", fmt(cpu["program"]["median"]),
        fmt(cpu["reference"]["median"]), fmt(cpu["ratio"], 3), "info")
    row("      per-round ratio, lowest / highest", "", "", f"{fmt(csp.get('low'), 2)}/{fmt(csp.get('high'), 2)}",
        "info")
    row("    part: program, same-work / bare (ms)", "", "", "", "info")
    for k, v in st["program"]["parts"].items():
        refv = st["reference"]["parts"].get(k)
        samev = ss["reference"]["parts"].get(k)
        both = f"{fmt(samev)}/{fmt(refv) if refv is not None else '-'}"
        row(f"    {k[:-2]}", fmt(v), both, fmt(ratio(v, samev), 2), "info")
    row("  tear-down after the quit request (ms)", fmt(st["program"]["tearDownMs"]["median"]), "", "", "info")
    xs = res["startupOutside"]
    row("Start-up from outside, launch to pixels (ms)", fmt(xs["program"]["median"]), fmt(xs["reference"]["median"]),
        fmt(xs["ratio"], 2), "<= 1.25", xs["meetsGoal"])
    row("  beside the same-work reference (ms)", fmt(xs["program"]["median"]),
        fmt(xs["sameWorkReference"]["median"]), fmt(xs["ratioToSameWork"], 3), "info")
    row("    dialog mapped / answered (ms)", f"{fmt(xs['program']['dialogMappedMs']['median'])}/"
        f"{fmt(xs['program']['dialogAnsweredMs']['median'], 0)}",
        f"{fmt(xs['sameWorkReference']['dialogMappedMs']['median'])}/"
        f"{fmt(xs['sameWorkReference']['dialogAnsweredMs']['median'], 0)}", "", "info")
    ld = res["startupLoad"]["oneMinute"] or {}
    row("  load average during start-up (1 min)", fmt(res["startupLoad"]["median"]),
        f"{fmt(ld.get('low'))}-{fmt(ld.get('high'))}", "", "info")


def tail_rows(res, row):
    parts = res["frameParts"]["medians"]
    labels = [("peekMessageUs", "PeekMessageA, empty queue"), ("pollMouseUs", "PollMouse"),
              ("pollKeyboardUs", "PollKeyboard"), ("pollPadsUs", "PollPads, never asked for"),
              ("timerDeltaUs", "TimerDelta"), ("sceneUpdateUs", "SceneUpdate"),
              ("sceneDrawFinishedUs", "SceneDraw + glFinish")]
    if any(v is not None for v in parts.values()):
        row("Frame path, each step alone (us per call)", "", "", "", "info")
        for key, label in labels:
            refv = fmt(parts["referenceDrawFinishedUs"]) if key == "sceneDrawFinishedUs" else ""
            row(f"    {label}", fmt(parts[key]), refv, "", "info")
    al = res["allocations"]
    row(f"Heap allocations in {al.get('frames') or 1000} frames", str(al.get("count")), "0", "", "0",
        al["meetsGoal"])
    sz = res["size"]
    p, r = sz.get("program") or {}, sz.get("reference") or {}
    row("Stripped size (bytes)", str(p.get("strippedBytes", "-")), str(r.get("strippedBytes", "-")),
        fmt(sz.get("ratio"), 2), "< 131072", sz.get("meetsGoal"))


def shot_rows(res, row):
    for c in res["screenshotFrame"]["configurations"]:
        name = f"{c['width']}x{c['height']} {WIDTH_NAMES.get(c['bits'], c['bits'])}"
        row(f"Screenshot frame, {name} (ms)", fmt(c["shotFrameMs"], 2), fmt(c["medianFrameMs"], 2),
            fmt(c["ratio"], 2), c["goal"], c["meetsGoal"])
        row("  slowest screenshot frame; ordinary 99th pct.", fmt(max(c["shotFramesMs"], default=None), 2),
            fmt(c["ordinaryP99Ms"], 2), fmt(c["worstRatio"], 2), "info")
        row("  frames while writing; file whole after (ms)", fmt(c["framesWhileWritingMs"], 2),
            fmt(c["fileWholeAfterMs"], 0), "", "info")
        for key, label in SHOT_PARTS.items():
            if c.get("partsMs", {}).get(key) is not None:
                row(f"    {label} (ms)", fmt(c["partsMs"][key], 2), "", "", "info")
        for failure in c["failures"]:
            row(f"  failed: {failure}"[:46], "", "", "", "info")
    for w in res["screenshotEncoder"]["widths"]:
        name = f"{w['width']}x{w['height']} {WIDTH_NAMES.get(w['bits'], w['bits'])}"
        row(f"PNG encoder / plain build, {name} (ms)", fmt(w["toolkitMs"], 1), fmt(w["plainMs"], 1),
            fmt(w["ratio"], 3), "<= 1.0", w["meetsGoal"])
        for e in w["encoders"]:
            if e["name"] in ("toolkit", "plain"):
                continue
            mark = "" if e["identical"] else ", other bytes"
            row(f"    {ENCODER_LABELS.get(e['name'], e['name'])}{mark}"[:46], fmt(e["medianMs"], 1), "",
                fmt(e["toPlain"], 3), "info")


def print_encoder_flags(res):
    widths = res["screenshotEncoder"]["widths"]
    if not widths:
        return
    print("\nPNG encoders, each a build of the same stb_image_write.h:")
    for w in widths:
        for e in w["encoders"]:
            print(f"  {WIDTH_NAMES.get(w['bits'], w['bits']):7} {e['name']:15} {e['flags']}")


def draw_picture(res, path):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        print(f"no picture: python3-matplotlib is not installed ({path})")
        return
    fig, axes = plt.subplots(1, 3, figsize=(18, 5.5))
    colours = {"program": "tab:red", "input": "tab:blue", "bare": "tab:gray"}
    names = {"program": "walkdemo", "input": "input reference", "bare": "bare GL reference"}
    times = res["frameThroughput"]["frameTimes"]
    ax = axes[0]
    values = [v for n in colours for v in times.get(n, [])]
    if values:
        top = sorted(values)[int(len(values) * 0.995) - 1]
        bins = [top * i / 80 for i in range(81)]
        for n, c in colours.items():
            if times.get(n):
                ax.hist(times[n], bins=bins, histtype="step", color=c, linewidth=1.5,
                        label=f"{names[n]} (median {statistics.median(times[n]):.0f} us)")
    ax.set_title("Frame times in-process (present to present)")
    ax.set_xlabel("microseconds (up to the 99.5th percentile)")
    ax.set_ylabel("frames")
    ax.legend(fontsize=8)
    ax = axes[1]
    runs = res["frameOutside"]["runs"]
    data, labels, cols = [], [], []
    for n, c in colours.items():
        rates = [r for run in runs if run["name"] == n for r in run.get("periodFps", [])]
        if rates:
            data.append(rates)
            labels.append(names[n])
            cols.append(c)
    if data:
        parts = ax.violinplot(data, showmedians=True)
        for body, c in zip(parts["bodies"], cols):
            body.set_facecolor(c)
        ax.set_xticks(range(1, len(labels) + 1))
        ax.set_xticklabels(labels, fontsize=8)
    ax.set_title("Frame rate from outside (Mesa HUD, each 0.5 s period)")
    ax.set_ylabel("frames per second")
    ax = axes[2]
    ops = res["math"]["operations"]
    if ops:
        xs = range(len(ops))
        ax.bar(xs, [o["ratio"] for o in ops], color=["tab:green" if o["meetsGoal"] else "tab:red" for o in ops])
        ax.axhline(1.5, color="black", linestyle="--", linewidth=1, label="goal 1.5")
        ax.axhline(1.2, color="gray", linestyle=":", linewidth=1, label="aim 1.2")
        ax.axhline(1.0, color="gray", linewidth=0.5)
        ax.set_xticks(list(xs))
        ax.set_xticklabels([o["operation"] for o in ops], rotation=45, ha="right", fontsize=8)
        ax.legend(fontsize=8)
    ax.set_title("Math: walkdemo time / GLM time")
    fig.tight_layout()
    fig.savefig(path, dpi=90)
    print(f"written: {path}")


def main():
    raw, out = sys.argv[1], sys.argv[2]
    picture = sys.argv[3] if len(sys.argv) > 3 else os.path.splitext(out)[0] + ".png"
    settings_path = os.path.join(raw, "settings.json")
    settings = json.load(open(settings_path)) if os.path.exists(settings_path) else {}
    duration = read_lines(os.path.join(raw, "duration.json"))
    outside_fps, cpu = outside_figures(raw, settings)
    res = {
        "settings": settings,
        "benchSeconds": duration[0].get("benchSeconds") if duration else None,
        "frameThroughput": frames_figure(raw),
        "frameOutside": outside_fps,
        "cpuPerFrame": cpu,
        "idleMinimized": idle_figure(raw, settings),
        "startup": startup_figure(raw),
        "startupSameWork": startup_same_figure(raw),
        "startupOutside": outside_startup_figure(raw),
        "startupLoad": load_figure(raw),
        "framePaired": paired_figure(raw),
        "frameParts": parts_figure(raw),
        "framePads": pads_figure(raw),
        "allocations": allocation_figure(raw),
        "size": size_figure(raw),
        "math": math_figure(raw),
        "pictures": pictures_figure(raw),
        "screenshotFrame": shots_figure(raw),
        "screenshotEncoder": encoder_figure(raw),
    }
    with open(out, "w") as f:
        json.dump(res, f, indent=1)
    print_table(res)
    draw_picture(res, picture)
    print(f"written: {out}")


if __name__ == "__main__":
    main()
