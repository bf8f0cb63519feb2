"""The 22 crop kinds, each drawn once in a 100 x 100 box and then placed in its three forms.

Forms: the crop picture of the panels, "_1" the crop growing on its field, "_2" the small icon of the shelf
slots, bubbles and harvest flights.
"""

import math

from . import palette as P
from .svg import (Svg, circle, ellipse, g, highlight, limb, outlined_path, path, polygon, rect, rotate, star_points,
                  style, translate, blob, fmt)

# CropType order; the names also name the picture files.
CROP_NAMES = ["tomato", "potato", "sweetPotato", "cabbage", "corn", "redRadish", "pumpkin", "eggplant",
              "cucumber", "carrot", "cauliflower", "garlic", "onion", "pepper", "melon", "grape", "pineapple",
              "strawberry", "blueberry", "banana", "pitaya", "kiwifruit"]

CROP_LABELS = {"tomato": "tomato", "potato": "potato", "sweetPotato": "sweet potato", "cabbage": "cabbage",
               "corn": "corn cob", "redRadish": "red radish", "pumpkin": "pumpkin", "eggplant": "eggplant",
               "cucumber": "cucumber", "carrot": "carrot", "cauliflower": "cauliflower", "garlic": "garlic bulb",
               "onion": "onion", "pepper": "red chilli pepper", "melon": "watermelon with a slice",
               "grape": "bunch of grapes", "pineapple": "pineapple", "strawberry": "strawberry",
               "blueberry": "blueberries", "banana": "bunch of bananas", "pitaya": "pitaya (dragon fruit)",
               "kiwifruit": "kiwifruit with a cut half"}

# How a crop shows while it grows: roots stay half in the soil, the rest sits on a leafy plant.
ROOT_CROPS = {"potato", "sweetPotato", "redRadish", "carrot", "garlic", "onion"}


def _leaf(cx, cy, length, width, angle, colour=P.LEAF, sw=3.0, vein=True):
    """A pointed leaf from (cx, cy) outward at the given angle."""
    d = (f"M0,0 Q{fmt(length * 0.45)},{fmt(-width)} {fmt(length)},0 Q{fmt(length * 0.45)},{fmt(width)} 0,0 Z")
    parts = [path(d, **style(colour, sw=sw))]
    if vein:
        parts.append(path(f"M{fmt(length * 0.1)},0 L{fmt(length * 0.8)},0", fill="none",
                          stroke=P.shade(colour, 0.72), stroke_width=sw * 0.6, stroke_linecap="round"))
    return g(parts, transform=f"translate({fmt(cx)},{fmt(cy)}) rotate({fmt(angle)})")


def _calyx(cx, cy, r, sw, colour=P.LEAF):
    pts = star_points(cx, cy, r, r * 0.42, 5, -90)
    return polygon(pts, **style(colour, sw=sw))


def tomato(sw):
    return [path("M50,26 C78,24 90,42 88,60 C86,80 68,90 50,90 C32,90 14,80 12,60 C10,42 22,24 50,26 Z",
                 **style(P.TOMATO, sw=sw)),
            path("M50,30 C44,46 44,70 50,86", fill="none", stroke=P.shade(P.TOMATO, 0.8), stroke_width=sw * 0.7,
                 stroke_linecap="round", opacity=0.6),
            highlight(32, 44, 10, 6),
            _calyx(50, 28, 17, sw, P.LEAF_DARK),
            limb(50, 26, 53, 13, P.LEAF_DARK, 4, sw * 0.7)]


def potato(sw):
    d = blob(50, 56, 38, 27, 5, 0.07, 0.3)
    eyes = [ellipse(x, y, 2.6, 1.8, fill=P.shade(P.POTATO, 0.62)) for x, y in
            [(34, 50), (58, 44), (68, 62), (44, 68), (26, 62)]]
    return [g([path(d, **style(P.POTATO, sw=sw))] + eyes + [highlight(38, 42, 12, 5, -15, 0.4)],
              transform=rotate(-12, 50, 56))]


