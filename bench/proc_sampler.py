#!/usr/bin/env python3
"""Samples, from outside, what a Windows program under Wine costs: the CPU
time of its process and of the prefix's wineserver (nanoseconds on a CPU,
summed over their threads, from /proc/<pid>/task/*/schedstat) and, when Mesa's
frame-rate dump is given, the frames it has counted so far. One JSON line per
sample until the program's process ends.

Usage: proc_sampler.py <pid> <wine prefix> <hud fps file or -> <out.jsonl> [interval s]
"""
import json
import os
import sys
import time


def cpu_ns(pid):
    total = 0
    try:
        for task in os.listdir(f"/proc/{pid}/task"):
            try:
                with open(f"/proc/{pid}/task/{task}/schedstat") as f:
                    total += int(f.read().split()[0])
            except (OSError, ValueError, IndexError):
                pass
    except OSError:
        return None
    return total


def wineserver_of(prefix):
    """The wineserver process whose environment names this prefix."""
    want = ("WINEPREFIX=" + prefix).encode()
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/comm") as f:
                if not f.read().startswith("wineserver"):
                    continue
            with open(f"/proc/{pid}/environ", "rb") as f:
                if want in f.read().split(b"\0"):
                    return int(pid)
        except OSError:
            pass
    return None


def hud_frames(path):
    """Periods written so far and the frames they hold (rate times period)."""
    if path == "-" or not os.path.exists(path):
        return 0, []
    with open(path) as f:
        rates = []
        for line in f:
            try:
                rates.append(float(line))
            except ValueError:
                pass
    return len(rates), rates


def main():
    pid, prefix, hud, out = int(sys.argv[1]), sys.argv[2], sys.argv[3], sys.argv[4]
    interval = float(sys.argv[5]) if len(sys.argv) > 5 else 0.05
    server = wineserver_of(prefix)
    with open(out, "w") as f:
        while True:
            proc = cpu_ns(pid)
            if proc is None:
                break
            periods, _ = hud_frames(hud)
            sample = {"t": time.time() * 1000.0, "processNs": proc,
                      "wineserverNs": cpu_ns(server) if server else None, "hudPeriods": periods}
            f.write(json.dumps(sample) + "\n")
            f.flush()
            time.sleep(interval)


if __name__ == "__main__":
    main()
