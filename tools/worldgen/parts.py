"""The parts every world template is made of: mainland, road, loading bay, sand
conveyor, helicopter pad, truck signs, sand land, grass land, plants, buildings
and material boxes. gen_worlds.py describes each world with a WorldSpec and
calls build_world(); everything here is plain data, so a run is repeatable.
"""

import math
from functools import cmp_to_key

from tplfmt import (LAYER_OBSTACLE, LAYER_UI, LAYER_WATER, box_collider, comp, node, num, shape,
                    square_obstacle)

# --- the mainland: identical world coordinates in every world -------------------------------

GROUND_Y = 2.0
ROAD_Z = -76.0
ROAD_X0, ROAD_X1 = -320.0, 370.0
ROAD_HALF = 8.0  # lanes at +-3.5 (island 1) and +-6 (every other island) fit inside
ROAD_ENTER = (350.0, GROUND_Y, ROAD_Z)
ROAD_LEAVE = (-300.0, GROUND_Y, ROAD_Z)
ENTER_SAND = (-110.0, GROUND_Y, -95.0)
# The bay path out of EnterSandPoint ends at +(26, 0, -34); the path into
# LeaveSandPoint starts at (-7.2, 0, -34) from it, so the two meet when
# LeaveSandPoint = EnterSandPoint + (33.2, 0, 0).
LEAVE_SAND = (ENTER_SAND[0] + 33.2, GROUND_Y, ENTER_SAND[2])
ROAD_LINE = (-93.0, 0.0, -132.0)
HELI_SAND = (-62.0, GROUND_Y, -190.0)
PARKING = (-165.0, GROUND_Y, -155.0)
WORKER_EXIT = (-190.0, GROUND_Y, -69.6)
ROBOT_EXIT = (-190.0, GROUND_Y, -75.0)
EXTRUCK_PARK = (-250.0, GROUND_Y, -72.5)
ROBOT_PARK = (-250.0, GROUND_Y, -80.0)
WORKER_SPOTS = 15  # highest level of either worker-number upgrade
SIGN_SAND = (-190.0, 14.0, -104.0)  # just south of the park, inside the start view
SIGN_GRASS = (200.0, 14.0, -100.0)
SIGN_BRICK = (200.0, 14.0, -52.0)
CAMERA_EUL = (45, 35, 0)  # the view direction; world canvases face it
# The start camera (assets/templates/Scene/MainCamera.json) looks at this ground
# point from this height: the park, the sand bay and the shore lie between the
# top bar and the bottom panel.
CAMERA_LOOK = (-130.0, -115.0)
CAMERA_HEIGHT = 180.0
# What the view centre may be panned over, besides the sand points: the park's
# west end, the grass and brick signs, the conveyor's pile and the helicopter pad.
LOOK_WEST, LOOK_EAST, LOOK_SOUTH = -230.0, 200.0, -190.0
LOOK_MARGIN = 20.0

C = {
    "sand": "#E9D18C", "sand_finish": "#E3C77E", "grass": "#6CBF4A", "grass_dark": "#4E9A35",
    "meadow": "#9FC15F", "pier": "#B9B4A7", "road": "#4B4E57", "lane": "#F4F4F4", "edge": "#F2C94C",
    "sea": "#3D9BD1", "bay": "#8E8B84", "trunk": "#8A5A32", "leaf": "#3F9B3A", "wall": "#F1E6D2",
    "wall2": "#DCC9A3", "roof": "#C8553D", "roof2": "#3D6FC8", "wood": "#A0703F", "stone": "#9C9C9C",
    "brick": "#B5523B", "brick2": "#D07A4F", "metal": "#7F8C8D", "sign": "#FFD34E", "pad": "#5C6770",
    "shadow": "#00000055", "glass": "#BFE3F2", "white": "#FFFFFF", "belt": "#333333",
    "heli": "#E8553A", "crate": "#B68A4C", "marker": "#FF00FF",
}


def mark(name, p, note=None):
    """A way point: an empty node at a world position (parents sit at the origin)."""
    return node(name, pos=p, note=note)


# --- world description ---------------------------------------------------------------------

class WorldSpec:
    """Everything that differs between the three worlds."""

    def __init__(self, **kw):
        self.__dict__.update(kw)

    # The sand node turns by 0 or 180 degrees about y; its y is 0, so local y is world y.
    def to_world(self, lx, lz):
        px, _, pz = self.sand_pos
        if self.sand_yaw == 180:
            return (px - lx, pz - lz)
        return (px + lx, pz + lz)

    def to_local(self, wx, wz):
        px, _, pz = self.sand_pos
        if self.sand_yaw == 180:
            return (px - wx, pz - wz)
        return (wx - px, wz - pz)

    def all_points(self):
        return [(lx, lz, 1) for lx, lz in self.points1] + [(lx, lz, 2) for lx, lz in self.points2]

    def point_index(self):
        if not hasattr(self, "_index"):
            self._index = {(round(lx), round(lz)): (lx, lz) for lx, lz, _ in self.all_points()}
        return self._index

    def land_height(self, wx, wz):
        """Top of the finished island under a world x/z, or None off the island."""
        lx, lz = self.to_local(wx, wz)
        best = None
        for px, pz, _ in self.all_points():
            if abs(px - lx) <= self.cell / 2 + 1e-6 and abs(pz - lz) <= self.cell / 2 + 1e-6:
                y = self.height(px, pz)
                best = y if best is None else max(best, y)
        return best

    def ground_height(self, wx, wz):
        y = self.land_height(wx, wz)
        if y is not None:
            return y
        for r in self.ground_rects():
            if r[1] <= wx <= r[2] and r[3] <= wz <= r[4]:
                return GROUND_Y
        return None

    def ground_rects(self):
        return list(self.mainland) + list(self.piers)


# --- sand-point windows and fill orders ----------------------------------------------------

def groups_of(variant, container, x, z):
    """Every group window (by letter) whose own condition holds, ignoring row order."""
    g = []
    if variant == "SandIsland":
        if container == 1:
            if -30 <= z < 180:
                g.append("A")
            if z < -30:
                g.append("B")
        else:
            g.append("C")
    elif variant == "SandIslandW2":
        if container == 1:
            if (-515 <= z < -50 and -65 < x < 65) or (z < -515 and -33 < x < 33):
                g.append("A")
            if (z < -515 and x >= 33) or (z < -50 and x >= 65):
                g.append("B")
            if (z < -515 and x <= -33) or (z < -50 and x <= -65):
                g.append("C")
        else:
            if x > 0:
                g.append("D")
            if x < 0:
                g.append("E")
    elif variant == "SnadIslandW3":
        if container == 1:
            if (-430 < z < -50) or (z < -430 and x >= 50):
                g.append("A")
            if z < -430 and x < 50:
                g.append("B")
    return g


