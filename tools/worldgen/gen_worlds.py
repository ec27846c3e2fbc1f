#!/usr/bin/env python3
"""Generates the three island world templates, assets/templates/Island/World_01..03.json.

    tools/worldgen/gen_worlds.py            # write the files
    tools/worldgen/gen_worlds.py --check    # exit 1 when a committed file differs
    tools/worldgen/gen_worlds.py --summary  # counts per world

The layouts (docs/world-content.md) are described below as WorldSpecs; the
shared mainland and every part builder live in parts.py. Standard library only.
"""

import argparse
import math
import os
import sys

sys.dont_write_bytecode = True  # the check runs from ctest; keep the source tree clean
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from parts import WorldSpec, build_world, summary  # noqa: E402
from tplfmt import dumps  # noqa: E402

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
OUT_DIR = os.path.join(REPO, "assets", "templates", "Island")


def grid(xs, zs, keep):
    return [(x, z) for z in zs for x in xs if keep(x, z)]


def steps(a, b, d):
    """a, a + d, ... up to b inclusive (d may be negative)."""
    n = int(round((b - a) / d))
    return [a + i * d for i in range(n + 1)]


# --- World_01: flat island in front of the mainland, the world's own frame ---------------------

def world01():
    def main(x, z):
        # The shore rows keep the wider oval the trucks start on; the rest leans east, to the pier.
        wide = ((x + 40) / 90) ** 2 + ((z - 75) / 105) ** 2 <= 1
        return z >= -25 and (((x + 25) / 75) ** 2 + ((z - 75) / 105) ** 2 <= 1 or (z < 0 and wide))

    pts1 = grid(steps(-125, 45, 10), steps(-25, 175, 10), main)
    # The inlet east of the island: group B, filled west to east from the mainland around it.
    pts1 += grid(steps(105, 155, 10), steps(-55, -35, 10), lambda x, z: True)
    pts2 = grid(steps(-75, -5, 10), steps(185, 235, 10), lambda x, z: (x + 40) ** 2 + (z - 205) ** 2 <= 32 ** 2)
    return WorldSpec(
        index=1, name="World_01", sand_component="SandIsland", road_width=3.5, park_rows=4,
        note="World 1 (islands 1 and 4): flat island north of the road; sand node in world axes",
        sand_note="SandIsland: group A = Island/1 with -30 <= z < 180 (the island), B = z < -30 (the inlet), "
                  "C = Island/2 (the north cape)",
        sand_pos=(0, 0, 0), sand_yaw=0, cell=10, grid_x0=-130, grid_z0=-60,
        points1=pts1, points2=pts2, height=lambda x, z: 2.0,
        mainland=[("Mainland", -330, 100, -250, -30), ("MainlandInlet", 100, 160, -250, -60),
                  ("MainlandEast", 160, 380, -250, -30)],
        piers=[("WestPier", -200, -110, -30, 60), ("EastPier", 50, 120, -30, 60)],
        grass_boxes=[(75, -12, 0), (100, -12, 0), (-155, -12, 0), (-180, -12, 0), (-155, 14, 0)],
        brick_boxes=[(75, 14, 0), (100, 14, 0), (75, 38, 0), (100, 38, 0)],
        brick_layers=10,
        road_tiles=[(x, 50) for x in steps(35, -5, -10)],
        road_tile=(9.6, 0.4, 10),
        buildings=[("house", "House01", 20, 20), ("house", "House02", -15, 20), ("windmill", "Windmill", 25, 80),
                   ("shop", "Shop", -15, 80), ("house", "House03", 20, 115), ("well", "Well", -20, 115),
                   ("lighthouse", "Lighthouse", -40, 212)],
        plants=[(-80, 60), (-60, 45), (-50, 20), (30, 100), (-75, 125), (-60, 80), (-20, 160), (-25, 192),
                (-85, 30), (0, -5)],
        dummy_strip=(-40, 2.0, -25, 40),
        enter_x=70, out_x=-40,
    )


# --- World_02: the long hilly island (gravity on); sand node turned 180 degrees ---------------

def w2_height(x, z):
    s = -z - 50  # distance from the shore in the sand node's frame; 0 at the shore
    hill = 0.5 * (1 - math.cos(2 * math.pi * s / 420.0)) * (0.75 + 0.25 * math.cos(math.pi * x / 150.0))
    side = math.sin(math.pi * x / 150.0) * 0.5 * (1 - math.cos(2 * math.pi * s / 300.0))
    return round(2.0 + 9.0 * hill + 0.7 * side, 3)


