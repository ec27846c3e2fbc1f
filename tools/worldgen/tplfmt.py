"""Node-template building blocks and a stable JSON writer.

Nodes are plain dicts in the key order of docs/templates.md. The writer keeps
short values on one line so the generated worlds stay readable and diff well;
its output depends only on the input, never on the platform or run.
"""

import json
import math

# Component types the engine layer registers for templates. Collider and
# obstacle descriptions become real components only when their type is listed;
# otherwise they stay as "_collider" / "_obstacle" comment keys.
REGISTERED_ENGINE_TYPES = {
    "Animator", "ParticleSystem", "Canvas", "RectTransform", "Image", "Text", "Button",
    "BoxCollider", "RVOSquareObstacle", "MeshShape",
}

# Physics layers (src/platform/physics/layers.h): walkable ground is "Default",
# navigation obstacles are "Obstacle", world-space UI is "UI".
LAYER_DEFAULT = 0
LAYER_WATER = 4
LAYER_UI = 5
LAYER_OBSTACLE = 8

INLINE_WIDTH = 120  # longest list written on one line
LEAF_WIDTH = 240  # longest childless node or component written on one line


def num(v):
    """A coordinate as written: three decimals, whole numbers without a point, no -0."""
    if isinstance(v, bool):
        return v
    if isinstance(v, int):
        return v
    r = round(float(v), 3)
    if r == 0:
        return 0
    if r == math.floor(r) and abs(r) < 1e9:
        return int(r)
    return r


def vec(*vs):
    return [num(v) for v in vs]


def comp(type_name, fields=None, enabled=None):
    c = {"type": type_name}
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = {k: _norm(v) for k, v in fields.items()}
    return c


def _norm(v):
    if isinstance(v, (list, tuple)):
        return [_norm(x) for x in v]
    if isinstance(v, dict):
        return {k: _norm(x) for k, x in v.items()}
    if isinstance(v, float):
        return num(v)
    return v


def shape(mesh, color, **kw):
    """A visible low-poly primitive: a "MeshShape" component (key "_shape" while unregistered)."""
    s = {"mesh": mesh}
    for k in ("size", "radius", "height", "axis", "offset"):
        if k in kw and kw[k] is not None:
            s[k] = _norm(kw[k])
    s["color"] = color
    return s


def box_collider(size, center=(0, 0, 0)):
    """A box collider: a component once "BoxCollider" is registered, else a comment."""
    return ("BoxCollider", {"center": vec(*center), "size": vec(*size)})


def square_obstacle(size, height, blocks_graph=True):
    fields = {"height": num(height), "size": vec(*size), "center": [0, 0]}
    if not blocks_graph:
        fields["blocksGraph"] = False
    return ("RVOSquareObstacle", fields)


def node(name, pos=None, rot=None, scale=None, active=None, layer=None, note=None,
         shp=None, colliders=(), components=(), children=()):
    n = {"name": name}
    if active is not None:
        n["active"] = active
    if layer is not None:
        n["layer"] = layer
    if pos is not None and any(num(c) != 0 for c in pos):
        n["position"] = vec(*pos)
    if rot is not None and any(num(c) != 0 for c in rot):
        n["rotation"] = vec(*rot)
    if scale is not None:
        if isinstance(scale, (int, float)):
            if num(scale) != 1:
                n["scale"] = num(scale)
        elif any(num(c) != 1 for c in scale):
            n["scale"] = vec(*scale)
    if note:
        n["_note"] = note
    comps = list(components)
    if shp and "MeshShape" not in REGISTERED_ENGINE_TYPES:
        n["_shape"] = shp
    pending = {"_collider": [], "_obstacle": []}
    for type_name, fields in colliders:
        if type_name in REGISTERED_ENGINE_TYPES:
            comps.append(comp(type_name, fields))
        else:
            key = "_collider" if type_name.endswith("Collider") else "_obstacle"
            pending[key].append(dict({"type": type_name}, **fields))
    for key, items in pending.items():
        if items:
            n[key] = items[0] if len(items) == 1 else items
    if shp and "MeshShape" in REGISTERED_ENGINE_TYPES:
        comps.append(comp("MeshShape", shp))
    if comps:
        n["components"] = comps
    if children:
        n["children"] = list(children)
    return n


def dumps(obj):
    return _emit(_norm(obj), 0) + "\n"


def _compact(v):
    return json.dumps(v, separators=(", ", ": "), ensure_ascii=False)


def _emit(v, indent):
    pad = "  " * indent
    inner = "  " * (indent + 1)
    if isinstance(v, dict):
        flat = _compact(v)
        if "children" not in v and len(flat) <= LEAF_WIDTH:
            return flat
        parts = [inner + json.dumps(k) + ": " + _emit(x, indent + 1) for k, x in v.items()]
        return "{\n" + ",\n".join(parts) + "\n" + pad + "}"
    if isinstance(v, list):
        flat = _compact(v)
        if len(flat) <= INLINE_WIDTH and not any(isinstance(x, dict) and "children" in x for x in v):
            return flat
        parts = [inner + _emit(x, indent + 1) for x in v]
        return "[\n" + ",\n".join(parts) + "\n" + pad + "]"
    return _compact(v)