# Window edges a point must keep clear of (axis, value, where the edge matters), so
# that no point's group depends on float rounding.
WINDOW_EDGES = {
    "SandIsland": [("z", -30, lambda c, x, z: c == 1), ("z", 180, lambda c, x, z: c == 1)],
    "SandIslandW2": [("z", -50, lambda c, x, z: c == 1), ("z", -515, lambda c, x, z: c == 1),
                     ("x", 65, lambda c, x, z: c == 1 and z < -50), ("x", -65, lambda c, x, z: c == 1 and z < -50),
                     ("x", 33, lambda c, x, z: c == 1 and z < -515), ("x", -33, lambda c, x, z: c == 1 and z < -515),
                     ("x", 0, lambda c, x, z: c == 2)],
    "SnadIslandW3": [("z", -50, lambda c, x, z: True), ("z", -430, lambda c, x, z: True),
                     ("x", 50, lambda c, x, z: z < -430)],
}

ORDER = {
    "SandIsland": {"A": "near", "B": "xup", "C": "near"},
    "SandIslandW2": {"A": "near", "B": "zdown_xup", "C": "zdown_xdown", "D": "xdown", "E": "xup"},
    "SnadIslandW3": {"A": "near", "B": "xdown"},
}


def _cmp(kind):
    def near(a, b):
        if a[1] != b[1]:
            return -1 if a[1] < b[1] else 1
        if abs(a[0]) != abs(b[0]):
            return -1 if abs(a[0]) > abs(b[0]) else 1
        return 0

    def xup(a, b):
        if a[0] != b[0]:
            return -1 if a[0] < b[0] else 1
        return -1 if a[1] > b[1] else 1

    def xdown(a, b):
        if a[0] != b[0]:
            return -1 if a[0] > b[0] else 1
        return -1 if a[1] > b[1] else 1

    def zdown_xup(a, b):
        if a[1] != b[1]:
            return -1 if a[1] > b[1] else 1
        return -1 if a[0] <= b[0] else 1

    def zdown_xdown(a, b):
        if a[1] != b[1]:
            return -1 if a[1] > b[1] else 1
        if a[0] != b[0]:
            return -1 if a[0] > b[0] else 1
        return 1

    return {"near": near, "xup": xup, "xdown": xdown, "zdown_xup": zdown_xup, "zdown_xdown": zdown_xdown}[kind]


def fill_order(w):
    """Sand points in the order the trucks fill them: groups in letter order, each
    sorted by its comparison on world positions."""
    groups = {}
    for lx, lz, cont in w.all_points():
        g = groups_of(w.sand_component, cont, lx, lz)
        groups.setdefault(g[0], []).append(w.to_world(lx, lz) + (lx, lz))
    order = []
    for letter in sorted(groups):
        order += sorted(groups[letter], key=cmp_to_key(_cmp(ORDER[w.sand_component][letter])))
    return order, {k: len(v) for k, v in groups.items()}


def check_sand(w):
    """Fails loudly when the content breaks a promise the game code depends on."""
    seen = set()
    for lx, lz, cont in w.all_points():
        g = groups_of(w.sand_component, cont, lx, lz)
        assert len(g) == 1, f"{w.name}: point ({lx}, {lz}) of '{cont}' is in groups {g}"
        for axis, e, applies in WINDOW_EDGES[w.sand_component]:
            v = lx if axis == "x" else lz
            if applies(cont, lx, lz):
                assert abs(v - e) >= 1, f"{w.name}: point ({lx}, {lz}) sits on the window edge {axis} = {e}"
        key = (round(lx), round(lz))
        assert key not in seen, f"{w.name}: two points at {key}"
        seen.add(key)
    # Every point must be reachable when its turn comes: within 45 of ground that
    # is already walkable (the mainland, a pier, or a point filled before it).
    order, _ = fill_order(w)
    filled = []
    for wx, wz, lx, lz in order:
        ok = any(_rect_dist(r, wx, wz) < 45 for r in w.ground_rects())
        if not ok:
            ok = any(math.hypot(wx - fx, wz - fz) < 45 for fx, fz in filled)
        assert ok, f"{w.name}: point ({lx}, {lz}) is out of reach when its turn comes"
        filled.append((wx, wz))
    # Neighbouring tiles differ by less than the navigation graph's largest step.
    idx = w.point_index()
    for (kx, kz), (lx, lz) in idx.items():
        for dx, dz in ((1, 0), (0, 1), (1, 1), (1, -1)):
            o = idx.get((kx + dx * w.cell, kz + dz * w.cell))
            if o:
                d = abs(w.height(lx, lz) - w.height(*o))
                assert d <= 1.9, f"{w.name}: step {d:.2f} between tiles at ({lx}, {lz})"


def _rect_dist(r, x, z):
    dx = max(r[1] - x, 0, x - r[2])
    dz = max(r[3] - z, 0, z - r[4])
    return math.hypot(dx, dz)


# --- ground --------------------------------------------------------------------------------

def slab(name, x0, x1, z0, z1, color, top=GROUND_Y, depth=4.0, collide=True, note=None):
    cx, cz = (x0 + x1) / 2, (z0 + z1) / 2
    size = (x1 - x0, depth, z1 - z0)
    return node(name, pos=(cx, top - depth / 2, cz), note=note, shp=shape("box", color, size=size),
                colliders=[box_collider(size)] if collide else ())


def line(name, x0, x1, z, color, width=0.4):
    return node(name, pos=((x0 + x1) / 2, GROUND_Y + 0.06, z),
                shp=shape("box", color, size=(x1 - x0, 0.02, width)))


def park_slot(row, k, rw):
    """World position of sand truck number k (rows of five behind the brick lane)."""
    return (100 * row - 150 - 20 * k, GROUND_Y, ROAD_Z + rw - 10 * row)