def sweet_potato(sw):
    body = "M14,62 C18,40 46,30 68,34 C84,37 92,46 88,54 C82,66 56,76 34,74 C22,73 13,70 14,62 Z"
    return [g([path("M88,52 Q95,50 98,44", fill="none", stroke=P.shade(P.SWEET_POTATO, 0.7),
                    stroke_width=sw, stroke_linecap="round"),
               path("M15,64 Q8,68 3,66", fill="none", stroke=P.shade(P.SWEET_POTATO, 0.7), stroke_width=sw,
                    stroke_linecap="round"),
               path(body, **style(P.SWEET_POTATO, sw=sw)),
               path("M36,46 Q42,52 40,60 M58,42 Q62,50 60,58 M72,44 Q75,50 73,56", fill="none",
                    stroke=P.shade(P.SWEET_POTATO, 0.72), stroke_width=sw * 0.6, stroke_linecap="round"),
               highlight(40, 44, 14, 4, -12, 0.35)], transform=rotate(-18, 50, 55))]


def cabbage(sw):
    c = "#9ED36A"
    return [circle(50, 56, 36, **style(P.LEAF, sw=sw)),
            path("M18,62 C22,34 46,24 64,30 C80,36 86,52 82,66", **style(c, sw=sw)),
            path("M30,70 C28,50 42,38 58,40 C72,42 78,56 72,70", **style(P.shade(c, 1.15), sw=sw)),
            path("M50,88 C48,74 50,58 56,48", fill="none", stroke=P.shade(P.LEAF, 0.75), stroke_width=sw * 0.7,
                 stroke_linecap="round"),
            path("M50,88 C40,80 30,78 22,70 M50,88 C62,82 72,80 80,72", fill="none",
                 stroke=P.shade(P.LEAF, 0.75), stroke_width=sw * 0.6, stroke_linecap="round"),
            highlight(40, 46, 10, 5, -20, 0.4)]


def corn(sw):
    kernels = []
    for row in range(8):
        y = 20 + row * 7.2
        half = 13 - abs(row - 3.5) * 0.9
        for k in range(-1, 2):
            x = 50 + k * 8.2
            if abs(x - 50) <= half + 1:
                kernels.append(rect(x - 3.4, y - 3, 6.8, 6, 2.5, fill=P.shade(P.YELLOW, 1.2),
                                    stroke=P.GOLD_DEEP, stroke_width=sw * 0.45))
    return [g([path("M50,8 C66,10 70,30 68,56 C66,72 60,82 50,84 C40,82 34,72 32,56 C30,30 34,10 50,8 Z",
                    **style(P.YELLOW, sw=sw))] + kernels
              + [path("M50,92 C36,88 26,70 28,44 C38,58 44,70 50,84 Z", **style(P.LEAF, sw=sw)),
                 path("M50,92 C64,88 76,72 74,40 C64,56 56,70 50,84 Z", **style(P.LEAF_LIGHT, sw=sw)),
                 path("M46,92 Q50,98 54,92", fill="none", stroke=P.LEAF_DARK, stroke_width=sw * 1.4,
                      stroke_linecap="round")],
              transform=rotate(18, 50, 50))]


def red_radish(sw):
    return [_leaf(50, 36, 30, 9, -120, P.LEAF, sw), _leaf(50, 36, 32, 9, -62, P.LEAF_LIGHT, sw),
            _leaf(50, 36, 26, 8, -90, P.LEAF, sw),
            path("M50,88 Q50,96 47,99", fill="none", stroke=P.shade(P.RED, 0.7), stroke_width=sw * 0.8,
                 stroke_linecap="round"),
            path("M50,32 C72,32 82,46 80,60 C78,76 62,88 50,90 C38,88 22,76 20,60 C18,46 28,32 50,32 Z",
                 **style(P.RED, sw=sw)),
            path("M38,82 Q50,92 62,82 Q56,90 50,90 Q44,90 38,82 Z", fill=P.CREAM, opacity=0.9),
            highlight(36, 48, 9, 5)]


def pumpkin(sw):
    c = P.PUMPKIN
    return [limb(52, 28, 58, 12, P.BROWN, 6, sw * 0.8),
            _leaf(56, 22, 22, 8, -20, P.LEAF, sw),
            ellipse(26, 60, 18, 26, **style(c, sw=sw)),
            ellipse(74, 60, 18, 26, **style(c, sw=sw)),
            ellipse(38, 60, 18, 28, **style(P.shade(c, 1.08), sw=sw)),
            ellipse(62, 60, 18, 28, **style(P.shade(c, 1.08), sw=sw)),
            ellipse(50, 60, 14, 29, **style(P.shade(c, 1.16), sw=sw)),
            highlight(44, 46, 4, 9, 0, 0.45)]


