#!/usr/bin/env python3
"""Soak: the simulator five times in a row on one save, sampling the resident
memory of each run. A leak shows as a peak that climbs from run to run; a save
that does not carry over shows as game progress that starts again.

  tools/soak/soak.py --exe build/release/isleworks                   # 5 x 30 game minutes
  tools/soak/soak.py --exe build/release/isleworks --until cycle     # 5 world cycles
  tools/soak/soak.py --exe ... --report-dir /tmp/soak                # a balance report per run

Prints one line per run and a summary; exit status 0 when every run ended
normally (goal reached or time used up) and the peak RSS stayed under --max-rss.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time


def rss_kb(pid):
    try:
        with open(f"/proc/{pid}/status") as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", required=True)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--until", help="sim goal per run (sand|grass|...|island|cycle); default: --minutes")
    ap.add_argument("--minutes", type=float, default=30, help="game minutes per run without --until")
    ap.add_argument("--max-minutes", type=float, default=1440)
    ap.add_argument("--interval", type=float, default=0.1, help="RSS sampling interval, wall seconds")
    ap.add_argument("--max-rss", type=float, default=64, help="MB")
    ap.add_argument("--report-dir", help="write each run's report to DIR/run-N")
    ap.add_argument("--save", help="the save to play on (default: a temporary one)")
    args = ap.parse_args()

    work = tempfile.mkdtemp(prefix="isleworks-soak-")
    save = args.save or os.path.join(work, "save.db")
    runs, ok = [], True
    for n in range(1, args.runs + 1):
        cmd = [args.exe, "sim", "--save", save, "--json", "--quiet", "--seed", str(n),
               "--max-minutes", str(args.max_minutes)]
        cmd += ["--until", args.until] if args.until else ["--minutes", str(args.minutes)]
        if args.report_dir:
            cmd += ["--report", os.path.join(args.report_dir, f"run-{n}")]
        started = time.monotonic()
        out = tempfile.TemporaryFile()
        proc = subprocess.Popen(cmd, stdout=out, stderr=subprocess.DEVNULL)
        samples = []
        while proc.poll() is None:
            kb = rss_kb(proc.pid)
            if kb:
                samples.append(kb)
            time.sleep(args.interval)
        wall = time.monotonic() - started
        out.seek(0)
        try:
            state = json.loads(out.read().decode())
            summary = state["summary"]
        except (ValueError, KeyError):
            state, summary = {}, {}
        peak = max(samples, default=0) / 1024
        final = (samples[-1] if samples else 0) / 1024
        good = proc.returncode in (0, 1) and bool(summary)
        ok &= good and peak <= args.max_rss
        runs.append({"run": n, "exit": proc.returncode, "peakMB": peak, "lastMB": final, "wall": wall,
                     "gameSeconds": summary.get("gameSeconds"), "reached": summary.get("reached"),
                     "island": state.get("curIslandID"), "reset": state.get("resetNumber"), "gold": state.get("gold"),
                     "upgrades": summary.get("upgradesBought"), "samples": len(samples)})
        r = runs[-1]
        print(f"run {n}: exit {r['exit']}  game {r['gameSeconds'] or 0:8.0f} s  wall {wall:6.1f} s  "
              f"peak RSS {peak:5.1f} MB  last {final:5.1f} MB  island {r['island']} reset {r['reset']}  "
              f"gold {r['gold']}  upgrades {r['upgrades']}", flush=True)
    peaks = [r["peakMB"] for r in runs]
    growth = peaks[-1] - peaks[0] if peaks else 0
    print(f"soak: {len(runs)} runs, peak RSS {max(peaks, default=0):.1f} MB (limit {args.max_rss} MB), "
          f"first to last run {growth:+.1f} MB")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