def ground(w):
    kids = []
    for r in w.mainland:
        kids.append(slab(r[0], r[1], r[2], r[3], r[4], C["meadow"]))
    for r in w.piers:
        kids.append(slab(r[0], r[1], r[2], r[3], r[4], C["pier"]))
    rw = w.road_width
    cx = (ROAD_X0 + ROAD_X1) / 2
    kids.append(node("Road", pos=(cx, GROUND_Y, ROAD_Z),
                     note=f"centre line z {num(ROAD_Z)}; brick lane at +roadWidth, grass lane at -roadWidth",
                     shp=shape("box", C["road"], size=(ROAD_X1 - ROAD_X0, 0.1, 2 * ROAD_HALF), offset=(0, 0.05, 0)),
                     children=[
                         node("Lane_Brick", pos=(0, 0.06, rw), shp=shape("box", C["lane"], size=(ROAD_X1 - ROAD_X0, 0.02, 0.3))),
                         node("Lane_Grass", pos=(0, 0.06, -rw), shp=shape("box", C["lane"], size=(ROAD_X1 - ROAD_X0, 0.02, 0.3))),
                         node("CenterLine", pos=(0, 0.06, 0), shp=shape("box", C["edge"], size=(ROAD_X1 - ROAD_X0, 0.02, 0.4))),
                         node("EdgeNorth", pos=(0, 0.06, ROAD_HALF - 0.3), shp=shape("box", C["lane"], size=(ROAD_X1 - ROAD_X0, 0.02, 0.4))),
                         node("EdgeSouth", pos=(0, 0.06, -ROAD_HALF + 0.3), shp=shape("box", C["lane"], size=(ROAD_X1 - ROAD_X0, 0.02, 0.4))),
                     ]))
    # Loading bay: the pad under the truck path and its bends.
    ex, _, ez = ENTER_SAND
    lx, _, lz = LEAVE_SAND
    a1 = (ex, GROUND_Y, ez - 26)
    a2 = (ex + 7.2, GROUND_Y, ez - 34)
    a3 = (ex + 26, GROUND_Y, ez - 34)
    b1 = (lx - 7.2, GROUND_Y, lz - 34)
    b2 = (lx, GROUND_Y, lz - 26)
    kids.append(node("SandBay", note="pad under the loading path EnterSandPoint, A1, A2, A3 = B1, B2, LeaveSandPoint",
                     children=[
                         node("Pad", pos=((ex + lx) / 2, GROUND_Y + 0.05, ez - 19),
                              shp=shape("box", C["bay"], size=(lx - ex + 14, 0.1, 46))),
                         mark("A1", a1), mark("A2", a2), mark("A3", a3), mark("B1", b1), mark("B2", b2),
                     ]))
    spots = []
    for i in range(WORKER_SPOTS):
        spots.append(mark(f"Grass{i:02d}", (5 * i - 30, GROUND_Y, -125)))
    for i in range(WORKER_SPOTS):
        spots.append(mark(f"Build{i:02d}", (5 * i - 30, GROUND_Y, -120)))
    kids.append(node("WorkerYard", children=[
        node("Pad", pos=(5 * (WORKER_SPOTS - 1) / 2 - 30, GROUND_Y + 0.05, -122.5),
             shp=shape("box", C["pier"], size=(5 * WORKER_SPOTS + 10, 0.1, 16))),
        node("WorkerSpots", note="grass workers start at (5i - 30, 2, -125), build workers at (5i - 30, 2, -120)",
             children=spots),
    ]))
    rows = []
    for row in range(w.park_rows):
        rows.append(node(f"Row{row}", children=[mark(f"Slot{k % 5}", park_slot(row, k, rw))
                                                for k in range(5 * row, 5 * row + 5)]))
    px0 = -150 - 20 * 4 - 10
    pz1 = ROAD_Z + rw + 5
    pz0 = ROAD_Z + rw - 10 * (w.park_rows - 1) - 5
    kids.append(node("TruckParkPad", children=[
        node("Pad", pos=((px0 - 140) / 2, GROUND_Y + 0.03, (pz0 + pz1) / 2),
             shp=shape("box", C["bay"], size=(-140 - px0, 0.05, pz1 - pz0))),
    ]))
    kids.append(node("ParkSlots", note=f"sand truck k: row k/5, x 100 row - 150 - 20 k, z roadEnter.z + {num(rw)} - 10 row, yaw 90",
                     children=rows))
    kids.append(node("Exits", children=[
        mark("WorkerExit", WORKER_EXIT, "workers walk here to be recycled"),
        mark("RobotExit", ROBOT_EXIT, "the expedition robot's exit"),
    ]))
    kids.append(node("MachinePark", children=[
        mark("ExTruck", EXTRUCK_PARK, "expedition truck start"),
        mark("ExRobot", ROBOT_PARK, "expedition robot start"),
    ]))
    return node("Ground", note="walkable ground: colliders on layer Default (0); flat top at y 2", children=kids)


def sea(w):
    return node("Sea", pos=(0, 0, 200), layer=LAYER_WATER, note="sea level y 0; no collider, not walkable",
                shp=shape("plane", C["sea"], size=(2400, 0, 2400)))


# --- sand land ------------------------------------------------------------------------------

def sand_tile(w, name, lx, lz):
    y = w.height(lx, lz)
    size = (w.cell, 18, w.cell)
    return node(name, pos=(lx, y, lz), shp=shape("box", C["sand"], size=size, offset=(0, -9, 0)),
                colliders=[box_collider(size, (0, -9, 0))])


def strips(cells, cell, height, color, depth, name_prefix, collide=True, lift=0.0):
    """Rows of equal-height cells merged into boxes (the finished looks)."""
    rows = {}
    for lx, lz in cells:
        rows.setdefault(round(lz, 3), []).append(lx)
    out = []
    for lz in sorted(rows):
        xs = sorted(rows[lz])
        run = [xs[0]]
        runs = []
        for x in xs[1:]:
            if abs(x - run[-1] - cell) < 1e-6 and abs(height(x, lz) - height(run[-1], lz)) < 1e-6:
                run.append(x)
            else:
                runs.append(run)
                run = [x]
        runs.append(run)
        for r in runs:
            cx = (r[0] + r[-1]) / 2
            y = height(r[0], lz) + lift
            size = (cell * len(r), depth, cell)
            out.append(node(f"{name_prefix}{len(out):03d}", pos=(cx, y, lz),
                            shp=shape("box", color, size=size, offset=(0, -depth / 2, 0)),
                            colliders=[box_collider(size, (0, -depth / 2, 0))] if collide else ()))
    return out


def sand(w):
    conts = [node("1", children=[sand_tile(w, f"Point{i:03d}", lx, lz) for i, (lx, lz) in enumerate(w.points1)])]
    if w.points2:
        conts.append(node("2", children=[sand_tile(w, f"Point{i:03d}", lx, lz) for i, (lx, lz) in enumerate(w.points2)]))
    cells = [(lx, lz) for lx, lz, _ in w.all_points()]
    finish = strips(cells, w.cell, w.height, C["sand_finish"], 18, "Land")
    return node("Sand", pos=w.sand_pos, rot=(0, w.sand_yaw, 0), components=[comp(w.sand_component)],
                note=w.sand_note,
                children=[
                    node("Island", note="unfinished look: one tile per sand point, each with its own collider",
                         children=conts),
                    node("Finish", active=False, note="finished look: the same land as merged strips", children=finish),
                ])