def eggplant(sw):
    body = "M58,24 C74,26 80,44 76,62 C72,82 56,94 40,90 C24,86 20,70 30,58 C38,48 40,34 58,24 Z"
    return [path(body, **style(P.EGGPLANT, sw=sw)),
            highlight(44, 66, 6, 14, 30, 0.35),
            path("M50,24 C56,14 66,14 72,22 C72,30 64,36 58,34 C54,38 46,38 44,32 C44,28 46,26 50,24 Z",
                 **style(P.LEAF, sw=sw)),
            limb(62, 18, 70, 6, P.LEAF_DARK, 5, sw * 0.7)]


def cucumber(sw):
    c = "#4E9E3C"
    body = "M16,70 C22,50 50,28 74,20 C86,16 92,24 88,32 C80,48 54,70 30,82 C20,86 12,80 16,70 Z"
    bumps = [circle(x, y, 1.8, fill=P.shade(c, 1.35)) for x, y in
             [(30, 66), (44, 54), (58, 42), (72, 30), (38, 72), (54, 60), (68, 46), (80, 36)]]
    return [path(body, **style(c, sw=sw)),
            path("M24,72 C36,58 58,40 80,28", fill="none", stroke=P.shade(c, 1.3), stroke_width=sw * 1.2,
                 stroke_linecap="round", opacity=0.7)] + bumps + [
            path("M86,24 Q92,16 96,16", fill="none", stroke=P.BROWN, stroke_width=sw, stroke_linecap="round"),
            _leaf(20, 78, 16, 6, 150, P.YELLOW, sw * 0.7, vein=False)]


def carrot(sw):
    c = P.CARROT
    return [_leaf(54, 30, 26, 7, -115, P.LEAF, sw), _leaf(54, 30, 28, 7, -70, P.LEAF_LIGHT, sw),
            _leaf(54, 30, 24, 6, -92, P.LEAF_DARK, sw),
            g([path("M40,30 C52,24 68,28 70,38 C70,52 50,80 34,94 C30,96 28,94 29,90 C32,70 30,40 40,30 Z",
                    **style(c, sw=sw)),
               path("M40,44 L50,46 M38,58 L47,58 M36,72 L43,71", fill="none", stroke=P.shade(c, 0.72),
                    stroke_width=sw * 0.7, stroke_linecap="round"),
               highlight(46, 38, 8, 3, -10, 0.4)], transform=rotate(8, 50, 60))]


def cauliflower(sw):
    head = []
    for x, y, r in [(50, 40, 16), (34, 46, 14), (66, 46, 14), (40, 58, 14), (60, 58, 14), (50, 52, 14),
                    (28, 58, 11), (72, 58, 11)]:
        head.append(circle(x, y, r, **style(P.CAULI, sw=sw * 0.9, dark=0.8)))
    return [path("M8,62 C20,52 34,60 50,82 C36,88 16,84 8,62 Z", **style(P.LEAF, sw=sw)),
            path("M92,62 C80,52 66,60 50,82 C64,88 84,84 92,62 Z", **style(P.LEAF, sw=sw))] + head + [
            path("M22,70 C30,66 42,72 50,86 C58,72 70,66 78,70 C74,84 62,92 50,92 C38,92 26,84 22,70 Z",
                 **style(P.LEAF_LIGHT, sw=sw)),
            highlight(44, 36, 6, 3, -20, 0.5)]


def garlic(sw):
    c = P.GARLIC
    return [path("M40,86 L36,94 M46,88 L45,96 M54,88 L55,96 M60,86 L64,94", fill="none", stroke=P.SOIL_LIGHT,
                 stroke_width=sw * 0.8, stroke_linecap="round"),
            path("M50,14 C52,26 62,34 72,44 C86,58 80,84 62,88 C56,90 44,90 38,88 C20,84 14,58 28,44 "
                 "C38,34 48,26 50,14 Z", **style(c, sw=sw, dark=0.72)),
            path("M50,22 C44,40 40,64 44,88 M50,22 C56,40 60,64 56,88 M36,46 C28,60 30,78 38,88 "
                 "M64,46 C72,60 70,78 62,88", fill="none", stroke=P.shade(c, 0.78), stroke_width=sw * 0.6,
                 stroke_linecap="round"),
            path("M50,14 Q48,8 52,4", fill="none", stroke=P.shade(c, 0.7), stroke_width=sw, stroke_linecap="round"),
            highlight(36, 60, 4, 10, 10, 0.55)]


