#!/usr/bin/env python3
"""Packs the SVG icons of each sprite pack into one atlas: PNG + JSON.

A pack is a folder under the source dir holding *.svg files directly
("UI" = assets/sprites/UI/*.svg, "UI/Research" = assets/sprites/UI/Research/*.svg).
The icons are nested into one SVG sheet that rsvg-convert rasterises once;
the JSON lists every sprite:

    {"image": "UI.png", "width": W, "height": H,
     "sprites": {"money2": {"x": 2, "y": 2, "w": 128, "h": 128, "border": [l, b, r, t]}}}

x, y are pixels from the image's top-left corner; border is the 9-slice
border in pixels (left, bottom, right, top), zeros when the sprite does not
stretch.

    build_atlas.py --src assets/sprites --out build/dev/assets/Atlas [--rsvg rsvg-convert]
"""
import argparse
import json
import os
import re
import subprocess
import sys
import tempfile

PAD = 2


def parse_svg(path):
    text = open(path, encoding="utf-8").read()
    m = re.search(r"<svg\b([^>]*)>", text)
    if not m:
        raise ValueError(f"{path}: no <svg> element")
    attrs = dict(re.findall(r'([\w:-]+)="([^"]*)"', m.group(1)))
    try:
        w = int(round(float(attrs["width"])))
        h = int(round(float(attrs["height"])))
    except (KeyError, ValueError):
        raise ValueError(f"{path}: the <svg> element needs numeric width and height")
    view = attrs.get("viewBox", f"0 0 {w} {h}")
    border = [0, 0, 0, 0]
    if "data-slice" in attrs:
        parts = attrs["data-slice"].split()
        if len(parts) != 4:
            raise ValueError(f"{path}: data-slice needs four numbers (left bottom right top)")
        border = [int(p) for p in parts]
    inner = text[m.end():text.rindex("</svg>")]
    if re.search(r'\bid="', inner):
        raise ValueError(f"{path}: ids clash inside one sheet; draw without ids")
    return w, h, view, border, inner


def pack_rects(sizes):
    """Shelf packing, tallest first; returns (positions, width, height)."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0]))
    total = sum((w + PAD) * (h + PAD) for w, h in sizes)
    width = 256
    while width * width < total * 1.3:
        width *= 2
    width = max(width, max(w for w, _ in sizes) + 2 * PAD)
    pos = [None] * len(sizes)
    x = y = PAD
    shelf = 0
    for i in order:
        w, h = sizes[i]
        if x + w + PAD > width:
            x = PAD
            y += shelf + PAD
            shelf = 0
        pos[i] = (x, y)
        x += w + PAD
        shelf = max(shelf, h)
    height = 1
    while height < y + shelf + PAD:
        height *= 2
    return pos, width, height


def build_pack(src_dir, pack, out_dir, rsvg):
    folder = os.path.join(src_dir, pack)
    names = sorted(f[:-4] for f in os.listdir(folder) if f.endswith(".svg"))
    if not names:
        return
    items = [parse_svg(os.path.join(folder, n + ".svg")) for n in names]
    pos, width, height = pack_rects([(w, h) for w, h, *_ in items])
    sheet = [f'<svg xmlns="http://www.w3.org/2000/svg" width="{width}" height="{height}" '
             f'viewBox="0 0 {width} {height}">\n']
    sprites = {}
    for name, (w, h, view, border, inner), (x, y) in zip(names, items, pos):
        sheet.append(f'<svg x="{x}" y="{y}" width="{w}" height="{h}" viewBox="{view}">{inner}</svg>\n')
        sprites[name] = {"x": x, "y": y, "w": w, "h": h, "border": border}
    sheet.append("</svg>\n")
    png = os.path.join(out_dir, pack + ".png")
    os.makedirs(os.path.dirname(png), exist_ok=True)
    with tempfile.NamedTemporaryFile("w", suffix=".svg", delete=False, encoding="utf-8") as tmp:
        tmp.write("".join(sheet))
    try:
        subprocess.run([rsvg, "-f", "png", "-o", png, tmp.name], check=True)
    finally:
        os.unlink(tmp.name)
    meta = {"image": os.path.basename(png), "width": width, "height": height, "sprites": sprites}
    with open(os.path.join(out_dir, pack + ".json"), "w", encoding="utf-8") as f:
        json.dump(meta, f, indent=1, sort_keys=True)
        f.write("\n")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--src", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--rsvg", default="rsvg-convert")
    args = ap.parse_args()
    packs = []
    for dirpath, _, files in os.walk(args.src):
        if any(f.endswith(".svg") for f in files):
            packs.append(os.path.relpath(dirpath, args.src).replace(os.sep, "/"))
    try:
        for pack in sorted(packs):
            build_pack(args.src, pack, args.out, args.rsvg)
    except (ValueError, subprocess.CalledProcessError, OSError) as e:
        print(f"build_atlas: {e}", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
