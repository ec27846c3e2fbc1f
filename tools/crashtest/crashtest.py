#!/usr/bin/env python3
"""Crash test: play a save with the simulator, kill it with SIGKILL at a random
moment, reopen, repeat. After every round the save must open, pass
PRAGMA integrity_check, reach the main state with every state rule holding,
and have lost at most the frame that was running when the kill came.

  tools/crashtest/crashtest.py --exe build/dev/isleworks --rounds 100

Prints one line per round and a summary; exit status 0 when every round passed.
"""
import argparse
import json
import os
import random
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

APPLICATION_ID = 1230195799


def read_trace(path):
    """The progress lines the killed run wrote after each committed frame."""
    rows = []
    try:
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 5 and line.endswith("\n"):
                    rows.append((int(parts[0]), float(parts[1]), int(parts[2]), int(parts[3]), int(parts[4])))
    except FileNotFoundError:
        pass
    return rows


def copy_save(save, into):
    os.makedirs(into, exist_ok=True)
    for suffix in ("", "-wal"):
        if os.path.exists(save + suffix):
            shutil.copyfile(save + suffix, os.path.join(into, "save.db" + suffix))
    return os.path.join(into, "save.db")


def inspect_db(path):
    """integrity_check, the header and the saved progress of a copy of the save."""
    db = sqlite3.connect(path)
    try:
        integrity = db.execute("PRAGMA integrity_check").fetchone()[0]
        app_id = db.execute("PRAGMA application_id").fetchone()[0]
        entries = {k: v for k, v in db.execute("SELECT key, value FROM entries")}
    finally:
        db.close()
    return integrity, app_id, entries


def progress_of(entries):
    """(gold, sum of upgrade levels, island, reset) as the trace writes it."""
    gold = float(entries.get("Gold", "0") or 0)
    levels = 0
    for key, value in entries.items():
        if key.startswith("Island_") and key.count("_") == 2 and isinstance(value, int):
            name = key.split("_")[2]
            if name.endswith(("Speed", "Income", "Number", "Capacity")):
                levels += value
    return gold, levels, int(entries.get("IslandID", 1)), int(entries.get("ResetNumber", 0))


def frames_lost(trace, saved):
    """Frames between the last traced (committed) frame and the save's state.
    0 when the save holds the last traced progress, or the frame that was
    running (committed before its trace line was written)."""
    if not trace:
        return 0, "start-up"

    def same(row):
        # The save keeps 15 significant digits of an amount, the trace all of them.
        gold, rest = row[1], row[2:]
        return rest == saved[1:] and abs(gold - saved[0]) <= 1e-13 * max(1.0, abs(gold))

    last = trace[-1]
    if same(last):
        return 0, "last frame"
    for row in reversed(trace):
        if same(row):
            return last[0] - row[0], "older frame"
    return 0, "running frame"


def verify_in_game(exe, save_copy, seed):
    """Starts the game on a copy of the save and asks for its rules."""
    commands = "frames 300\ncheck\nstate\nquit\n"
    proc = subprocess.run([exe, "console", "--save", save_copy, "--seed", str(seed), "--clock", "1700000000"],
                          input=commands, capture_output=True, text=True, timeout=120)
    lines = [l for l in proc.stdout.splitlines() if l.startswith("{")]
    if proc.returncode != 0 or len(lines) < 3:
        return None, None, f"console exited {proc.returncode}: {proc.stderr.strip()[-300:]}"
    return json.loads(lines[1]), json.loads(lines[2]), None


def log_errors(log):
    """The texts of the error lines of a game log (without the time stamps)."""
    if not os.path.exists(log):
        return []
    with open(log) as f:
        return [l.split("] ", 1)[-1].strip() for l in f if "[error]" in l]


