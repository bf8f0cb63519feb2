"""Full-screen pictures: the market background, the login background and logo, the share card poster.

The market background is laid out for the 750 x 1334 portrait screen in bands (see MARKET_ZONES, which the
catalogue repeats so the scene asset can place the facility pictures on the matching ground).
"""

import math
import random

from . import crops
from . import palette as P
from .svg import Svg, circle, ellipse, fmt, g, line, path, polygon, rect, style

SCREEN_W, SCREEN_H = 750, 1334

# Bands of the market background, top to bottom, in screen pixels (x, y, width, height).
MARKET_ZONES = {
    "sky": [0, 0, 750, 250],
    "wall": [0, 250, 750, 110],
    "fence_top": [0, 368, 750, 70],
    "fields": [0, 440, 750, 100],
    "field_slots": [[9 + i * 122, 442, 118, 96] for i in range(6)],
    "fence_bottom": [0, 540, 750, 70],
    "stall": [0, 610, 750, 350],
    # Shelves 0 and 1 stand in the front row, shelves 2 to 4 behind them.
    "shelf_slots": [[60, 810, 240, 120], [330, 810, 240, 120], [8, 664, 240, 120], [255, 664, 240, 120],
                    [502, 664, 240, 120]],
    "cashier": [600, 800, 140, 140],
    "street": [0, 960, 750, 240],
    "foreground": [0, 1200, 750, 134],
}


# ---------------------------------------------------------------- shared scenery

def _cloud(cx, cy, k=1.0):
    parts = [ellipse(cx, cy + 10 * k, 62 * k, 20 * k, fill="#FFFFFF"),
             circle(cx - 26 * k, cy, 24 * k, fill="#FFFFFF"), circle(cx + 8 * k, cy - 10 * k, 32 * k, fill="#FFFFFF"),
             circle(cx + 38 * k, cy + 4 * k, 20 * k, fill="#FFFFFF")]
    return g(parts, opacity=0.92)


def _sky(w, h, seed=1):
    out = [rect(0, 0, w, h, 0, fill=P.SKY_TOP)]
    bands = 5
    for i in range(1, bands):
        out.append(rect(0, h * i / bands, w, h / bands + 1, 0, fill=P.mix(P.SKY_TOP, P.SKY, i / (bands - 1))))
    out.append(circle(w - 110, 90, 70, fill=P.SUN, opacity=0.35))
    out.append(circle(w - 110, 90, 48, **style(P.SUN, sw=4, dark=0.85)))
    rnd = random.Random(seed)
    for x, y, k in ((120, 80, 1.0), (420, 140, 0.8), (640, 200, 0.6)):
        out.append(_cloud(x + rnd.uniform(-20, 20), y, k))
    return out


def _hills(w, y, colour, amp, seed):
    rnd = random.Random(seed)
    pts = [f"M0,{fmt(y + 60)}"]
    x = 0
    while x < w:
        nx = x + rnd.uniform(140, 220)
        pts.append(f"Q{fmt((x + nx) / 2)},{fmt(y - amp * rnd.uniform(0.6, 1.1))} {fmt(nx)},{fmt(y + rnd.uniform(-6, 10))}")
        x = nx
    return path(" ".join(pts) + f" V{fmt(y + 400)} H0 Z", fill=colour, stroke=P.shade(colour, 0.8), stroke_width=3)


def _tree(x, y, k=1.0, colour=P.LEAF):
    """A round village tree standing with its foot at (x, y)."""
    return g([path(f"M-5,0 L-4,-30 Q0,-34 4,-30 L5,0 Z", **style(P.WOOD, sw=2.5)),
              circle(0, -46, 24, **style(colour, sw=2.5)),
              circle(-16, -34, 16, **style(colour, sw=2.5)),
              circle(16, -34, 16, **style(colour, sw=2.5)),
              circle(-7, -54, 8, fill="#FFFFFF", opacity=0.2)],
             transform=f"translate({fmt(x)},{fmt(y)}) scale({fmt(k)})")


def _far_house(x, y, k=1.0, roof=P.RED):
    return g([rect(-22, -30, 44, 30, 4, **style(P.WHITE_WALL, sw=2.5)),
              path("M-28,-28 L0,-50 L28,-28 Z", **style(roof, sw=2.5)),
              rect(-6, -16, 12, 16, 2, fill=P.WOOD_DARK)],
             transform=f"translate({fmt(x)},{fmt(y)}) scale({fmt(k)})")