# --- grass land -----------------------------------------------------------------------------

# Sand points per side of the block one grass patch covers, and how many of its
# points must be sand for the block to get a patch.
PATCH_BLOCK = 4
PATCH_MIN_POINTS = PATCH_BLOCK * PATCH_BLOCK // 2
GRASS_PER_LENGTH = 4


def grass_patches(w):
    """One patch per 4 x 4 block of sand points that has at least half of them."""
    idx = w.point_index()
    c = w.cell
    k = PATCH_BLOCK
    blocks = {}
    for (kx, kz), (lx, lz) in idx.items():
        bx = math.floor((lx - w.grid_x0) / (k * c))
        bz = math.floor((lz - w.grid_z0) / (k * c))
        blocks.setdefault((bx, bz), []).append((lx, lz))
    patches = []
    for (bx, bz) in sorted(blocks, key=lambda b: (b[1], b[0])):
        pts = blocks[(bx, bz)]
        if len(pts) < PATCH_MIN_POINTS:
            continue
        lx = w.grid_x0 + (k * bx + k / 2) * c
        lz = w.grid_z0 + (k * bz + k / 2) * c
        y = max(w.height(px, pz) for px, pz in pts)
        wx, wz = w.to_world(lx, lz)
        patches.append((wx, y, wz))
    # near the mainland first, as the workers lay them
    patches.sort(key=lambda p: (round(p[2], 3), round(p[0], 3)))
    return patches


def check_grass(w):
    """The boxes must hold the grass the land needs: a box is filled once, so SetGrass
    could never finish if its loads outnumbered the grass box slots."""
    loads = (len(grass_patches(w)) + 1) * GRASS_PER_LENGTH
    slots = len(w.grass_boxes) * len(GRASS_SLOTS)
    assert loads <= slots, f"{w.name}: the grass land needs {loads} loads but the grass boxes hold {slots}"


def grass(w):
    patches = grass_patches(w)
    size = PATCH_BLOCK * w.cell
    kids = []
    sx, sy, sz, slen = w.dummy_strip
    kids.append(node("Dummy1392", pos=(sx, sy + 0.25, sz), note="shore strip; always shown at full X scale",
                     shp=shape("box", C["grass_dark"], size=(slen, 0.3, 3))))
    for i, (x, y, z) in enumerate(patches):
        kids.append(node(f"Patch{i:03d}", pos=(x, y + 0.2, z), shp=shape("box", C["grass"], size=(size, 0.3, size))))
    kids.append(node("grass_edge", note="decoration; a name with 'grass' is not a grass point",
                     pos=(sx, sy + 0.1, sz - 2), shp=shape("box", C["grass_dark"], size=(slen, 0.1, 1))))
    # The lawn strips are built in the grass node's own (world) frame.
    world_cells = [(x, z) for x, _, z in patches]
    world_h = {(round(x, 3), round(z, 3)): y for x, y, z in patches}
    finish = strips(world_cells, size, lambda x, z: world_h[(round(x, 3), round(z, 3))], C["grass"], 0.3,
                    "Lawn", collide=False, lift=0.35)
    return node("Grass", components=[comp("GrassIsland", {"perLength": GRASS_PER_LENGTH})],
                note=f"{len(patches) + 1} grass points (patches and Dummy1392) x perLength {GRASS_PER_LENGTH}",
                children=[
                    node("Island", children=[node("Grass", children=kids)]),
                    node("Finish", active=False, children=finish),
                ])


# --- world-space UI -------------------------------------------------------------------------

