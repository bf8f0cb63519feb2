"""The twelve walking figures of the market and their animation frames.

Figures 1-10 are the villagers who come as customers and passers-by, 11 is the thief, 12 the stall keeper of
the automatic service. Every figure faces right (the game turns it to face left). A frame is one SVG named
"Images/roles/role{figure}_{animation}_{frame}"; the feet of every frame stand on the same ground line so the
frames can be swapped without the figure jumping.
"""

import math

from . import palette as P
from .svg import Svg, circle, ellipse, fmt, g, highlight, limb, line, path, polygon, rect, star_points, style

W, H = 120, 180
GROUND = 172
HIP = (60, 124)
SHOULDER = (60, 90)
HEAD = (61, 52)
HEAD_R = 25
LEG = 46
ARM = 34

# Animation names with their frame counts. Villagers and the thief share one set; the keeper has its own.
VILLAGER_ANIMS = [("idle", 1, "standing"), ("walk", 4, "walking"),
                  ("walkload", 4, "walking with a full basket of vegetables"),
                  ("pickfront", 2, "front view, bending to take a crop from a low shelf"),
                  ("pickback", 2, "back view, reaching up to take a crop from a high shelf"),
                  ("hit", 2, "flinching from a tap"),
                  ("die", 2, "dazed, running away")]
KEEPER_ANIMS = [("idle", 1, "standing"), ("walk", 4, "walking"),
                ("sell", 2, "front view, working the cashier and waving")]

LOOKS = {
    1: {"who": "young woman with a brown ponytail, red blouse and blue skirt", "skin": P.SKIN[0],
        "hair": P.HAIR["brown"], "style": "ponytail", "top": "#E2574C", "bottom": "#4F7CC2", "lower": "skirt",
        "shoes": "#7A3F2A"},
    2: {"who": "grandpa with grey hair, glasses and a brown jacket", "skin": P.SKIN[1], "hair": P.HAIR["grey"],
        "style": "bald", "top": "#9A6A3C", "bottom": "#5B5F6B", "lower": "trousers", "shoes": "#3A2E2A",
        "glasses": True, "beard": True},
    3: {"who": "boy with a yellow cap, yellow T-shirt and green shorts", "skin": P.SKIN[4],
        "hair": P.HAIR["black"], "style": "short", "top": "#F6C343", "bottom": "#5BAA5A", "lower": "shorts",
        "shoes": "#E2574C", "hat": "cap", "hat_colour": "#E8A23A", "small": True},
    4: {"who": "auntie with curly black hair, pink flowered blouse and dark trousers", "skin": P.SKIN[2],
        "hair": P.HAIR["black"], "style": "curly", "top": "#F08BB4", "bottom": "#4A4E63", "lower": "trousers",
        "shoes": "#3A2E2A", "pattern": "flowers"},
    5: {"who": "farmer in a straw hat, white vest and rolled-up blue trousers", "skin": P.SKIN[3],
        "hair": P.HAIR["black"], "style": "short", "top": "#F7F3EA", "bottom": "#3F6FB5", "lower": "trousers",
        "shoes": "#6B4A2A", "hat": "straw", "hat_colour": P.STRAW, "towel": True},
    6: {"who": "granny with a white bun and a purple jacket", "skin": P.SKIN[0], "hair": P.HAIR["white"],
        "style": "bun", "top": "#8A5FB8", "bottom": "#6F6A66", "lower": "trousers", "shoes": "#3A2E2A"},
    7: {"who": "young man with spiky hair, green hoodie and jeans", "skin": P.SKIN[1],
        "hair": P.HAIR["dark_brown"], "style": "spiky", "top": "#57B06A", "bottom": "#3C5E9C",
        "lower": "trousers", "shoes": "#F7F3EA", "hood": True},
    8: {"who": "girl with two pigtails and an orange dress", "skin": P.SKIN[4], "hair": P.HAIR["brown"],
        "style": "pigtails", "top": "#F59A3E", "bottom": "#F59A3E", "lower": "dress", "shoes": "#E2574C",
        "small": True},
    9: {"who": "office worker with neat black hair, light blue shirt, tie and grey trousers", "skin": P.SKIN[5],
        "hair": P.HAIR["black"], "style": "parted", "top": "#A9D3F0", "bottom": "#6B6F78", "lower": "trousers",
        "shoes": "#3A2E2A", "tie": "#D2453C"},
    10: {"who": "woman with an auburn bob, teal top and cream trousers", "skin": P.SKIN[2],
         "hair": P.HAIR["auburn"], "style": "bob", "top": "#3FB3A6", "bottom": "#EFE3C8", "lower": "trousers",
         "shoes": "#9A6A3C", "earrings": True},
    11: {"who": "thief in dark clothes with a black beanie and an eye mask", "skin": P.SKIN[1],
         "hair": P.HAIR["black"], "style": "short", "top": "#3A3F4B", "bottom": "#23262E", "lower": "trousers",
         "shoes": "#15171C", "hat": "beanie", "hat_colour": "#2A2D35", "mask": True, "stripes": "#5A6070",
         "sack": True},
    12: {"who": "stall keeper with a white headscarf, red shirt and green apron", "skin": P.SKIN[3],
         "hair": P.HAIR["black"], "style": "short", "top": "#D9483B", "bottom": "#4A4E63", "lower": "trousers",
         "shoes": "#3A2E2A", "hat": "scarf", "hat_colour": "#FFFFFF", "apron": "#5CC25A"},
}


