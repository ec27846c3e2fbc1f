#!/usr/bin/env python3
"""The real game window under a virtual X display: a real mouse click on the
bottom panel's free sand-truck card buys it, and the purchase is in the save
after the game quits. Exit 77 (skipped) when Xvfb or xdotool is missing.

    window_click_test.py path/to/isleworks
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

SKIP = 77
GAME_W, GAME_H = 750, 1334  # the game's logical screen; the window keeps its shape


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def start_display(tmp):
    """Xvfb on a free display number, which it picks and writes to a pipe."""
    read_end, write_end = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "800x1400x24",
                             "-nolisten", "tcp"], pass_fds=(write_end,),
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(tmp, "xvfb.log"), "w"))
    os.close(write_end)
    with os.fdopen(read_end) as pipe:
        number = pipe.readline().strip()
    if not number:
        xvfb.kill()
        fail("Xvfb did not start (see xvfb.log)")
    return xvfb, ":" + number


def xdotool(env, *args):
    try:
        return subprocess.run(["xdotool", *args], env=env, capture_output=True, text=True, timeout=10)
    except subprocess.TimeoutExpired:
        return subprocess.CompletedProcess(args, 1, "", "timed out")


def saved(exe, save, key):
    out = subprocess.run([exe, "save", "dump", "--save", save], capture_output=True, text=True, timeout=20).stdout
    for line in out.splitlines():
        parts = line.split("\t")
        if len(parts) == 3 and parts[0] == key:
            return parts[2]
    return None


def control_point(exe, tmp, window, path):
    """Where the control sits on the game's screen (pixels from the bottom left), asked of
    the headless game, so the click follows the layout."""
    out = subprocess.run([exe, "console", "--save", os.path.join(tmp, "probe.db")],
                         input=f"frames 30\npoint {window} {path}\n", capture_output=True, text=True,
                         timeout=30).stdout.splitlines()
    for line in out:
        if line.startswith('{"point"'):
            x, y = line[line.index("[") + 1:line.index("]")].split(",")
            return float(x), float(y)
    fail(f"no screen point for {window} {path}: {out}")


def main():
    if len(sys.argv) != 2:
        print(__doc__)
        return 2
    exe = os.path.abspath(sys.argv[1])
    for tool in ("Xvfb", "xdotool"):
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed (scripts/install-deps.sh)")
            return SKIP
    tmp = tempfile.mkdtemp(prefix="isleworks-window-")
    try:
        return run(exe, tmp)
    finally:
        shutil.rmtree(tmp, ignore_errors=True)


def run(exe, tmp):
    save = os.path.join(tmp, "save.db")
    card_x, card_y = control_point(exe, tmp, "MainWindow", "Root/win/Content/Card3")
    xvfb, display = start_display(tmp)
    env = dict(os.environ, DISPLAY=display, XDG_DATA_HOME=tmp)
    # Under the sanitizers the X, D-Bus and GL driver libraries leave allocations at exit
    # that are none of the game's; the game's own leaks are checked by the other tests.
    env["ASAN_OPTIONS"] = ":".join(filter(None, [os.environ.get("ASAN_OPTIONS"), "detect_leaks=0"]))
    game = subprocess.Popen([exe, "play", "--save", save, "--seconds", "60"], env=env,
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(tmp, "play.log"), "w"))
    try:
        found = xdotool(env, "search", "--sync", "--onlyvisible", "--name", "^Isleworks$")
        if found.returncode != 0 or not found.stdout.split():
            fail("the game window did not appear")
        window = found.stdout.split()[0]
        geometry = xdotool(env, "getwindowgeometry", "--shell", window).stdout
        size = dict(line.split("=") for line in geometry.split())
        width, height = int(size["WIDTH"]), int(size["HEIGHT"])
        # The picture is fitted into the window with bars where the shapes differ.
        scale = min(width / GAME_W, height / GAME_H)
        left, top = (width - GAME_W * scale) / 2, (height - GAME_H * scale) / 2
        x = round(left + card_x * scale)
        y = round(top + (GAME_H - card_y) * scale)
        # Until the main screen is up a click lands on the loading screen; the free truck
        # can be bought once only (the next costs more than a fresh game holds).
        bought = None
        deadline = time.monotonic() + 15
        while time.monotonic() < deadline:
            xdotool(env, "mousemove", "--window", window, str(x), str(y))
            time.sleep(0.1)
            xdotool(env, "mousedown", "1")
            time.sleep(0.1)
            xdotool(env, "mouseup", "1")
            time.sleep(0.4)
            bought = saved(exe, save, "Island_1_SandTruckNumber")
            if bought == "1":
                break
        if bought != "1":
            fail(f"a click at window pixel ({x}, {y}) did not buy the sand truck (level {bought})")
        game.send_signal(signal.SIGTERM)
        if game.wait(timeout=20) != 0:
            fail(f"the game exited with {game.returncode}")
    finally:
        if game.poll() is None:
            game.kill()
            game.wait()
        xvfb.terminate()
        xvfb.wait()
    if saved(exe, save, "Island_1_SandTruckNumber") != "1":
        fail("the purchase is not in the save after quitting")
    print(f"ok: a click at window pixel ({x}, {y}) of a {width}x{height} window bought the first sand truck")
    return 0


if __name__ == "__main__":
    sys.exit(main())