def _grass_tufts(x0, y0, x1, y1, n, seed, colour=P.GRASS_DARK):
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        out.append(path(f"M{fmt(x - 6)},{fmt(y)} Q{fmt(x - 4)},{fmt(y - 10)} {fmt(x - 1)},{fmt(y - 12)} "
                        f"M{fmt(x)},{fmt(y)} Q{fmt(x + 1)},{fmt(y - 12)} {fmt(x + 3)},{fmt(y - 15)} "
                        f"M{fmt(x + 6)},{fmt(y)} Q{fmt(x + 6)},{fmt(y - 8)} {fmt(x + 9)},{fmt(y - 10)}",
                        fill="none", stroke=colour, stroke_width=2.5, stroke_linecap="round", opacity=0.7))
    return out


def _flowers(x0, y0, x1, y1, n, seed):
    rnd = random.Random(seed)
    out = []
    for _ in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        c = rnd.choice([P.PINK, "#FFFFFF", P.YELLOW, "#F27A5C"])
        for a in range(0, 360, 72):
            out.append(circle(x + 4 * math.cos(math.radians(a)), y + 4 * math.sin(math.radians(a)), 3, fill=c))
        out.append(circle(x, y, 2.4, fill=P.GOLD_DEEP))
    return out


def _crop_at(name, x, y, size, rot=0):
    k = size / 100.0
    return g(crops.DRAWERS[name](3.0 / k),
             transform=f"translate({fmt(x)},{fmt(y)}) rotate({fmt(rot)}) scale({fmt(k)}) translate(-50,-50)")


# ---------------------------------------------------------------- market

def market_background():
    s = Svg(SCREEN_W, SCREEN_H)
    s.add(_sky(SCREEN_W, 300))
    s.add(_hills(SCREEN_W, 190, "#A9D97E", 50, 2))
    s.add(_far_house(300, 206, 0.7, P.TILE_GREY), _far_house(360, 212, 0.6, P.RED))
    s.add(_tree(80, 214, 0.7, P.LEAF_DARK), _tree(460, 206, 0.6, P.LEAF), _tree(690, 210, 0.75, P.LEAF_DARK))
    s.add(_hills(SCREEN_W, 225, "#8CC862", 34, 5))
    s.add(_tree(200, 250, 0.8, P.LEAF), _tree(560, 252, 0.9, P.LEAF_DARK))
    # Meadow from the wall down to the street.
    s.add(rect(0, 250, SCREEN_W, 720, 0, fill=P.GRASS))
    s.add(_grass_tufts(0, 262, SCREEN_W, 360, 30, 7))
    # Farmland: a long bed of soil with a darker plot under each of the six field places.
    s.add(rect(0, 430, SCREEN_W, 118, 0, fill="#B88A55"))
    s.add(line(0, 430, SCREEN_W, 430, P.SOIL_DARK, 3))
    s.add(line(0, 548, SCREEN_W, 548, P.SOIL_DARK, 3))
    for x, y, w, h in MARKET_ZONES["field_slots"]:
        s.add(rect(x + 4, y + 6, w - 8, h - 8, 18, fill=P.SOIL, opacity=0.55))
    s.add(_grass_tufts(0, 556, SCREEN_W, 606, 24, 11))
    # The stall: a wooden deck under a striped awning, posts at both ends.
    s.add(rect(0, 640, SCREEN_W, 320, 0, fill="#E9C994"))
    rnd = random.Random(13)
    for row, y in enumerate(range(640, 960, 40)):
        s.add(line(0, y, SCREEN_W, y, P.shade("#E9C994", 0.82), 2.5))
        off = 0 if row % 2 == 0 else 60
        for x in range(off, SCREEN_W, 120):
            s.add(line(x, y, x, y + 40, P.shade("#E9C994", 0.85), 2))
    s.add(rect(0, 952, SCREEN_W, 10, 0, fill=P.WOOD_DARK))
    for x in (14, SCREEN_W - 30):
        s.add(rect(x, 618, 16, 338, 5, **style(P.WOOD, sw=3)))
    stripe_w = 75
    for i in range(10):
        c = P.RED if i % 2 == 0 else "#FFF6E6"
        s.add(rect(i * stripe_w, 606, stripe_w, 28, 0, fill=c))
    scallop = "M0,634 " + " ".join(f"Q{fmt(i * stripe_w + stripe_w / 2)},{660} {fmt((i + 1) * stripe_w)},634"
                                    for i in range(10)) + " Z"
    s.add(path(scallop, fill=P.RED, stroke=P.RED_DEEP, stroke_width=3, stroke_linejoin="round"))
    s.add(line(0, 606, SCREEN_W, 606, P.RED_DEEP, 4))
    # Crates and sacks standing about the stall (behind the shelves).
    for x, y in ((300, 930), (560, 930)):
        s.add(rect(x, y - 36, 48, 40, 6, **style(P.WOOD_LIGHT, sw=3)))
        s.add(line(x + 4, y - 16, x + 44, y - 16, P.shade(P.WOOD_LIGHT, 0.7), 2.5))
    # Street ground and kerbs: the street facility paints over it.
    s.add(rect(0, 960, SCREEN_W, 240, 0, fill="#D9BB8C"))
    for i in range(60):
        s.add(ellipse(rnd.uniform(0, SCREEN_W), rnd.uniform(972, 1190), rnd.uniform(4, 10), rnd.uniform(2, 3),
                      fill=P.shade("#D9BB8C", 0.86)))
    s.add(rect(0, 1200, SCREEN_W, 134, 0, fill=P.GRASS))
    s.add(line(0, 1200, SCREEN_W, 1200, P.GRASS_DARK, 4))
    s.add(_grass_tufts(0, 1214, SCREEN_W, 1330, 34, 17))
    s.add(_flowers(0, 1216, SCREEN_W, 1320, 22, 19))
    return s


