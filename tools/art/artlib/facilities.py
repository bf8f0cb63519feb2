"""Facilities of the market: every kind in each of its variants, fields and shelves by level.

Pictures are "Images/facilities/{kind}_{n}" in the scene and "{kind}_goods_{n}" in the build menu and the
unlock dialog, n being the variant id + 1. A higher variant always looks richer than the one before it
(better material, more decoration), so a player sees the upgrade.
"""

import json
import math
import os
import random

from . import palette as P
from .svg import (Svg, circle, ellipse, fmt, g, highlight, limb, line, path, polygon, rect, star_points, style,
                  translate)

# Variant counts drawn at least; a content with more variants of a kind gets them all drawn.
DEFAULT_VARIANTS = {"cashier": 5, "house": 5, "wall": 5, "street": 5, "pipe": 5, "fence": 5, "scarecrow": 5,
                    "field": 4, "shelve": 4}
FACILITY_KINDS = ["cashier", "house", "wall", "street", "pipe", "fence", "scarecrow"]

GOODS = 140  # menu picture size


def content_counts(config_path):
    """Variant counts per kind in the default game configuration, or None when it is not there."""
    if not config_path or not os.path.exists(config_path):
        return None
    try:
        with open(config_path, encoding="utf-8") as f:
            config = json.load(f)
        if isinstance(config.get("data"), dict) and "facility" not in config:
            config = config["data"]
        counts = {}
        for i, group in enumerate(config.get("facility", [])[:len(FACILITY_KINDS)]):
            counts[FACILITY_KINDS[i]] = len(group.get("items", []))
        counts["field"] = max([len(gr.get("items", [])) for gr in config.get("field", [])] or [0])
        counts["shelve"] = max([len(gr.get("items", [])) for gr in config.get("shelf", [])] or [0])
        return counts
    except (OSError, ValueError, AttributeError, TypeError) as err:
        print(f"warning: {config_path} unreadable ({err}); using the built-in variant counts")
        return None


def variant_counts(config_path):
    """How many variants to draw per kind: every variant of the content, and never fewer than the built-in
    counts, so a content that grows a little still finds its pictures."""
    counts = dict(DEFAULT_VARIANTS)
    for kind, n in (content_counts(config_path) or {}).items():
        counts[kind] = max(counts[kind], n)
    return counts


def _pick(table, level):
    """Level 1 is the first entry; levels past the table reuse the richest looks."""
    return table[min(level, len(table)) - 1]


def _goods(draw, w, h, level):
    """A scene drawing fitted into the square menu picture, standing on a soft shadow."""
    s = Svg(GOODS, GOODS)
    k = min((GOODS - 14) / w, (GOODS - 20) / h)
    dx = (GOODS - w * k) / 2
    dy = (GOODS - 8 - h * k)
    s.add(ellipse(GOODS / 2, GOODS - 12, GOODS * 0.38, 7, fill=P.SHADOW, opacity=0.14))
    s.add(g(draw(level, stroke=3.0 / k), transform=f"translate({fmt(dx)},{fmt(dy)}) scale({fmt(k)})"))
    return s


# ---------------------------------------------------------------- cashier

CASHIER_LOOKS = [
    # counter, top, register, trim, extras
    {"counter": P.WOOD, "top": P.WOOD_LIGHT, "reg": "#9AA7B0", "trim": None, "extra": 0},
    {"counter": "#6FB86A", "top": "#F4E3BE", "reg": "#E8A23A", "trim": None, "extra": 1},
    {"counter": "#E86A4E", "top": "#FBE7C4", "reg": "#5AA7DE", "trim": P.GOLD, "extra": 2},
    {"counter": "#4C8FCF", "top": "#FFFFFF", "reg": "#F0C24A", "trim": "#FFFFFF", "extra": 3},
    {"counter": "#C2452F", "top": "#FFE9A8", "reg": P.GOLD, "trim": P.GOLD, "extra": 4},
]


def cashier_draw(level, stroke=3.0):
    L = _pick(CASHIER_LOOKS, level)
    sw = stroke
    out = []
    # Counter seen slightly from above: front face, top board.
    out.append(rect(10, 70, 120, 62, 8, **style(L["counter"], sw=sw)))
    if level == 1:
        out.append(path("M14,92 H126 M14,112 H126", fill="none", stroke=P.shade(L["counter"], 0.7),
                        stroke_width=sw * 0.7))
    if L["trim"]:
        out.append(rect(16, 78, 108, 8, 4, fill=L["trim"], opacity=0.9))
        out.append(rect(16, 118, 108, 6, 3, fill=L["trim"], opacity=0.7))
    out.append(rect(4, 60, 132, 16, 7, **style(L["top"], sw=sw)))
    # Cash register: body, screen, keys, drawer.
    reg = L["reg"]
    out.append(path("M30,60 L34,30 H82 L88,60 Z", **style(reg, sw=sw)))
    out.append(rect(40, 12, 36, 20, 5, **style(P.shade(reg, 0.9), sw=sw)))
    out.append(rect(45, 17, 26, 10, 3, fill="#BFF3C8" if level >= 4 else "#DFF5E6"))
    for i in range(3):
        for j in range(2):
            out.append(rect(42 + i * 11, 38 + j * 9, 8, 6, 2, fill=P.shade(reg, 1.35)))
    out.append(highlight(40, 36, 6, 2, 0, 0.4))
    if L["extra"] >= 1:  # a coin pile beside the register
        for i in range(min(L["extra"] + 1, 4)):
            out.append(ellipse(106, 56 - i * 5, 12, 5, **style(P.GOLD, sw=sw * 0.7)))
    if L["extra"] >= 2:  # potted plant
        out.append(path("M14,60 L16,46 H30 L32,60 Z", **style("#D9754A", sw=sw * 0.8)))
        out.append(circle(23, 40, 8, **style(P.LEAF, sw=sw * 0.8)))
    if L["extra"] >= 3:  # hanging lantern on the front
        out.append(ellipse(70, 102, 12, 14, **style(P.RED, sw=sw * 0.8)))
        out.append(rect(64, 86, 12, 4, 2, fill=P.GOLD))
        out.append(rect(64, 114, 12, 4, 2, fill=P.GOLD))
    if L["extra"] >= 4:  # lucky knot pennants
        for x in (28, 112):
            out.append(polygon([(x - 8, 88), (x + 8, 88), (x, 104)], **style(P.GOLD, sw=sw * 0.7)))
    return out


