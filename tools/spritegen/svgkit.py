"""Small functions for writing the game's sprite SVGs.

Everything written here stays inside what the game's rasterizer draws: paths and basic
shapes, fills and strokes, opacity, linear and radial gradients, transforms and groups.
"""
import json
import math
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", "..", "assets", "sprites"))

# Shared palette (also listed in assets/sprites/README.md).
INK = "#3a2418"        # soft outline: deep cocoa
INK_SOFT = "#5a3a26"
WOOD_L = "#e8a862"
WOOD = "#c07a3e"
WOOD_D = "#8a4f26"
WOOD_DD = "#5a3218"
GOLD_L = "#fff08a"
GOLD = "#ffc93c"
GOLD_D = "#d98e1c"
RED_L = "#ff7b6b"
RED = "#e8423a"
RED_D = "#a8262a"
BLUE_L = "#6ec3ff"
BLUE = "#2f7fd8"
BLUE_D = "#1d4b96"
GREEN_L = "#8be06a"
GREEN = "#45b84a"
GREEN_D = "#257a33"
SAND_L = "#fbe6a8"
SAND = "#f2cc7c"
SAND_D = "#d49d52"
STONE_L = "#f1e7d0"
STONE = "#d6c6a4"
STONE_D = "#a8946e"
STONE_DD = "#7c6a4e"
WHITE = "#fffaf0"
CREAM = "#fff3d6"


def fmt(v):
    if isinstance(v, float):
        s = f"{v:.2f}".rstrip("0").rstrip(".")
        return s if s not in ("-0", "") else "0"
    return str(v)


def attrs(**kw):
    out = []
    for k, v in kw.items():
        if v is None:
            continue
        k = k.rstrip("_").replace("_", "-")
        out.append(f'{k}="{fmt(v)}"')
    return " ".join(out)


def _bb(v, units):
    # The rasterizer reads plain numbers of a bounding-box gradient as pixels; percentages are
    # read as fractions of the box (and mean the same to every other SVG reader).
    if units == "userSpaceOnUse" or v is None:
        return fmt(v) if v is not None else None
    return fmt(float(v) * 100) + "%"


def lin(id_, stops, x1=0, y1=0, x2=0, y2=1, units=None, transform=None):
    x1, y1, x2, y2 = (_bb(v, units) for v in (x1, y1, x2, y2))
    u = f' gradientUnits="{units}"' if units else ""
    t = f' gradientTransform="{transform}"' if transform else ""
    s = "".join(_stop(o, c) for o, c in stops)
    return f'<linearGradient id="{id_}" x1="{x1}" y1="{y1}" x2="{x2}" y2="{y2}"{u}{t}>{s}</linearGradient>'


def rad(id_, stops, cx=0.5, cy=0.5, r=0.5, fx=None, fy=None, units=None, transform=None):
    cx, cy, r, fx, fy = (_bb(v, units) for v in (cx, cy, r, fx, fy))
    u = f' gradientUnits="{units}"' if units else ""
    t = f' gradientTransform="{transform}"' if transform else ""
    f = ""
    if fx is not None:
        f += f' fx="{fx}"'
    if fy is not None:
        f += f' fy="{fy}"'
    s = "".join(_stop(o, c) for o, c in stops)
    return f'<radialGradient id="{id_}" cx="{cx}" cy="{cy}" r="{r}"{f}{u}{t}>{s}</radialGradient>'


def _stop(o, c):
    if isinstance(c, tuple):
        col, op = c
        return f'<stop offset="{fmt(o)}" stop-color="{col}" stop-opacity="{fmt(op)}"/>'
    return f'<stop offset="{fmt(o)}" stop-color="{c}"/>'


def el(tag, **kw):
    return f"<{tag} {attrs(**kw)}/>"


def path(d, **kw):
    return el("path", d=d, **kw)


def circle(cx, cy, r, **kw):
    return el("circle", cx=cx, cy=cy, r=r, **kw)


def ellipse(cx, cy, rx, ry, **kw):
    return el("ellipse", cx=cx, cy=cy, rx=rx, ry=ry, **kw)


def rect(x, y, w, h, **kw):
    return el("rect", x=x, y=y, width=w, height=h, **kw)