# ---------------------------------------------------------------- login

def login_background():
    s = Svg(SCREEN_W, SCREEN_H)
    s.add(_sky(SCREEN_W, 760, seed=3))
    s.add(_hills(SCREEN_W, 560, "#B5DD88", 90, 4))
    s.add(_far_house(120, 590, 1.0, P.TILE_GREY), _far_house(640, 600, 0.9, P.RED))
    s.add(_tree(60, 640, 1.2, P.LEAF_DARK), _tree(700, 650, 1.3, P.LEAF))
    s.add(_hills(SCREEN_W, 660, "#97CF6B", 60, 8))
    s.add(_tree(40, 760, 1.5, P.LEAF), _tree(715, 770, 1.4, P.LEAF_DARK))
    s.add(rect(0, 720, SCREEN_W, 614, 0, fill=P.GRASS))
    # A winding path to the stall.
    s.add(path("M300,1334 C320,1180 470,1120 420,1010 C390,940 330,900 360,840 L420,840 C400,900 460,950 490,1010 "
               "C540,1120 420,1190 470,1334 Z", fill="#E3C597", stroke=P.shade("#E3C597", 0.8), stroke_width=3))
    # The stall: awning, counter full of vegetables.
    x0, y0, w = 145, 690, 460
    for x in (x0 + 16, x0 + w - 32):
        s.add(rect(x, y0 + 30, 16, 170, 5, **style(P.WOOD, sw=3)))
    for i in range(8):
        c = P.RED if i % 2 == 0 else "#FFF6E6"
        s.add(rect(x0 + i * w / 8, y0, w / 8 + 0.5, 44, 0, fill=c))
    s.add(path(f"M{x0},{y0 + 44} " + " ".join(
        f"Q{fmt(x0 + i * w / 8 + w / 16)},{y0 + 74} {fmt(x0 + (i + 1) * w / 8)},{y0 + 44}" for i in range(8)) + " Z",
        fill=P.RED, stroke=P.RED_DEEP, stroke_width=3))
    s.add(path(f"M{x0 - 10},{y0 + 4} L{x0 + w / 2},{y0 - 60} L{x0 + w + 10},{y0 + 4} Z", **style(P.RED_DEEP, sw=3)))
    s.add(rect(x0, y0 + 160, w, 100, 14, **style(P.WOOD, sw=3)))
    s.add(line(x0 + 8, y0 + 210, x0 + w - 8, y0 + 210, P.shade(P.WOOD, 0.7), 3))
    for i, name in enumerate(["cabbage", "tomato", "carrot", "pumpkin", "eggplant", "corn", "melon"]):
        s.add(_crop_at(name, x0 + 40 + i * 64, y0 + 140, 78, (-1) ** i * 8))
    s.add(_grass_tufts(0, 760, SCREEN_W, 1330, 60, 21))
    s.add(_flowers(0, 780, SCREEN_W, 1330, 40, 23))
    s.add(_crop_at("melon", 110, 1010, 120, -10))
    s.add(_crop_at("pineapple", 640, 1020, 110, 8))
    s.add(_crop_at("grape", 630, 1210, 90, -6))
    s.add(_crop_at("strawberry", 120, 1200, 84, 10))
    return s