# ---------------------------------------------------------------- warehouse house

HOUSE_LOOKS = [
    {"wall": "#D9B27C", "roof": P.STRAW, "door": P.WOOD_DARK, "kind": "hut"},
    {"wall": P.WOOD, "roof": "#C8553D", "door": P.WOOD_DARK, "kind": "shed"},
    {"wall": "#D2513F", "roof": "#7D4A36", "door": "#FFFFFF", "kind": "barn"},
    {"wall": P.STONE_LIGHT, "roof": P.TILE_GREY, "door": P.WOOD, "kind": "stone"},
    {"wall": "#F6EBD3", "roof": "#3F7FC4", "door": "#5AA0D8", "kind": "big"},
]
HOUSE_W, HOUSE_H = 240, 220


def house_draw(level, stroke=3.0):
    L = _pick(HOUSE_LOOKS, level)
    sw = stroke
    wall, roof, door = L["wall"], L["roof"], L["door"]
    out = [ellipse(120, 210, 104, 9, fill=P.SHADOW, opacity=0.15)]
    if L["kind"] == "hut":
        out.append(rect(40, 104, 160, 104, 10, **style(wall, sw=sw)))
        for x in range(52, 196, 18):
            out.append(line(x, 110, x, 202, P.shade(wall, 0.8), sw * 0.7))
        out.append(path("M20,112 Q120,10 220,112 Q120,96 20,112 Z", **style(roof, sw=sw)))
        for x in range(40, 210, 16):
            out.append(line(x, 104, x + 6, 84 - abs(x - 120) * 0.3, P.shade(roof, 0.78), sw * 0.7))
        out.append(path("M96,208 V150 Q120,128 144,150 V208 Z", **style(door, sw=sw)))
    else:
        big = L["kind"] == "big"
        top = 96 if not big else 86
        out.append(rect(28, top, 184, 208 - top, 8, **style(wall, sw=sw)))
        if L["kind"] == "shed":
            for y in range(top + 14, 206, 16):
                out.append(line(34, y, 206, y, P.shade(wall, 0.8), sw * 0.7))
        if L["kind"] == "stone":
            rnd = random.Random(4)
            for row, y in enumerate(range(top + 8, 200, 20)):
                off = 0 if row % 2 == 0 else 14
                for x in range(34 + off, 200, 30):
                    out.append(rect(x, y, 26, 16, 6, fill=P.shade(wall, 0.92 + rnd.random() * 0.08),
                                    stroke=P.shade(wall, 0.75), stroke_width=sw * 0.5))
        if L["kind"] == "barn":
            out.append(path(f"M28,{top + 10} H212", stroke="#FFFFFF", stroke_width=sw * 1.6))
        # Roof: a wide gable with eaves.
        peak = top - 74 if not big else top - 80
        out.append(path(f"M10,{top + 8} L120,{peak} L230,{top + 8} Q120,{top - 6} 10,{top + 8} Z",
                        **style(roof, sw=sw)))
        if L["kind"] in ("stone", "big"):
            for k in range(1, 5):
                y = peak + (top - peak) * k / 5
                half = 110 * k / 5
                out.append(path(f"M{fmt(120 - half)},{fmt(y + 6)} Q120,{fmt(y - 2)} {fmt(120 + half)},{fmt(y + 6)}",
                                fill="none", stroke=P.shade(roof, 0.75), stroke_width=sw * 0.7))
        # Loft window in the gable.
        out.append(circle(120, top - 22, 13, **style("#FFF3C4", sw=sw)))
        out.append(path(f"M107,{top - 22} H133 M120,{top - 35} V{top - 9}", stroke=P.shade(wall, 0.6),
                        stroke_width=sw * 0.8))
        # Big double door.
        dw = 70 if not big else 84
        out.append(rect(120 - dw / 2, 128, dw, 80, 6, **style(door if L["kind"] != "barn" else "#9A3A2C", sw=sw)))
        if L["kind"] == "barn":
            out.append(path(f"M{120 - dw / 2 + 4},132 L{120 + dw / 2 - 4},204 M{120 + dw / 2 - 4},132 "
                            f"L{120 - dw / 2 + 4},204", stroke="#FFFFFF", stroke_width=sw * 1.6))
        out.append(line(120, 130, 120, 206, P.shade(door, 0.6), sw))
        # Side windows.
        for x in (44, 164):
            out.append(rect(x, 132, 32, 28, 5, **style("#BFE4F2", sw=sw)))
            out.append(line(x + 16, 134, x + 16, 158, P.shade(wall, 0.6), sw * 0.6))
        if big:
            out.append(rect(44, 170, 32, 24, 5, **style(P.WOOD_LIGHT, sw=sw)))  # crates by the door
            out.append(rect(164, 170, 32, 24, 5, **style(P.WOOD_LIGHT, sw=sw)))
            out.append(line(120, peak, 120, peak - 30, P.WOOD_DARK, sw * 1.2))  # flag on the ridge
            out.append(path(f"M120,{peak - 30} L146,{peak - 22} L120,{peak - 14} Z", **style(P.RED, sw=sw)))
    if level >= 3:  # sacks of harvest leaning on the wall
        for x in (22, 212):
            out.append(path(f"M{x - 12},208 Q{x - 14},184 {x - 4},180 L{x + 4},180 Q{x + 14},184 {x + 12},208 Z",
                            **style("#E9D2A3", sw=sw)))
    return out


# ---------------------------------------------------------------- wall