def frame_table():
    table = {}
    for n in range(1, 13):
        anims = KEEPER_ANIMS if n == 12 else VILLAGER_ANIMS
        table[f"role{n}"] = {"figure": f"Role{n}", "shows": LOOKS[n]["who"],
                             "animations": {name: count for name, count, _ in anims}}
    return table


def _pt(origin, length, angle_deg):
    """End of a limb hanging from origin; angle 0 points down, positive swings forward (to the right)."""
    a = math.radians(angle_deg)
    return origin[0] + length * math.sin(a), origin[1] + length * math.cos(a)


# ---------------------------------------------------------------- parts

def _leg(look, hip, angle, back=False, sw=3.0):
    foot = _pt(hip, LEG, angle)
    out = []
    dim = 0.85 if back else 1.0
    lower = look["lower"]
    if lower in ("trousers",):
        out.append(limb(hip[0], hip[1], foot[0], foot[1] - 4, P.shade(look["bottom"], dim), 15, sw))
    elif lower == "shorts":
        mid = _pt(hip, LEG * 0.45, angle)
        out.append(limb(hip[0], hip[1], foot[0], foot[1] - 4, P.shade(look["skin"], dim), 10, sw))
        out.append(limb(hip[0], hip[1], mid[0], mid[1], P.shade(look["bottom"], dim), 16, sw))
    else:  # skirt or dress: bare legs below the hem
        out.append(limb(hip[0], hip[1] + 6, foot[0], foot[1] - 4, P.shade(look["skin"], dim), 10, sw))
    shoe = P.shade(look["shoes"], dim)
    out.append(ellipse(foot[0] + 5, foot[1] - 1, 11, 6, **style(shoe, sw=sw)))
    return out


def _arm(look, shoulder, angle, back=False, sw=3.0, length=ARM, hand=True):
    end = _pt(shoulder, length, angle)
    dim = 0.85 if back else 1.0
    sleeve_end = _pt(shoulder, length * 0.55, angle)
    out = [limb(shoulder[0], shoulder[1], end[0], end[1], P.shade(look["skin"], dim), 9, sw),
           limb(shoulder[0], shoulder[1], sleeve_end[0], sleeve_end[1], P.shade(look["top"], dim), 13, sw)]
    if hand:
        out.append(circle(end[0], end[1], 6, **style(P.shade(look["skin"], dim), sw=sw * 0.8)))
    return out, end


