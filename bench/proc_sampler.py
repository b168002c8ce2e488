#!/usr/bin/env python3
"""Samples, from outside, what a Windows program under Wine costs: the CPU
time of its process and of the prefix's wineserver (user plus system time of
all their threads, ended ones included, from /proc/<pid>/stat, in clock
ticks of 10 ms) and, when Mesa's frame-rate dump is given, the periods it has
written so far. One JSON line per sample until the program's process ends.

Usage: proc_sampler.py <pid> <wine prefix> <hud fps file or -> <out.jsonl> [interval s]
"""
import json
import os
import sys
import time


TICK_NS = 1e9 / os.sysconf("SC_CLK_TCK")


def cpu_ns(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except (OSError, IndexError):
        return None
    # utime and stime are fields 14 and 15 of stat, 12 and 13 after the name.
    return (int(fields[11]) + int(fields[12])) * TICK_NS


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