WALL_LOOKS = [
    {"kind": "planks", "base": P.WOOD},
    {"kind": "mud", "base": "#D2A974"},
    {"kind": "brick", "base": P.BRICK},
    {"kind": "stone", "base": P.STONE},
    {"kind": "white", "base": P.WHITE_WALL},
]
WALL_W, WALL_H = 750, 110


def wall_draw(level, stroke=3.0, width=WALL_W, height=WALL_H):
    L = _pick(WALL_LOOKS, level)
    sw = stroke
    base = L["base"]
    top = 18
    out = [rect(sw, top, width - 2 * sw, height - top - sw, 6, **style(base, sw=sw))]
    rnd = random.Random(level * 7)
    if L["kind"] == "planks":
        for x in range(0, width, 30):
            out.append(line(x + 15, top + 4, x + 15, height - 6, P.shade(base, 0.75), sw * 0.8))
        out.append(rect(sw, top + 16, width - 2 * sw, 10, 4, **style(P.WOOD_DARK, sw=sw * 0.6)))
        out.append(rect(sw, height - 34, width - 2 * sw, 10, 4, **style(P.WOOD_DARK, sw=sw * 0.6)))
    elif L["kind"] == "mud":
        for i in range(width // 40):
            out.append(ellipse(rnd.uniform(10, width - 10), rnd.uniform(top + 14, height - 14),
                               rnd.uniform(8, 16), rnd.uniform(3, 6), fill=P.shade(base, 0.86)))
        out.append(path(f"M{sw},{top + 2} " + " ".join(
            f"Q{x + 15},{top - 8} {x + 30},{top + 2}" for x in range(0, width, 30)), fill=P.STRAW,
            stroke=P.shade(P.STRAW, 0.7), stroke_width=sw * 0.8))
    elif L["kind"] in ("brick", "stone"):
        rows = 4
        bh = (height - top - 10) / rows
        for r in range(rows):
            y = top + 5 + r * bh
            bw = 48 if L["kind"] == "brick" else 62
            off = 0 if r % 2 == 0 else bw / 2
            x = -off
            while x < width:
                w = bw - 4 + (rnd.uniform(-6, 6) if L["kind"] == "stone" else 0)
                x0, x1 = max(sw + 2, x + 2), min(width - sw - 2, x + w)
                if x1 - x0 > 6:
                    out.append(rect(x0, y + 2, x1 - x0, bh - 4, 4 if L["kind"] == "brick" else 8,
                                    fill=P.shade(base, 0.94 + rnd.random() * 0.12),
                                    stroke=P.shade(base, 0.72), stroke_width=sw * 0.5))
                x += bw
    else:  # white wall with a grey tile coping, village style
        out.append(rect(sw, height - 26, width - 2 * sw, 20, 4, fill=P.STONE_LIGHT, stroke=P.STONE_DARK,
                        stroke_width=sw * 0.5))
        for x in range(60, width - 40, 150):
            out.append(rect(x, top + 26, 46, 34, 8, **style("#CFE6EE", sw=sw * 0.8)))
            out.append(path(f"M{x + 8},{top + 43} H{x + 38} M{x + 23},{top + 30} V{top + 56}", stroke=P.STONE_DARK,
                            stroke_width=sw * 0.6))
    # Coping along the top.
    cope = {"planks": P.WOOD_DARK, "mud": None, "brick": P.STONE_DARK, "stone": P.STONE_DARK,
            "white": P.TILE_GREY}[L["kind"]]
    if cope:
        out.append(rect(0 + sw / 2, 6, width - sw, 16, 7, **style(cope, sw=sw)))
        if L["kind"] == "white":
            for x in range(8, width - 22, 22):
                out.append(path(f"M{x},{20} Q{x + 11},{10} {x + 22},{20}", fill="none",
                                stroke=P.shade(cope, 0.7), stroke_width=sw * 0.6))
    if level >= 4:  # climbing flowers
        for x in range(40, width, 180):
            for dx, dy, c in ((0, 0, P.PINK), (12, 8, P.YELLOW), (-10, 10, "#FFFFFF")):
                out.append(circle(x + dx, height - 40 + dy, 5, **style(c, sw=sw * 0.5)))
            out.append(_leaf_small(x + 4, height - 30, 14, -60))
    return out


def _leaf_small(x, y, ln, angle, colour=P.LEAF):
    d = f"M0,0 Q{fmt(ln * 0.5)},{fmt(-ln * 0.35)} {fmt(ln)},0 Q{fmt(ln * 0.5)},{fmt(ln * 0.35)} 0,0 Z"
    return path(d, **style(colour, sw=1.6), transform=f"translate({fmt(x)},{fmt(y)}) rotate({fmt(angle)})")


# ---------------------------------------------------------------- street

STREET_LOOKS = [
    {"kind": "dirt", "base": "#D2AF7E"},
    {"kind": "gravel", "base": "#C9C0AE"},
    {"kind": "flag", "base": P.STONE},
    {"kind": "brick", "base": "#C97B5A"},
    {"kind": "tile", "base": "#E8D7B4"},
]
STREET_W, STREET_H = 750, 240


def street_draw(level, stroke=3.0, width=STREET_W, height=STREET_H):
    L = _pick(STREET_LOOKS, level)
    sw = stroke
    base = L["base"]
    rnd = random.Random(level * 11)
    out = [rect(0, 0, width, height, 0, fill=base)]
    if L["kind"] == "dirt":
        for i in range(width * height // 1800):
            out.append(ellipse(rnd.uniform(0, width), rnd.uniform(6, height - 6), rnd.uniform(4, 12),
                               rnd.uniform(2, 4), fill=P.shade(base, rnd.choice([0.85, 0.9, 1.15]))))
        for y in (height * 0.35, height * 0.7):
            out.append(path(f"M0,{fmt(y)} C{width * 0.3},{fmt(y - 8)} {width * 0.6},{fmt(y + 8)} {width},{fmt(y)}",
                            fill="none", stroke=P.shade(base, 0.86), stroke_width=sw * 2, opacity=0.6))
    elif L["kind"] == "gravel":
        for i in range(width * height // 500):
            c = P.shade(base, rnd.choice([0.8, 0.88, 1.1, 1.2]))
            out.append(ellipse(rnd.uniform(0, width), rnd.uniform(4, height - 4), rnd.uniform(3, 6),
                               rnd.uniform(2, 4), fill=c))
    elif L["kind"] == "flag":
        y = 6
        while y < height - 10:
            h = rnd.uniform(44, 64)
            h = min(h, height - 6 - y)
            x = -rnd.uniform(0, 30)
            while x < width:
                w = rnd.uniform(60, 96)
                x0, x1 = max(3, x + 3), min(width - 3, x + w - 3)
                if x1 - x0 > 10:
                    out.append(rect(x0, y + 3, x1 - x0, h - 6, 12, fill=P.shade(base, 0.92 + rnd.random() * 0.16),
                                    stroke=P.shade(base, 0.72), stroke_width=sw * 0.6))
                x += w
            y += h
    elif L["kind"] == "brick":
        bh, bw = 30, 64
        for r in range(int(height // bh) + 1):
            off = 0 if r % 2 == 0 else bw / 2
            x = -off
            while x < width:
                x0, x1 = max(2, x + 2), min(width - 2, x + bw - 2)
                y1 = min(height - 2, r * bh + bh - 2)
                if x1 - x0 > 6 and y1 - (r * bh + 2) > 4:
                    out.append(rect(x0, r * bh + 2, x1 - x0, y1 - r * bh - 2, 5,
                                    fill=P.shade(base, 0.94 + rnd.random() * 0.1),
                                    stroke=P.shade(base, 0.72), stroke_width=sw * 0.5))
                x += bw
    else:  # coloured tiles with a pattern of flowers
        t = 60
        for r in range(int(height // t) + 1):
            for c in range(int(width // t) + 1):
                col = base if (r + c) % 2 == 0 else "#F3C986"
                tw, th = min(t - 4, width - 2 - c * t), min(t - 4, height - 2 - r * t)
                if tw < 8 or th < 8:
                    continue
                out.append(rect(c * t + 2, r * t + 2, tw, th, 8, fill=col, stroke=P.shade(base, 0.7),
                                stroke_width=sw * 0.5))
                if (r + c) % 2 == 1 and tw > t / 2 and th > t / 2:
                    out.append(polygon(star_points(c * t + t / 2, r * t + t / 2, 12, 6, 4, -90),
                                       fill="#E8845A", opacity=0.8))
    # Kerbs at the top and bottom edge.
    kerb = P.STONE_LIGHT if level >= 2 else P.shade(base, 0.8)
    out.append(rect(0, 0, width, 12, 0, fill=kerb))
    out.append(line(0, 12, width, 12, P.shade(kerb, 0.7), sw))
    out.append(rect(0, height - 12, width, 12, 0, fill=kerb))
    out.append(line(0, height - 12, width, height - 12, P.shade(kerb, 0.7), sw))
    return out


def street_goods(level):
    s = Svg(GOODS, GOODS)
    inner = street_draw(level, stroke=3.0, width=GOODS - 20, height=GOODS - 20)
    s.add(g(inner, transform=translate(10, 10)))
    s.add(rect(10, 10, GOODS - 20, GOODS - 20, 4, fill="none",
               stroke=P.shade(_pick(STREET_LOOKS, level)["base"], 0.6), stroke_width=4))
    return s


def wall_goods(level):
    s = Svg(GOODS, GOODS)
    s.add(ellipse(GOODS / 2, GOODS - 14, 60, 7, fill=P.SHADOW, opacity=0.14))
    s.add(g(wall_draw(level, stroke=3.0, width=124, height=96), transform=translate(8, 28)))
    return s


# ---------------------------------------------------------------- water pipe

PIPE_LOOKS = [
    {"kind": "bamboo", "pipe": P.BAMBOO},
    {"kind": "trough", "pipe": P.WOOD},
    {"kind": "metal", "pipe": P.METAL},
    {"kind": "copper", "pipe": P.COPPER},
    {"kind": "sprinkler", "pipe": "#4FA9E6"},
]
PIPE_W, PIPE_H = 180, 140


def pipe_draw(level, stroke=3.0):
    L = _pick(PIPE_LOOKS, level)
    sw = stroke
    c = L["pipe"]
    out = [ellipse(90, 132, 80, 7, fill=P.SHADOW, opacity=0.14)]
    if L["kind"] == "bamboo":
        for x in (30, 120):  # forked sticks
            out.append(limb(x, 130, x, 70, P.WOOD_DARK, 6, sw * 0.7))
            out.append(limb(x, 74, x - 10, 58, P.WOOD_DARK, 5, sw * 0.7))
            out.append(limb(x, 74, x + 10, 58, P.WOOD_DARK, 5, sw * 0.7))
        out.append(rect(4, 54, 166, 18, 9, **style(c, sw=sw)))
        for x in (50, 96, 140):
            out.append(line(x, 55, x, 71, P.shade(c, 0.7), sw))
        out.append(highlight(60, 58, 40, 2, 0, 0.45))
    elif L["kind"] == "trough":
        for x in (30, 130):
            out.append(rect(x - 5, 78, 10, 52, 3, **style(P.WOOD_DARK, sw=sw * 0.7)))
        out.append(path("M4,56 H170 L162,82 H12 Z", **style(c, sw=sw)))
        out.append(rect(8, 56, 160, 8, 3, fill=P.WATER, opacity=0.9))
        out.append(line(60, 64, 60, 80, P.shade(c, 0.7), sw * 0.7))
        out.append(line(110, 64, 110, 80, P.shade(c, 0.7), sw * 0.7))
    else:
        # A pipe from the left with a standing riser and a spout on the right.
        out.append(rect(4, 100, 110, 20, 9, **style(c, sw=sw)))
        out.append(rect(96, 40, 22, 80, 10, **style(c, sw=sw)))
        out.append(path("M106,44 H150 Q166,44 166,60 V66 H148 V62 H106 Z", **style(c, sw=sw)))
        out.append(rect(142, 64, 30, 10, 4, **style(P.shade(c, 0.85), sw=sw)))
        for x in (40, 80):
            out.append(rect(x - 4, 96, 8, 28, 3, **style(P.shade(c, 0.85), sw=sw * 0.7)))
        out.append(highlight(60, 105, 40, 2, 0, 0.5))
        out.append(highlight(101, 80, 2, 28, 0, 0.5))
        if L["kind"] in ("metal", "copper", "sprinkler"):  # valve wheel
            wheel = P.RED if L["kind"] != "copper" else P.LEAF_DARK
            out.append(circle(107, 30, 14, fill="none", stroke=P.shade(wheel, 0.7), stroke_width=sw * 2.2))
            out.append(circle(107, 30, 14, fill="none", stroke=wheel, stroke_width=sw * 1.2))
            out.append(path("M93,30 H121 M107,16 V44", stroke=wheel, stroke_width=sw))
            out.append(circle(107, 30, 4, fill=P.shade(wheel, 0.7)))
        if L["kind"] == "sprinkler":
            out.append(circle(157, 24, 12, **style("#FFD84D", sw=sw)))
            for a in range(0, 360, 45):
                x = 157 + 18 * math.cos(math.radians(a))
                y = 24 + 18 * math.sin(math.radians(a))
                out.append(circle(x, y, 3, fill=P.WATER))
    return out


def pipe_water():
    s = Svg(60, 120)
    d = "M22,4 C22,40 14,70 10,100 Q30,118 50,100 C46,70 38,40 38,4 Z"
    s.add(path(d, fill=P.WATER, opacity=0.85, stroke=P.shade(P.WATER, 0.75), stroke_width=2.5,
               stroke_linejoin="round"))
    s.add(path("M28,10 C28,40 24,64 20,92", fill="none", stroke="#FFFFFF", stroke_width=3, opacity=0.7,
               stroke_linecap="round"))
    for x, y, r in ((8, 110, 4), (52, 108, 4), (30, 114, 3)):
        s.add(circle(x, y, r, fill=P.WATER, opacity=0.9))
    return s


def pipe_splash():
    s = Svg(100, 50)
    s.add(ellipse(50, 34, 44, 12, fill=P.WATER, opacity=0.7, stroke=P.shade(P.WATER, 0.75), stroke_width=2.5))
    s.add(ellipse(46, 32, 20, 4, fill="#FFFFFF", opacity=0.55))
    for x, y, r in ((24, 14, 4), (40, 8, 3), (62, 10, 3.5), (78, 16, 4)):
        s.add(circle(x, y, r, fill=P.WATER, stroke=P.shade(P.WATER, 0.75), stroke_width=1.5))
    return s


# ---------------------------------------------------------------- fence

FENCE_LOOKS = [
    {"kind": "twig", "c": "#A8814F"},
    {"kind": "picket", "c": P.WOOD},
    {"kind": "white", "c": "#F7F2E8"},
    {"kind": "stone", "c": P.STONE},
    {"kind": "hedge", "c": P.LEAF},
]
FENCE_W, FENCE_H = 750, 70


def fence_draw(level, stroke=3.0, width=FENCE_W, height=FENCE_H, lower=False):
    L = _pick(FENCE_LOOKS, level)
    sw = stroke
    c = L["c"]
    out = []
    rnd = random.Random(level * 5 + (1 if lower else 0))
    if L["kind"] == "twig":
        out.append(path(f"M0,{height * 0.45} L{width},{height * 0.4}", stroke=P.shade(c, 0.7), stroke_width=sw * 3,
                        stroke_linecap="round"))
        out.append(path(f"M0,{height * 0.45} L{width},{height * 0.4}", stroke=c, stroke_width=sw * 1.6,
                        stroke_linecap="round"))
        x = 10
        while x < width:
            lean = rnd.uniform(-6, 6)
            out.append(limb(x, height - 6, x + lean, 10 + rnd.uniform(0, 8), c, 5, sw * 0.7))
            x += rnd.uniform(18, 26)
    elif L["kind"] in ("picket", "white"):
        for y in (height * 0.35, height * 0.7):
            out.append(rect(0, y - 5, width, 10, 3, **style(P.shade(c, 0.95), sw=sw * 0.8)))
        for x in range(8, width, 28):
            out.append(path(f"M{x},{height - 4} V16 L{x + 9},6 L{x + 18},16 V{height - 4} Z", **style(c, sw=sw)))
    elif L["kind"] == "stone":
        for x in range(0, width, 120):
            out.append(rect(x + 6, 8, 24, height - 12, 6, **style(c, sw=sw)))
            out.append(rect(x + 2, 4, 32, 10, 4, **style(P.STONE_DARK, sw=sw * 0.8)))
        for y in (22, 44):
            out.append(line(0, y, width, y, "#5C5148", sw * 1.6))
            for x in range(0, width, 120):
                out.append(rect(x + 6, y - 6, 24, 12, 4, fill=c))
    else:  # trimmed hedge with flowers
        bumps = max(2, round(width / 30))
        step = width / bumps
        d_pts = [(sw + (width - 2 * sw) * i / bumps, 12 + rnd.uniform(-3, 3)) for i in range(bumps + 1)]
        top = (f"M{fmt(sw)},{fmt(height - 4)} V{fmt(d_pts[0][1])} "
               + " ".join(f"Q{fmt(x - step / 2)},{fmt(y - 12)} {fmt(x)},{fmt(y)}" for x, y in d_pts[1:]))
        out.append(path(top + f" V{height - 4} Z", **style(c, sw=sw)))
        for i in range(width // 24):
            out.append(circle(rnd.uniform(8, width - 8), rnd.uniform(18, height - 14), rnd.uniform(4, 8),
                              fill=P.shade(c, 1.2), opacity=0.6))
        for i in range(width // 40):
            col = rnd.choice([P.PINK, "#FFFFFF", P.YELLOW, "#F27A5C"])
            out.append(circle(rnd.uniform(8, width - 8), rnd.uniform(16, height - 16), 4.5, **style(col, sw=sw * 0.5)))
    if lower:
        # The front row stands in grass tufts, so it reads as nearer than the back row.
        for i in range(width // 46):
            x = rnd.uniform(6, width - 6)
            blades = (f"M{fmt(x - 7)},{height - 2} Q{fmt(x - 7)},{height - 9} {fmt(x - 10)},{height - 13} "
                      f"M{fmt(x)},{height - 2} Q{fmt(x)},{height - 11} {fmt(x + 1)},{height - 16} "
                      f"M{fmt(x + 7)},{height - 2} Q{fmt(x + 7)},{height - 9} {fmt(x + 11)},{height - 12}")
            out.append(path(blades, fill="none", stroke=P.GRASS_DARK, stroke_width=sw * 1.6, stroke_linecap="round"))
            out.append(path(blades, fill="none", stroke=P.GRASS, stroke_width=sw * 0.7, stroke_linecap="round"))
    return out


def fence_goods(level):
    s = Svg(GOODS, GOODS)
    s.add(ellipse(GOODS / 2, GOODS - 16, 60, 7, fill=P.SHADOW, opacity=0.14))
    s.add(g(fence_draw(level, stroke=3.0 / 1.4, width=90, height=FENCE_H), transform="translate(7,28) scale(1.4)"))
    return s


# ---------------------------------------------------------------- scarecrow

SCARECROW_LOOKS = [
    {"shirt": "#C9A36A", "hat": P.STRAW, "scarf": None, "extra": 0},
    {"shirt": "#5C9BD6", "hat": P.STRAW, "scarf": None, "extra": 1},
    {"shirt": "#E0574A", "hat": "#8E6A3E", "scarf": P.YELLOW, "extra": 2},
    {"shirt": "#7BB661", "hat": "#4C5A8A", "scarf": "#F29ABF", "extra": 3},
    {"shirt": "#F2A93B", "hat": "#C2452F", "scarf": "#5CC25A", "extra": 4},
]
SCARECROW_W, SCARECROW_H = 120, 170


def scarecrow_draw(level, stroke=3.0):
    L = _pick(SCARECROW_LOOKS, level)
    sw = stroke
    out = [ellipse(60, 162, 34, 6, fill=P.SHADOW, opacity=0.15),
           limb(60, 164, 60, 60, P.WOOD_DARK, 7, sw * 0.8),  # the post
           limb(14, 78, 106, 78, P.WOOD_DARK, 6, sw * 0.8)]  # the cross bar
    shirt = L["shirt"]
    out.append(path("M38,70 H82 L92,84 L88,92 L80,88 L82,130 H38 L40,88 L32,92 L28,84 Z", **style(shirt, sw=sw)))
    # Straw sticking out of sleeves and hem.
    for x, y, a in ((22, 86, 200), (98, 86, -20), (46, 132, 100), (60, 134, 90), (74, 132, 80)):
        for k in (-14, 0, 14):
            ang = math.radians(a + k)
            out.append(line(x, y, x + 10 * math.cos(ang), y + 10 * math.sin(ang), P.shade(P.STRAW, 0.8), sw * 0.9))
    out.append(rect(46, 96, 12, 12, 2, fill=P.shade(shirt, 0.8)))  # patch
    out.append(path("M46,96 L58,108 M58,96 L46,108", stroke=P.shade(shirt, 0.6), stroke_width=sw * 0.5))
    # Sack head with a stitched smile.
    out.append(circle(60, 52, 20, **style("#EED9A6", sw=sw)))
    out.append(circle(53, 50, 2.8, fill=P.INK))
    out.append(circle(67, 50, 2.8, fill=P.INK))
    out.append(path("M50,59 Q60,67 70,59", fill="none", stroke=P.INK, stroke_width=sw * 0.7, stroke_linecap="round"))
    out.append(circle(47, 57, 3.5, fill="#F29A8A", opacity=0.6))
    out.append(circle(73, 57, 3.5, fill="#F29A8A", opacity=0.6))
    if L["scarf"]:
        out.append(path("M42,68 Q60,76 78,68 L80,74 Q60,82 40,74 Z", **style(L["scarf"], sw=sw * 0.8)))
        out.append(path("M70,74 L78,92 L70,90 Z", **style(L["scarf"], sw=sw * 0.8)))
    hat = L["hat"]
    out.append(ellipse(60, 36, 32, 7, **style(hat, sw=sw)))
    out.append(path("M44,36 Q44,14 60,14 Q76,14 76,36 Z", **style(hat, sw=sw)))
    out.append(rect(44, 28, 32, 6, 2, fill=P.RED if level < 5 else P.GOLD))
    if L["extra"] >= 1:  # a crow-scaring ribbon on the bar
        out.append(path("M104,78 Q112,92 104,104 Q110,112 106,122", fill="none", stroke=P.RED, stroke_width=sw * 1.2,
                        stroke_linecap="round"))
    if L["extra"] >= 3:  # shiny tin can
        out.append(rect(8, 82, 12, 18, 3, **style(P.METAL, sw=sw * 0.7)))
        out.append(line(14, 78, 14, 82, P.INK, sw * 0.5))
    if L["extra"] >= 4:  # a flower in the hat band
        out.append(circle(72, 30, 5, **style(P.PINK, sw=sw * 0.6)))
        out.append(circle(72, 30, 2, fill=P.YELLOW))
    return out


def scarecrow_step():
    """The spot where a scarecrow can be put: a stake in a patch of dug earth with a round marker."""
    s = Svg(SCARECROW_W, SCARECROW_H)
    s.add(ellipse(60, 150, 44, 14, fill=P.SOIL, opacity=0.45, stroke=P.SOIL_DARK, stroke_width=2.5,
                  stroke_dasharray="8,6"))
    s.add(ellipse(60, 150, 26, 7, **style(P.SOIL_LIGHT, sw=2.5)))
    s.add(limb(60, 150, 60, 104, P.WOOD, 8, 2.5))
    s.add(path("M54,104 L60,94 L66,104 Z", **style(P.WOOD, sw=2.5)))
    s.add(circle(60, 70, 18, **style(P.CREAM, sw=3, stroke=P.SOIL_DARK)))
    s.add(path("M60,61 V79 M51,70 H69", stroke=P.SOIL_DARK, stroke_width=4, stroke_linecap="round"))
    return s


# ---------------------------------------------------------------- fields

FIELD_LOOKS = [
    {"soil": P.SOIL, "border": None},
    {"soil": "#9A6236", "border": P.STRAW},
    {"soil": "#8C5A33", "border": P.WOOD},
    {"soil": "#7A4B2B", "border": P.STONE},
]
FIELD_W, FIELD_H = 118, 96


def field_draw(level, stroke=3.0):
    sw = stroke
    if level <= 0:
        # A plot not yet opened: grass with a dashed outline and a few stones.
        out = [rect(6, 10, 106, 78, 18, fill=P.GRASS, opacity=0.9, stroke=P.GRASS_DARK, stroke_width=sw,
                    stroke_dasharray="10,7")]
        rnd = random.Random(3)
        for i in range(9):
            x, y = rnd.uniform(18, 100), rnd.uniform(22, 78)
            out.append(path(f"M{fmt(x - 4)},{fmt(y + 3)} L{fmt(x)},{fmt(y - 5)} L{fmt(x + 4)},{fmt(y + 3)}",
                            fill="none", stroke=P.GRASS_DARK, stroke_width=sw * 0.7, stroke_linecap="round",
                            stroke_linejoin="round"))
        out.append(ellipse(30, 70, 7, 4, **style(P.STONE_LIGHT, sw=sw * 0.6)))
        out.append(ellipse(88, 30, 6, 4, **style(P.STONE_LIGHT, sw=sw * 0.6)))
        return out
    L = _pick(FIELD_LOOKS, level)
    soil = L["soil"]
    out = [ellipse(59, 90, 52, 5, fill=P.SHADOW, opacity=0.15)]
    if L["border"]:
        out.append(rect(2, 6, 114, 84, 20, **style(L["border"], sw=sw)))
        if L["border"] == P.STONE:
            rnd = random.Random(9)
            for i in range(14):
                a = 2 * math.pi * i / 14
                out.append(ellipse(59 + 54 * math.cos(a), 48 + 40 * math.sin(a), 8, 5,
                                   fill=P.shade(P.STONE, 0.9 + rnd.random() * 0.2), stroke=P.STONE_DARK,
                                   stroke_width=sw * 0.5))
        if L["border"] == P.WOOD:
            for x in (30, 59, 88):
                out.append(line(x, 8, x, 14, P.WOOD_DARK, sw * 0.7))
                out.append(line(x, 82, x, 88, P.WOOD_DARK, sw * 0.7))
    inset = 10 if L["border"] else 4
    out.append(rect(inset, inset + 4, 118 - 2 * inset, 88 - 2 * inset, 16, **style(soil, sw=sw)))
    # Furrows, more of them on better fields.
    rows = 3 + min(level, 3)
    top, bottom = inset + 14, 84 - inset
    for i in range(rows):
        y = top + (bottom - top) * (i + 0.5) / rows
        out.append(path(f"M{inset + 8},{fmt(y)} Q59,{fmt(y - 5)} {118 - inset - 8},{fmt(y)}", fill="none",
                        stroke=P.shade(soil, 0.72), stroke_width=sw * 1.2, stroke_linecap="round"))
        out.append(path(f"M{inset + 10},{fmt(y - 3)} Q59,{fmt(y - 8)} {118 - inset - 10},{fmt(y - 3)}", fill="none",
                        stroke=P.shade(soil, 1.25), stroke_width=sw * 0.6, stroke_linecap="round", opacity=0.6))
    if level >= 4:  # an irrigation channel along the top
        out.append(rect(inset + 6, inset + 6, 118 - 2 * inset - 12, 6, 3, fill=P.WATER, opacity=0.85))
    return out


# ---------------------------------------------------------------- shelves

SHELF_LOOKS = [
    {"kind": "crates", "wood": P.WOOD, "cloth": None},
    {"kind": "table", "wood": P.WOOD_DARK, "cloth": "#7CC46A"},
    {"kind": "stand", "wood": "#4E8FCB", "cloth": "#FFF2D6"},
    {"kind": "rack", "wood": P.METAL, "cloth": "#F6C453"},
]
SHELF_W, SHELF_H = 260, 130  # drawing space; the scene picture is this scaled to SHELF_SCENE
SHELF_SCENE = (240, 120)  # three shelves side by side fit the 750-wide screen


def shelf_draw(level, stroke=3.0):
    """A stall shelf with a back tier and a front tier of four slots each (eight slots)."""
    L = _pick(SHELF_LOOKS, level)
    sw = stroke
    wood = L["wood"]
    out = [ellipse(130, 124, 120, 6, fill=P.SHADOW, opacity=0.15)]
    if L["kind"] == "crates":
        out.append(rect(6, 20, 248, 46, 8, **style(P.shade(wood, 0.9), sw=sw)))
        out.append(rect(4, 64, 252, 58, 8, **style(wood, sw=sw)))
        for x in (66, 130, 194):
            out.append(line(x, 22, x, 64, P.shade(wood, 0.6), sw))
            out.append(line(x, 66, x, 120, P.shade(wood, 0.6), sw))
        out.append(line(6, 92, 254, 92, P.shade(wood, 0.75), sw * 0.7))
        return out
    # legs
    for x in (14, 246):
        out.append(rect(x - 5, 70, 10, 52, 3, **style(P.shade(wood, 0.9), sw=sw)))
    # back tier (raised) and front tier
    out.append(rect(8, 16, 244, 14, 6, **style(wood, sw=sw)))
    out.append(rect(12, 28, 236, 30, 4, fill=P.shade(wood, 0.75), opacity=0.5))
    out.append(rect(4, 56, 252, 16, 6, **style(wood, sw=sw)))
    if L["cloth"]:
        cloth = L["cloth"]
        out.append(path(f"M4,70 H252 V84 " + " ".join(
            f"Q{fmt(252 - k * 31 - 15.5)},96 {fmt(252 - (k + 1) * 31)},84" for k in range(8)) + " Z",
            **style(cloth, sw=sw)))
        if L["kind"] == "stand":
            for k in range(0, 8, 2):
                out.append(rect(4 + k * 31, 70, 31, 14, 0, fill=P.RED, opacity=0.85))
    if L["kind"] == "rack":
        out.append(line(8, 100, 252, 100, P.shade(wood, 0.7), sw * 1.4))
        for x in range(24, 250, 28):
            out.append(line(x, 74, x, 118, P.shade(wood, 0.8), sw * 0.6))
    # Baskets for the slots: four at the back, four at the front.
    basket = P.WOOD_LIGHT if L["kind"] != "rack" else "#E9C07A"
    for row, y in ((0, 22), (1, 62)):
        for i in range(4):
            cx = 36 + i * 63
            out.append(path(f"M{cx - 26},{y} H{cx + 26} L{cx + 22},{y + 12} H{cx - 22} Z",
                            **style(basket, sw=sw * 0.8)))
    return out


# ---------------------------------------------------------------- registration

def _scene(draw, w, h, level):
    s = Svg(w, h)
    s.add(draw(level))
    return s


def register(cat, counts):
    def both(kind, n, scene_svg, goods_svg, what):
        cat.add(f"Images/facilities/{kind}_{n}", scene_svg, f"{what}, variant {n} in the market scene", "facility",
                True, kind=kind, variant=n)
        cat.add(f"Images/facilities/{kind}_goods_{n}", goods_svg, f"{what}, variant {n}: build menu picture",
                "facility", True, kind=kind, variant=n)

    for n in range(1, counts["cashier"] + 1):
        both("cashier", n, _scene(cashier_draw, 140, 140, n),
             _goods(cashier_draw, 140, 140, n), "cashier desk with register (the scene shows the goods picture)")
    for n in range(1, counts["house"] + 1):
        both("house", n, _scene(house_draw, HOUSE_W, HOUSE_H, n), _goods(house_draw, HOUSE_W, HOUSE_H, n),
             "warehouse building")
    for n in range(1, counts["wall"] + 1):
        both("wall", n, _scene(wall_draw, WALL_W, WALL_H, n), wall_goods(n), "market wall strip, full width")
    for n in range(1, counts["street"] + 1):
        both("street", n, _scene(street_draw, STREET_W, STREET_H, n), street_goods(n),
             "street paving strip, full width")
    for n in range(1, counts["pipe"] + 1):
        both("pipe", n, _scene(pipe_draw, PIPE_W, PIPE_H, n), _goods(pipe_draw, PIPE_W, PIPE_H, n),
             "water pipe to the fields")
    for n in range(1, counts["fence"] + 1):
        both("fence", n, _scene(fence_draw, FENCE_W, FENCE_H, n), fence_goods(n),
             "fence row behind the fields")
        lower = Svg(FENCE_W, FENCE_H).add(fence_draw(n, lower=True))
        cat.add(f"Images/facilities/fence_{n}_1", lower, f"fence row in front of the fields, variant {n}",
                "facility", True, kind="fence", variant=n)
    for n in range(1, counts["scarecrow"] + 1):
        both("scarecrow", n, _scene(scarecrow_draw, SCARECROW_W, SCARECROW_H, n),
             _goods(scarecrow_draw, SCARECROW_W, SCARECROW_H, n), "scarecrow")
    cat.add("Images/facilities/scarecrow_step", scarecrow_step(), "place for a scarecrow not yet built", "facility",
            True, kind="scarecrow")
    cat.add("Images/facilities/pipe_water", pipe_water(), "water pouring from the pipe (waterTrans pictures)",
            "facility", False, kind="pipe")
    cat.add("Images/facilities/pipe_splash", pipe_splash(), "puddle and splash under the pouring water", "facility",
            False, kind="pipe")
    for level in range(0, counts["field"] + 1):
        what = "locked field plot (grass, dashed outline)" if level == 0 else f"field soil plot, level {level}"
        cat.add(f"Images/facilities/field_{level}", _scene(field_draw, FIELD_W, FIELD_H, level), what, "field", True,
                kind="field", variant=level)
        if level > 0:
            cat.add(f"Images/facilities/field_goods_{level}", _goods(field_draw, FIELD_W, FIELD_H, level),
                    f"field level {level}: build menu picture", "field", True, kind="field", variant=level)
    for n in range(1, counts["shelve"] + 1):
        k = SHELF_SCENE[0] / SHELF_W
        scene = Svg(*SHELF_SCENE).add(g(shelf_draw(n, stroke=3.0 / k), transform=f"scale({fmt(k)})"))
        cat.add(f"Images/facilities/shelve_{n}", scene,
                f"stall shelf, variant {n}: eight baskets, slots 0-3 in the front tier from the left, 4-7 in the "
                f"back tier from the right (slot_centres: where each slot's crop icon is centred)",
                "shelf", True, kind="shelve", variant=n,
                slot_centres=[[round((36 + (i if i < 4 else 7 - i) * 63) * k), round((54 if i < 4 else 14) * k)]
                              for i in range(8)])
        cat.add(f"Images/facilities/shelve_goods_{n}", _goods(shelf_draw, SHELF_W, SHELF_H, n),
                f"stall shelf variant {n}: build menu picture", "shelf", True, kind="shelve", variant=n)