def _torso(look, view, sw=3.0):
    top = look["top"]
    out = []
    x0, x1 = 42, 80
    if look["lower"] == "dress":
        out.append(path("M46,86 H76 L88,140 Q61,146 34,140 Z", **style(top, sw=sw)))
    else:
        if look["lower"] == "skirt":
            out.append(path("M44,118 H78 L86,144 Q61,150 36,144 Z", **style(look["bottom"], sw=sw)))
        out.append(rect(x0, 84, x1 - x0, 44, 14, **style(top, sw=sw)))
        if look["lower"] in ("trousers", "shorts"):
            out.append(rect(x0 + 1, 118, x1 - x0 - 2, 14, 6, **style(look["bottom"], sw=sw)))
    if look.get("stripes"):
        for y in (96, 106, 116):
            out.append(line(x0 + 4, y, x1 - 4, y, look["stripes"], 4))
    if look.get("pattern") == "flowers":
        for x, y in ((50, 96), (68, 104), (54, 114), (72, 92)):
            out.append(circle(x, y, 3, fill="#FFFFFF", opacity=0.85))
            out.append(circle(x, y, 1.2, fill=P.YELLOW))
    if look.get("apron") and view != "back":
        out.append(path("M46,92 H76 L80,138 Q61,142 42,138 Z", **style(look["apron"], sw=sw)))
        out.append(rect(54, 110, 14, 10, 3, fill=P.shade(look["apron"], 0.8)))
    if look.get("tie") and view != "back":
        cx = 64 if view == "side" else 61
        out.append(polygon([(cx - 3, 86), (cx + 3, 86), (cx + 5, 108), (cx, 114), (cx - 5, 108)],
                           **style(look["tie"], sw=sw * 0.7)))
    if look.get("towel") and view != "back":
        out.append(path("M46,86 Q52,96 50,108 L56,108 Q58,96 54,86 Z", **style("#FFFFFF", sw=sw * 0.6,
                                                                                 stroke=P.STONE_DARK)))
    if look.get("hood") and view != "back":
        out.append(path("M44,86 Q61,98 78,86", fill="none", stroke=P.shade(top, 0.7), stroke_width=sw * 1.2,
                        stroke_linecap="round"))
        out.append(line(56, 92, 55, 104, "#FFFFFF", 2))
        out.append(line(66, 92, 67, 104, "#FFFFFF", 2))
    return out


def _hair_back(look, view):
    hair = look["hair"]
    st = look["style"]
    cx, cy = HEAD
    out = []
    if st == "ponytail":
        out.append(ellipse(cx - 22 if view == "side" else cx, cy + (4 if view != "front" else -28), 10, 18,
                           **style(hair, sw=2.5)))
    if st == "bob" or (st == "ponytail" and view == "back"):
        out.append(path(f"M{cx - 28},{cy + 18} Q{cx - 30},{cy - 30} {cx},{cy - 28} Q{cx + 30},{cy - 30} "
                        f"{cx + 28},{cy + 18} Z", **style(hair, sw=2.5)))
    if st == "curly":
        for a in range(150, 400, 30):
            r = math.radians(a)
            out.append(circle(cx + 24 * math.cos(r), cy - 4 + 22 * math.sin(r) * 0.9, 10, **style(hair, sw=2.5)))
    if st == "pigtails":
        for dx in (-26, 26):
            out.append(circle(cx + dx, cy - 2, 9, **style(hair, sw=2.5)))
    if st == "bun":
        out.append(circle(cx - 6 if view == "side" else cx, cy - 28, 11, **style(hair, sw=2.5)))
    return out


