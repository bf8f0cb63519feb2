"""Interface pictures: money, bubbles, emoji sheet, buttons, dialog panels, tabs, badges and small icons.

Panels and buttons meant to be stretched keep their rounded corners inside the nine_slice border given in
the catalogue, so the engine can stretch the middle without bending the corners. The game draws all labels;
none of these pictures holds text.
"""

import math

from . import palette as P
from .svg import Svg, circle, ellipse, fmt, g, highlight, line, path, polygon, rect, star_points, style


# ---------------------------------------------------------------- building blocks

def _button(w, h, colour, r=None, sw=3.0, depth=8):
    """A candy button: darker base for depth, the face, and a soft shine band on top."""
    r = r if r is not None else min(h / 2 - 2, 36)
    dark = P.shade(colour, 0.72)
    return [rect(sw, sw + depth / 2, w - 2 * sw, h - 2 * sw - depth / 2, r, fill=dark, stroke=P.shade(colour, 0.55),
                 stroke_width=sw),
            rect(sw, sw, w - 2 * sw, h - 2 * sw - depth, r, fill=colour, stroke=P.shade(colour, 0.62),
                 stroke_width=sw),
            rect(sw + r * 0.5, sw + 5, w - 2 * sw - r, (h - depth) * 0.28, min(r, (h - depth) * 0.14),
                 fill="#FFFFFF", opacity=0.35)]


def _panel(w, h, fill=P.PANEL, edge=P.PANEL_EDGE, r=34, sw=4):
    return [rect(sw / 2 + 2, sw / 2 + 8, w - sw - 4, h - sw - 10, r, fill=P.shade(edge, 0.8), opacity=0.55),
            rect(sw / 2, sw / 2, w - sw, h - sw - 6, r, fill=edge, stroke=P.shade(edge, 0.7), stroke_width=sw),
            rect(12, 12, w - 24, h - 30, r - 10, fill=fill)]


def _bubble(w, h, fill="#FFFFFF", tail="bottom", sw=3.0, r=None, tail_x=None):
    """A rounded speech bubble with its tail, as one outline so the tail joins the body cleanly."""
    r = r if r is not None else min(w, h) * 0.3
    body_h = h - 14
    tx = tail_x if tail_x is not None else w / 2
    x0, y0, x1, y1 = sw, sw, w - sw, body_h
    d = (f"M{fmt(x0 + r)},{fmt(y0)} H{fmt(x1 - r)} Q{fmt(x1)},{fmt(y0)} {fmt(x1)},{fmt(y0 + r)} "
         f"V{fmt(y1 - r)} Q{fmt(x1)},{fmt(y1)} {fmt(x1 - r)},{fmt(y1)} H{fmt(tx + 9)} L{fmt(tx)},{fmt(h - sw)} "
         f"L{fmt(tx - 9)},{fmt(y1)} H{fmt(x0 + r)} Q{fmt(x0)},{fmt(y1)} {fmt(x0)},{fmt(y1 - r)} "
         f"V{fmt(y0 + r)} Q{fmt(x0)},{fmt(y0)} {fmt(x0 + r)},{fmt(y0)} Z")
    return [path(d, fill=fill, stroke=P.shade(P.PANEL_EDGE, 0.75), stroke_width=sw, stroke_linejoin="round")]


def coin(cx, cy, r, sw=3.0):
    """Play money: a gold coin with a square hole, like the old copper cash."""
    return [circle(cx, cy + r * 0.1, r, fill=P.GOLD_DEEP, stroke=P.shade(P.GOLD_DEEP, 0.7), stroke_width=sw),
            circle(cx, cy, r, **style(P.GOLD, sw=sw, dark=0.7)),
            circle(cx, cy, r * 0.72, fill="none", stroke=P.shade(P.GOLD, 0.8), stroke_width=sw * 0.8),
            rect(cx - r * 0.22, cy - r * 0.22, r * 0.44, r * 0.44, r * 0.06, fill=P.shade(P.GOLD, 0.7)),
            highlight(cx - r * 0.42, cy - r * 0.42, r * 0.28, r * 0.14, -45, 0.6)]


def red_packet_shape(x, y, w, h, sw=3.0):
    return [rect(x, y, w, h, w * 0.16, **style(P.RED, sw=sw)),
            path(f"M{fmt(x)},{fmt(y + h * 0.3)} Q{fmt(x + w / 2)},{fmt(y + h * 0.52)} {fmt(x + w)},{fmt(y + h * 0.3)} "
                 f"V{fmt(y + w * 0.16)} Q{fmt(x + w)},{fmt(y)} {fmt(x + w * 0.84)},{fmt(y)} H{fmt(x + w * 0.16)} "
                 f"Q{fmt(x)},{fmt(y)} {fmt(x)},{fmt(y + w * 0.16)} Z", fill=P.RED_DEEP, stroke=P.shade(P.RED, 0.68),
                 stroke_width=sw, stroke_linejoin="round"),
            circle(x + w / 2, y + h * 0.42, w * 0.17, **style(P.GOLD, sw=sw * 0.8)),
            rect(x + w / 2 - w * 0.06, y + h * 0.42 - w * 0.06, w * 0.12, w * 0.12, 1, fill=P.GOLD_DEEP),
            highlight(x + w * 0.22, y + h * 0.66, w * 0.06, h * 0.14, 0, 0.25)]


def ingot(cx, cy, w, sw=3.0):
    """Gold ingot (yuanbao): a boat-shaped base with a rounded dome in the middle."""
    h = w * 0.62
    base = (f"M{fmt(cx - w / 2)},{fmt(cy - h * 0.18)} Q{fmt(cx - w * 0.3)},{fmt(cy - h * 0.02)} "
            f"{fmt(cx)},{fmt(cy - h * 0.06)} Q{fmt(cx + w * 0.3)},{fmt(cy - h * 0.02)} {fmt(cx + w / 2)},{fmt(cy - h * 0.18)} "
            f"Q{fmt(cx + w * 0.42)},{fmt(cy + h * 0.42)} {fmt(cx)},{fmt(cy + h * 0.42)} "
            f"Q{fmt(cx - w * 0.42)},{fmt(cy + h * 0.42)} {fmt(cx - w / 2)},{fmt(cy - h * 0.18)} Z")
    return [ellipse(cx, cy - h * 0.1, w * 0.24, h * 0.32, **style(P.shade(P.GOLD, 1.08), sw=sw, dark=0.7)),
            path(base, **style(P.GOLD, sw=sw, dark=0.7)),
            path(f"M{fmt(cx - w * 0.32)},{fmt(cy + h * 0.1)} Q{fmt(cx)},{fmt(cy + h * 0.24)} {fmt(cx + w * 0.32)},{fmt(cy + h * 0.1)}",
                 fill="none", stroke=P.shade(P.GOLD, 1.3), stroke_width=sw, stroke_linecap="round", opacity=0.8),
            highlight(cx - w * 0.08, cy - h * 0.22, w * 0.06, h * 0.1, -20, 0.55)]


