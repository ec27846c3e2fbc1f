#!/usr/bin/env python3
"""Authors the game's flat UI icons as SVG files under assets/sprites/.

One style everywhere: 128 x 128 icons, a dark outline (#2B2D42, 5 px), flat
fills from one palette, no gradients, no ids (the atlas builder nests the
files in one sheet). Panels and buttons carry their 9-slice borders in a
data-slice="left bottom right top" attribute.

    python3 tools/sprites/make_icons.py            # (re)writes assets/sprites/
    python3 tools/sprites/make_icons.py --check    # fails if a file would change
"""
import argparse
import os
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites"))

INK = "#2B2D42"
W = 5  # outline width
PAL = {
    "sand": "#F2C57C", "sand_dark": "#D9A55B", "grass": "#6CC551", "grass_dark": "#3E9B3A",
    "brick": "#D8553F", "brick_dark": "#A63A2B", "sea": "#4FB3E8", "sea_dark": "#2E86C1",
    "yellow": "#FFC83D", "orange": "#FF9F1C", "green": "#4CAF50", "green_dark": "#2E7D32",
    "blue": "#3D8BFD", "blue_dark": "#2258B5", "red": "#E84545", "red_dark": "#A82828",
    "grey": "#A0A7B4", "grey_dark": "#6B7280", "white": "#FFFFFF", "cream": "#FFF4DC",
    "purple": "#9B59D0", "purple_dark": "#6C3A99", "diamond": "#5CD6F2", "diamond_dark": "#2BA6C7",
    "skin": "#F5C9A0", "skin2": "#D9A070", "skin3": "#8D5A3B", "steel": "#8FA3B8", "wood": "#B87333",
}


def svg(body, w=128, h=128, slice_=None):
    extra = f' data-slice="{slice_[0]} {slice_[1]} {slice_[2]} {slice_[3]}"' if slice_ else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}"{extra}>\n'
            f'{body}</svg>\n')


def S(stroke=True, w=W):
    return f' stroke="{INK}" stroke-width="{w}" stroke-linejoin="round" stroke-linecap="round"' if stroke else ""


def circle(cx, cy, r, fill, stroke=True, w=W):
    return f'<circle cx="{cx}" cy="{cy}" r="{r}" fill="{fill}"{S(stroke, w)}/>\n'


def rect(x, y, w_, h_, fill, rx=8, stroke=True, w=W):
    return f'<rect x="{x}" y="{y}" width="{w_}" height="{h_}" rx="{rx}" fill="{fill}"{S(stroke, w)}/>\n'


def path(d, fill, stroke=True, w=W):
    return f'<path d="{d}" fill="{fill}"{S(stroke, w)}/>\n'


def line(d, w=W, color=INK):
    return f'<path d="{d}" fill="none" stroke="{color}" stroke-width="{w}" stroke-linecap="round" stroke-linejoin="round"/>\n'


def text(x, y, s, size, fill=PAL["white"], anchor="middle"):
    return (f'<text x="{x}" y="{y}" font-family="Noto Sans, DejaVu Sans, sans-serif" font-weight="bold" '
            f'font-size="{size}" text-anchor="{anchor}" fill="{fill}" stroke="{INK}" stroke-width="4" '
            f'paint-order="stroke">{s}</text>\n')


def group(body, dx=0, dy=0, s=1.0):
    return f'<g transform="translate({dx} {dy}) scale({s})">\n{body}</g>\n'


# ---- pieces -------------------------------------------------------------------

def coin(cx=64, cy=64, r=40, sign="$"):
    return circle(cx, cy, r, PAL["yellow"]) + circle(cx, cy, r * 0.68, "none", True, 3) + \
        text(cx, cy + r * 0.38, sign, int(r * 1.05), PAL["orange"])