def _hair_front(look, view):
    hair = look["hair"]
    st = look["style"]
    cx, cy = HEAD
    r = HEAD_R
    out = []
    if view == "back":
        if st == "bald":
            out.append(path(f"M{cx - r + 1},{cy + 4} Q{cx},{cy + 16} {cx + r - 1},{cy + 4} Q{cx},{cy - 6} "
                            f"{cx - r + 1},{cy + 4} Z", **style(hair, sw=2.5)))
            return out
        out.append(path(f"M{cx - r - 1},{cy + 8} Q{cx - r - 2},{cy - r - 4} {cx},{cy - r - 2} "
                        f"Q{cx + r + 2},{cy - r - 4} {cx + r + 1},{cy + 8} Q{cx},{cy + 18} {cx - r - 1},{cy + 8} Z",
                        **style(hair, sw=2.5)))
        if st == "spiky":
            out.append(polygon([(cx - 18, cy - 18), (cx - 14, cy - 34), (cx - 6, cy - 22), (cx, cy - 36),
                                (cx + 6, cy - 22), (cx + 14, cy - 34), (cx + 18, cy - 18)], **style(hair, sw=2.5)))
        return out
    if st == "bald":
        out.append(path(f"M{cx - r},{cy + 2} Q{cx - r - 2},{cy - 12} {cx - r + 8},{cy - 16} L{cx - 12},{cy - 4} Z",
                        **style(hair, sw=2.5)))
        if view == "front":
            out.append(path(f"M{cx + r},{cy + 2} Q{cx + r + 2},{cy - 12} {cx + r - 8},{cy - 16} L{cx + 12},{cy - 4} Z",
                            **style(hair, sw=2.5)))
        return out
    # A cap of hair over the top of the head with a fringe; side view has more at the back (left).
    if view == "side":
        d = (f"M{cx - r - 1},{cy + 8} Q{cx - r - 4},{cy - r - 6} {cx + 2},{cy - r - 3} Q{cx + r + 4},{cy - r + 2} "
             f"{cx + r + 1},{cy - 4} Q{cx + 10},{cy - 14} {cx - 4},{cy - 8} Q{cx - 12},{cy - 2} {cx - 14},{cy + 10} Z")
    else:
        d = (f"M{cx - r - 1},{cy + 4} Q{cx - r - 2},{cy - r - 4} {cx},{cy - r - 3} Q{cx + r + 2},{cy - r - 4} "
             f"{cx + r + 1},{cy + 4} Q{cx + 14},{cy - 14} {cx},{cy - 12} Q{cx - 14},{cy - 14} {cx - r - 1},{cy + 4} Z")
    out.append(path(d, **style(hair, sw=2.5)))
    if st == "spiky":
        out.append(polygon([(cx - 18, cy - 20), (cx - 12, cy - 36), (cx - 4, cy - 24), (cx + 4, cy - 38),
                            (cx + 10, cy - 24), (cx + 20, cy - 34), (cx + 22, cy - 16)], **style(hair, sw=2.5)))
    if st == "parted":
        out.append(path(f"M{cx - 4},{cy - r - 2} Q{cx + 4},{cy - 12} {cx + 20},{cy - 10}", fill="none",
                        stroke=P.shade(hair, 1.4), stroke_width=2))
    if st == "curly":
        for a in (200, 240, 280, 320):
            rr = math.radians(a)
            out.append(circle(cx + 20 * math.cos(rr), cy - 6 + 20 * math.sin(rr), 8, **style(hair, sw=2.5)))
    return out


def _hat(look, view):
    hat = look.get("hat")
    if not hat:
        return []
    c = look["hat_colour"]
    cx, cy = HEAD
    if hat == "cap":
        out = [path(f"M{cx - 25},{cy - 6} Q{cx - 24},{cy - 32} {cx},{cy - 32} Q{cx + 24},{cy - 32} {cx + 25},{cy - 6} Z",
                    **style(c, sw=2.5))]
        if view == "side":
            out.append(path(f"M{cx + 14},{cy - 9} Q{cx + 34},{cy - 12} {cx + 40},{cy - 5} L{cx + 20},{cy - 3} Z",
                            **style(P.shade(c, 0.9), sw=2.5)))
        elif view == "front":
            out.append(ellipse(cx, cy - 6, 22, 5, **style(P.shade(c, 0.9), sw=2.5)))
        return out
    if hat == "straw":
        return [ellipse(cx, cy - 14, 40, 9, **style(c, sw=2.5)),
                path(f"M{cx - 18},{cy - 14} Q{cx - 18},{cy - 38} {cx},{cy - 38} Q{cx + 18},{cy - 38} {cx + 18},{cy - 14} Z",
                     **style(c, sw=2.5)),
                rect(cx - 18, cy - 20, 36, 5, 2, fill="#C2452F")]
    if hat == "beanie":
        return [path(f"M{cx - 26},{cy - 2} Q{cx - 26},{cy - 34} {cx},{cy - 34} Q{cx + 26},{cy - 34} {cx + 26},{cy - 2} Z",
                     **style(c, sw=2.5)),
                rect(cx - 27, cy - 8, 54, 9, 4, **style(P.shade(c, 1.3), sw=2)),
                circle(cx, cy - 35, 5, **style(P.shade(c, 1.3), sw=2))]
    if hat == "scarf":
        return [path(f"M{cx - 27},{cy - 2} Q{cx - 26},{cy - 32} {cx},{cy - 32} Q{cx + 26},{cy - 32} {cx + 27},{cy - 2} "
                     f"Q{cx},{cy - 14} {cx - 27},{cy - 2} Z", **style(c, sw=2.5, stroke=P.STONE_DARK)),
                circle(cx - 24 if view != "back" else cx, cy - 4, 5, **style(c, sw=2, stroke=P.STONE_DARK))]
    return []