def onion(sw):
    c = P.ONION
    return [path("M42,88 L38,96 M50,90 L50,97 M58,88 L62,96", fill="none", stroke=P.SOIL_LIGHT,
                 stroke_width=sw * 0.8, stroke_linecap="round"),
            path("M50,12 C54,26 70,30 80,44 C92,62 80,88 50,88 C20,88 8,62 20,44 C30,30 46,26 50,12 Z",
                 **style(c, sw=sw)),
            path("M50,18 C40,36 34,62 44,86 M50,18 C60,36 66,62 56,86", fill="none", stroke=P.shade(c, 0.75),
                 stroke_width=sw * 0.6, stroke_linecap="round"),
            limb(50, 14, 52, 4, P.LEAF, 3, sw * 0.6),
            highlight(32, 54, 5, 11, 15, 0.45)]


def pepper(sw):
    c = P.RED
    body = "M34,30 C46,26 56,30 58,40 C62,62 74,78 88,90 C70,92 48,82 38,64 C32,52 28,40 34,30 Z"
    return [path(body, **style(c, sw=sw)),
            path("M40,40 C42,54 52,70 70,82", fill="none", stroke=P.shade(c, 1.35), stroke_width=sw * 1.1,
                 stroke_linecap="round", opacity=0.7),
            path("M28,30 C32,22 52,20 60,30 C54,36 36,36 28,30 Z", **style(P.LEAF, sw=sw)),
            outlined_path("M44,26 C42,16 34,10 26,10", P.LEAF_DARK, 4, sw * 0.6)]


def melon(sw):
    c = P.MELON
    stripes = path("M50,16 C38,32 36,70 48,88 M34,22 C22,38 22,66 32,82 M66,22 C60,38 58,64 62,84 "
                   "M78,32 C76,46 76,62 76,74", fill="none", stroke=P.MELON_DARK, stroke_width=sw * 1.4,
                   stroke_linecap="round", stroke_linejoin="round")
    slice_ = g([path("M-24,0 A24,24 0 0 0 24,0 Z", **style(P.MELON_DARK, sw=sw * 0.9)),
                path("M-20,0 A20,20 0 0 0 20,0 Z", fill="#F4F2C8"),
                path("M-17,0 A17,17 0 0 0 17,0 Z", fill=P.MELON_RED),
                ellipse(-8, 5, 1.6, 2.4, fill=P.INK), ellipse(0, 8, 1.6, 2.4, fill=P.INK),
                ellipse(8, 5, 1.6, 2.4, fill=P.INK)],
               transform="translate(70,78) rotate(-20)")
    return [ellipse(48, 52, 38, 36, **style(c, sw=sw)), stripes, highlight(32, 36, 10, 5), slice_]


def grape(sw):
    c = P.GRAPE
    berries = []
    rows = [(30, [38, 50, 62]), (41, [32, 44, 56, 68]), (52, [38, 50, 62]), (63, [44, 56]), (74, [50])]
    for y, xs in rows:
        for x in xs:
            berries.append(circle(x, y + 6, 8.5, **style(c, sw=sw * 0.9)))
            berries.append(circle(x - 3, y + 3, 2.4, fill="#FFFFFF", opacity=0.5))
    return [_leaf(52, 24, 26, 12, -25, P.LEAF, sw),
            limb(50, 30, 48, 14, P.BROWN, 4, sw * 0.7)] + berries


def _clip_to_ellipse(x1, y1, x2, y2, cx, cy, rx, ry):
    """The part of a segment inside an ellipse (the renderer has no clipping, so patterns are cut here)."""
    dx, dy = x2 - x1, y2 - y1
    ox, oy = (x1 - cx) / rx, (y1 - cy) / ry
    ux, uy = dx / rx, dy / ry
    a = ux * ux + uy * uy
    b = 2 * (ox * ux + oy * uy)
    c = ox * ox + oy * oy - 1
    disc = b * b - 4 * a * c
    if a == 0 or disc <= 0:
        return None
    r = math.sqrt(disc)
    t1, t2 = max(0.0, (-b - r) / (2 * a)), min(1.0, (-b + r) / (2 * a))
    if t2 <= t1:
        return None
    return (x1 + dx * t1, y1 + dy * t1, x1 + dx * t2, y1 + dy * t2)