def g(children, **kw):
    a = attrs(**kw)
    return f"<g{(' ' + a) if a else ''}>" + "".join(children) + "</g>"


def poly(points, close=True):
    d = "M" + " L".join(f"{fmt(float(x))} {fmt(float(y))}" for x, y in points)
    return d + (" Z" if close else "")


def smooth(points, close=True, tension=0.5):
    """Catmull-Rom through the points, as cubic Bezier path data."""
    n = len(points)
    if n < 3:
        return poly(points, close)
    d = f"M{fmt(float(points[0][0]))} {fmt(float(points[0][1]))}"
    rng = range(n) if close else range(n - 1)
    for i in rng:
        p0 = points[(i - 1) % n] if (close or i > 0) else points[i]
        p1 = points[i]
        p2 = points[(i + 1) % n]
        p3 = points[(i + 2) % n] if (close or i + 2 < n) else points[(i + 1) % n]
        c1 = (p1[0] + (p2[0] - p0[0]) * tension / 3, p1[1] + (p2[1] - p0[1]) * tension / 3)
        c2 = (p2[0] - (p3[0] - p1[0]) * tension / 3, p2[1] - (p3[1] - p1[1]) * tension / 3)
        d += " C" + " ".join(f"{fmt(float(a))} {fmt(float(b))}" for a, b in (c1, c2, p2))
    return d + (" Z" if close else "")


def svg(w, h, body, defs=()):
    d = f"<defs>{''.join(defs)}</defs>" if defs else ""
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{fmt(w)}" height="{fmt(h)}" '
            f'viewBox="0 0 {fmt(w)} {fmt(h)}">{d}' + "".join(body) + "</svg>\n")


def write(group, name, content, pivot=None, border=None):
    folder = os.path.join(ROOT, group)
    os.makedirs(folder, exist_ok=True)
    p = os.path.join(folder, name + ".svg")
    with open(p, "w") as f:
        f.write(pretty(content))
    side = p + ".json"
    meta = {}
    if pivot is not None or border is not None:
        meta["pixelsPerUnit"] = 100
    if pivot is not None:
        meta["pivot"] = [round(pivot[0], 4), round(pivot[1], 4)]
    if border is not None:
        meta["border"] = list(border)
    if meta:
        with open(side, "w") as f:
            f.write(json.dumps(meta) + "\n")
    elif os.path.exists(side):
        os.remove(side)


def pretty(s):
    # one element per line keeps the files readable and the diffs small
    return s.replace("><", ">\n<")


def wave_points(x0, x1, y, amp, periods, phase=0.0, steps_per=16, harmonics=()):
    """Points of a periodic wave from x0 to x1 (periods whole cycles, so it tiles)."""
    pts = []
    n = max(2, int(periods * steps_per))
    for i in range(n + 1):
        t = i / n
        x = x0 + (x1 - x0) * t
        a = 2 * math.pi * periods * t + phase
        yy = y + amp * math.sin(a)
        for k, (mul, am, ph) in enumerate(harmonics):
            yy += am * math.sin(a * mul + ph)
        pts.append((x, yy))
    return pts


def line_path(pts):
    return "L".join(f"{fmt(float(x))} {fmt(float(y))} " for x, y in pts)


def embed(group, name, prefix, transform, opacity=None):
    """Content of an already written sprite as (defs, group) for use inside another sprite.
    Gradient ids get a prefix so several sprites can share one file."""
    import re
    with open(os.path.join(ROOT, group, name + ".svg")) as f:
        text = f.read()
    text = re.sub(r'id="([^"]+)"', lambda m: f'id="{prefix}_{m.group(1)}"', text)
    text = re.sub(r'url\(#([^)]+)\)', lambda m: f'url(#{prefix}_{m.group(1)})', text)
    body = text[text.index(">", text.index("<svg")) + 1:text.rindex("</svg>")]
    defs = ""
    if "<defs>" in body:
        a, b = body.index("<defs>"), body.index("</defs>")
        defs = body[a + 6:b]
        body = body[:a] + body[b + 7:]
    op = f' opacity="{fmt(opacity)}"' if opacity is not None else ""
    return defs, f'<g transform="{transform}"{op}>{body}</g>'