def _face(look, view, expr):
    cx, cy = HEAD
    out = []
    if view == "back":
        return out
    eyes = [(cx + 6, cy + 2), (cx + 18, cy + 2)] if view == "side" else [(cx - 9, cy + 2), (cx + 9, cy + 2)]
    mouth_x = cx + 13 if view == "side" else cx
    ink = P.INK
    if look.get("mask"):
        x0 = eyes[0][0] - 10
        x1 = eyes[1][0] + 10
        out.append(rect(x0, cy - 6, x1 - x0, 14, 7, fill="#15171C"))
        if view == "side":
            out.append(path(f"M{x0 + 2},{cy} L{cx - 24},{cy - 2} L{cx - 28},{cy + 8}", fill="none", stroke="#15171C",
                            stroke_width=3, stroke_linecap="round"))
    for ex, ey in eyes:
        if expr == "x":
            out.append(path(f"M{ex - 4},{ey - 4} L{ex + 4},{ey + 4} M{ex + 4},{ey - 4} L{ex - 4},{ey + 4}",
                            stroke="#FFFFFF" if look.get("mask") else ink, stroke_width=2.6, stroke_linecap="round"))
        elif expr == "squeeze":
            out.append(path(f"M{ex - 4},{ey - 3} L{ex + 3},{ey} L{ex - 4},{ey + 3}", fill="none",
                            stroke="#FFFFFF" if look.get("mask") else ink, stroke_width=2.4, stroke_linecap="round",
                            stroke_linejoin="round"))
        elif expr == "happy":
            out.append(path(f"M{ex - 4},{ey + 1} Q{ex},{ey - 5} {ex + 4},{ey + 1}", fill="none",
                            stroke="#FFFFFF" if look.get("mask") else ink, stroke_width=2.4, stroke_linecap="round"))
        else:
            if look.get("mask"):
                out.append(ellipse(ex, ey, 3.6, 3.6, fill="#FFFFFF"))
                out.append(circle(ex + 0.8, ey, 1.8, fill=ink))
            else:
                out.append(ellipse(ex, ey, 2.8, 3.6, fill=ink))
                out.append(circle(ex + 0.9, ey - 1.3, 1, fill="#FFFFFF"))
    if look.get("glasses"):
        for ex, ey in eyes:
            out.append(circle(ex, ey, 6.5, fill="none", stroke="#5B3A1E", stroke_width=1.8))
        out.append(line(eyes[0][0] + 6.5, eyes[0][1], eyes[1][0] - 6.5, eyes[1][1], "#5B3A1E", 1.8))
    if not look.get("mask"):
        blush_x = [eyes[1][0] + 4] if view == "side" else [eyes[0][0] - 4, eyes[1][0] + 4]
        for bx in blush_x:
            out.append(ellipse(bx, cy + 10, 4, 2.6, fill="#F2867A", opacity=0.55))
    if look.get("beard"):
        out.append(path(f"M{mouth_x - 10},{cy + 12} Q{mouth_x},{cy + 24} {mouth_x + 10},{cy + 12} Q{mouth_x},{cy + 16} "
                        f"{mouth_x - 10},{cy + 12} Z", **style(look["hair"], sw=1.6)))
    if expr in ("open", "x"):
        out.append(ellipse(mouth_x, cy + 13, 4, 4.5, fill="#B3473A", stroke=ink, stroke_width=1.6))
    elif expr == "squeeze":
        out.append(path(f"M{mouth_x - 5},{cy + 14} Q{mouth_x - 2},{cy + 10} {mouth_x},{cy + 14} "
                        f"Q{mouth_x + 2},{cy + 10} {mouth_x + 5},{cy + 14}", fill="none", stroke=ink, stroke_width=2,
                        stroke_linecap="round"))
    elif look.get("mask"):
        out.append(path(f"M{mouth_x - 5},{cy + 13} Q{mouth_x + 1},{cy + 17} {mouth_x + 6},{cy + 11}", fill="none",
                        stroke=ink, stroke_width=2, stroke_linecap="round"))
    else:
        out.append(path(f"M{mouth_x - 5},{cy + 11} Q{mouth_x},{cy + 17} {mouth_x + 5},{cy + 11}", fill="none",
                        stroke=ink, stroke_width=2, stroke_linecap="round"))
    if look.get("earrings"):
        ex = cx - 14 if view == "side" else cx - 24
        out.append(circle(ex, cy + 14, 2.5, fill=P.GOLD))
    return out