def pineapple(sw):
    c = "#F2B33A"
    crown = []
    for ang, ln, col in [(-130, 26, P.LEAF_DARK), (-50, 26, P.LEAF_DARK), (-110, 30, P.LEAF),
                         (-70, 30, P.LEAF), (-90, 34, P.LEAF_LIGHT)]:
        crown.append(_leaf(50, 36, ln, 6, ang, col, sw, vein=False))
    grid = []
    for k in range(-5, 6):
        for x1, x2 in ((50 + k * 11 - 30, 50 + k * 11 + 30), (50 + k * 11 + 30, 50 + k * 11 - 30)):
            seg = _clip_to_ellipse(x1, 36, x2, 96, 50, 66, 24, 26)
            if seg:
                grid.append("M%s,%s L%s,%s" % tuple(fmt(v) for v in seg))
    body_d = "M50,38 C70,38 76,54 76,66 C76,84 66,94 50,94 C34,94 24,84 24,66 C24,54 30,38 50,38 Z"
    return crown + [path(body_d, **style(c, sw=sw)),
                    path(" ".join(grid), fill="none", stroke=P.shade(c, 0.7), stroke_width=sw * 0.55,
                         opacity=0.8),
                    path(body_d, fill="none", stroke=P.shade(c, 0.68), stroke_width=sw, stroke_linejoin="round"),
                    highlight(38, 56, 4, 10, 10, 0.4)]


def strawberry(sw):
    c = "#EC3F4B"
    seeds = [ellipse(x, y, 1.6, 2.4, fill=P.YELLOW) for x, y in
             [(34, 46), (50, 44), (66, 46), (40, 58), (56, 58), (30, 58), (70, 58), (46, 70), (60, 70), (52, 82),
              (38, 70)]]
    return [path("M50,92 C36,86 18,66 18,48 C18,34 30,28 50,32 C70,28 82,34 82,48 C82,66 64,86 50,92 Z",
                 **style(c, sw=sw))] + seeds + [
            polygon(star_points(50, 30, 20, 8, 6, -90), **style(P.LEAF, sw=sw)),
            limb(50, 26, 52, 12, P.LEAF_DARK, 4, sw * 0.6),
            highlight(32, 44, 6, 4, -30, 0.45)]


def blueberry(sw):
    c = P.BLUEBERRY
    out = [_leaf(50, 30, 30, 10, -35, P.LEAF, sw)]
    for x, y, r in [(34, 42, 17), (66, 48, 17), (48, 70, 19)]:
        out += [circle(x, y, r, **style(c, sw=sw)),
                circle(x - r * 0.38, y - r * 0.4, r * 0.26, fill="#FFFFFF", opacity=0.35),
                polygon(star_points(x + r * 0.1, y - r * 0.55, r * 0.32, r * 0.14, 5, -90),
                        fill=P.shade(c, 0.6))]
    return out


def banana(sw):
    c = P.BANANA
    one = "M18,30 C20,62 42,84 80,80 C86,79 88,74 84,72 C56,72 36,56 30,28 C28,22 18,22 18,30 Z"
    return [path("M22,24 L20,14 Q24,10 28,14 L28,24 Z", **style(P.BROWN, sw=sw * 0.8)),
            g([path(one, **style(P.shade(c, 0.95), sw=sw))], transform=rotate(-16, 24, 26)),
            g([path(one, **style(c, sw=sw))], transform=rotate(2, 24, 26)),
            g([path(one, **style(P.shade(c, 1.12), sw=sw)),
               path("M26,36 C32,56 48,70 72,74", fill="none", stroke=P.shade(c, 0.8), stroke_width=sw * 0.6,
                    stroke_linecap="round")], transform=rotate(18, 24, 26)),
            g([ellipse(84, 75, 3.5, 3, fill=P.BROWN)], transform=rotate(18, 24, 26))]


def pitaya(sw):
    c = "#E8418A"
    body = path("M50,26 C74,26 84,44 82,60 C80,78 66,90 50,90 C34,90 20,78 18,60 C16,44 26,26 50,26 Z",
                **style(c, sw=sw))
    flames = []
    # Bracts grow from the skin and curl outward; their tips turn green.
    for ang, x, y in [(-100, 48, 30), (-40, 66, 36), (-140, 32, 38), (-10, 76, 58), (-170, 24, 58),
                      (20, 70, 78), (160, 30, 78), (-70, 56, 50), (-115, 42, 62), (-60, 58, 72)]:
        flames.append(g([path("M0,0 Q9,-7 20,-1 Q10,5 0,0 Z", **style(P.shade(c, 1.18), sw=sw * 0.7)),
                         path("M13,-3 Q17,-3 20,-1 Q17,1 13,2 Z", fill=P.LEAF_LIGHT,
                              stroke=P.LEAF_DARK, stroke_width=sw * 0.5, stroke_linejoin="round")],
                        transform="translate(%s,%s) rotate(%s)" % (fmt(x), fmt(y), fmt(ang))))
    return [body, highlight(34, 44, 8, 4, -30, 0.4)] + flames