def world02():
    xs = steps(-150, 150, 20)

    def wing(x, z):
        w = 65 + 95 * math.sin(math.pi * (-z - 80) / 440.0)
        return abs(x) >= 65 and abs(x) <= w

    pts1 = grid(steps(-50, 50, 20), steps(-60, -500, -20), lambda x, z: True)            # spine (A)
    pts1 += grid(steps(-30, 30, 20), steps(-520, -660, -20), lambda x, z: True)          # tail (A)
    pts1 += grid([-70, -50, 50, 70], steps(-520, -600, -20), lambda x, z: True)          # tail wings (B, C)
    pts1 += grid(xs, steps(-100, -500, -20), wing)                                       # wings (B, C)
    pts2 = grid([x for x in steps(-110, 110, 20)], [-680, -700], lambda x, z: True)      # far ridge (D, E)
    return WorldSpec(
        index=2, name="World_02", sand_component="SandIslandW2", road_width=6.0, park_rows=3,
        note="World 2 (islands 2 and 5): long hilly island; trucks and workers use gravity here",
        sand_note="SandIslandW2 in a frame turned 180 degrees: local -z runs north from the shore (world z -50). "
                  "A = spine and tail, B / C = east / west wings (world west / east), D / E = Island/2 halves",
        sand_pos=(-40, 0, -100), sand_yaw=180, cell=20, grid_x0=-160, grid_z0=-750,
        points1=pts1, points2=pts2, height=w2_height,
        mainland=[("Mainland", -330, 380, -250, -50)],
        piers=[("WestPier", -215, -115, -50, -12), ("EastPier", 35, 125, -50, -12)],
        grass_boxes=[(50, -38, 0), (75, -38, 0), (100, -38, 0), (-130, -38, 0), (-155, -38, 0), (-180, -38, 0)],
        brick_boxes=[(50, -22, 0), (75, -22, 0), (100, -22, 0), (-130, -22, 0), (-155, -22, 0)],
        brick_layers=15,
        road_tiles=[(-40, z) for z in steps(-40, 400, 20)],
        road_tile=(9.6, 0.4, 20),
        buildings=[("house", "House01", -80, 60), ("house", "House02", 0, 70), ("shop", "Shop", -80, 160),
                   ("house2", "House03", 0, 170), ("windmill", "Windmill", -140, 260), ("house", "House04", 60, 260),
                   ("house2", "House05", -80, 360), ("well", "Well", -40, 470), ("lighthouse", "Lighthouse", -100, 590)],
        plants=[(-130, 100), (50, 110), (-150, 200), (70, 200), (-120, 330), (40, 330), (-10, 250), (-60, 520),
                (30, 590), (-160, 590)],
        dummy_strip=(-40, 2.0, -42, 90),
        enter_x=70, out_x=-40,
    )


# --- World_03: round island with a tail; sand node turned 180 degrees, no Island/2 ------------

def world03():
    def body(x, z):
        return (abs(x) / 160.0) ** 6 + (abs(z + 240) / 190.0) ** 6 <= 1

    pts1 = grid(steps(-150, 150, 20), steps(-60, -420, -20), body)                       # body (A)
    pts1 += grid(steps(60, 140, 20), steps(-440, -600, -20),
                 lambda x, z: not (z <= -560 and x >= 140))                                # tail (A)
    pts1 += grid(steps(-110, 30, 20), [-440, -460], lambda x, z: True)                     # fringe (B)
    return WorldSpec(
        index=3, name="World_03", sand_component="SnadIslandW3", road_width=6.0, park_rows=4,
        note="World 3 (island 3): flat round island with a long tail; no Island/2",
        sand_note="SnadIslandW3 in a frame turned 180 degrees: A = the body (-430 < z < -50) and the tail "
                  "(z < -430, x >= 50), B = the fringe below the body (z < -430, x < 50)",
        sand_pos=(-40, 0, -100), sand_yaw=180, cell=20, grid_x0=-160, grid_z0=-750,
        points1=pts1, points2=[], height=lambda x, z: 2.0,
        mainland=[("Mainland", -330, 380, -250, -50)],
        piers=[("WestPier", -300, -220, -50, 10), ("EastPier", 140, 220, -50, 10)],
        grass_boxes=[(-235, -35, 0), (-260, -35, 0), (-285, -35, 0), (-235, -10, 0), (-260, -10, 0), (-285, -10, 0)],
        brick_boxes=[(155, -35, 0), (180, -35, 0), (205, -35, 0), (155, -10, 0), (180, -10, 0), (205, -10, 0)],
        brick_layers=15,
        road_tiles=[(-40, z) for z in steps(-40, 300, 20)],
        road_tile=(9.6, 0.4, 20),
        buildings=[("house", "House01", -110, 40), ("house", "House02", 30, 40), ("house2", "House03", -130, 150),
                   ("shop", "Shop", 50, 150), ("house", "House04", -100, 260), ("well", "Well", 20, 260), ("house2", "House07", 80, 300),
                   ("house2", "House05", -140, 350), ("windmill", "Windmill", -140, 430), ("house2", "House06", -140, 480),
                   ("lighthouse", "Lighthouse", 20, 350)],
        plants=[(-160, 100), (80, 100), (-75, 100), (-5, 100), (-170, 220), (90, 220), (-70, 300), (-120, 480),
                (-160, 380), (60, 200)],
        dummy_strip=(-40, 2.0, -42, 200),
        enter_x=120, out_x=-40,
    )


WORLDS = [world01, world02, world03]


def render():
    out = {}
    for make in WORLDS:
        w = make()
        out[w.name + ".json"] = (dumps(build_world(w)), w)
    return out


def main(argv):
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--check", action="store_true", help="compare with the committed files, write nothing")
    ap.add_argument("--summary", action="store_true", help="print the counts of every world")
    ap.add_argument("--out", default=OUT_DIR, help="output directory")
    args = ap.parse_args(argv)
    try:
        files = render()
    except AssertionError as e:
        print(f"gen_worlds: layout error: {e}", file=sys.stderr)
        return 2
    if args.summary:
        for name, (_, w) in files.items():
            print(name, summary(w))
    if args.check:
        stale = []
        for name, (text, _) in files.items():
            path = os.path.join(args.out, name)
            try:
                with open(path, encoding="utf-8", newline="") as f:
                    if f.read() == text:
                        continue
            except OSError:
                pass
            stale.append(path)
        for path in stale:
            print(f"{path} is out of date: run tools/worldgen/gen_worlds.py", file=sys.stderr)
        return 1 if stale else 0
    os.makedirs(args.out, exist_ok=True)
    for name, (text, _) in files.items():
        with open(os.path.join(args.out, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