def _head(look, view, expr):
    cx, cy = HEAD
    out = _hair_back(look, view)
    if view == "side":
        out.append(ellipse(cx - 12, cy + 4, 5, 7, **style(look["skin"], sw=2.5)))  # ear
    out.append(circle(cx, cy, HEAD_R, **style(look["skin"], sw=3)))
    if view != "side":
        for dx in (-HEAD_R, HEAD_R):
            out.append(ellipse(cx + dx, cy + 4, 4.5, 6.5, **style(look["skin"], sw=2.5)))
    if view != "back":
        out.append(highlight(cx - 10, cy - 8, 6, 3, -30, 0.25))
    out += _hair_front(look, view)
    out += _face(look, view, expr)
    out += _hat(look, view)
    return out


def _basket(cx, cy, full=True, sw=3.0):
    out = []
    if full:
        for dx, dy, c in ((-12, -8, P.TOMATO), (0, -12, P.LEAF), (12, -8, P.CARROT), (-4, -4, P.YELLOW),
                          (8, -3, P.EGGPLANT)):
            out.append(circle(cx + dx, cy + dy, 7, **style(c, sw=2)))
    out.append(path(f"M{cx - 20},{cy - 4} H{cx + 20} L{cx + 16},{cy + 14} Q{cx},{cy + 18} {cx - 16},{cy + 14} Z",
                    **style(P.WOOD_LIGHT, sw=sw)))
    out.append(path(f"M{cx - 18},{cy + 3} H{cx + 18} M{cx - 16},{cy + 9} H{cx + 16}", stroke=P.shade(P.WOOD_LIGHT, 0.7),
                    stroke_width=1.6))
    return out


def _sack(cx, cy):
    return [path(f"M{cx - 14},{cy + 14} Q{cx - 18},{cy - 8} {cx - 6},{cy - 14} L{cx + 6},{cy - 14} "
                 f"Q{cx + 18},{cy - 8} {cx + 14},{cy + 14} Q{cx},{cy + 20} {cx - 14},{cy + 14} Z",
                 **style("#C9B07A", sw=2.5)),
            path(f"M{cx - 6},{cy - 12} L{cx + 6},{cy - 12}", stroke=P.shade("#C9B07A", 0.6), stroke_width=3),
            polygon(star_points(cx, cy + 4, 5, 2.2, 5), fill=P.GOLD)]


def _sized(look, parts):
    """Children are drawn smaller, standing on the same ground point."""
    if look.get("small"):
        return g(parts, transform=f"translate(60,{GROUND}) scale(0.86) translate(-60,{-GROUND})")
    return g(parts)


