#!/usr/bin/env python3
"""Gathers the raw results of scripts/bench.sh into one table and one JSON file.

Each figure sets the program beside its reference: medians over the
alternated runs and their ratio, with the goal where there is one. Nothing
here judges a slow machine; a figure that misses its goal is marked, not
failed. Usage: report.py <raw dir> <results.json>
"""
import json
import os
import statistics
import sys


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


def frame_figure(raw):
    prog = read_lines(os.path.join(raw, "frames_program.jsonl"))
    ref = read_lines(os.path.join(raw, "frames_reference.jsonl"))
    p, r = side(prog, "fps"), side(ref, "fps")
    q = ratio(p["median"], r["median"])
    return {
        "unit": "frames per second, vsync off, 800 x 600",
        "program": p,
        "reference": r,
        "ratio": q,
        "goal": "ratio >= 0.95",
        "meetsGoal": q is not None and q >= 0.95,
        "renderer": ref[0].get("renderer") if ref else None,
    }


def startup_figure(raw):
    prog = read_lines(os.path.join(raw, "startup_program.jsonl"))
    ref = read_lines(os.path.join(raw, "startup_reference.jsonl"))
    for x in prog + ref:
        if "firstFrameUnixMs" in x and "launchUnixMs" in x:
            x["launchToFirstFrameMs"] = x["firstFrameUnixMs"] - x["launchUnixMs"]
    prog_parts = ["mainEntryMs", "beforeDialogMs", "dialogMs", "dialogUpMs", "dialogCloseMs", "windowAndContextMs", "fontMs", "fontGlyphMendingMs", "inputMs",
                  "firstFrameMs"]
    ref_parts = ["mainEntryMs", "windowAndContextMs", "firstFrameMs"]
    p = side(prog, "totalMs")
    r = side(ref, "totalMs")
    p["parts"] = {k: median([x.get(k) for x in prog]) for k in prog_parts}
    r["parts"] = {k: median([x.get(k) for x in ref]) for k in ref_parts}
    p["tearDownMs"] = side(prog, "tearDownMs")
    p["launchToFirstFrameMs"] = side(prog, "launchToFirstFrameMs")
    r["launchToFirstFrameMs"] = side(ref, "launchToFirstFrameMs")
    without_dialog = without_close = None
    if p["median"] is not None:
        without_dialog = median([x["totalMs"] - x.get("dialogMs", 0.0) for x in prog])
        without_close = median([x["totalMs"] - x.get("dialogCloseMs", 0.0) for x in prog])
    return {
        "unit": "ms from process creation to the first presented frame (dialog answered at once)",
        "program": p,
        "reference": r,
        "ratio": ratio(p["median"], r["median"]),
        "programWithoutDialogMs": without_dialog,
        "programWithoutDialogCloseMs": without_close,
        "dialogCloseNote": "closing the dialog waits 2 s under Wine without a window manager "
                           "(winex11 wait_for_withdrawn_state times out); Windows closes it at once",
        "ratioWithoutDialog": ratio(without_dialog, r["median"]),
        "launchRatio": ratio(p["launchToFirstFrameMs"]["median"], r["launchToFirstFrameMs"]["median"]),
    }


def cpu_figure(raw, name, goal):
    prog = read_lines(os.path.join(raw, name + "_program.jsonl"))
    ref = read_lines(os.path.join(raw, name + "_reference.jsonl"))
    p, r = side(prog, "cpuPercent"), side(ref, "cpuPercent")
    fig = {"unit": "% of one core (process CPU time over wall time)", "program": p, "reference": r,
           "ratio": ratio(p["median"], r["median"])}
    if name == "idle":
        p["framesWhileMinimized"] = [x.get("framesWhileMeasuring") for x in prog]
        p["minimized"] = [x.get("minimized") for x in prog]
        r["framesWhileMinimized"] = [x.get("framesWhileMeasuring") for x in ref]
        fig["goal"] = goal
        fig["meetsGoal"] = p["median"] is not None and p["median"] < 1.0
        fig["resolution"] = "GetProcessTimes under Wine counts in 10 ms ticks: 0.2 % over 5 s"
    else:
        p["fps"] = side(prog, "fps")
        r["fps"] = side(ref, "fps")
        fig["note"] = "Xvfb never throttles to a vertical blank, so vsync on renders as fast as vsync off here"
    return fig