def bill(x=14, y=34, w_=100, h_=60):
    return rect(x, y, w_, h_, PAL["green"], 8) + circle(x + w_ / 2, y + h_ / 2, h_ * 0.3, PAL["green_dark"], True, 3) + \
        text(x + w_ / 2, y + h_ / 2 + 10, "$", 28, PAL["cream"])


def diamond(cx=64, cy=64, s=1.0):
    d = f"M{cx - 44 * s} {cy - 12 * s} L{cx - 24 * s} {cy - 36 * s} L{cx + 24 * s} {cy - 36 * s} " \
        f"L{cx + 44 * s} {cy - 12 * s} L{cx} {cy + 42 * s} Z"
    facets = line(f"M{cx - 44 * s} {cy - 12 * s} L{cx + 44 * s} {cy - 12 * s} M{cx - 14 * s} {cy - 36 * s} "
                  f"L{cx - 20 * s} {cy - 12 * s} L{cx} {cy + 42 * s} L{cx + 20 * s} {cy - 12 * s} L{cx + 14 * s} {cy - 36 * s}", 3)
    return path(d, PAL["diamond"]) + facets


def gear(cx=64, cy=64, r=34, fill=PAL["steel"], teeth=8):
    import math
    pts = []
    for i in range(teeth * 2):
        a = math.pi * 2 * i / (teeth * 2)
        rr = r if i % 2 == 0 else r * 0.78
        a2 = a + math.pi * 2 / (teeth * 2)
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
        pts.append((cx + rr * math.cos(a2), cy + rr * math.sin(a2)))
    d = "M" + " L".join(f"{x:.1f} {y:.1f}" for x, y in pts) + " Z"
    return path(d, fill) + circle(cx, cy, r * 0.32, PAL["cream"])


def truck(color, dark, cargo=None, dx=0, dy=0, s=1.0):
    b = rect(10, 40, 70, 44, color, 6)  # bed
    if cargo == "sand":
        b = path("M14 42 Q45 8 76 42 Z", PAL["sand"]) + b
    elif cargo == "grass":
        b = rect(16, 24, 26, 18, PAL["grass"], 3) + rect(46, 24, 26, 18, PAL["grass"], 3) + b
    elif cargo == "brick":
        b = rect(16, 26, 18, 14, PAL["brick"], 2) + rect(36, 26, 18, 14, PAL["brick"], 2) + \
            rect(56, 26, 18, 14, PAL["brick"], 2) + b
    b += path("M80 52 L104 52 L118 70 L118 84 L80 84 Z", dark)  # cab
    b += path("M86 58 L101 58 L110 70 L86 70 Z", PAL["sea"], True, 3)  # window
    b += circle(32, 90, 13, INK, False) + circle(32, 90, 6, PAL["grey"], False)
    b += circle(98, 90, 13, INK, False) + circle(98, 90, 6, PAL["grey"], False)
    return group(b, dx, dy, s)


def worker(vest, dx=0, dy=0, s=1.0, helmet=PAL["yellow"], skin=PAL["skin"]):
    b = path("M30 118 Q30 74 64 74 Q98 74 98 118 Z", vest)  # body
    b += line("M50 80 L50 116 M78 80 L78 116", 4, PAL["yellow"])
    b += circle(64, 52, 22, skin)
    b += path("M38 48 Q40 22 64 22 Q88 22 90 48 Z", helmet)
    b += rect(34, 44, 60, 8, helmet, 4)
    b += circle(56, 56, 2.5, INK, False) + circle(72, 56, 2.5, INK, False)
    return group(b, dx, dy, s)


def robot(dx=0, dy=0, s=1.0):
    b = rect(30, 62, 68, 52, PAL["steel"], 10) + rect(36, 20, 56, 40, PAL["grey"], 10)
    b += circle(52, 40, 7, PAL["diamond"]) + circle(76, 40, 7, PAL["diamond"])
    b += line("M64 20 L64 8", 4) + circle(64, 8, 5, PAL["red"])
    b += rect(46, 76, 36, 18, PAL["cream"], 4)
    return group(b, dx, dy, s)