def kiwifruit(sw):
    whole = g([ellipse(0, 0, 30, 24, **style(P.KIWI_SKIN, sw=sw))]
              + [path(f"M{fmt(x)},{fmt(y)} l1.5,-2", stroke=P.shade(P.KIWI_SKIN, 0.7), stroke_width=sw * 0.5,
                      stroke_linecap="round") for x, y in [(-14, -8), (-4, -12), (8, -6), (16, 4), (-10, 8),
                                                           (2, 10), (-20, 2)]]
              + [highlight(-12, -10, 8, 3, -15, 0.3)], transform="translate(36,42) rotate(-20)")
    seeds = []
    for i in range(12):
        a = 2 * math.pi * i / 12
        seeds.append(ellipse(62 + 13 * math.cos(a), 64 + 13 * math.sin(a), 1.3, 2.6, fill=P.INK,
                             transform=rotate(math.degrees(a) + 90, 62 + 13 * math.cos(a),
                                              62 + 2 + 13 * math.sin(a))))
    half = [circle(62, 64, 27, **style(P.KIWI_SKIN, sw=sw)), circle(62, 64, 23, fill=P.KIWI_FLESH),
            circle(62, 64, 17, fill=P.shade(P.KIWI_FLESH, 1.18)), circle(62, 64, 7, fill="#F7F4D8")]
    return [whole] + half + seeds


DRAWERS = {"tomato": tomato, "potato": potato, "sweetPotato": sweet_potato, "cabbage": cabbage, "corn": corn,
           "redRadish": red_radish, "pumpkin": pumpkin, "eggplant": eggplant, "cucumber": cucumber,
           "carrot": carrot, "cauliflower": cauliflower, "garlic": garlic, "onion": onion, "pepper": pepper,
           "melon": melon, "grape": grape, "pineapple": pineapple, "strawberry": strawberry,
           "blueberry": blueberry, "banana": banana, "pitaya": pitaya, "kiwifruit": kiwifruit}

PICTURE_SIZE = 120
ICON_SIZE = 64
GROWING_SIZE = (64, 72)


def _placed(name, size, native_stroke):
    k = size / 100.0
    return g(DRAWERS[name](native_stroke / k), transform=f"scale({fmt(k)})")


def picture(name):
    s = Svg(PICTURE_SIZE, PICTURE_SIZE)
    s.add(ellipse(60, 108, 40, 7, fill=P.SHADOW, opacity=0.12))
    s.add(g([_placed(name, 110, 3.0)], transform=translate(5, 2)))
    return s


def icon(name):
    s = Svg(ICON_SIZE, ICON_SIZE)
    s.add(g([_placed(name, 60, 2.2)], transform=translate(2, 2)))
    return s


def growing(name):
    """The crop on its plant, standing on a small mound of field soil."""
    w, h = GROWING_SIZE
    s = Svg(w, h)
    mound = path("M4,66 C8,54 22,50 32,50 C42,50 56,54 60,66 C52,70 12,70 4,66 Z", **style(P.SOIL, sw=2))
    leaves = [_leaf(32, 56, 22, 7, -150, P.LEAF, 2), _leaf(32, 56, 22, 7, -30, P.LEAF_LIGHT, 2)]
    if name in ROOT_CROPS:
        # The root sits low and the soil covers its lower half: only the shoulders and the leaves show.
        crop = g([_placed(name, 46, 2.0)], transform=translate(9, 14))
        cover = path("M2,68 C6,52 20,48 32,48 C44,48 58,52 62,68 C50,71 14,71 2,68 Z", **style(P.SOIL, sw=2))
        furrow = path("M14,60 Q32,55 50,60", fill="none", stroke=P.SOIL_DARK, stroke_width=1.6,
                      stroke_linecap="round", opacity=0.6)
        s.add(leaves, crop, cover, furrow)
    else:
        stalk = limb(32, 62, 32, 30, P.LEAF_DARK, 3, 1.5)
        crop = g([_placed(name, 46, 2.0)], transform=translate(9, 6))
        s.add(stalk, leaves, mound, crop)
    return s