def allocation_figure(raw):
    runs = read_lines(os.path.join(raw, "allocs_program.jsonl"))
    if not runs:
        return {"count": None, "goal": "0", "meetsGoal": False}
    a = runs[-1]
    return {
        "unit": "heap allocations by the program's own code",
        "frames": a.get("frames"),
        "count": a.get("allocations"),
        "byFunction": a.get("byFunction"),
        "frees": a.get("frees"),
        "countedImports": a.get("patched"),
        "callers": a.get("callers"),
        "reference": 0,
        "goal": "0",
        "meetsGoal": a.get("allocations") == 0,
    }


def paired_figure(raw):
    runs = read_lines(os.path.join(raw, "paired_program.jsonl"))
    p, r, q = side(runs, "programFps"), side(runs, "referenceFps"), side(runs, "ratio")
    return {"unit": "frames per second, alternating blocks of 25 frames in the program's own window and context",
            "program": p, "reference": r, "ratio": q["median"], "ratios": q["runs"], "goal": "ratio >= 0.95",
            "meetsGoal": q["median"] is not None and q["median"] >= 0.95}


def parts_figure(raw):
    runs = read_lines(os.path.join(raw, "parts_program.jsonl"))
    keys = ["peekMessageUs", "pollMouseUs", "pollKeyboardUs", "timerDeltaUs", "sceneUpdateUs",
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
        return {"program": None}
    with open(path) as f:
        size = json.load(f)
    p, r = size.get("program", {}), size.get("reference", {})
    fig = {"unit": "bytes, stripped", "program": p, "reference": r,
           "ratio": ratio(p.get("strippedBytes"), r.get("strippedBytes")), "goal": "< 131072 (128 KiB)"}
    fig["meetsGoal"] = p.get("strippedBytes") is not None and p["strippedBytes"] < 131072
    return fig


def math_figure(raw):
    path = os.path.join(raw, "math.txt")
    status_path = os.path.join(raw, "math.status")
    status = open(status_path).read().strip() if os.path.exists(status_path) else "not run"
    ops = []
    if os.path.exists(path):
        in_table = False
        for line in open(path):
            words = line.split()
            if words[:1] == ["operation"] and "glm" in line:
                in_table = True
                continue
            if in_table and line.startswith("ratio ="):
                break
            if in_table and len(words) == 4:
                try:
                    ops.append({"operation": words[0], "walkdemoNsPerOp": float(words[1]),
                                "glmNsPerOp": float(words[2]), "ratio": float(words[3])})
                except ValueError:
                    pass
    return {"unit": "ns per operation, host build (not under Wine)", "status": status, "operations": ops,
            "ratioMeaning": "walkdemo time / GLM time (above 1: walkdemo is slower)"}


def fmt(v, digits=1):
    return "-" if v is None else f"{v:.{digits}f}"


def print_table(res):
    rows = []
    fr = res["frameThroughput"]
    rows.append(("Frame throughput (fps, vsync off)", fmt(fr["program"]["median"]), fmt(fr["reference"]["median"]),
                 fmt(fr["ratio"], 3), ">= 0.95", fr["meetsGoal"]))
    pr = res["framePaired"]
    rows.append(("  same, paired blocks in one process (fps)", fmt(pr["program"]["median"]),
                 fmt(pr["reference"]["median"]), fmt(pr["ratio"], 3), ">= 0.95", pr["meetsGoal"]))
    st = res["startup"]
    rows.append(("Start-up to first frame (ms)", fmt(st["program"]["median"]), fmt(st["reference"]["median"]),
                 fmt(st["ratio"], 2), "", None))
    rows.append(("  same, without Wine's 2 s dialog close (ms)", fmt(st["programWithoutDialogCloseMs"]),
                 fmt(st["reference"]["median"]), fmt(ratio(st["programWithoutDialogCloseMs"],
                                                           st["reference"]["median"]), 2), "", None))
    rows.append(("  same, without the dialog (ms)", fmt(st["programWithoutDialogMs"]),
                 fmt(st["reference"]["median"]), fmt(st["ratioWithoutDialog"], 2), "", None))
    rows.append(("  from `wine` launch (ms)", fmt(st["program"]["launchToFirstFrameMs"]["median"]),
                 fmt(st["reference"]["launchToFirstFrameMs"]["median"]), fmt(st["launchRatio"], 2), "", None))
    for k, v in st["program"]["parts"].items():
        refv = st["reference"]["parts"].get(k)
        rows.append((f"    {k[:-2]} (ms)", fmt(v), fmt(refv) if refv is not None else "", "", "", None))
    rows.append(("  tear-down after the quit request (ms)", fmt(st["program"]["tearDownMs"]["median"]), "", "", "",
                 None))
    parts = res["frameParts"]["medians"]
    labels = [("peekMessageUs", "PeekMessageA, empty queue"), ("pollMouseUs", "PollMouse"),
              ("pollKeyboardUs", "PollKeyboard"), ("timerDeltaUs", "TimerDelta"), ("sceneUpdateUs", "SceneUpdate"),
              ("sceneDrawFinishedUs", "SceneDraw + glFinish")]
    if any(v is not None for v in parts.values()):
        rows.append(("Frame path, each step alone (us per call)", "", "", "", "", None))
        for key, label in labels:
            refv = ""
            if key == "sceneDrawFinishedUs":
                refv = fmt(parts["referenceDrawFinishedUs"])
            elif key == "peekMessageUs":
                refv = fmt(parts[key])
            rows.append((f"    {label}", fmt(parts[key]), refv, "", "", None))
    idle = res["idleMinimized"]
    rows.append(("Idle, minimized 5 s (% of a core)", fmt(idle["program"]["median"], 2),
                 fmt(idle["reference"]["median"], 2), fmt(idle["ratio"], 2), "< 1 %", idle["meetsGoal"]))
    act = res["activeVsync"]
    rows.append(("Active, vsync on (% of a core)", fmt(act["program"]["median"]), fmt(act["reference"]["median"]),
                 fmt(act["ratio"], 2), "", None))
    rows.append(("  frame rate meanwhile (fps)", fmt(act["program"]["fps"]["median"]),
                 fmt(act["reference"]["fps"]["median"]),
                 fmt(ratio(act["program"]["fps"]["median"], act["reference"]["fps"]["median"]), 3), "", None))
    al = res["allocations"]
    rows.append((f"Heap allocations in {al.get('frames') or 1000} frames", str(al.get("count")), "0", "", "0",
                 al["meetsGoal"]))
    sz = res["size"]
    p, r = sz.get("program") or {}, sz.get("reference") or {}
    rows.append(("Stripped size (bytes)", str(p.get("strippedBytes", "-")), str(r.get("strippedBytes", "-")),
                 fmt(sz.get("ratio"), 2), "< 131072", sz.get("meetsGoal")))
    print()
    print(f"{'figure':44} {'program':>10} {'reference':>10} {'ratio':>7}  {'goal':10} met")
    for name, a, b, q, goal, met in rows:
        mark = "" if met is None else ("yes" if met else "NO")
        print(f"{name:44} {a:>10} {b:>10} {q:>7}  {goal:10} {mark}")
    if p.get("importedDlls"):
        print(f"walkdemo.exe imports: {', '.join(p['importedDlls'])}")
    m = res["math"]
    if m["operations"]:
        print(f"\nMath beside GLM ({m['unit']}):")
        print(f"{'operation':20} {'walkdemo':>10} {'glm':>10} {'ratio':>7}")
        for o in m["operations"]:
            print(f"{o['operation']:20} {o['walkdemoNsPerOp']:10.2f} {o['glmNsPerOp']:10.2f} {o['ratio']:7.2f}")
    else:
        print(f"\nMath beside GLM: {m['status']}")


def main():
    raw, out = sys.argv[1], sys.argv[2]
    settings_path = os.path.join(raw, "settings.json")
    settings = json.load(open(settings_path)) if os.path.exists(settings_path) else {}
    res = {
        "settings": settings,
        "frameThroughput": frame_figure(raw),
        "startup": startup_figure(raw),
        "idleMinimized": cpu_figure(raw, "idle", "< 1 % of one core"),
        "activeVsync": cpu_figure(raw, "vsync", None),
        "framePaired": paired_figure(raw),
        "frameParts": parts_figure(raw),
        "allocations": allocation_figure(raw),
        "size": size_figure(raw),
        "math": math_figure(raw),
    }
    with open(out, "w") as f:
        json.dump(res, f, indent=2)
    print_table(res)
    print(f"\nwritten: {out}")


if __name__ == "__main__":
    main()