def _shadow():
    return ellipse(60, GROUND + 2, 30, 5, fill=P.SHADOW, opacity=0.18)


# ---------------------------------------------------------------- poses

def side_pose(look, legs, arms, bob=0.0, lean=0.0, expr="normal", load=False, crop_in_hand=False, extras=()):
    """A figure walking to the right. legs/arms: (near, far) swing angles in degrees."""
    s = Svg(W, H)
    s.add(_shadow())
    body = []
    hip = (HIP[0], HIP[1] - bob)
    sh = (SHOULDER[0], SHOULDER[1] - bob)
    if load:
        far_arm, _ = _arm(look, (sh[0] - 4, sh[1] + 2), 70, back=True, length=ARM - 2, hand=False)
        near_arm, near_hand = _arm(look, sh, 58 + arms[0] * 0.15, length=ARM - 4)
    else:
        far_arm, _ = _arm(look, (sh[0] - 4, sh[1] + 2), arms[1], back=True)
        near_arm, near_hand = _arm(look, sh, arms[0])
    body += far_arm
    body += _leg(look, (hip[0] - 3, hip[1]), legs[1], back=True)
    if look.get("sack"):
        body += _sack(36, sh[1] + 20)
    body += _leg(look, (hip[0] + 3, hip[1]), legs[0])
    body.append(g(_torso(look, "side"), transform=f"translate(0,{fmt(-bob)})"))
    body.append(g(_head(look, "side", expr), transform=f"translate(0,{fmt(-bob)})"))
    if load:
        body += _basket(near_hand[0] + 6, near_hand[1] - 4)
    body += near_arm
    if crop_in_hand:
        body.append(circle(near_hand[0] + 4, near_hand[1] - 6, 7, **style(P.TOMATO, sw=2)))
    body += list(extras)
    s.add(_sized(look, [g(body, transform=f"rotate({fmt(lean)},60,{GROUND})") if lean else g(body)]))
    return s


def front_pose(look, view, arm_l, arm_r, bend=0.0, expr="normal", crop_hand=None, extras=()):
    """Front or back view; arm angles measured like side arms (0 down), left arm mirrored."""
    s = Svg(W, H)
    s.add(_shadow())
    body = []
    hip = HIP
    for dx, ang in ((-9, -4), (9, 4)):
        foot = _pt((hip[0] + dx, hip[1]), LEG, ang)
        lower = look["lower"]
        if lower == "trousers":
            body.append(limb(hip[0] + dx, hip[1], foot[0], foot[1] - 4, look["bottom"], 15, 3.0))
        else:
            body.append(limb(hip[0] + dx, hip[1] + 6, foot[0], foot[1] - 4, look["skin"], 10, 3.0))
            if lower == "shorts":
                body.append(limb(hip[0] + dx, hip[1], foot[0] * 0.3 + (hip[0] + dx) * 0.7, hip[1] + 18,
                                 look["bottom"], 16, 3.0))
        body.append(ellipse(foot[0], foot[1] - 1, 9, 6, **style(look["shoes"], sw=3)))
    upper = []
    upper += _torso(look, view)
    sh_l, sh_r = (44, 92), (78, 92)
    la, lh = _arm(look, sh_l, -arm_l)
    ra, rh = _arm(look, sh_r, arm_r)
    behind = view == "back"
    head = _head(look, view, expr)
    if behind:
        # From the back the head hides the raised hands' wrists, so arms go over the head only when low.
        upper += head + la + ra
    else:
        upper += la + ra + head
    if crop_hand == "both":
        upper.append(circle((lh[0] + rh[0]) / 2, (lh[1] + rh[1]) / 2 - 4, 8, **style(P.TOMATO, sw=2)))
    elif crop_hand == "left":
        upper.append(circle(lh[0], lh[1] - 6, 7, **style(P.TOMATO, sw=2)))
    elif crop_hand == "right":
        upper.append(circle(rh[0], rh[1] - 6, 7, **style(P.LEAF, sw=2)))
    upper += list(extras)
    body.append(g(upper, transform=f"rotate({fmt(bend)},60,124)") if bend else g(upper))
    s.add(_sized(look, body))
    return s