def helicopter(dx=0, dy=0, s=1.0):
    b = line("M14 22 L114 22", 6) + line("M64 22 L64 36", 6)
    b += path("M20 60 Q20 36 56 36 L78 36 Q108 36 108 66 Q108 86 80 86 L44 86 Q20 86 20 60 Z", PAL["red"])
    b += path("M74 44 Q98 44 100 64 L74 64 Z", PAL["sea"], True, 3)
    b += path("M20 58 L4 48 L4 72 Z", PAL["red_dark"])
    b += line("M36 86 L30 104 M86 86 L92 104 M20 104 L104 104", 5)
    return group(b, dx, dy, s)


def bolt(dx=0, dy=0, s=1.0, fill=PAL["yellow"]):
    return group(path("M70 6 L30 70 L60 70 L50 122 L98 50 L66 50 Z", fill), dx, dy, s)


def clock(dx=0, dy=0, s=1.0, fill=PAL["white"]):
    b = circle(64, 64, 46, fill) + line("M64 64 L64 36 M64 64 L84 74", 6)
    b += circle(64, 64, 5, INK, False)
    return group(b, dx, dy, s)


def arrow_up(dx=0, dy=0, s=1.0, fill=PAL["green"]):
    return group(path("M64 10 L110 62 L82 62 L82 116 L46 116 L46 62 L18 62 Z", fill), dx, dy, s)


def arrow_down(dx=0, dy=0, s=1.0, fill=PAL["red"]):
    return group(path("M64 118 L110 66 L82 66 L82 12 L46 12 L46 66 L18 66 Z", fill), dx, dy, s)


def plus(dx=0, dy=0, s=1.0, fill=PAL["green"]):
    return group(path("M48 12 L80 12 L80 48 L116 48 L116 80 L80 80 L80 116 L48 116 L48 80 L12 80 L12 48 L48 48 Z",
                      fill), dx, dy, s)


def boxes(dx=0, dy=0, s=1.0):
    b = rect(14, 62, 48, 48, PAL["wood"], 4) + rect(66, 62, 48, 48, PAL["wood"], 4) + rect(40, 14, 48, 48, PAL["wood"], 4)
    b += line("M14 86 L62 86 M66 86 L114 86 M40 38 L88 38", 3)
    return group(b, dx, dy, s)


def badge(fill, dark):
    return circle(64, 64, 58, fill) + circle(64, 64, 48, dark, False)


def island(kind, big=False):
    b = path("M6 96 Q64 70 122 96 Q64 124 6 96 Z", PAL["sea"])
    if kind == 1:
        b += path("M20 92 Q64 40 108 92 Q64 108 20 92 Z", PAL["sand"])
        b += line("M70 80 Q66 50 74 30", 6, "#7A4E2D")
        b += path("M74 30 Q52 20 40 34 Q58 26 74 30 Q92 14 106 26 Q90 24 74 30 Q86 36 92 52 Q80 38 74 30 Z", PAL["grass"], True, 3)
    elif kind == 2:
        b += path("M16 92 Q40 54 64 64 Q88 46 112 92 Q64 110 16 92 Z", PAL["grass"])
        b += path("M40 72 L64 50 L88 72 Z", PAL["brick"]) + rect(46, 72, 36, 20, PAL["cream"], 2)
    else:
        b += path("M18 94 Q30 40 64 38 Q98 40 110 94 Q64 110 18 94 Z", PAL["sand_dark"])
        b += rect(44, 54, 40, 36, PAL["brick"], 3) + path("M40 56 L64 36 L88 56 Z", PAL["red_dark"])
        b += rect(58, 70, 12, 20, INK, 2, False)
    if big:
        return svg(rect(4, 4, 120, 120, PAL["sea_dark"], 20) + b)
    return svg(b)