def rect(size=None, anchored=None, stretch=False):
    f = {}
    if stretch:
        f.update({"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]})
    elif size is not None:
        f["sizeDelta"] = list(size)
    if anchored is not None:
        f["anchoredPosition"] = list(anchored)
    return comp("RectTransform", f)


def ui(name, size=None, anchored=None, comps=(), children=(), active=None, stretch=False):
    return node(name, layer=LAYER_UI, active=active, components=[rect(size, anchored, stretch)] + list(comps),
                children=children)


# World-space buy buttons (truck signs, the next plant): about 100 x 40 pixels from the start camera.
BUY_SIGN_SCALE = 0.1


def world_canvas(name, pos, size, children, scale=0.06, active=None):
    return node(name, pos=pos, rot=CAMERA_EUL, scale=scale, layer=LAYER_UI, active=active,
                components=[comp("Canvas", {"renderMode": "WorldSpace"}), rect(size)],
                children=[ui("Root", stretch=True, children=children)])


def image(sprite, color=None, **fields):
    f = {"sprite": sprite}
    if color:
        f["color"] = color
    f.update(fields)
    return comp("Image", f)


def text(value, size=28, color="#FFFFFF"):
    # Labels never catch taps: a price over a buy button must let the tap through to it.
    return comp("Text", {"text": value, "fontSize": size, "alignment": "MiddleCenter", "color": color,
                         "raycastTarget": False})


def pulse():
    return comp("ScaleProxy", {"maxScale": 1.08, "minScale": 0.95, "speed": 0.3})


def buy_button_children(with_video):
    kids = [
        ui("Btn_Unlock", size=(200, 80), anchored=(0, -10), comps=[image("UI/btn_green"), comp("Button")],
           children=[
               ui("bg_gray", stretch=True, active=False, comps=[image("UI/btn_gray")]),
               ui("icon", size=(40, 40), anchored=(-60, 0), comps=[image("UI/money2")]),
           ]),
        ui("txtCoin", size=(150, 50), anchored=(15, -10), comps=[text("0", 30)]),
    ]
    if with_video:
        kids.append(ui("Btn_vedio", size=(200, 80), anchored=(0, 80), active=False,
                       comps=[image("UI/btn_video"), comp("Button"), pulse()],
                       children=[ui("icon", size=(48, 40), anchored=(-60, 0), comps=[image("UI/icon_video")])]))
    return kids


def income_slider(y):
    return node("IncomeSlider", pos=(0, y, 0), note="the income ring", children=[
        world_canvas("Canvas", (0, 0, 0), (100, 100), [
            ui("bg", size=(90, 90), comps=[image("UI/ring_bg")]),
            ui("slider", size=(90, 90), comps=[image("UI/ring_fill", "#7CFC7C", type="Filled",
                                                     fillMethod="Radial360", fillAmount=0)]),
        ], scale=0.05)])


# --- plants ---------------------------------------------------------------------------------

def plant(name, x, y, z, kind):
    trunk_h, crown_r, crown_h = {0: (5, 4.5, 9), 1: (7, 3.5, 11), 2: (4, 5.5, 7)}[kind]
    return node(name, pos=(x, y, z),
                components=[comp("PlantView", {"rewardTime": 60}),
                            comp("RVOCylinderObstacle", {"height": 8, "edge": 8, "radius": 3, "center": [0, 0]})],
                children=[
                    node("sd_tree01", note="the plant's centre",
                         shp=shape("cylinder", C["trunk"], radius=0.8, height=trunk_h, offset=(0, trunk_h / 2, 0)),
                         children=[node("Crown", pos=(0, trunk_h, 0),
                                        shp=shape("cone", C["leaf"], radius=crown_r, height=crown_h,
                                                  offset=(0, crown_h / 2, 0)))]),
                    node("Shadow", pos=(0, 0.05, 0), shp=shape("cylinder", C["shadow"], radius=crown_r, height=0.02)),
                    income_slider(trunk_h + crown_h + 2),
                ])


def plants(w):
    kids = []
    for i, (x, z) in enumerate(w.plants):
        y = w.land_height(x, z)
        assert y is not None, f"{w.name}: plant at ({x}, {z}) is off the island"
        kids.append(plant(f"Plant{i + 1:02d}", x, y, z, i % 3))
    kids.append(node("UnLockUI", active=False,
                     note="the plant buy button; IslandPlants skips the child of this name when it lists the plants",
                     children=[world_canvas("Canvas", (0, 0, 0), (240, 140), buy_button_children(False),
                                                scale=BUY_SIGN_SCALE)]))
    return node("Plants", components=[comp("IslandPlants")], children=kids)


# --- buildings ------------------------------------------------------------------------------

def effects(n, pos):
    return [node("Effect_Unlock" if i == 0 else f"Effect_Unlock ({i})", pos=pos,
                 components=[comp("ParticleSystem", {"duration": 1.5, "startLifetime": 1.2, "loop": False,
                                                     "playOnAwake": True})])
            for i in range(n)]


def building_extras(center, shadow_r, obstacle_size, effect_y):
    kids = [node("CenterPoint", pos=center, note="where the builders stand")]
    kids.append(node("shadow", pos=(0, 0.05, 0), shp=shape("cylinder", C["shadow"], radius=shadow_r, height=0.02)))
    if obstacle_size:
        kids.append(node("obstacle", active=False, layer=LAYER_OBSTACLE,
                         note="blocks the navigation graph once the building is complete",
                         colliders=[box_collider(obstacle_size, (0, obstacle_size[1] / 2, 0))]))
    kids += effects(2, (0, effect_y, 0))
    return kids


def piece(name, pos, shp, rot=None, children=()):
    return node(name, pos=pos, rot=rot, shp=shp, children=children)


def house(name, x, y, z, yaw, floors, wall, roof):
    wx, wz = 14, 12
    pieces = [piece("Base", (0, 0.5, 0), shape("box", C["stone"], size=(wx + 1, 1, wz + 1)))]
    for f in range(floors):
        cy = 3.5 + 6 * f
        s = "" if f == 0 else str(f + 1)
        if f > 0:
            pieces.append(piece(f"Floor{s}", (0, cy - 3, 0), shape("box", C["wood"], size=(wx + 0.6, 1, wz + 0.6))))
        pieces += [
            piece(f"Wall_S{s}", (0, cy, -wz / 2 + 0.25), shape("box", wall, size=(wx, 5, 0.5))),
            piece(f"Wall_N{s}", (0, cy, wz / 2 - 0.25), shape("box", wall, size=(wx, 5, 0.5))),
            piece(f"Wall_W{s}", (-wx / 2 + 0.25, cy, 0), shape("box", wall, size=(0.5, 5, wz - 1))),
            piece(f"Wall_E{s}", (wx / 2 - 0.25, cy, 0), shape("box", wall, size=(0.5, 5, wz - 1))),
            piece(f"Window_W{s}", (-4, cy, -wz / 2 - 0.1), shape("box", C["glass"], size=(2.4, 2, 0.3))),
            piece(f"Window_E{s}", (4, cy, -wz / 2 - 0.1), shape("box", C["glass"], size=(2.4, 2, 0.3))),
        ]
        if f == 0:
            pieces.append(piece("Door", (0, cy, -wz / 2 - 0.1), shape("box", C["wood"], size=(3, 4, 0.3), offset=(0, -0.5, 0))))
    ry = 3.5 + 6 * (floors - 1) + 4.3
    # A child of Root with two or more children gives its children as pieces.
    pieces.append(node("Roof", children=[
        piece("RoofL", (-3.6, ry, 0), shape("box", roof, size=(8.8, 0.5, wz + 1.4)), rot=(0, 0, 35)),
        piece("RoofR", (3.6, ry, 0), shape("box", roof, size=(8.8, 0.5, wz + 1.4)), rot=(0, 0, -35)),
    ]))
    pieces.append(piece("Chimney", (4, ry + 1.7, 2.5), shape("box", C["brick"], size=(1.5, 3, 1.5))))
    return node(name, pos=(x, y, z), rot=(0, yaw, 0), components=[comp("BuildingView")],
                children=[node("Root", children=pieces)] +
                building_extras((0, 0, -wz / 2 - 5), 10, (wx + 2, 8 + 6 * (floors - 1), wz + 2), ry))


def shop(name, x, y, z, yaw):
    pieces = [
        piece("Base", (0, 0.5, 0), shape("box", C["stone"], size=(17, 1, 11))),
        piece("Counter", (0, 2.5, -3.5), shape("box", C["wood"], size=(14, 3, 2))),
        piece("Wall_N", (0, 3.5, 4.8), shape("box", C["wall2"], size=(16, 5, 0.5))),
        piece("Wall_W", (-7.8, 3.5, 0.5), shape("box", C["wall2"], size=(0.5, 5, 8.5))),
        piece("Wall_E", (7.8, 3.5, 0.5), shape("box", C["wall2"], size=(0.5, 5, 8.5))),
        piece("Awning", (0, 6.5, -3), shape("box", C["roof2"], size=(17, 0.4, 6)), rot=(-12, 0, 0)),
        piece("RoofTop", (0, 6.5, 2), shape("box", C["roof2"], size=(17, 0.6, 6))),
        piece("Sign", (0, 8.5, -2), shape("box", C["sign"], size=(8, 2, 0.4))),
    ]
    return node(name, pos=(x, y, z), rot=(0, yaw, 0), components=[comp("BuildingView")],
                children=[node("Root", children=pieces)] + building_extras((0, 0, -10), 10, (18, 8, 12), 7))


def windmill(name, x, y, z, yaw):
    blades = [node(f"Blade{i + 1}", rot=(0, 0, 90 * i), pos=(0, 0, 0),
                   shp=shape("box", C["white"], size=(1.2, 9, 0.3), offset=(0, 4.5, 0))) for i in range(4)]
    pieces = [
        piece("Base", (0, 1.5, 0), shape("cylinder", C["stone"], radius=5, height=3)),
        piece("Tower", (0, 8, 0), shape("cone", C["wall"], radius=4, height=10),
              children=[node("Door", pos=(0, -3, -3.2), shp=shape("box", C["wood"], size=(2, 3, 0.3)))]),
        piece("Cap", (0, 14.5, 0), shape("cone", C["roof"], radius=3.2, height=3)),
        piece("Blades", (0, 14, -3.5), None, children=blades),
    ]
    return node(name, pos=(x, y, z), rot=(0, yaw, 0), components=[comp("OtherBuildingView")],
                children=[node("Root", children=pieces)] + building_extras((0, 0, -10), 7, (10, 16, 10), 12))


def well(name, x, y, z, yaw):
    pieces = [
        piece("Ring", (0, 1, 0), shape("cylinder", C["stone"], radius=3, height=2)),
        piece("Posts", (0, 3.5, 0), None, children=[
            node("PostW", pos=(-2.6, 0, 0), shp=shape("box", C["wood"], size=(0.5, 5, 0.5))),
            node("PostE", pos=(2.6, 0, 0), shp=shape("box", C["wood"], size=(0.5, 5, 0.5))),
        ]),
        piece("Roof", (0, 6.5, 0), shape("cone", C["roof"], radius=4, height=2.5)),
    ]
    return node(name, pos=(x, y, z), rot=(0, yaw, 0), components=[comp("OtherBuildingView")],
                children=[node("Root", children=pieces)] + building_extras((0, 0, -7), 5, (7, 7, 7), 5))


def lighthouse(name, x, y, z):
    parts = [
        node("Base", pos=(0, 1.5, 0), shp=shape("cylinder", C["stone"], radius=6, height=3)),
        node("Column", pos=(0, 12, 0), shp=shape("cylinder", C["white"], radius=3.5, height=18)),
        node("Stripe", pos=(0, 12, 0), shp=shape("cylinder", C["roof"], radius=3.6, height=4)),
        node("Gallery", pos=(0, 21.5, 0), shp=shape("cylinder", C["metal"], radius=5, height=1)),
        node("Lamp", pos=(0, 23.5, 0), shp=shape("cylinder", C["sign"], radius=2.5, height=3)),
        node("Top", pos=(0, 26.5, 0), shp=shape("cone", C["roof"], radius=3.2, height=3)),
    ]
    return node(name, pos=(x, y, z), components=[comp("SPBuilding")],
                note="special building: built last, the whole Root is one piece",
                children=[node("Root", children=parts)] + building_extras((0, 0, -10), 8, (12, 28, 12), 14))


def road_building(w):
    tiles = []
    for i, (x, z) in enumerate(w.road_tiles):
        y = w.land_height(x, z)
        assert y is not None, f"{w.name}: road tile at ({x}, {z}) is off the island"
        tiles.append(piece(f"Tile{i:02d}", (x, y + 0.05, z), shape("box", C["road"], size=w.road_tile, offset=(0, 0.2, 0))))
    mid = w.road_tiles[len(w.road_tiles) // 2]
    cy = w.land_height(*mid)
    return node("Road", components=[comp("RoadBuildingView", {"sort": True})],
                note="island road: built first, tile by tile from the shore",
                children=[node("Root", children=tiles),
                          node("CenterPoint", pos=(mid[0], cy, mid[1])),
                          node("shadow", pos=(mid[0], cy, mid[1])),
                          ] + effects(2, (mid[0], cy + 2, mid[1])))


FOOTPRINT = {"house": 8, "house2": 8, "shop": 9, "windmill": 5.5, "well": 4, "lighthouse": 6.5}


def check_layout(w):
    """Buildings and plants stand wholly on the island and keep clear of each other."""
    errors = []

    def expect(cond, msg):
        if not cond:
            errors.append(msg)

    for px, pz in w.plants:
        expect(w.land_height(px, pz) is not None, f"{w.name}: the plant at ({px}, {pz}) is off the island")
    for b in w.buildings:
        kind, name, x, z = b[:4]
        r = FOOTPRINT[kind]
        for dx in (-r, r):
            for dz in (-r, r):
                expect(w.land_height(x + dx, z + dz) is not None, f"{w.name}: {name} overhangs the shore")
        for tx, tz in w.road_tiles:
            expect(math.hypot(tx - x, tz - z) >= r + 7, f"{w.name}: {name} stands on the road")
        for o in w.buildings:
            if o[1] != name:
                d = math.hypot(o[2] - x, o[3] - z)
                expect(d >= r + FOOTPRINT[o[0]] + 4, f"{w.name}: {name} and {o[1]} overlap")
        for px, pz in w.plants:
            expect(math.hypot(px - x, pz - z) >= r + 6, f"{w.name}: the plant at ({px}, {pz}) stands in {name}")
    for tx, tz in w.road_tiles:
        expect(w.land_height(tx, tz) is not None, f"{w.name}: the road tile at ({tx}, {tz}) is off the island")
    for i, (px, pz) in enumerate(w.plants):
        for tx, tz in w.road_tiles:
            expect(math.hypot(tx - px, tz - pz) >= 9, f"{w.name}: the plant at ({px}, {pz}) stands on the road")
        for qx, qz in w.plants[i + 1:]:
            expect(math.hypot(qx - px, qz - pz) >= 10, f"{w.name}: plants at ({px}, {pz}) and ({qx}, {qz}) touch")
    assert not errors, "\n".join(errors)


def buildings(w):
    kids = [road_building(w)]
    sp = []
    for b in w.buildings:
        kind, name, x, z = b[0], b[1], b[2], b[3]
        yaw = b[4] if len(b) > 4 else 0
        y = w.land_height(x, z)
        assert y is not None, f"{w.name}: building {name} is off the island"
        if kind == "house":
            kids.append(house(name, x, y, z, yaw, 1, C["wall"], C["roof"]))
        elif kind == "house2":
            kids.append(house(name, x, y, z, yaw, 2, C["wall2"], C["roof2"]))
        elif kind == "shop":
            kids.append(shop(name, x, y, z, yaw))
        elif kind == "windmill":
            kids.append(windmill(name, x, y, z, yaw))
        elif kind == "well":
            kids.append(well(name, x, y, z, yaw))
        elif kind == "lighthouse":
            kids.append(lighthouse(name, x, y, z))
            sp.append(name)
        else:
            raise ValueError(kind)
    return node("Buildings", components=[comp("IslandBuildings", {"road": "Road", "spBuildingList": sp})],
                note="build order: Road, the other children in order, then the special buildings",
                children=kids)


# --- boxes ----------------------------------------------------------------------------------

GRASS_SLOTS = [(-5.6 + 2.8 * i, 1.8 + 2.4 * layer, -2.2 + 4.4 * j) for layer in range(2) for j in range(2) for i in range(5)]


# A box is filled exactly once per island (its slots are the phase's whole supply), so each world
# stacks as many brick layers as the bricks of all its buildings take.
def brick_slots(layers):
    return [(-4.5 + 3 * i, 1.4 + 1.7 * layer, -3 + 3 * j) for layer in range(layers) for j in range(3) for i in range(4)]


# A box is a destination: its obstacle only steers walkers around it and leaves the
# graph whole, so paths end at the box itself and a worker stops within reach of it.
def grass_box(name, x, z, yaw):
    slots = [node(f"GrassRoll{i:02d}", pos=p, shp=shape("cylinder", C["grass"], radius=1.2, height=4, axis="z"))
             for i, p in enumerate(GRASS_SLOTS)]
    return node(name, pos=(x, GROUND_Y, z), rot=(0, yaw, 0), components=[comp("BoxProxy")],
                shp=shape("box", C["wood"], size=(15, 0.6, 10), offset=(0, 0.3, 0)),
                colliders=[square_obstacle((15, 10), 3, blocks_graph=False)], children=slots)


def brick_box(name, x, z, yaw, layers):
    slots = []
    positions = brick_slots(layers)
    for i, p in enumerate(positions):
        top = i >= len(positions) // 2
        # The kind of brick a builder carries follows the slot name ("Brick02" or not).
        n = f"Brick02_{i:02d}" if top else f"Brick01_{i:02d}"
        slots.append(node(n, pos=p, shp=shape("box", C["brick2"] if top else C["brick"], size=(2.8, 1.6, 2.8))))
    return node(name, pos=(x, GROUND_Y, z), rot=(0, yaw, 0), components=[comp("BoxProxy")],
                shp=shape("box", C["wood"], size=(13, 0.6, 10), offset=(0, 0.3, 0)),
                colliders=[square_obstacle((13, 10), 3, blocks_graph=False)], children=slots)


def boxes(w):
    def check(x, z, what):
        y = w.ground_height(x, z)
        assert y is not None and w.land_height(x, z) is None, f"{w.name}: {what} at ({x}, {z}) is not on the mainland"
    for x, z, _ in w.grass_boxes + w.brick_boxes:
        check(x, z, "box")
        for px, pz, _ in w.all_points():
            wx, wz = w.to_world(px, pz)
            assert abs(wx - x) > w.cell / 2 + 7 or abs(wz - z) > w.cell / 2 + 5, \
                f"{w.name}: box at ({x}, {z}) overlaps the sand point at ({px}, {pz})"
    g = node("grass_box", children=[grass_box(f"GrassBox{i + 1:02d}", x, z, yaw) for i, (x, z, yaw) in enumerate(w.grass_boxes)])
    b = node("brick_box", children=[brick_box(f"BrickBox{i + 1:02d}", x, z, yaw, w.brick_layers) for i, (x, z, yaw) in enumerate(w.brick_boxes)])
    return g, b


# --- sand conveyor, helicopter pad, truck signs ---------------------------------------------

def road_line():
    lumps = [node(f"Sand{i + 1:02d}", pos=(0, 21.95, -105.7 + 9.87 * i), shp=shape("sphere", C["sand"], radius=0.9))
             for i in range(10)]
    legs = [node(f"Leg{i + 1}", pos=(0, 10.5, z), shp=shape("box", C["metal"], size=(5, 21, 1)))
            for i, z in enumerate((-20, -50, -80, -104))]
    inner = node("roadLine", components=[comp("Animator", {"states": ["Run", "Idle"]})],
                 note="belt model; the pile, the dust and the two rollers",
                 children=[
                     node("plane", pos=(0, GROUND_Y, -6), scale=(1, 1.5, 1), note="the sand pile; its Y scale shows the stock",
                          shp=shape("cone", C["sand"], radius=6, height=3, offset=(0, 1.5, 0))),
                     node("SmokeDarkSoft (1)", pos=(0, 4, -6),
                          components=[comp("ParticleSystem", {"duration": 2, "startLifetime": 1.5, "loop": True,
                                                              "playOnAwake": False})]),
                     node("Cylinder034", pos=(0, 21, -7), components=[comp("RotateProxy", {"speed": [240, 0, 0]})],
                          shp=shape("cylinder", C["metal"], radius=1.2, height=7, axis="x")),
                     node("Cylinder035", pos=(0, 21, -106), components=[comp("RotateProxy", {"speed": [240, 0, 0]})],
                          shp=shape("cylinder", C["metal"], radius=1.2, height=7, axis="x")),
                     node("Belt", pos=(0, 21, -56.5), shp=shape("box", C["belt"], size=(6, 0.8, 99))),
                     node("Hopper", pos=(0, 18, -3), shp=shape("box", C["metal"], size=(6, 3, 4))),
                 ] + legs)
    return node("roadLine", pos=ROAD_LINE, components=[comp("SandLineProxy")],
                note="sand conveyor; the lumps under SandParent run +z from local z -105.7 to -7",
                children=[inner, node("SandParent", children=lumps)])


def parking():
    grass_items = [node(f"Grass{i + 1:02d}", pos=(-2.5 + 2.5 * (i % 3), 0.6 + 1.3 * (i // 3), 0),
                        children=[node("mesh", shp=shape("cylinder", C["grass"], radius=0.6, height=3, axis="z"))])
                   for i in range(6)]
    brick_items = [node(f"Brick01_{i + 1:02d}", pos=(-2.5 + 2.5 * (i % 3), 0.5 + 1.1 * (i // 3), 0),
                        shp=shape("box", C["brick"], size=(2.2, 1, 2.2))) for i in range(6)]
    hook = node("Dummy002", note="the hook: local y 0, -13.42, -23.42, -28.42", children=[
        node("WaterFallBig", components=[comp("ParticleSystem", {"duration": 3, "startLifetime": 1, "loop": True,
                                                                 "playOnAwake": False})]),
        node("FxPoint", pos=(0, -3, 0)),
        node("Plane001", pos=(0, -4.66, 0), shp=shape("cylinder", C["sand"], radius=2.2, height=0.4)),
        node("Hook", shp=shape("box", C["metal"], size=(0.6, 2, 0.6), offset=(0, 1, 0))),
    ])
    heli = node("Helicopters", components=[comp("HelicopterView"), comp("Animator", {"states": ["Idle", "Up", "Down"]})],
                children=[
                    node("Body", pos=(0, 3, 0), shp=shape("box", C["heli"], size=(5, 4, 10))),
                    node("Tail", pos=(0, 4, 8), shp=shape("box", C["heli"], size=(1.2, 1.2, 8))),
                    node("Rotor", pos=(0, 5.4, 0), shp=shape("box", C["metal"], size=(18, 0.2, 1))),
                    node("Skids", pos=(0, 0.4, 0), shp=shape("box", C["metal"], size=(5, 0.4, 8))),
                    node("box", children=[node("Helicopters_box",
                                               components=[comp("Animator", {"states": ["Idle", "Up", "Down", "Load", "Unload"]})],
                                               children=[node("Dummy001", children=[
                                                   hook,
                                                   node("box1", active=False, pos=(0, -13.42, 0),
                                                        shp=shape("box", C["metal"], size=(5, 3, 5))),
                                               ])])]),
                    node("Helicopters_box02_grass", pos=(0, -2, 0), active=False,
                         shp=shape("box", C["crate"], size=(8, 0.4, 4)), children=grass_items),
                    node("Helicopters_box02_brick", pos=(0, -2, 0), active=False,
                         shp=shape("box", C["crate"], size=(8, 0.4, 4)), children=brick_items),
                ])
    aircraft = node("GetAircraft", pos=(-10, 10, -12), note="call button, shown while the aircraft boost is off",
                    children=[world_canvas("Canvas", (0, 0, 0), (200, 100), [
                        ui("Btn_vedio", size=(180, 80), comps=[image("UI/btn_video"), comp("Button"), pulse()],
                           children=[ui("icon", size=(60, 50), anchored=(-50, 0),
                                        comps=[image("UI/icon_helicopter")])]),
                    ])])
    return node("parking", pos=PARKING, components=[comp("HelicopterArea")],
                note="helicopter area; its collider takes the camera's tap ray",
                shp=shape("cylinder", C["pad"], radius=15, height=0.4, offset=(0, 0.2, 0)),
                colliders=[box_collider((32, 1, 32), (0, 0.5, 0))],
                children=[
                    node("HelicoptersPoint", pos=(0, 0.4, 0), note="landing spot", children=[heli]),
                    node("Helicopters_box", pos=(16, 0, 0), note="the sand container waiting on the ground",
                         shp=shape("box", C["metal"], size=(5, 3, 5), offset=(0, 1.5, 0))),
                    node("H", pos=(0, 0.45, 0), shp=shape("box", C["white"], size=(6, 0.02, 8))),
                    aircraft,
                ])


def carbox():
    def sign(name, p):
        return node(name, pos=p, components=[comp("TruckUnlockUI")],
                    children=[world_canvas("Canvas", (0, 0, 0), (240, 180), buy_button_children(True),
                                           scale=BUY_SIGN_SCALE)])
    return node("carbox", note="signs at the truck park that buy one more truck", children=[
        sign("UnLockUI_Sand", SIGN_SAND), sign("UnLockUI_Grass", SIGN_GRASS), sign("UnLockUI_Brick", SIGN_BRICK),
    ])


def helicopter_pickup():
    return node("HelicopterGetSandPoint", pos=HELI_SAND,
                note="where the helicopter loads sand (its altitude is kept)",
                shp=shape("cylinder", C["sand"], radius=6, height=4, offset=(0, 2, 0)),
                children=[node("Tower", shp=shape("box", C["metal"], size=(8, 12, 8), offset=(0, 6, 0)))])


# --- the whole world ------------------------------------------------------------------------

def camera_offset(height):
    """x, z from the ground point in the middle of the view to a camera at this height."""
    pitch, yaw = math.radians(CAMERA_EUL[0]), math.radians(CAMERA_EUL[1])
    run = height / math.tan(pitch)
    return -math.sin(yaw) * run, -math.cos(yaw) * run


def camera_area(w):
    """The pan limits hold the camera position, so the area the view centre may cover
    (the sand points and the mainland's working places) is moved by the camera's offset."""
    xs, zs = [], []
    for lx, lz, _ in w.all_points():
        x, z = w.to_world(lx, lz)
        xs.append(x)
        zs.append(z)
    ox, oz = camera_offset(CAMERA_HEIGHT)
    x0 = min(min(xs), LOOK_WEST) - LOOK_MARGIN + ox
    x1 = max(max(xs), LOOK_EAST) + LOOK_MARGIN + ox
    z0 = LOOK_SOUTH + oz
    z1 = max(zs) + LOOK_MARGIN + oz
    r = lambda v: round(v, 1)
    return (r(x0), 0, r(z0)), (r(x1), 0, r(z1))


def build_world(w):
    check_sand(w)
    check_layout(w)
    check_grass(w)
    gbox, bbox = boxes(w)
    amin, amax = camera_area(w)
    island = node(w.name, components=[comp("Island", {
        "goRoad": "Ground/Road", "goPlant": "Island/Plants", "goGreenGround": "Island/Grass",
        "goCar": "TruckPark", "goSandMachine": "roadLine", "goHouse": "Island/Buildings"})],
        note=w.note,
        children=[
            node("Island", children=[sand(w), grass(w), plants(w), buildings(w)]),
            ground(w),
            sea(w),
            node("TruckPark", note="parent of the trucks; they are placed in world coordinates"),
            node("Workers", note="parent of the workers"),
            mark("Min", amin, "camera area corner (x, z of the camera position)"),
            mark("Max", amax, "camera area corner"),
            mark("RoadEnterPoint", ROAD_ENTER, "trucks come back onto the road here (east end)"),
            mark("RoadLeavePoint", ROAD_LEAVE, "trucks leave the road here (west end); crates for the helicopter"),
            mark("EnterPoint", (w.enter_x, GROUND_Y, ROAD_Z), "full grass and brick trucks turn off the road at this x"),
            mark("OutPoint", (w.out_x, GROUND_Y, ROAD_Z), "where trucks rejoin the road"),
            mark("EnterSandPoint", ENTER_SAND, "entry of the loading bay"),
            mark("LeaveSandPoint", LEAVE_SAND, "exit of the loading bay"),
            helicopter_pickup(),
            gbox,
            bbox,
            road_line(),
            carbox(),
            parking(),
        ])
    return island


def summary(w):
    order, groups = fill_order(w)
    patches = grass_patches(w)
    return {
        "sand": len(order), "groups": dict(sorted(groups.items())), "grass_points": len(patches) + 1,
        "grass_boxes": len(w.grass_boxes), "grass_slots": len(w.grass_boxes) * len(GRASS_SLOTS),
        "brick_boxes": len(w.brick_boxes), "brick_slots": len(w.brick_boxes) * len(brick_slots(w.brick_layers)),
        "buildings": len(w.buildings) + 1, "plants": len(w.plants),
    }