def _stars(cx, cy, k=3, colour=P.YELLOW):
    out = []
    for i in range(k):
        a = math.radians(-90 + i * 360 / k)
        out.append(polygon(star_points(cx + 16 * math.cos(a), cy + 6 * math.sin(a), 6, 2.6, 5),
                           **style(colour, sw=1.6)))
    return out


def _impact(cx, cy):
    return [polygon(star_points(cx, cy, 14, 6, 8, -90), **style("#FFE27A", sw=2, stroke="#E0931C")),
            polygon(star_points(cx, cy, 6, 3, 8, -90), fill="#FFFFFF")]


def _sweat(cx, cy):
    return [path(f"M{cx},{cy - 7} Q{cx + 5},{cy} {cx},{cy + 4} Q{cx - 5},{cy} {cx},{cy - 7} Z",
                 **style("#9ED8F5", sw=1.6))]


def frames(n):
    look = LOOKS[n]
    out = []
    walk_legs = [(26, -26), (4, -4), (-26, 26), (-4, 4)]
    walk_bob = [0, 3, 0, 3]
    out.append(("idle", 0, side_pose(look, (4, -4), (6, -6))))
    for i, (legs, bob) in enumerate(zip(walk_legs, walk_bob)):
        out.append(("walk", i, side_pose(look, legs, (-legs[0] * 0.9, -legs[1] * 0.9), bob=bob)))
    if n == 12:
        out.append(("sell", 0, front_pose(look, "front", 150, 10, expr="happy")))
        out.append(("sell", 1, front_pose(look, "front", 20, 140, expr="open",
                                          extras=[ellipse(30, 46, 8, 8, **style(P.GOLD, sw=2))])))
        return out
    for i, (legs, bob) in enumerate(zip(walk_legs, walk_bob)):
        out.append(("walkload", i, side_pose(look, legs, (-legs[0] * 0.9, 0), bob=bob, load=not look.get("sack"),
                                             expr="happy")))
    out.append(("pickfront", 0, front_pose(look, "front", -28, -28, expr="normal", crop_hand="both")))
    out.append(("pickfront", 1, front_pose(look, "front", 20, 120, expr="happy", crop_hand="right")))
    out.append(("pickback", 0, front_pose(look, "back", 160, 160)))
    out.append(("pickback", 1, front_pose(look, "back", 150, 30, crop_hand="left")))
    out.append(("hit", 0, side_pose(look, (10, -14), (-40, -60), lean=-8, expr="squeeze",
                                    extras=_impact(86, 28))))
    out.append(("hit", 1, side_pose(look, (-6, 12), (-20, -30), lean=-4, expr="open", extras=_sweat(34, 40))))
    out.append(("die", 0, side_pose(look, (34, -34), (-50, 50), lean=10, expr="x", extras=_stars(61, 20))))
    out.append(("die", 1, side_pose(look, (-30, 30), (50, -50), lean=10, bob=3, expr="x",
                                    extras=_stars(61, 20) + _sweat(30, 44))))
    return out


def bag(full):
    s = Svg(60, 52)
    s.add(g(_basket(30, 30, full), transform="translate(0,0)"))
    s.add(path("M12,26 Q30,0 48,26", fill="none", stroke=P.shade(P.WOOD_LIGHT, 0.7), stroke_width=3.5,
               stroke_linecap="round"))
    return s


def register(cat):
    for n in range(1, 13):
        anims = dict((name, what) for name, _, what in (KEEPER_ANIMS if n == 12 else VILLAGER_ANIMS))
        for name, index, svg in frames(n):
            cat.add(f"Images/roles/role{n}_{name}_{index}", svg,
                    f"Role{n}, {LOOKS[n]['who']}: {anims[name]}, frame {index}", "role", False, figure=n,
                    animation=name, frame=index)
    cat.add("Images/roles/bag_empty", bag(False), "empty shopping basket a figure may carry (emptyBag)", "role")
    cat.add("Images/roles/bag_full", bag(True), "basket full of vegetables a figure may carry (fullBag)", "role")