def tick(cx, cy, s, colour="#FFFFFF", w=None):
    w = w or s * 0.28
    return [path(f"M{fmt(cx - s * 0.5)},{fmt(cy)} L{fmt(cx - s * 0.12)},{fmt(cy + s * 0.38)} L{fmt(cx + s * 0.52)},{fmt(cy - s * 0.36)}",
                 fill="none", stroke=colour, stroke_width=w, stroke_linecap="round", stroke_linejoin="round")]


def play_triangle(cx, cy, s, colour="#FFFFFF"):
    return [path(f"M{fmt(cx - s * 0.32)},{fmt(cy - s * 0.42)} L{fmt(cx + s * 0.46)},{fmt(cy)} L{fmt(cx - s * 0.32)},{fmt(cy + s * 0.42)} Z",
                 fill=colour, stroke=colour, stroke_width=s * 0.12, stroke_linejoin="round")]


# ---------------------------------------------------------------- emoji

EMOJI = ["sad", "plain", "smile", "grin", "love", "surprised", "angry", "laugh"]


def face(cx, cy, r, mood, sw=3.0):
    out = [circle(cx, cy, r, **style(P.SUN, sw=sw, dark=0.72)), highlight(cx - r * 0.4, cy - r * 0.45, r * 0.3,
                                                                            r * 0.16, -30, 0.5)]
    ink = P.INK
    ex, ey, er = r * 0.36, cy - r * 0.14, r * 0.11
    mouth_w = r * 0.42
    if mood == "love":
        for dx in (-ex, ex):
            hx, hy, hs = cx + dx, ey, r * 0.16
            out.append(path(f"M{fmt(hx)},{fmt(hy + hs)} C{fmt(hx - hs * 2)},{fmt(hy - hs * 0.2)} {fmt(hx - hs * 0.6)},{fmt(hy - hs * 1.6)} "
                            f"{fmt(hx)},{fmt(hy - hs * 0.5)} C{fmt(hx + hs * 0.6)},{fmt(hy - hs * 1.6)} {fmt(hx + hs * 2)},{fmt(hy - hs * 0.2)} "
                            f"{fmt(hx)},{fmt(hy + hs)} Z", fill=P.RED))
    elif mood in ("grin", "laugh"):
        for dx in (-ex, ex):
            out.append(path(f"M{fmt(cx + dx - er * 1.4)},{fmt(ey + er * 0.5)} Q{fmt(cx + dx)},{fmt(ey - er * 1.8)} "
                            f"{fmt(cx + dx + er * 1.4)},{fmt(ey + er * 0.5)}", fill="none", stroke=ink, stroke_width=sw,
                            stroke_linecap="round"))
    elif mood == "angry":
        for dx, sgn in ((-ex, 1), (ex, -1)):
            out.append(circle(cx + dx, ey + er * 0.6, er, fill=ink))
            out.append(line(cx + dx - er * 1.8, ey - er * 1.6 * sgn - er * 0.4, cx + dx + er * 1.8,
                            ey + er * 1.6 * sgn - er * 0.4, ink, sw))
    elif mood == "surprised":
        for dx in (-ex, ex):
            out.append(ellipse(cx + dx, ey, er * 1.1, er * 1.5, fill=ink))
    else:
        for dx in (-ex, ex):
            out.append(ellipse(cx + dx, ey, er, er * 1.3, fill=ink))
    if mood in ("smile", "grin", "love", "laugh"):
        out.append(ellipse(cx - r * 0.56, cy + r * 0.2, r * 0.15, r * 0.09, fill="#F2867A", opacity=0.6))
        out.append(ellipse(cx + r * 0.56, cy + r * 0.2, r * 0.15, r * 0.09, fill="#F2867A", opacity=0.6))
    my = cy + r * 0.3
    if mood == "sad":
        out.append(path(f"M{fmt(cx - mouth_w * 0.7)},{fmt(my + r * 0.1)} Q{fmt(cx)},{fmt(my - r * 0.16)} {fmt(cx + mouth_w * 0.7)},{fmt(my + r * 0.1)}",
                        fill="none", stroke=ink, stroke_width=sw, stroke_linecap="round"))
        out.append(path(f"M{fmt(cx + ex)},{fmt(ey + r * 0.2)} q{fmt(r * 0.08)},{fmt(r * 0.16)} 0,{fmt(r * 0.22)} "
                        f"q{fmt(-r * 0.08)},{fmt(-r * 0.06)} 0,{fmt(-r * 0.22)} Z", fill="#7CC8F0"))
    elif mood == "plain":
        out.append(line(cx - mouth_w * 0.6, my, cx + mouth_w * 0.6, my, ink, sw))
    elif mood == "smile":
        out.append(path(f"M{fmt(cx - mouth_w)},{fmt(my - r * 0.06)} Q{fmt(cx)},{fmt(my + r * 0.3)} {fmt(cx + mouth_w)},{fmt(my - r * 0.06)}",
                        fill="none", stroke=ink, stroke_width=sw, stroke_linecap="round"))
    elif mood in ("grin", "love", "laugh"):
        wide = 1.25 if mood == "laugh" else 1.0
        out.append(path(f"M{fmt(cx - mouth_w * wide)},{fmt(my - r * 0.08)} H{fmt(cx + mouth_w * wide)} "
                        f"Q{fmt(cx + mouth_w * wide)},{fmt(my + r * 0.42)} {fmt(cx)},{fmt(my + r * 0.42)} "
                        f"Q{fmt(cx - mouth_w * wide)},{fmt(my + r * 0.42)} {fmt(cx - mouth_w * wide)},{fmt(my - r * 0.08)} Z",
                        fill="#B3473A", stroke=ink, stroke_width=sw * 0.8, stroke_linejoin="round"))
        out.append(ellipse(cx, my + r * 0.26, mouth_w * 0.5, r * 0.09, fill="#F2867A"))
        if mood == "laugh":
            for dx in (-1, 1):
                out.append(path(f"M{fmt(cx + dx * r * 0.7)},{fmt(ey + r * 0.12)} q{fmt(dx * r * 0.1)},{fmt(r * 0.18)} 0,{fmt(r * 0.24)} "
                                f"q{fmt(-dx * r * 0.1)},{fmt(-r * 0.06)} 0,{fmt(-r * 0.24)} Z", fill="#7CC8F0"))
    elif mood == "surprised":
        out.append(ellipse(cx, my + r * 0.06, r * 0.14, r * 0.18, fill="#B3473A", stroke=ink, stroke_width=sw * 0.8))
    elif mood == "angry":
        out.append(path(f"M{fmt(cx - mouth_w * 0.7)},{fmt(my + r * 0.12)} Q{fmt(cx)},{fmt(my - r * 0.12)} {fmt(cx + mouth_w * 0.7)},{fmt(my + r * 0.12)}",
                        fill="none", stroke=ink, stroke_width=sw, stroke_linecap="round"))
    return out