def baseline_errors(exe, work):
    """What a start on a new save reports (content still in the making): not about the save."""
    noise = set()
    for island in range(1, 6):
        d = os.path.join(work, f"baseline-{island}")
        os.makedirs(d, exist_ok=True)
        db = sqlite3.connect(os.path.join(d, "save.db"))
        db.executescript("CREATE TABLE entries (key TEXT PRIMARY KEY NOT NULL, type TEXT NOT NULL, value CHECK ("
                         "(type = 'int' AND typeof(value) = 'integer') OR (type = 'float' AND (typeof(value) = 'real' "
                         "OR value IS NULL)) OR (type = 'string' AND typeof(value) = 'text'))) WITHOUT ROWID;"
                         f"PRAGMA application_id = {APPLICATION_ID}; PRAGMA user_version = 1;"
                         f"INSERT INTO entries VALUES ('IslandID', 'int', {island});")
        db.close()
        verify_in_game(exe, os.path.join(d, "save.db"), 1)
        noise.update(log_errors(os.path.join(d, "isleworks.log")))
        shutil.rmtree(d, ignore_errors=True)
    return noise


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--exe", required=True, help="the isleworks executable")
    ap.add_argument("--rounds", type=int, default=100)
    ap.add_argument("--seed", type=int, default=1, help="seed of the kill moments and the game")
    ap.add_argument("--min-delay", type=float, default=0.05, help="earliest kill, wall seconds after start")
    ap.add_argument("--max-delay", type=float, default=1.5, help="latest kill, wall seconds after start")
    ap.add_argument("--keep", help="keep the save and the round files in this directory")
    ap.add_argument("--json", help="write the per-round figures to this file")
    args = ap.parse_args()

    rng = random.Random(args.seed)
    work = args.keep or tempfile.mkdtemp(prefix="isleworks-crash-")
    os.makedirs(work, exist_ok=True)
    save = os.path.join(work, "save.db")
    results, failures = [], 0
    started = time.monotonic()
    noise = baseline_errors(args.exe, work)

    for r in range(1, args.rounds + 1):
        trace_path = os.path.join(work, "trace.txt")
        if os.path.exists(trace_path):
            os.unlink(trace_path)
        delay = rng.uniform(args.min_delay, args.max_delay)
        proc = subprocess.Popen([args.exe, "sim", "--save", save, "--minutes", "100000", "--quiet",
                                 "--seed", str(args.seed + r), "--trace", trace_path],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(delay)
        killed = proc.poll() is None
        if killed:
            os.kill(proc.pid, signal.SIGKILL)
        proc.wait()
        problems = []
        if not killed:
            problems.append(f"the run ended by itself with status {proc.returncode}")

        trace = read_trace(trace_path)
        check_dir = os.path.join(work, f"round-{r}")
        copy = copy_save(save, check_dir)
        lost, how = 0, "-"
        saved = None
        if not os.path.exists(copy):
            if trace:
                problems.append("no save file after frames were committed")
        else:
            try:
                integrity, app_id, entries = inspect_db(copy)
                if integrity != "ok":
                    problems.append(f"integrity_check: {integrity}")
                if entries and app_id != APPLICATION_ID:
                    problems.append(f"application_id {app_id}")
                saved = progress_of(entries)
                lost, how = frames_lost(trace, saved)
                if lost > 1:
                    problems.append(f"lost {lost} frames ({how})")
            except sqlite3.DatabaseError as e:
                problems.append(f"cannot read the save: {e}")
        corrupt = [f for f in os.listdir(work) if ".corrupt-" in f]
        if corrupt:
            problems.append(f"quarantined: {corrupt}")

        # The game itself on a second copy: main state and every rule.
        game_copy = copy_save(save, os.path.join(check_dir, "game"))
        check, state, error = verify_in_game(args.exe, game_copy, args.seed)
        if error:
            problems.append(error)
        else:
            if check.get("state") != "Main":
                problems.append(f"state {check.get('state')} after 300 frames")
            if not check.get("ok"):
                problems.append("rules broken: " + "; ".join(check.get("problems", [])))
            # Lines about the save only: the content still in the making reports other things.
            errors = [e for e in log_errors(os.path.join(check_dir, "game", "isleworks.log"))
                      if e not in noise and "save" in e.lower()]
            if errors:
                problems.append("error lines: " + " | ".join(errors[:3]))
        if not args.keep:
            shutil.rmtree(check_dir, ignore_errors=True)

        frame = trace[-1][0] if trace else 0
        status = "ok" if not problems else "FAIL"
        failures += bool(problems)
        gold = state.get("gold") if state else None
        island = state.get("curIslandID") if state else None
        print(f"round {r:3}: kill after {delay:.2f} s at frame {frame:7}  lost {lost} frame(s) ({how})  "
              f"island {island} gold {gold}  {status}" + ("" if not problems else "  " + "; ".join(problems)),
              flush=True)
        results.append({"round": r, "delay": delay, "frame": frame, "lost": lost, "how": how,
                        "problems": problems, "gold": gold, "island": island})

    wall = time.monotonic() - started
    lost_max = max((x["lost"] for x in results), default=0)
    print(f"{args.rounds - failures} passed, {failures} failed")
    print(f"crash test: {args.rounds} rounds in {wall:.1f} s, most frames lost by one kill: {lost_max}")
    if args.json:
        with open(args.json, "w") as f:
            json.dump({"rounds": results, "wallSeconds": wall, "maxLost": lost_max}, f, indent=1)
    if not args.keep:
        shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