# Stroke skeletons of the three characters of the logo, 菜 市 场, on a 100 x 100 grid. The renderer draws no
# text, so the logo's letters are shapes: each stroke is a path drawn thick with round ends.
GLYPHS = {
    "cai": ["M14,18 H86", "M34,6 V30", "M66,6 V30",
            "M80,34 Q52,42 22,42", "M30,48 L37,57", "M50,46 L51,57", "M71,47 L64,57",
            "M12,67 H88", "M50,58 V96", "M49,68 Q38,84 18,92", "M51,68 Q62,84 84,92"],
    "shi": ["M48,6 L54,17", "M10,27 H90", "M26,44 V86", "M26,44 H74 V80 Q74,86 66,82", "M50,28 V97"],
    "chang": ["M7,40 H35", "M21,18 V74", "M6,84 L38,68",
              "M44,18 H82 Q72,32 58,42", "M46,48 H90 Q90,78 84,92 Q80,98 72,90", "M66,52 Q60,72 46,86",
              "M80,54 Q74,76 60,92"],
}


def glyph(name, x, y, size, colour, rot=0):
    k = size / 100.0
    strokes = GLYPHS[name]
    d = " ".join(strokes)
    parts = [path(d, fill="none", stroke="#FFFFFF", stroke_width=30, stroke_linecap="round", stroke_linejoin="round"),
             path(d, fill="none", stroke=P.shade(colour, 0.6), stroke_width=20, stroke_linecap="round",
                  stroke_linejoin="round"),
             path(d, fill="none", stroke=colour, stroke_width=13, stroke_linecap="round", stroke_linejoin="round"),
             path(d, fill="none", stroke="#FFFFFF", stroke_width=3.5, stroke_linecap="round", stroke_linejoin="round",
                  opacity=0.35, transform="translate(-2,-2.5)")]
    return g(parts, transform=f"translate({fmt(x)},{fmt(y)}) rotate({fmt(rot)},{fmt(size / 2)},{fmt(size / 2)}) "
                              f"scale({fmt(k)})")


def logo():
    s = Svg(520, 260)
    # A wooden sign board with leaves and vegetables peeking over its top edge.
    s.add(rect(14, 52, 492, 190, 44, fill=P.shade(P.WOOD, 0.75)))
    s.add(rect(10, 44, 500, 190, 44, **style(P.WOOD_LIGHT, sw=5, stroke=P.WOOD_DARK)))
    s.add(rect(30, 62, 460, 154, 32, fill=P.CREAM, stroke=P.shade(P.WOOD_LIGHT, 0.8), stroke_width=3))
    s.add(_crop_at("cabbage", 70, 44, 76, -10))
    s.add(_crop_at("carrot", 452, 40, 76, 20))
    s.add(_crop_at("tomato", 392, 34, 56, 0))
    s.add(glyph("cai", 50, 74, 134, P.LEAF_DARK, -5))
    s.add(glyph("shi", 193, 70, 134, P.ORANGE, 2))
    s.add(glyph("chang", 336, 74, 134, P.RED, 5))
    return s


# ---------------------------------------------------------------- share card

def share_background():
    s = Svg(SCREEN_W, SCREEN_H)
    s.add(rect(0, 0, SCREEN_W, SCREEN_H, 0, fill=P.CREAM))
    s.add(_sky(SCREEN_W, 420, seed=5))
    s.add(_hills(SCREEN_W, 360, "#A9D97E", 60, 6))
    s.add(rect(0, 400, SCREEN_W, 934, 0, fill=P.GRASS))
    s.add(rect(50, 440, 650, 840, 40, fill=P.shade(P.PANEL_EDGE, 0.7), opacity=0.35))
    s.add(rect(46, 430, 658, 840, 40, **style(P.PAPER, sw=5, stroke=P.PANEL_EDGE)))
    # Place for the player's head and name near the top of the card, the QR code near the bottom.
    s.add(circle(375, 520, 58, fill=P.CREAM_DEEP, stroke=P.PANEL_EDGE, stroke_width=4))
    s.add(rect(215, 900, 320, 320, 26, fill="#FFFFFF", stroke=P.PANEL_EDGE, stroke_width=4))
    for cx, cy, sx, sy in ((225, 910, 1, 1), (525, 910, -1, 1), (225, 1210, 1, -1), (525, 1210, -1, -1)):
        s.add(path(f"M{cx},{cy + 30 * sy} V{cy} H{cx + 30 * sx}", fill="none", stroke=P.GREEN_BTN, stroke_width=8,
                   stroke_linecap="round", stroke_linejoin="round"))
    for i, name in enumerate(["tomato", "cabbage", "carrot", "corn", "eggplant"]):
        s.add(_crop_at(name, 145 + i * 115, 760, 96, (-1) ** i * 10))
    s.add(logo_parts_small(375, 300))
    return s