EMOJI_CELL = 64
EMOJI_COLS = 4


def emoji_single(mood):
    s = Svg(EMOJI_CELL, EMOJI_CELL)
    s.add(face(32, 32, 28, mood, sw=2.6))
    return s


def emoji_sheet():
    rows = (len(EMOJI) + EMOJI_COLS - 1) // EMOJI_COLS
    s = Svg(EMOJI_CELL * EMOJI_COLS, EMOJI_CELL * rows)
    for i, mood in enumerate(EMOJI):
        x, y = (i % EMOJI_COLS) * EMOJI_CELL, (i // EMOJI_COLS) * EMOJI_CELL
        s.add(face(x + 32, y + 32, 28, mood, sw=2.6))
    return s


# ---------------------------------------------------------------- field bubbles and market icons

def field_bubble(kind):
    s = Svg(64, 76)
    s.add(_bubble(64, 76, fill="#FFFFFF", r=22))
    cx, cy = 32, 30
    if kind == "seed":  # a seed packet with a sprout
        s.add(rect(18, 18, 28, 30, 5, **style("#F2C46B", sw=2.5)))
        s.add(rect(18, 18, 28, 8, 3, fill=P.shade("#F2C46B", 0.8)))
        s.add(path("M32,44 V32", stroke=P.LEAF_DARK, stroke_width=3, stroke_linecap="round"))
        s.add(path("M32,34 Q24,28 22,34 Q28,38 32,34 Z M32,32 Q40,24 43,30 Q37,35 32,32 Z", **style(P.LEAF, sw=1.8)))
    elif kind == "watering":  # watering can with drops
        s.add(path("M16,28 H40 V48 Q40,50 38,50 H18 Q16,50 16,48 Z", **style("#5AA7DE", sw=2.5)))
        s.add(path("M40,32 L52,22 L55,25 L42,40 Z", **style("#5AA7DE", sw=2.2)))
        s.add(path("M20,28 Q28,14 36,28", fill="none", stroke=P.shade("#5AA7DE", 0.7), stroke_width=3))
        for x, y in ((54, 32), (58, 40), (50, 42)):
            s.add(ellipse(x, y, 2, 3, fill=P.WATER))
    elif kind == "hand":  # an open hand ready to pick
        skin = P.SKIN[0]
        s.add(path("M20,50 Q16,40 18,32 Q20,28 23,31 L25,36 V18 Q25,14 28,14 Q31,14 31,18 V32 V15 Q31,11 34,11 "
                   "Q37,11 37,15 V32 V17 Q37,13 40,13 Q43,13 43,17 V34 V23 Q43,20 46,20 Q49,20 49,23 V38 "
                   "Q49,50 40,52 H28 Q22,52 20,50 Z", **style(skin, sw=2.4, stroke="#B9785A")))
    elif kind == "bird":
        s.add(sparrow_parts(32, 30, 0.8))
    return s


def sparrow_parts(cx, cy, k=1.0, sw=2.4):
    body = P.BROWN
    return [g([ellipse(0, 4, 18, 13, **style(body, sw=sw)),
               path("M-14,2 Q-30,0 -34,-6 Q-24,10 -12,10 Z", **style(P.shade(body, 0.85), sw=sw)),
               ellipse(2, 8, 11, 7, fill="#F3E2C4"),
               circle(12, -8, 10, **style(body, sw=sw)),
               circle(15, -10, 2.2, fill=P.INK),
               polygon([(21, -8), (29, -5), (21, -3)], **style(P.YELLOW, sw=1.6)),
               path("M-6,0 Q0,-8 8,2 Q0,6 -6,0 Z", fill=P.shade(body, 0.8)),
               path("M-2,16 L-4,22 M4,16 L6,22", stroke=P.GOLD_DEEP, stroke_width=2, stroke_linecap="round")],
              transform=f"translate({fmt(cx)},{fmt(cy)}) scale({fmt(k)})")]


def round_button(colour, icon_parts, size=120, ring=None):
    s = Svg(size, size)
    c = size / 2
    r = size / 2 - 6
    if ring:
        s.add(circle(c, c, size / 2 - 2, fill=ring, opacity=0.5))
    s.add(circle(c, c + 4, r, fill=P.shade(colour, 0.7), stroke=P.shade(colour, 0.55), stroke_width=3))
    s.add(circle(c, c, r, **style(colour, sw=3, dark=0.62)))
    s.add(ellipse(c, c - r * 0.52, r * 0.6, r * 0.26, fill="#FFFFFF", opacity=0.3))
    s.add(g(icon_parts, transform=f"translate({fmt(c)},{fmt(c)}) scale({fmt(size / 120)})"))
    return s


def megaphone():
    return [path("M-30,-8 L6,-26 V26 L-30,8 Z", **style(P.CREAM, sw=3)),
            rect(-38, -10, 12, 20, 4, **style(P.RED, sw=3)),
            ellipse(8, 0, 8, 28, **style(P.YELLOW, sw=3)),
            path("M-22,8 L-18,26 H-8 L-12,6 Z", **style(P.RED, sw=2.5)),
            path("M20,-14 Q28,0 20,14 M28,-22 Q40,0 28,22", fill="none", stroke="#FFFFFF", stroke_width=4,
                 stroke_linecap="round")]


def register_icon():
    return [path("M-26,26 L-22,-2 H22 L26,26 Z", **style(P.CREAM, sw=3)),
            rect(-14, -24, 28, 18, 4, **style("#DFF5E6", sw=3, stroke="#6B8F78")),
            rect(-28, 22, 56, 10, 4, **style(P.GOLD, sw=3)),
            circle(-10, 8, 3, fill=P.TEXT_BROWN), circle(0, 8, 3, fill=P.TEXT_BROWN), circle(10, 8, 3, fill=P.TEXT_BROWN),
            circle(-10, 16, 3, fill=P.TEXT_BROWN), circle(0, 16, 3, fill=P.TEXT_BROWN), circle(10, 16, 3, fill=P.TEXT_BROWN)]


def video_badge(x, y, r=16):
    return [circle(x, y, r, **style(P.RED, sw=3, stroke="#FFFFFF")), *play_triangle(x + 1, y, r * 1.1)]


def main_icons():
    """Round buttons of the main screen, each an icon on a coloured disc."""
    icons = {}
    icons["btn_build"] = (P.ORANGE, [path("M-24,24 L-4,4 M-4,4 L6,-6", stroke=P.WOOD_DARK, stroke_width=9,
                                          stroke_linecap="round"),
                                     path("M-8,-20 Q6,-34 24,-20 L14,-10 Q6,-16 0,-12 Z", **style(P.METAL, sw=3)),
                                     rect(-30, 10, 26, 20, 4, **style(P.WOOD_LIGHT, sw=3))], "build menu (hammer and plank)")
    icons["btn_task"] = (P.BLUE_BTN, [rect(-22, -28, 44, 56, 8, **style(P.PAPER, sw=3)),
                                      rect(-10, -32, 20, 10, 4, **style(P.WOOD, sw=2.5)),
                                      *tick(-8, -8, 12, P.GREEN_BTN, 4), line(2, -8, 14, -8, P.TEXT_BROWN, 4),
                                      *tick(-8, 10, 12, P.GREEN_BTN, 4), line(2, 10, 14, 10, P.TEXT_BROWN, 4)],
                          "tasks (clipboard with ticks)")
    icons["btn_warehouse"] = (P.GREEN_BTN, [path("M-28,-4 L0,-26 L28,-4 Z", **style(P.RED, sw=3)),
                                            rect(-22, -6, 44, 32, 4, **style(P.WOOD_LIGHT, sw=3)),
                                            rect(-10, 6, 20, 20, 3, **style(P.WOOD_DARK, sw=2.5))],
                              "warehouse (little barn)")
    icons["btn_setting"] = (P.GREY_BTN, [polygon(star_points(0, 0, 28, 21, 8, -90), **style("#F3F1EC", sw=3)),
                                         circle(0, 0, 9, **style(P.GREY_BTN, sw=3))], "settings (gear)")
    icons["btn_invite"] = (P.PINK, [circle(-10, -8, 11, **style(P.SKIN[0], sw=3)),
                                    path("M-28,26 Q-26,4 -10,4 Q6,4 8,26 Z", **style(P.BLUE_BTN, sw=3)),
                                    circle(14, -2, 9, **style(P.SKIN[2], sw=3)),
                                    path("M2,26 Q4,10 14,10 Q26,10 28,26 Z", **style(P.YELLOW, sw=3))],
                          "invite friends (two villagers)")
    icons["btn_ripe_soon"] = (P.GREEN_BTN, [path("M0,26 V-4", stroke=P.LEAF_DARK, stroke_width=5, stroke_linecap="round"),
                                            path("M0,0 Q-22,-6 -24,-24 Q-6,-22 0,0 Z", **style(P.LEAF_LIGHT, sw=3)),
                                            path("M0,-4 Q18,-14 24,-30 Q6,-30 0,-4 Z", **style(P.LEAF_LIGHT, sw=3)),
                                            polygon(star_points(18, 12, 12, 5, 4), **style(P.YELLOW, sw=2))],
                              "mature at once (sprout with a sparkle)")
    icons["btn_draw_redpacket"] = (P.YELLOW_BTN, [g(red_packet_shape(-18, -26, 36, 48, 3))], "red packet cash-out")
    icons["btn_draw_yuanbao"] = (P.RED_BTN, [g(ingot(0, 4, 54, 3))], "gold ingot cash-out")
    icons["btn_close_round"] = (P.RED_BTN, [path("M-14,-14 L14,14 M14,-14 L-14,14", stroke="#FFFFFF", stroke_width=8,
                                                 stroke_linecap="round")], "round close button")
    return icons


def finger():
    """The hint finger pointing up-left at its target (its tip is the top-left corner region)."""
    s = Svg(90, 100)
    skin = P.SKIN[0]
    s.add(path("M14,10 Q10,4 16,2 Q22,0 24,6 L40,40 L42,30 Q44,24 50,26 Q54,28 54,34 L56,38 Q58,32 64,34 "
               "Q68,36 68,42 L70,46 Q72,40 78,42 Q84,46 82,54 L80,72 Q76,90 58,94 H46 Q34,92 28,80 L16,56 "
               "Q12,48 18,46 Q24,44 28,52 L32,58 Z", **style(skin, sw=3, stroke="#B9785A")))
    s.add(highlight(20, 10, 3, 6, -30, 0.5))
    return s


def extend_icon():
    s = Svg(80, 80)
    s.add(circle(40, 40, 34, fill=P.GREEN_BTN, opacity=0.28))
    s.add(circle(40, 40, 26, **style(P.GREEN_BTN, sw=3)))
    s.add(path("M40,26 V54 M26,40 H54", stroke="#FFFFFF", stroke_width=8, stroke_linecap="round"))
    return s


def bless_bag():
    s = Svg(100, 110)
    s.add(ellipse(50, 104, 30, 5, fill=P.SHADOW, opacity=0.15))
    s.add(path("M50,34 Q88,40 86,74 Q84,100 50,100 Q16,100 14,74 Q12,40 50,34 Z", **style(P.RED, sw=3)))
    s.add(path("M36,34 Q30,18 38,10 Q50,20 62,10 Q70,18 64,34 Z", **style(P.RED, sw=3)))
    s.add(rect(32, 30, 36, 8, 4, **style(P.GOLD, sw=2.5)))
    s.add(circle(50, 68, 16, **style(P.GOLD, sw=2.5)))
    s.add(polygon(star_points(50, 68, 10, 4.5, 4, -90), fill=P.RED_DEEP))
    s.add(path("M62,38 Q72,48 70,58", fill="none", stroke=P.GOLD, stroke_width=3, stroke_linecap="round"))
    s.add(highlight(30, 60, 5, 12, 20, 0.35))
    return s


def shine_rays(size=320, colour=P.SUN, rays=12):
    s = Svg(size, size)
    c = size / 2
    for i in range(rays):
        a0 = math.radians(i * 360 / rays - 7)
        a1 = math.radians(i * 360 / rays + 7)
        s.add(polygon([(c, c), (c + c * math.cos(a0), c + c * math.sin(a0)), (c + c * math.cos(a1), c + c * math.sin(a1))],
                      fill=colour, opacity=0.45))
    s.add(circle(c, c, c * 0.3, fill="#FFFFFF", opacity=0.35))
    return s


def sparkle(size, colour=P.SUN):
    s = Svg(size, size)
    c = size / 2
    s.add(polygon(star_points(c, c, c - 3, c * 0.28, 4, -90), **style(colour, sw=2.5, dark=0.8)))
    s.add(polygon(star_points(c, c, c * 0.4, c * 0.12, 4, -45), fill="#FFFFFF", opacity=0.9))
    return s


def unlock_ring():
    s = Svg(240, 240)
    for i in range(10):
        a = math.radians(i * 36)
        x, y = 120 + 92 * math.cos(a), 120 + 92 * math.sin(a)
        s.add(polygon(star_points(x, y, 14 if i % 2 else 10, 5, 4, -90), **style(P.SUN if i % 2 else "#FFFFFF",
                                                                                  sw=2, dark=0.8)))
    s.add(circle(120, 120, 70, fill="none", stroke=P.SUN, stroke_width=10, opacity=0.6))
    s.add(circle(120, 120, 56, fill="none", stroke="#FFFFFF", stroke_width=4, opacity=0.7))
    return s


def leaf_puff():
    s = Svg(120, 90)
    for x, y, a, c in ((30, 50, -140, P.LEAF), (90, 50, -40, P.LEAF_LIGHT), (60, 30, -90, P.LEAF),
                       (44, 70, 160, P.LEAF_LIGHT), (78, 72, 20, P.LEAF)):
        s.add(path("M0,0 Q10,-8 22,0 Q10,8 0,0 Z", **style(c, sw=2.2),
                   transform=f"translate({x},{y}) rotate({a})"))
    for x, y in ((20, 24), (100, 22), (60, 80)):
        s.add(polygon(star_points(x, y, 7, 3, 4), fill=P.SUN))
    return s


# ---------------------------------------------------------------- small icons

def icon_svg(size, parts):
    s = Svg(size, size)
    s.add(g(parts, transform=f"scale({fmt(size / 40)})"))
    return s


def check_mark():
    return [circle(20, 20, 17, **style(P.GREEN_BTN, sw=2.5)), *tick(20, 21, 18, "#FFFFFF", 4.5)]


def warning():
    return [path("M20,3 L37,34 Q38,37 35,37 H5 Q2,37 3,34 Z", **style(P.ORANGE, sw=2.5)),
            line(20, 13, 20, 24, "#FFFFFF", 5), circle(20, 30.5, 2.8, fill="#FFFFFF")]


def play_icon():
    return [circle(20, 20, 17, **style(P.RED_BTN, sw=2.5)), *play_triangle(21.5, 20, 18)]


def lock_icon():
    s = Svg(48, 56)
    s.add(path("M14,26 V18 Q14,6 24,6 Q34,6 34,18 V26", fill="none", stroke=P.STONE_DARK, stroke_width=8,
               stroke_linecap="round"))
    s.add(path("M14,26 V18 Q14,6 24,6 Q34,6 34,18 V26", fill="none", stroke=P.METAL, stroke_width=4,
               stroke_linecap="round"))
    s.add(rect(6, 24, 36, 28, 8, **style(P.GOLD, sw=3)))
    s.add(circle(24, 36, 4, fill=P.shade(P.GOLD, 0.6)))
    s.add(rect(22.5, 37, 3, 8, 1.5, fill=P.shade(P.GOLD, 0.6)))
    return s


def hot_icon():
    s = Svg(64, 40)
    s.add(rect(3, 6, 58, 30, 14, **style(P.RED_BTN, sw=3)))
    flame = "M26,34 Q12,28 18,16 Q20,22 24,22 Q22,10 34,4 Q32,16 40,20 Q44,14 42,10 Q52,20 46,30 Q42,34 38,34 Z"
    s.add(path(flame, **style(P.YELLOW, sw=2.2, stroke="#B8321F")))
    s.add(path("M30,34 Q26,28 30,24 Q32,28 34,26 Q38,30 34,34 Z", fill="#FFF3C4"))
    return s


def more_icon():
    s = Svg(48, 48)
    s.add(circle(24, 24, 21, **style(P.PANEL_EDGE, sw=3)))
    for x in (14, 24, 34):
        s.add(circle(x, 24, 3.6, fill="#FFFFFF"))
    return s


def gift_pin():
    s = Svg(56, 56)
    s.add(rect(8, 24, 40, 28, 5, **style(P.RED, sw=3)))
    s.add(rect(4, 16, 48, 12, 4, **style(P.RED_DEEP, sw=3)))
    s.add(rect(24, 16, 8, 36, 0, fill=P.GOLD))
    s.add(path("M28,16 Q16,2 12,10 Q10,16 28,16 Z M28,16 Q40,2 44,10 Q46,16 28,16 Z", **style(P.GOLD, sw=2.5)))
    return s


def badge():
    s = Svg(40, 40)
    s.add(circle(20, 20, 17, **style(P.RED, sw=3, stroke="#FFFFFF")))
    s.add(highlight(14, 13, 5, 3, -30, 0.45))
    return s


def toggle(on):
    s = Svg(104, 56)
    colour = P.GREEN_BTN if on else P.GREY_BTN
    s.add(rect(3, 5, 98, 46, 23, **style(colour, sw=3)))
    s.add(rect(12, 10, 80, 10, 5, fill="#FFFFFF", opacity=0.2))
    knob_x = 75 if on else 29
    s.add(circle(knob_x, 30, 20, fill=P.shade(colour, 0.8), opacity=0.5))
    s.add(circle(knob_x, 28, 19, **style("#FFFFFF", sw=2.5, stroke=P.shade(colour, 0.7))))
    return s


def checkbox(on):
    s = Svg(40, 40)
    s.add(rect(4, 4, 32, 32, 9, **style("#FFFFFF" if not on else P.GREEN_BTN, sw=3,
                                        stroke=P.shade(P.PANEL_EDGE, 0.75) if not on else None)))
    if on:
        s.add(tick(20, 20, 18, "#FFFFFF", 4.5))
    return s


def avatar_default():
    s = Svg(100, 100)
    s.add(circle(50, 50, 46, **style(P.CREAM_DEEP, sw=3, stroke=P.PANEL_EDGE)))
    s.add(circle(50, 40, 16, fill=P.shade(P.CREAM_DEEP, 0.82)))
    s.add(path("M22,82 Q26,58 50,58 Q74,58 78,82 Q64,92 50,92 Q36,92 22,82 Z", fill=P.shade(P.CREAM_DEEP, 0.82)))
    return s


def spinner(size=96, colour=P.PANEL_EDGE):
    s = Svg(size, size)
    c = size / 2
    for i in range(8):
        a = math.radians(-90 + i * 45)
        s.add(circle(c + c * 0.66 * math.cos(a), c + c * 0.66 * math.sin(a), c * (0.08 + 0.012 * (8 - i)),
                     fill=colour, opacity=0.25 + 0.75 * (8 - i) / 8))
    return s


def progress(w, h, colour, bg=False):
    s = Svg(w, h)
    r = h / 2 - 2
    if bg:
        s.add(rect(2, 2, w - 4, h - 4, r, fill=P.shade(P.PANEL_EDGE, 0.55), opacity=0.35,
                   stroke=P.shade(P.PANEL_EDGE, 0.7), stroke_width=3))
    else:
        s.add(rect(3, 3, w - 6, h - 6, r - 1, **style(colour, sw=2.5)))
        s.add(rect(3 + r, 6, w - 6 - 2 * r, (h - 12) * 0.36, (h - 12) * 0.18, fill="#FFFFFF", opacity=0.4))
    return s


def cash_bubble_bar(fill):
    s = Svg(84, 18)
    if fill:
        s.add(rect(2, 2, 80, 14, 7, **style(P.RED_BTN, sw=2.5)))
        s.add(rect(8, 4, 68, 4, 2, fill="#FFFFFF", opacity=0.4))
    else:
        s.add(rect(2, 2, 80, 14, 7, fill="#3A2A1C", opacity=0.45, stroke=P.INK, stroke_width=2.5))
    return s


# ---------------------------------------------------------------- register

def register(cat):
    def add(path_, svg, shows, group, named=False, **extra):
        cat.add(path_, svg, shows, group, named, **extra)

    # Money and rewards
    s = Svg(64, 64); s.add(coin(32, 30, 27))
    add("Images/cash_1", s, "play-money coin (reward flights, reward popup)", "money", True)
    s = Svg(80, 80)
    for i, (x, y) in enumerate(((30, 58), (50, 58), (40, 46), (40, 34))):
        s.add(ellipse(x, y + 6, 22, 8, fill=P.GOLD_DEEP, stroke=P.shade(P.GOLD_DEEP, 0.7), stroke_width=3))
        s.add(ellipse(x, y, 22, 8, **style(P.GOLD, sw=3, dark=0.7)))
    s.add(coin(56, 26, 18))
    add("Images/cash_2", s, "stack of play-money coins (balance label)", "money")
    s = Svg(44, 44); s.add(coin(22, 21, 18, 2.5))
    add("Images/cash_3", s, "small play-money coin (prices, cash bubble)", "money", True)
    s = Svg(64, 80); s.add(red_packet_shape(8, 6, 48, 68))
    add("Images/red_packet", s, "red packet (红包) envelope", "money", True)
    s = Svg(84, 64); s.add(ingot(42, 34, 76))
    add("Images/yuanbao_1", s, "gold ingot (元宝), large", "money", True)
    s = Svg(56, 44); s.add(ingot(28, 23, 50, 2.4))
    add("Images/yuanbao_2", s, "gold ingot (元宝), small", "money", True)

    # Emoji sheet and its cells
    rows = (len(EMOJI) + EMOJI_COLS - 1) // EMOJI_COLS
    sheet = {"columns": EMOJI_COLS, "rows": rows, "cell_width": EMOJI_CELL, "cell_height": EMOJI_CELL,
             "count": len(EMOJI), "order": "row by row from the top left",
             "cells": [{"index": i, "path": f"Images/emoji_atlas_{i}", "shows": m} for i, m in enumerate(EMOJI)]}
    add("Images/emoji_atlas", emoji_sheet(), "sheet of satisfaction faces: " + ", ".join(
        f"{i} {m}" for i, m in enumerate(EMOJI)) + "; cell 3 is the satisfaction icon", "emoji", True, sheet=sheet)
    for i, mood in enumerate(EMOJI):
        add(f"Images/emoji_atlas_{i}", emoji_single(mood), f"emoji sheet cell {i}: {mood} face", "emoji", i == 3,
            cell_of="Images/emoji_atlas", cell=i)
    add("Images/emoji_2", emoji_single("grin"), "satisfaction face on its own (same face as sheet cell 3)", "emoji",
        True)

    # Field bubbles and the market
    for kind, what in (("seed", "empty field: seed packet (tap to plant)"), ("watering", "growing: watering can"),
                       ("hand", "ripe: open hand (tap to harvest)"), ("bird", "ripe with a sparrow on it")):
        add(f"Images/field_{kind}", field_bubble(kind), f"field status bubble, {what}", "bubble", True)
    s = Svg(70, 56); s.add(sparrow_parts(36, 30, 1.0))
    add("Images/sparrow", s, "sparrow sitting on a field", "market")
    add("Images/call_fare", round_button(P.ORANGE, megaphone()), "call-customer button (megaphone)", "main", True)
    b = round_button(P.ORANGE, megaphone()); b.add(video_badge(96, 24))
    add("Images/call_fare_15", b, "call-customer button when a video is needed (play badge)", "main", True)
    add("Images/call_fare_disable", round_button(P.GREY_BTN, megaphone()),
        "call-customer button greyed while customers are being called", "main", True)
    add("Images/auto_service", round_button(P.BLUE_BTN, register_icon(), 110),
        "automatic-service button (cash register), not running", "main", True)
    add("Images/auto_service_bg", round_button(P.GREEN_BTN, register_icon(), 110, ring=P.SUN),
        "automatic-service button while the stall keeper works (green, glowing)", "main", True)
    for name, (colour, parts, what) in main_icons().items():
        add(f"Images/main/{name}", round_button(colour, parts, 100), f"main screen button: {what}", "main")
    s = Svg(220, 60); s.add(rect(3, 6, 214, 48, 24, fill="#5B3A1E", opacity=0.45, stroke="#FFFFFF", stroke_width=3))
    add("Images/main/balance_bg", s, "balance label frame (money, red packet, ingot, satisfaction)", "main",
        nine_slice=[28, 28, 28, 28])
    s = Svg(520, 80); s.add(_button(520, 80, P.CREAM, r=30, depth=6))
    add("Images/main/unlock_guide_bg", s, "unlock guide line frame", "main", nine_slice=[36, 36, 36, 36])
    s = Svg(560, 56); s.add(rect(2, 2, 556, 52, 26, fill="#3A2A1C", opacity=0.82))
    add("Images/main/slogan_bg", s, "scrolling slogan banner", "main", nine_slice=[28, 0, 28, 0])
    s = Svg(280, 130); s.add(_panel(280, 130, r=30, sw=3))
    add("Images/main/reward_panel_bg", s, "reward panel of a payment (money / red packet rows)", "main",
        nine_slice=[36, 36, 36, 36])
    add("Images/main/call_progress_bg", progress(110, 20, None, bg=True), "call button progress bar, empty", "main",
        nine_slice=[10, 0, 10, 0])
    add("Images/main/call_progress_fill", progress(110, 20, P.GREEN_BTN), "call button progress bar, filled", "main",
        nine_slice=[10, 0, 10, 0])
    add("Images/main/finger", finger(), "hint finger (HandGuide), tip at the top left", "main")
    add("Images/main/extend_icon", extend_icon(), "expansion sign on the first locked field", "market")
    add("Images/main/bless_bag", bless_bag(), "bless bag (福袋) waiting in the market", "market")
    add("Images/main/shine_bg", shine_rays(), "turning light rays behind a bless bag or reward", "effect")
    s = Svg(540, 84); s.add(_button(540, 84, P.YELLOW_BTN, r=34, depth=6))
    add("Images/main/welcome_toast_bg", s, "welcome banner sliding in from the right", "main",
        nine_slice=[40, 40, 40, 40])

    # Role bubbles
    s = Svg(260, 110); s.add(_bubble(260, 110, r=30, tail_x=60))
    add("Images/bubble_chat", s, "speech bubble of a walking figure, tail at the lower left", "bubble",
        nine_slice=[76, 36, 36, 36])
    s = Svg(96, 104); s.add(_bubble(96, 104, r=34))
    add("Images/bubble_icon", s, "round icon bubble over a figure (crop or cash picture inside)", "bubble")
    s = Svg(96, 104); s.add(_bubble(96, 104, fill="#FFE3DC", r=34))
    add("Images/bubble_thief", s, "bubble over a thief holding its hit bar", "bubble")
    add("Images/thief_bar_bg", cash_bubble_bar(False), "thief hit bar, empty", "bubble", nine_slice=[9, 0, 9, 0])
    add("Images/thief_bar_fill", cash_bubble_bar(True), "thief hit bar, fill", "bubble", nine_slice=[9, 0, 9, 0])

    # Dialog panels and buttons
    s = Svg(600, 720); s.add(_panel(600, 720))
    add("Images/alert_bg", s, "dialog panel, cream with an orange frame", "dialog", nine_slice=[40, 40, 40, 40])
    s = Svg(600, 460); s.add(_panel(600, 460))
    add("Images/alert_bg_small", s, "small dialog panel", "dialog", nine_slice=[40, 40, 40, 40])
    s = Svg(660, 960); s.add(_panel(660, 960))
    add("Images/alert_bg_large", s, "large panel for lists (build menu, seeds, warehouse, tasks)", "dialog",
        nine_slice=[40, 40, 40, 40])
    s = Svg(440, 96)
    s.add(path("M4,30 L40,24 L40,84 L4,78 L18,54 Z", **style(P.RED_DEEP, sw=3)))
    s.add(path("M436,30 L400,24 L400,84 L436,78 L422,54 Z", **style(P.RED_DEEP, sw=3)))
    s.add(rect(30, 8, 380, 72, 20, **style(P.RED, sw=3)))
    s.add(rect(50, 14, 340, 14, 7, fill="#FFFFFF", opacity=0.25))
    add("Images/alert_title_bg", s, "title ribbon of a dialog", "dialog")
    s = Svg(72, 72)
    s.add(circle(36, 38, 31, fill=P.shade(P.RED_BTN, 0.7)))
    s.add(circle(36, 35, 31, **style(P.RED_BTN, sw=3, stroke="#FFFFFF")))
    s.add(path("M24,23 L48,47 M48,23 L24,47", stroke="#FFFFFF", stroke_width=7, stroke_linecap="round"))
    add("Images/alert_close", s, "dialog close button", "dialog")
    s = Svg(540, 300); s.add(rect(2, 2, 536, 296, 24, fill=P.CREAM_DEEP, stroke=P.shade(P.CREAM_DEEP, 0.85),
                                  stroke_width=3))
    add("Images/alert_inner_bg", s, "inner area of a dialog", "dialog", nine_slice=[30, 30, 30, 30])
    s = Svg(560, 150); s.add(_button(560, 150, "#FFFFFF", r=24, depth=6))
    add("Images/list_cell_bg", s, "row background of a list", "dialog", nine_slice=[30, 30, 30, 30])
    s = Svg(300, 100); s.add(_button(300, 100, P.YELLOW_BTN))
    add("Images/alert_btn_bg", s, "dialog main button (yellow)", "button", True, nine_slice=[40, 40, 40, 40])
    s = Svg(300, 100); s.add(_button(300, 100, P.GREY_BTN))
    add("Images/alert_btn_bg_1", s, "dialog button in its in-use / inactive state (grey)", "button", True,
        nine_slice=[40, 40, 40, 40])
    for name, colour in (("green", P.GREEN_BTN), ("yellow", P.YELLOW_BTN), ("red", P.RED_BTN), ("grey", P.GREY_BTN),
                         ("blue", P.BLUE_BTN)):
        s = Svg(280, 96); s.add(_button(280, 96, colour))
        add(f"Images/btn_{name}", s, f"{name} button", "button", nine_slice=[40, 40, 40, 40])
    s = Svg(160, 68); s.add(_button(160, 68, P.ORANGE, depth=6)); s.add(polygon(star_points(140, 14, 10, 4, 4), fill=P.SUN))
    add("Images/btn_task_gain", s, "task button: reward ready to claim (orange with a sparkle)", "button", True,
        nine_slice=[30, 30, 30, 30])
    s = Svg(160, 68); s.add(_button(160, 68, P.GREY_BTN, depth=6)); s.add(tick(80, 29, 24, "#FFFFFF", 6))
    add("Images/btn_task_finished", s, "task button: reward already taken (grey with a tick)", "button", True)
    s = Svg(160, 68); s.add(_button(160, 68, P.GREEN_BTN, depth=6))
    add("Images/btn_task_unfinished", s, "task button: go and do it (green)", "button", True,
        nine_slice=[30, 30, 30, 30])
    s = Svg(200, 110); s.add(_button(200, 110, "#E8DFCF", r=22, depth=6)); s.add(circle(176, 22, 14, **style(P.GREEN_BTN, sw=2.5)))
    s.add(tick(176, 22, 14, "#FFFFFF", 4))
    add("Images/draw_cash_btn_1", s, "cash-out step already paid (muted, with a tick)", "cashout", True)
    s = Svg(200, 110); s.add(_button(200, 110, P.RED_BTN, r=22, depth=6))
    s.add(rect(10, 10, 180, 80, 16, fill="none", stroke=P.GOLD, stroke_width=3))
    add("Images/draw_cash_btn_2", s, "cash-out step selected (red with a gold line)", "cashout", True)
    s = Svg(200, 110); s.add(_button(200, 110, P.CREAM, r=22, depth=6))
    add("Images/draw_cash_btn_3", s, "cash-out step not selected (cream)", "cashout", True)
    add("Images/avatar_default", avatar_default(), "default head picture until the avatar loads", "cashout")
    for idx, (fill, edge, what) in {0: (P.PAPER, "#E6CFA6", "normal or locked"),
                                    1: ("#FFF0D0", P.ORANGE, "hot crop (orange frame)"),
                                    3: ("#F1FAE6", P.GREEN_BTN, "unlocked (green frame)"),
                                    4: ("#FFF7C2", P.GOLD_DEEP, "selected (gold frame)")}.items():
        s = Svg(160, 190)
        s.add(rect(3, 8, 154, 178, 22, fill=P.shade(edge, 0.8), opacity=0.4))
        s.add(rect(3, 3, 154, 178, 22, fill=fill, stroke=edge, stroke_width=5 if idx in (1, 4) else 3))
        add(f"Images/item_bg_{idx}", s, f"item card of the build menu and seed panel: {what}", "dialog", True,
            nine_slice=[30, 30, 30, 30])
    s = Svg(200, 80)
    s.add(path("M4,78 V24 Q4,4 24,4 H176 Q196,4 196,24 V78 Z", **style(P.CREAM, sw=3, stroke=P.PANEL_EDGE)))
    s.add(rect(20, 10, 160, 12, 6, fill="#FFFFFF", opacity=0.6))
    add("Images/build_inner_bg", s, "tab strip sheet; its first cell is the selected tab", "dialog", True,
        sheet={"columns": 1, "rows": 1, "cell_width": 200, "cell_height": 80, "count": 1,
               "order": "row by row from the top left",
               "cells": [{"index": 0, "path": "Images/build_inner_bg_0", "shows": "selected tab"}]})
    s0 = Svg(200, 80)
    s0.parts = list(s.parts)
    add("Images/build_inner_bg_0", s0, "selected tab (cell 0 of build_inner_bg)", "dialog", cell_of="Images/build_inner_bg",
        cell=0)
    s = Svg(200, 80)
    s.add(path("M8,78 V30 Q8,12 26,12 H174 Q192,12 192,30 V78 Z", **style("#E8C58E", sw=3, stroke=P.shade(P.PANEL_EDGE, 0.8))))
    add("Images/build_item_bg", s, "unselected tab", "dialog", True)

    s = Svg(640, 200); s.add(_bubble(640, 200, fill=P.PAPER, r=36, tail_x=120))
    add("Images/guide_text_bg", s, "text box of the tutorial, tail at the lower left towards the guide figure",
        "dialog", nine_slice=[150, 40, 40, 40])

    # Small icons
    add("Images/play", icon_svg(40, play_icon()), "video play icon on buttons", "icon", True)
    add("Images/selected", icon_svg(40, check_mark()), "condition met (green tick)", "icon", True)
    add("Images/warning_2", icon_svg(40, warning()), "condition not met (orange warning)", "icon", True)
    add("Images/checked", toggle(True), "settings switch on", "icon", True)
    add("Images/unchecked", toggle(False), "settings switch off", "icon", True)
    add("Images/lock", lock_icon(), "padlock on locked items", "icon")
    add("Images/hot", hot_icon(), "hot mark on the featured crop", "icon")
    add("Images/more", more_icon(), "more-items mark", "icon")
    add("Images/gift_pin", gift_pin(), "gift mark beside a doubled reward", "icon")
    add("Images/badge", badge(), "red badge dot for counts", "icon")
    add("Images/loading", spinner(), "busy spinner", "icon")
    s = Svg(500, 90); s.add(rect(2, 2, 496, 86, 36, fill="#2A1E14", opacity=0.78))
    add("Images/toast_bg", s, "toast window background (dark, translucent)", "dialog", nine_slice=[40, 40, 40, 40])
    add("Images/progress_bg", progress(400, 32, None, bg=True), "progress bar track", "dialog",
        nine_slice=[16, 0, 16, 0])
    add("Images/progress_fill", progress(400, 32, P.GREEN_BTN), "progress bar fill (green)", "dialog",
        nine_slice=[16, 0, 16, 0])
    add("Images/progress_fill_gold", progress(400, 32, P.GOLD), "progress bar fill (gold, cash-out)", "dialog",
        nine_slice=[16, 0, 16, 0])

    add("Images/grow_bar_bg", progress(100, 18, None, bg=True), "growth bar of a field, track", "market",
        nine_slice=[9, 0, 9, 0])
    add("Images/grow_bar_fill", progress(100, 18, P.LEAF_LIGHT), "growth bar of a field, fill", "market",
        nine_slice=[9, 0, 9, 0])
    s = Svg(8, 8); s.add(rect(0, 0, 8, 8, 0, fill="#FFFFFF"))
    add("Images/white", s, "plain white square for tinted backgrounds and dimming layers", "dialog",
        nine_slice=[2, 2, 2, 2])

    # Effects
    add("Images/effects/shine", sparkle(120), "sparkle of the plant effect", "effect")
    add("Images/effects/star", sparkle(40, "#FFFFFF"), "small twinkle star", "effect")
    add("Images/effects/unlock_ring", unlock_ring(), "ring of stars of the unlock effect", "effect")
    add("Images/effects/leaf_puff", leaf_puff(), "leaves flying up when a crop is planted or harvested", "effect")

    # Login
    add("Images/login/private_selected", checkbox(True), "consent checkbox ticked", "login", True)
    add("Images/login/private_unselected", checkbox(False), "consent checkbox not ticked", "login", True)
    s = Svg(480, 110); s.add(_button(480, 110, "#3FB548", r=40))
    s.add(g([ellipse(0, 0, 22, 18, fill="#FFFFFF"), ellipse(20, 10, 18, 15, fill="#E9F8EA"),
             circle(-7, -3, 2.6, fill="#3FB548"), circle(7, -3, 2.6, fill="#3FB548")], transform="translate(80,50)"))
    add("Images/login/btn_wechat", s, "WeChat login button (green, chat bubbles on the left; label drawn by the game)",
        "login", nine_slice=[150, 44, 44, 44])
    add("Images/login/progress_bg", progress(560, 36, None, bg=True), "login progress bar track", "login",
        nine_slice=[18, 0, 18, 0])
    add("Images/login/progress_fg", progress(560, 36, P.YELLOW_BTN), "login progress bar fill", "login",
        nine_slice=[18, 0, 18, 0])
    add("Images/login/loading", spinner(96, "#FFFFFF"), "login busy spinner", "login")