def ceo(i):
    skins = [PAL["skin"], PAL["skin2"], PAL["skin3"], PAL["skin"], PAL["skin2"], PAL["skin3"], PAL["skin"], PAL["skin2"]]
    hair = ["#3B2A20", "#E0B050", "#1B1B1B", "#B5452B", "#6B4B3A", "#2A2A2A", "#D9D9D9", "#5A3A8A"][i]
    suit = [PAL["blue_dark"], PAL["grey_dark"], PAL["purple_dark"], PAL["green_dark"], INK, PAL["red_dark"],
            PAL["blue"], PAL["wood"]][i]
    tie = [PAL["red"], PAL["blue"], PAL["yellow"], PAL["orange"], PAL["red"], PAL["yellow"], PAL["green"], PAL["purple"]][i]
    b = rect(4, 4, 120, 120, PAL["cream"], 22)
    b += path("M22 124 Q22 80 64 80 Q106 80 106 124 Z", suit)
    b += path("M52 82 L64 96 L76 82 Z", PAL["white"], True, 3) + path("M60 92 L68 92 L72 118 L64 124 L56 118 Z", tie, True, 3)
    b += circle(64, 54, 26, skins[i])
    style = i % 4
    if style == 0:
        b += path("M38 50 Q38 24 64 24 Q90 24 90 50 Q78 36 64 38 Q48 38 38 50 Z", hair)
    elif style == 1:
        b += path("M36 58 Q32 22 64 22 Q96 22 92 58 Q88 36 64 34 Q40 36 36 58 Z", hair)
    elif style == 2:
        b += path("M40 40 Q64 14 88 40 Z", hair)
    else:
        b += path("M36 70 Q30 24 64 24 Q98 24 92 70 Q90 40 64 38 Q38 40 36 70 Z", hair)
    if i in (1, 5):
        b += line("M48 52 L58 52 M70 52 L80 52", 3) + rect(44, 46, 16, 12, "none", 4, True, 3) + rect(68, 46, 16, 12, "none", 4, True, 3)
    else:
        b += circle(54, 54, 3, INK, False) + circle(74, 54, 3, INK, False)
    b += line("M56 66 Q64 72 72 66", 3)
    return svg(b)


def boost(mult):
    b = badge(PAL["purple"], PAL["purple_dark"]) + bolt(22, 8, 0.66)
    b += text(64, 112, f"x{mult}", 34 if len(str(mult)) < 3 else 28)
    return svg(b)


def timewarp(hours):
    b = badge(PAL["blue"], PAL["blue_dark"]) + clock(22, 10, 0.66)
    b += text(64, 112, f"{hours}h", 34)
    return svg(b)


def parts(n):
    b = badge(PAL["grey_dark"], INK)
    if n == 1:
        b += gear(64, 62, 36)
    elif n == 2:
        b += gear(48, 70, 30) + gear(82, 48, 24, PAL["yellow"])
    else:
        b += gear(44, 76, 28) + gear(84, 76, 24, PAL["yellow"]) + gear(64, 38, 22, PAL["cream"])
    return svg(b)