def logo_parts_small(cx, cy):
    size = 110
    return g([glyph("cai", cx - 1.5 * size, cy - size / 2, size, P.LEAF_DARK, -5),
              glyph("shi", cx - 0.5 * size, cy - size / 2, size, P.ORANGE, 2),
              glyph("chang", cx + 0.5 * size, cy - size / 2, size, P.RED, 5)])


def app_icon():
    """The game's icon: a striped stall awning over a crate of vegetables on a sunny tile."""
    s = Svg(160, 160)
    s.add(rect(4, 6, 152, 152, 36, fill=P.shade(P.GREEN_BTN, 0.7)))
    s.add(rect(4, 4, 152, 148, 36, fill=P.SKY))
    s.add(path("M4,112 Q80,92 156,112 V116 Q156,152 120,152 H40 Q4,152 4,116 Z", fill=P.GRASS))
    for i in range(5):
        s.add(rect(20 + i * 24, 30, 24, 22, 0, fill=P.RED if i % 2 == 0 else "#FFF6E6"))
    s.add(path("M20,52 " + " ".join(f"Q{32 + i * 24},66 {44 + i * 24},52" for i in range(5)) + " Z", fill=P.RED,
               stroke=P.RED_DEEP, stroke_width=3, stroke_linejoin="round"))
    s.add(path("M14,32 L80,10 L146,32 Z", **style(P.RED_DEEP, sw=3)))
    s.add(rect(30, 96, 100, 40, 8, **style(P.WOOD, sw=3)))
    s.add(_crop_at("cabbage", 54, 92, 44, -8))
    s.add(_crop_at("tomato", 82, 90, 38, 0))
    s.add(_crop_at("carrot", 108, 88, 44, 16))
    s.add(rect(4, 4, 152, 148, 36, fill="none", stroke=P.shade(P.GREEN_BTN, 0.6), stroke_width=4))
    return s


def invite_banner():
    """Header of the invitation pages: red packets, coins and ingots over warm light rays."""
    from . import ui
    s = Svg(700, 300)
    s.add(rect(4, 10, 692, 286, 40, fill=P.shade(P.ORANGE, 0.75)))
    s.add(rect(4, 4, 692, 280, 40, **style("#FFB347", sw=4)))
    for i in range(9):
        a = math.radians(200 + i * 17.5)
        s.add(polygon([(350, 300), (350 + 520 * math.cos(a), 300 + 520 * math.sin(a)),
                       (350 + 520 * math.cos(a + 0.12), 300 + 520 * math.sin(a + 0.12))], fill="#FFFFFF", opacity=0.1))
    rnd = random.Random(31)
    for x, y in ((80, 70), (600, 60), (150, 200), (560, 190), (640, 130)):
        s.add(g(ui.coin(x, y, 22 + rnd.uniform(-4, 4))))
    s.add(g(ui.red_packet_shape(255, 70, 90, 124), transform="rotate(-10,300,130)"))
    s.add(g(ui.red_packet_shape(355, 74, 90, 124), transform="rotate(8,400,136)"))
    s.add(g(ui.ingot(350, 236, 130)))
    s.add(g(ui.ingot(60, 150, 70)))
    return s


def cloud():
    s = Svg(160, 80)
    s.add(g([_cloud(80, 44, 1.0)], transform="translate(0,0)"))
    return s


def register(cat):
    cat.add("Images/cloud", cloud(), "a cloud drifting over the login and market skies", "scene")
    cat.add("Images/app_icon", app_icon(), "the game's icon (about page)", "login")
    cat.add("Images/invite/banner", invite_banner(), "header of the invitation pages: red packets, coins, ingots",
            "cashout")
    cat.add("Images/scene/market_bg", market_background(),
            "market scene background: sky and hills, meadow for the wall, bed of six field plots in a row, "
            "stall deck under a striped awning, street ground, grass at the bottom", "scene", zones=MARKET_ZONES)
    cat.add("Images/login/bg", login_background(), "login background: sunny village stall full of vegetables",
            "login")
    cat.add("Images/login/logo", logo(), "logo 菜市场 on a wooden sign (letters drawn as shapes)", "login")
    cat.add("Images/share/share_bg", share_background(),
            "share card poster: logo, card with a place for the head picture (circle at 375,520) and the QR code "
            "(white square 215,900 320x320)", "share")
