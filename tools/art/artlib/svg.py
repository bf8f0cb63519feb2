"""Tiny SVG writer used by every picture of the game.

The game rasterises SVG with a small renderer that understands paths, basic shapes, groups with transforms,
opacity and gradients, but no text, no clipping, no masks, no filters and no references between elements.
Everything here therefore builds plain shapes; the helpers keep the house style (soft darker outline, round
joins) in one place.
"""

import math

from . import palette


def fmt(v):
    """Short number form keeps the files small and diffs readable."""
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return "0" if s in ("-0", "") else s
    return str(v)


def _attrs(attrs):
    parts = []
    for key, value in attrs.items():
        if value is None:
            continue
        name = key.rstrip("_").replace("_", "-")
        parts.append(f'{name}="{fmt(value)}"')
    return " ".join(parts)


def el(tag, **attrs):
    return f"<{tag} {_attrs(attrs)}/>"


def style(fill, outline=True, sw=3.0, stroke=None, opacity=None, dark=0.68):
    """Fill with the outline of a darker shade of the same colour (the house style)."""
    out = {"fill": fill}
    if outline and fill != "none":
        out["stroke"] = stroke or palette.shade(fill, dark)
        out["stroke_width"] = sw
        out["stroke_linejoin"] = "round"
        out["stroke_linecap"] = "round"
    elif stroke:
        out["stroke"] = stroke
        out["stroke_width"] = sw
        out["stroke_linejoin"] = "round"
        out["stroke_linecap"] = "round"
    if opacity is not None:
        out["opacity"] = opacity
    return out


def rect(x, y, w, h, r=0, **st):
    return el("rect", x=x, y=y, width=w, height=h, rx=r if r else None, ry=r if r else None, **st)


def circle(cx, cy, r, **st):
    return el("circle", cx=cx, cy=cy, r=r, **st)


def ellipse(cx, cy, rx, ry, **st):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **st)


def path(d, **st):
    return el("path", d=d, **st)


def polygon(points, **st):
    return el("polygon", points=" ".join(f"{fmt(x)},{fmt(y)}" for x, y in points), **st)


def polyline(points, **st):
    return el("polyline", points=" ".join(f"{fmt(x)},{fmt(y)}" for x, y in points), fill="none", **st)


def line(x1, y1, x2, y2, color, w=3.0, opacity=None):
    return el("line", x1=x1, y1=y1, x2=x2, y2=y2, stroke=color, stroke_width=w, stroke_linecap="round",
              opacity=opacity)


def g(children, transform=None, opacity=None):
    head = "<g" + (f' transform="{transform}"' if transform else "") + (
        f' opacity="{fmt(opacity)}"' if opacity is not None else "") + ">"
    return head + "".join(children) + "</g>"


def translate(x, y):
    return f"translate({fmt(x)},{fmt(y)})"


def scale_about(s, cx, cy):
    return f"translate({fmt(cx)},{fmt(cy)}) scale({fmt(s)}) translate({fmt(-cx)},{fmt(-cy)})"


def rotate(a, cx=0, cy=0):
    return f"rotate({fmt(a)},{fmt(cx)},{fmt(cy)})"


def limb(x1, y1, x2, y2, color, w, sw=3.0):
    """A thick rounded stroke with an outline: arms, legs, stalks."""
    dark = palette.shade(color, 0.68)
    return (line(x1, y1, x2, y2, dark, w + 2 * sw) + line(x1, y1, x2, y2, color, w))


def outlined_path(d, color, w, sw=3.0, dark=None):
    """A stroked centre line drawn twice (dark under light) so it reads as an outlined band."""
    under = dark or palette.shade(color, 0.68)
    return (el("path", d=d, fill="none", stroke=under, stroke_width=w + 2 * sw, stroke_linecap="round",
               stroke_linejoin="round")
            + el("path", d=d, fill="none", stroke=color, stroke_width=w, stroke_linecap="round",
                 stroke_linejoin="round"))


def highlight(cx, cy, rx, ry, angle=-30, opacity=0.45):
    """The soft shine on round things."""
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, fill="#FFFFFF", opacity=opacity,
              transform=rotate(angle, cx, cy))


def star_points(cx, cy, r_out, r_in, n=5, start=-90):
    pts = []
    for i in range(2 * n):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(start + i * 180 / n)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def blob(cx, cy, rx, ry, bumps, amp, phase=0.0):
    """A closed wobbly outline (potato, cauliflower, bushes) as smooth quadratic segments."""
    n = max(6, bumps * 2)
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n + phase
        k = 1 + (amp if i % 2 == 0 else -amp * 0.4)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    return smooth_closed(pts)


def smooth_closed(pts):
    """Closed curve through the mid-points of the given polygon, using its corners as control points."""
    n = len(pts)
    mids = [((pts[i][0] + pts[(i + 1) % n][0]) / 2, (pts[i][1] + pts[(i + 1) % n][1]) / 2) for i in range(n)]
    d = f"M{fmt(mids[-1][0])},{fmt(mids[-1][1])}"
    for i in range(n):
        c = pts[i]
        m = mids[i]
        d += f" Q{fmt(c[0])},{fmt(c[1])} {fmt(m[0])},{fmt(m[1])}"
    return d + " Z"


def rounded_poly(points):
    return smooth_closed(points)


class Svg:
    """One picture; width and height (unitless, so pixels) are its native size and match its viewBox."""

    def __init__(self, width, height):
        self.width = int(width)
        self.height = int(height)
        self.parts = []

    def add(self, *parts):
        for p in parts:
            if isinstance(p, (list, tuple)):
                self.add(*p)
            elif p:
                self.parts.append(p)
        return self

    def text(self):
        head = (f'<svg xmlns="http://www.w3.org/2000/svg" width="{self.width}" height="{self.height}" '
                f'viewBox="0 0 {self.width} {self.height}">')
        return head + "\n" + "\n".join(self.parts) + "\n</svg>\n"