def nine(fill, dark, r=24, w_=96, h_=96, edge=8):
    """A rounded panel with a darker lower lip; 9-slice borders keep the corners."""
    b = rect(3, 3, w_ - 6, h_ - 6, dark, r)
    b += rect(3, 3, w_ - 6, h_ - 6 - edge, fill, r, False)
    b += rect(3, 3, w_ - 6, h_ - 6, "none", r)
    bx = min(r + 6, w_ // 2 - 1)
    by = min(r + 6, h_ // 2 - 1)
    return svg(b, w_, h_, (bx, by, bx, by))


def video_button():
    return nine(PAL["orange"], "#C86E00")


# ---- the packs ----------------------------------------------------------------

def ui_pack():
    P = {}
    # Currencies and counters.
    P["money2"] = svg(coin())
    P["diamond_11"] = svg(diamond())
    P["part_line"] = svg(gear(64, 64, 44))
    P["icon_oil02"] = svg(path("M64 10 Q100 62 100 82 Q100 118 64 118 Q28 118 28 82 Q28 62 64 10 Z", "#3A3F58") +
                          path("M50 76 Q46 92 58 102", "none", True, 4))
    P["chest_17"] = svg(rect(14, 54, 100, 60, PAL["wood"], 6) + path("M14 58 Q14 22 64 22 Q114 22 114 58 Z", PAL["orange"]) +
                        rect(14, 52, 100, 10, PAL["yellow"], 2) + rect(54, 54, 20, 26, PAL["yellow"], 4) +
                        circle(64, 68, 4, INK, False))
    # Tips above machines and buildings.
    P["tip!03"] = svg(badge(PAL["red"], PAL["red_dark"]) + rect(56, 24, 16, 52, PAL["white"], 8) + circle(64, 96, 9, PAL["white"]))
    P["tip_bad"] = svg(badge(PAL["red"], PAL["red_dark"]) + gear(64, 64, 32) + line("M34 34 L94 94", 9, PAL["white"]))
    P["tip_finish"] = svg(badge(PAL["green"], PAL["green_dark"]) + line("M34 66 L56 88 L96 44", 14, PAL["white"]))
    P["tip_upgrade"] = svg(badge(PAL["blue"], PAL["blue_dark"]) + arrow_up(24, 22, 0.62, PAL["white"]))
    P["tip_repair"] = svg(badge(PAL["orange"], "#C86E00") +
                          path("M38 98 L74 62 Q68 40 84 30 Q94 26 102 30 L88 44 L92 52 L100 56 L112 42 Q116 52 110 62 "
                               "Q100 76 82 70 L46 106 Q38 106 38 98 Z", PAL["white"]))
    P["icon_tip_red"] = svg(circle(64, 64, 36, PAL["red"]) + text(64, 82, "!", 52), 128, 128)
    P["tip_plant"] = svg(badge(PAL["green"], PAL["green_dark"]) + coin(64, 64, 30))
    P["icon_plant"] = svg(path("M64 118 L64 56", "none") + line("M64 118 L64 60", 7, PAL["grass_dark"]) +
                          path("M64 70 Q30 66 24 32 Q56 34 64 70 Z", PAL["grass"]) +
                          path("M64 58 Q72 22 108 18 Q104 52 64 58 Z", PAL["grass"]))
    P["icon_finish"] = svg(circle(64, 64, 52, PAL["green"]) + line("M36 66 L56 86 L94 44", 14, PAL["white"]))
    P["icon_arrow_up"] = svg(arrow_up())
    P["icon_video"] = svg(rect(10, 28, 84, 72, PAL["white"], 14) + path("M94 52 L120 36 L120 92 L94 76 Z", PAL["white"]) +
                          path("M40 46 L70 64 L40 82 Z", PAL["orange"], True, 4))
    P["icon_helicopter"] = svg(helicopter())
    P["icon_island_bg"] = svg(circle(64, 64, 58, PAL["sea"]) + circle(64, 64, 48, PAL["sea_dark"], False))
    P["icon_lock"] = svg(path("M40 60 L40 42 Q40 18 64 18 Q88 18 88 42 L88 60", "none", True, 10) +
                         rect(26, 56, 76, 62, PAL["yellow"], 10) + circle(64, 82, 8, INK, False) + rect(60, 84, 8, 18, INK, 3, False))
    P["icon_check"] = svg(line("M22 66 L52 96 L106 32", 18, PAL["green"]) )
    P["icon_research"] = svg(path("M50 14 L78 14 L78 48 L110 104 Q114 116 100 116 L28 116 Q14 116 18 104 L50 48 Z", PAL["white"]) +
                             path("M36 82 L92 82 L104 104 Q106 110 98 110 L30 110 Q22 110 24 104 Z", PAL["diamond"], False) +
                             line("M44 14 L84 14", 6))
    P["icon_ceo"] = ceo(0)
    P["icon_mission"] = svg(rect(22, 14, 84, 104, PAL["cream"], 10) + rect(44, 6, 40, 18, PAL["grey"], 6) +
                            line("M38 50 L48 60 L62 44 M70 54 L92 54 M38 84 L48 94 L62 78 M70 88 L92 88", 5))
    P["icon_warehouse"] = svg(path("M10 56 L64 16 L118 56 L118 116 L10 116 Z", PAL["steel"]) +
                              rect(40, 68, 48, 48, PAL["grey_dark"], 3) + line("M40 84 L88 84 M40 100 L88 100", 3))
    P["icon_chest"] = P["chest_17"]
    P["icon_treasure"] = svg(diamond(44, 76, 0.55) + coin(86, 76, 28) + coin(64, 44, 26))
    P["icon_boost"] = svg(badge(PAL["purple"], PAL["purple_dark"]) + bolt(18, 4, 0.72))
    P["icon_time"] = svg(clock())
    P["icon_speed"] = svg(bolt())
    P["icon_income"] = svg(coin(56, 70, 38) + arrow_up(70, 6, 0.42))
    P["icon_star"] = svg(path("M64 8 L80 46 L120 48 L88 74 L100 116 L64 92 L28 116 L40 74 L8 48 L48 46 Z", PAL["yellow"]))
    P["icon_sand"] = svg(path("M8 108 Q64 10 120 108 Z", PAL["sand"]) + line("M40 80 L48 76 M70 60 L78 58 M80 92 L88 88", 4, PAL["sand_dark"]))
    P["icon_grass"] = svg(rect(10, 62, 108, 46, PAL["sand_dark"], 8) + rect(10, 44, 108, 26, PAL["grass"], 8) +
                          line("M24 44 L28 28 M44 44 L44 24 M64 44 L68 26 M84 44 L84 22 M104 44 L100 28", 5, PAL["grass_dark"]))
    P["icon_brick"] = svg(rect(10, 74, 52, 34, PAL["brick"], 4) + rect(66, 74, 52, 34, PAL["brick"], 4) +
                          rect(38, 36, 52, 34, PAL["brick"], 4))
    P["icon_build"] = svg(path("M14 60 L64 18 L114 60 Z", PAL["red"]) + rect(24, 58, 80, 56, PAL["cream"], 4) +
                          rect(54, 80, 20, 34, PAL["wood"], 3) + rect(32, 70, 16, 16, PAL["sea"], 2) + rect(80, 70, 16, 16, PAL["sea"], 2))
    # Bottom panel tabs, one per phase.
    P["icon_tab_sand"] = svg(truck(PAL["orange"], "#C86E00", "sand"))
    P["icon_tab_grass"] = svg(truck(PAL["green"], PAL["green_dark"], "grass"))
    P["icon_tab_setgrass"] = svg(worker(PAL["green"]))
    P["icon_tab_brick"] = svg(truck(PAL["brick"], PAL["brick_dark"], "brick"))
    P["icon_tab_build"] = svg(worker(PAL["blue"], helmet=PAL["orange"]))
    # Upgrade cards: truck / worker with what the upgrade raises.
    kinds = {"sandtruck": ("truck", PAL["orange"], "#C86E00", "sand"),
             "grasstruck": ("truck", PAL["green"], PAL["green_dark"], "grass"),
             "bricktruck": ("truck", PAL["brick"], PAL["brick_dark"], "brick"),
             "grassworker": ("worker", PAL["green"], None, None),
             "buildworker": ("worker", PAL["blue"], None, None)}
    for key, (kind, c1, c2, cargo) in kinds.items():
        base = truck(c1, c2, cargo, 4, 8, 0.86) if kind == "truck" else worker(c1, 8, 4, 0.86,
                                                                                helmet=PAL["orange"] if key == "buildworker" else PAL["yellow"])
        mods = {"number": plus(74, 2, 0.42), "income": coin(100, 28, 24), "speed": bolt(80, 0, 0.38),
                "capacity": boxes(76, 0, 0.4)}
        for mod, overlay in mods.items():
            if kind == "truck" and mod == "capacity":
                continue
            if kind == "worker" and mod == "speed":
                continue
            P[f"icon_{key}_{mod}"] = svg(base + overlay)
    for m in (2, 4, 5, 10, 20, 50, 100, 500, 1000):
        P[f"icon_boost_x{m}"] = boost(m)
    for h in (1, 4, 12, 24):
        P[f"icon_timewarp_{h}h"] = timewarp(h)
    for n in (1, 2, 3):
        P[f"icon_parts_0{n}"] = parts(n)
    for i in range(8):
        P[f"ceo_0{i + 1}"] = ceo(i)
    for k in (1, 2, 3):
        P[f"island0{k}"] = island(k)
        P[f"Icon_show_w0{k}"] = island(k, big=True)
    # Buttons, panels, bars and rings (9-sliced where they stretch).
    P["btn_green"] = nine(PAL["green"], PAL["green_dark"])
    P["btn_gray"] = nine(PAL["grey"], PAL["grey_dark"])
    P["btn_blue"] = nine(PAL["blue"], PAL["blue_dark"])
    P["btn_red"] = nine(PAL["red"], PAL["red_dark"])
    P["btn_yellow"] = nine(PAL["yellow"], PAL["orange"])
    P["btn_price"] = nine(PAL["yellow"], PAL["orange"])
    P["btn_video"] = video_button()
    P["btn_close"] = svg(circle(48, 48, 40, PAL["red"]) + line("M32 32 L64 64 M64 32 L32 64", 10, PAL["white"]), 96, 96)
    P["btn_back"] = svg(circle(48, 48, 40, PAL["blue"]) + path("M58 24 L30 48 L58 72 Z", PAL["white"], True, 4), 96, 96)
    P["btn_left"] = P["btn_back"]
    P["btn_right"] = svg(circle(48, 48, 40, PAL["blue"]) + path("M38 24 L66 48 L38 72 Z", PAL["white"], True, 4), 96, 96)
    P["btn_setting"] = svg(circle(48, 48, 42, PAL["grey_dark"]) + group(gear(64, 64, 44, PAL["white"]), 0, 0, 0.75), 96, 96)
    P["btn_shop"] = svg(rect(8, 8, 112, 112, PAL["orange"], 24) +
                        path("M30 52 L98 52 L92 104 L36 104 Z", PAL["white"]) + line("M46 52 Q46 26 64 26 Q82 26 82 52", 7))
    P["panel_popup"] = nine(PAL["cream"], "#E8D5B0", 28, 128, 128)
    P["panel_window"] = nine(PAL["cream"], "#E8D5B0", 28, 128, 128)
    P["panel_bottom"] = nine("#FFFFFF", "#D8DEE8", 28, 128, 128)
    P["panel_finish"] = nine(PAL["green"], PAL["green_dark"], 28, 128, 128)
    P["card_bg"] = nine("#FFFFFF", "#D8DEE8", 20)
    P["tab_bg"] = nine(PAL["blue"], PAL["blue_dark"], 20)
    P["pill_bg"] = nine("#3A3F58", INK, 30, 96, 64, 4)
    P["head_bg"] = nine("#3A3F58", INK, 24, 96, 96, 4)
    P["tip_bg"] = nine(PAL["white"], "#D8DEE8", 20)
    P["show_bg"] = nine(PAL["sea"], PAL["sea_dark"], 24, 128, 128)
    P["progress_bg"] = nine("#3A3F58", INK, 16, 64, 40, 0)
    P["progress_fill"] = nine(PAL["green"], PAL["green_dark"], 14, 64, 36, 4)
    P["slider_bg"] = P["progress_bg"]
    P["slider_fill"] = nine(PAL["yellow"], PAL["orange"], 14, 64, 36, 4)
    P["ring_bg"] = svg(circle(64, 64, 52, "none", True, 18))
    P["ring_fill"] = svg(circle(64, 64, 52, "none", False) +
                         f'<circle cx="64" cy="64" r="52" fill="none" stroke="{PAL["green"]}" stroke-width="14"/>\n')
    P["mask_white"] = svg(rect(0, 0, 32, 32, PAL["white"], 0, False), 32, 32, (8, 8, 8, 8))
    return P


def research_pack():
    P = {}
    def card(fill, dark, body):
        return svg(rect(4, 4, 120, 120, fill, 22) + rect(4, 4, 120, 120, "none", 22) + body)
    blue, dblue = PAL["blue"], PAL["blue_dark"]
    P["research_cost"] = card(PAL["green"], PAL["green_dark"], coin(56, 64, 36) + arrow_down(70, 50, 0.42))
    P["research_extruck_speed"] = card(blue, dblue, truck(PAL["steel"], PAL["grey_dark"], None, 0, 10, 0.82) + bolt(80, 0, 0.34))
    P["research_free_cash"] = card(PAL["green"], PAL["green_dark"], bill())
    P["research_helicopter_speed"] = card(blue, dblue, helicopter(0, 12, 0.8) + bolt(84, 0, 0.32))
    P["research_income_boost_time"] = card(PAL["purple"], PAL["purple_dark"], clock(4, 10, 0.72) + coin(94, 92, 24))
    P["research_investment"] = card(PAL["green"], PAL["green_dark"],
                                    rect(22, 80, 18, 30, PAL["yellow"], 3) + rect(50, 60, 18, 50, PAL["yellow"], 3) +
                                    rect(78, 36, 18, 74, PAL["yellow"], 3) + line("M20 62 L52 40 L70 50 L104 20", 6, PAL["white"]))
    P["research_profit"] = card(PAL["orange"], "#C86E00", coin(44, 80, 28) + coin(84, 80, 28) + coin(64, 44, 28))
    P["research_robot_speed"] = card(blue, dblue, robot(4, 10, 0.8) + bolt(82, 0, 0.34))
    P["research_speed_boost_time"] = card(PAL["purple"], PAL["purple_dark"], clock(4, 10, 0.72) + bolt(80, 52, 0.34))
    P["research_truck_speed"] = card(blue, dblue, truck(PAL["orange"], "#C86E00", "sand", 0, 10, 0.82) + bolt(80, 0, 0.34))
    P["research_worker_speed"] = card(blue, dblue, worker(PAL["green"], 0, 6, 0.82) + bolt(82, 0, 0.34))
    for k in range(1, 6):
        style = (k - 1) % 3 + 1
        body = island(style).split(">", 1)[1].rsplit("</svg>", 1)[0]
        P[f"research_island_0{k}"] = card(PAL["sea_dark"], INK, body + text(100, 40, str(k), 36))
    return P


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--check", action="store_true")
    args = ap.parse_args()
    packs = {"UI": ui_pack(), os.path.join("UI", "Research"): research_pack()}
    stale = []
    for pack, icons in packs.items():
        d = os.path.join(ROOT, pack)
        os.makedirs(d, exist_ok=True) if not args.check else None
        for name, body in sorted(icons.items()):
            f = os.path.join(d, name + ".svg")
            old = open(f, encoding="utf-8").read() if os.path.exists(f) else None
            if old != body:
                stale.append(f)
                if not args.check:
                    with open(f, "w", encoding="utf-8") as out:
                        out.write(body)
    if args.check and stale:
        print("out of date: " + ", ".join(stale), file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
