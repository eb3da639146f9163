"""Palm island, its underwater base, the three landing flags and the waterline mask."""
import math

from svgkit import *

IW, IH = 440, 300
TOP_Y = 190       # highest point of the sand surface (the pivot)
EDGE_Y = 250      # where the sand meets the water
CX = 220


def sand_y(x):
    t = (x - CX) / 200
    return TOP_Y + (EDGE_Y - TOP_Y) * abs(t) ** 2.2


def surface_points(step=10):
    return [(x, sand_y(x)) for x in range(20, 421, step)]


def palm(x, y, h, lean, scale=1.0):
    out = []
    tx, ty = x + lean, y - h
    # trunk: segments along a quadratic curve
    def at(t):
        cx, cy = x + lean * 0.15, y - h * 0.55
        px = (1 - t) ** 2 * x + 2 * (1 - t) * t * cx + t * t * tx
        py = (1 - t) ** 2 * y + 2 * (1 - t) * t * cy + t * t * ty
        return px, py
    left, right = [], []
    n = 9
    for i in range(n + 1):
        t = i / n
        px, py = at(t)
        wdt = (13 - 5 * t) * scale
        left.append((px - wdt, py))
        right.append((px + wdt, py))
    out.append(path(poly(left + list(reversed(right))), fill="url(#trunk)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    for i in range(1, n):
        t = i / n
        px, py = at(t)
        wdt = (13 - 5 * t) * scale
        out.append(path(f"M{fmt(px - wdt + 1)} {fmt(py + 2)} Q{fmt(px)} {fmt(py + 7)} {fmt(px + wdt - 1)} {fmt(py + 2)}", fill="none", stroke=WOOD_DD, stroke_width=2.2, opacity=0.55))
    # fronds
    fronds = [(-168, 118, 0.55), (-140, 124, 0.35), (-110, 92, 0.2), (-70, 96, 0.25), (-35, 124, 0.4), (-8, 114, 0.6)]
    for ang, ln, droop in fronds:
        out += leaf(tx, ty, ang, ln * scale, droop, 19 * scale)
    # coconuts in front of the frond bases
    for dx, dy in ((-9, 9), (7, 10), (-1, 15)):
        out.append(circle(tx + dx, ty + dy, 8, fill="#7a4a22", stroke=INK, stroke_width=2.5))
        out.append(circle(tx + dx - 2.5, ty + dy - 2.5, 2.2, fill="#a8703c"))
    return out


def leaf(tx, ty, ang, ln, droop, width):
    """A palm frond: a spine arching out and drooping, with a serrated lower edge."""
    a = math.radians(ang)
    ex, ey = tx + math.cos(a) * ln, ty + math.sin(a) * ln * 0.45 + ln * droop
    cx, cy = tx + math.cos(a) * ln * 0.5, ty + math.sin(a) * ln * 0.5 - ln * 0.25
    spine = []
    n = 14
    for i in range(n + 1):
        t = i / n
        spine.append(((1 - t) ** 2 * tx + 2 * (1 - t) * t * cx + t * t * ex,
                      (1 - t) ** 2 * ty + 2 * (1 - t) * t * cy + t * t * ey))
    upper, lower = [], []
    for i, (x, y) in enumerate(spine):
        t = i / n
        j0, j1 = spine[max(0, i - 1)], spine[min(n, i + 1)]
        dx, dy = j1[0] - j0[0], j1[1] - j0[1]
        L = math.hypot(dx, dy) or 1
        nx, ny = -dy / L, dx / L
        if ny < 0:
            nx, ny = -nx, -ny   # n points downwards on screen
        wdt = width * math.sin(math.pi * min(1, t * 1.1)) ** 0.7
        upper.append((x - nx * wdt * 0.45, y - ny * wdt * 0.45))
        jag = 1.0 if i % 2 else 0.55
        lower.append((x + nx * wdt * jag, y + ny * wdt * jag))
    outline = upper + list(reversed(lower))
    out = [path(poly(outline), fill="url(#leaf)", stroke=INK, stroke_width=3, stroke_linejoin="round"),
           path("M" + line_path(spine[1:-1]), fill="none", stroke=GREEN_D, stroke_width=2.2, stroke_linecap="round", opacity=0.8),
           path("M" + line_path([(x - 0, y - 3) for x, y in upper[2:-3]]), fill="none", stroke="#c8f59a", stroke_width=2, stroke_linecap="round", opacity=0.6)]
    return out


def grass(x, y, s=1.0, col=GREEN):
    d = (f"M{fmt(x - 14 * s)} {fmt(y)} Q{fmt(x - 14 * s)} {fmt(y - 12 * s)} {fmt(x - 20 * s)} {fmt(y - 20 * s)} Q{fmt(x - 8 * s)} {fmt(y - 14 * s)} {fmt(x - 5 * s)} {fmt(y - 8 * s)} "
         f"Q{fmt(x - 4 * s)} {fmt(y - 22 * s)} {fmt(x + 2 * s)} {fmt(y - 28 * s)} Q{fmt(x + 6 * s)} {fmt(y - 16 * s)} {fmt(x + 5 * s)} {fmt(y - 8 * s)} "
         f"Q{fmt(x + 10 * s)} {fmt(y - 18 * s)} {fmt(x + 20 * s)} {fmt(y - 20 * s)} Q{fmt(x + 14 * s)} {fmt(y - 10 * s)} {fmt(x + 14 * s)} {fmt(y)} Z")
    return [path(d, fill=col, stroke=INK, stroke_width=2.5, stroke_linejoin="round")]


def starfish(x, y, r, rot=0):
    pts = []
    for i in range(10):
        a = math.radians(rot + i * 36 - 90)
        rr = r if i % 2 == 0 else r * 0.45
        pts.append((x + math.cos(a) * rr, y + math.sin(a) * rr * 0.7))
    return [path(smooth(pts, tension=0.3), fill="#ff8a5a", stroke=INK, stroke_width=2),
            circle(x, y, 1.5, fill="#ffd0a0")]


def island():
    defs = [lin("sand", [(0, SAND_L), (0.5, SAND), (1, SAND_D)], 0, TOP_Y, 0, 280, units="userSpaceOnUse"),
            lin("trunk", [(0, "#d89a5a"), (1, "#9a6432")], 0, 0, 1, 0),
            lin("leaf", [(0, GREEN_L), (1, GREEN)], 0, 0, 0, 1),
            lin("wet", [(0, ("#c98f4a", 0)), (1, ("#a8703a", 0.7))], 0, 232, 0, 262, units="userSpaceOnUse")]
    s = []
    top = surface_points(10)
    body = "M" + line_path(top) + "L420 262 Q220 276 20 262 Z"
    s.append(path(body, fill="url(#sand)", stroke=INK, stroke_width=4, stroke_linejoin="round"))
    s.append(path(body, fill="url(#wet)"))
    # surface highlight
    hl = [(x, sand_y(x) + 6) for x in range(80, 361, 10)]
    s.append(path("M" + line_path(hl), fill="none", stroke="#fff4cc", stroke_width=4, stroke_linecap="round", opacity=0.8))
    # sand ripples and dots
    for x, y, w in ((110, 226, 30), (300, 222, 34), (200, 238, 26), (360, 236, 22), (70, 242, 20)):
        s.append(path(f"M{x - w / 2} {y} Q{x} {y - 5} {x + w / 2} {y}", fill="none", stroke=SAND_D, stroke_width=2.2, stroke_linecap="round", opacity=0.7))
    for x, y in ((150, 214), (250, 210), (330, 228), (95, 232), (270, 246), (180, 250)):
        s.append(circle(x, y, 2, fill=SAND_D, opacity=0.7))
    # rocks at the shore
    s.append(path("M28 262 Q30 240 50 238 Q68 236 74 252 Q76 262 70 264 Z", fill="#9a9486", stroke=INK, stroke_width=3, stroke_linejoin="round"))
    s.append(path("M40 246 Q48 240 58 242", fill="none", stroke="#c8c2b4", stroke_width=2.5, stroke_linecap="round"))
    s.append(path("M384 264 Q382 246 398 244 Q414 244 416 258 Q416 266 410 266 Z", fill="#9a9486", stroke=INK, stroke_width=3, stroke_linejoin="round"))
    # palm and grass at the left of the top
    s += grass(140, sand_y(140) + 2, 1.2, GREEN)
    s += palm(118, sand_y(118) + 4, 136, 26)
    s += grass(100, sand_y(100) + 3, 1.0, GREEN_D)
    s += grass(172, sand_y(172) + 3, 0.8, GREEN)
    s += grass(356, sand_y(356) + 3, 0.9, GREEN)
    # shells and a starfish
    s += starfish(262, 232, 10, 12)
    s.append(path("M318 216 Q324 206 330 216 Z", fill="#ffd6e0", stroke=INK, stroke_width=1.8, stroke_linejoin="round"))
    s.append(path("M322 215 L324 209 L326 215", fill="none", stroke="#e8a0b0", stroke_width=1.2))
    write("island", "island", svg(IW, IH, s, defs), pivot=(CX / IW, (IH - TOP_Y) / IH))


def island_base():
    w, h = 440, 200
    defs = [lin("base", [(0, "#b88a52"), (0.35, "#5f7a6a"), (1, ("#1e4a6a", 0.0))], 0, 0, 0, 1)]
    d = "M6 0 L434 0 Q446 60 420 110 Q380 170 300 186 Q220 200 140 186 Q60 170 24 110 Q-4 60 6 0 Z"
    s = [path(d, fill="url(#base)"),
         path("M60 60 Q80 40 110 52 Q120 76 96 84 Q66 86 60 60 Z", fill="#4e6a5c", opacity=0.7),
         path("M300 70 Q330 50 360 66 Q366 90 340 96 Q306 96 300 70 Z", fill="#4e6a5c", opacity=0.7),
         path("M180 110 Q210 96 240 110 Q244 130 214 134 Q184 132 180 110 Z", fill="#4e6a5c", opacity=0.5),
         # seaweed
         path("M130 120 Q120 90 134 70 Q126 96 142 118 Z", fill="#3a8a5a", opacity=0.7),
         path("M318 126 Q330 96 316 76 Q336 96 326 126 Z", fill="#3a8a5a", opacity=0.7)]
    write("island", "island_base", svg(w, h, s, defs), pivot=(0.5, 1.0))


def flag(name, body):
    w, h = 110, 170
    defs = [lin("pole", [(0, "#f0f0f4"), (1, "#9aa0ac")], 0, 0, 1, 0)]
    s = [ellipse(14, 166, 12, 3.5, fill="#000000", opacity=0.18),
         rect(10, 12, 8, 156, rx=3, fill=WOOD, stroke=INK, stroke_width=3),
         path("M12.5 18 L12.5 160", stroke=WOOD_L, stroke_width=2, opacity=0.8),
         circle(14, 10, 7, fill=GOLD, stroke=INK, stroke_width=2.5),
         circle(12, 8, 2, fill=GOLD_L)]
    s += body
    write("island", name, svg(w, h, s, defs), pivot=(14 / w, 4 / h))


def flags():
    cloth = "M18 20 Q50 12 76 20 Q92 24 104 18 Q98 44 104 74 Q88 80 74 76 Q46 68 18 76 Z"
    shade_ = "M58 18 Q52 46 60 72 Q66 46 58 18 Z"
    # pirate flag: black with skull and crossed bones
    cx, cy = 60, 46
    bone = "#fff6e0"
    pirate = [path(cloth, fill="#2b2730", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
              path(shade_, fill="#000000", opacity=0.2),
              path(f"M{cx - 20} {cy + 4} L{cx + 20} {cy + 22} M{cx + 20} {cy + 4} L{cx - 20} {cy + 22}", stroke=bone, stroke_width=5.5, stroke_linecap="round"),
              circle(cx - 21, cy + 3, 3.3, fill=bone), circle(cx + 21, cy + 3, 3.3, fill=bone),
              circle(cx - 21, cy + 23, 3.3, fill=bone), circle(cx + 21, cy + 23, 3.3, fill=bone),
              path(f"M{cx - 12} {cy - 2} Q{cx - 12} {cy - 17} {cx} {cy - 17} Q{cx + 12} {cy - 17} {cx + 12} {cy - 2} Q{cx + 12} {cy + 5} {cx + 6} {cy + 7} L{cx + 6} {cy + 12} L{cx - 6} {cy + 12} L{cx - 6} {cy + 7} Q{cx - 12} {cy + 5} {cx - 12} {cy - 2} Z", fill=bone),
              ellipse(cx - 5, cy - 3, 3.6, 4.2, fill="#2b2730"), ellipse(cx + 5, cy - 3, 3.6, 4.2, fill="#2b2730"),
              path(f"M{cx} {cy + 1} L{cx - 2} {cy + 5} L{cx + 2} {cy + 5} Z", fill="#2b2730")]
    flag("flag_pirate", pirate)
    # crew pennant: blue swallowtail with a golden anchor
    pen = "M18 20 Q60 14 104 24 L82 48 L104 72 Q60 80 18 76 Z"
    ax, ay = 50, 47
    dovrel = [path(pen, fill=BLUE, stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
              path("M18 26 Q60 20 96 28", fill="none", stroke=BLUE_L, stroke_width=3, opacity=0.8),
              path("M20 70 Q60 74 96 68", fill="none", stroke=BLUE_D, stroke_width=3, opacity=0.8),
              path(f"M{ax} {ay - 16} L{ax} {ay + 16} M{ax - 10} {ay - 9} L{ax + 10} {ay - 9} M{ax - 16} {ay + 5} Q{ax - 12} {ay + 18} {ax} {ay + 18} Q{ax + 12} {ay + 18} {ax + 16} {ay + 5}",
                   fill="none", stroke=GOLD, stroke_width=5.5, stroke_linecap="round", stroke_linejoin="round"),
              circle(ax, ay - 20, 4, fill="none", stroke=GOLD, stroke_width=3.5),
              path(f"M{ax - 20} {ay + 8} L{ax - 15} {ay + 3} L{ax - 12} {ay + 9} M{ax + 20} {ay + 8} L{ax + 15} {ay + 3} L{ax + 12} {ay + 9}", fill="none", stroke=GOLD, stroke_width=3, stroke_linecap="round", stroke_linejoin="round")]
    flag("flag_dovrel", dovrel)
    # checkpoint flag: green with a white check inside a ring
    check = [path(cloth, fill=GREEN, stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
             path(shade_, fill="#000000", opacity=0.12),
             path("M20 26 Q50 18 76 26", fill="none", stroke=GREEN_L, stroke_width=3, opacity=0.9),
             circle(60, 46, 19, fill="#ffffff", opacity=0.25),
             path("M48 46 L57 55 L74 36", fill="none", stroke=INK, stroke_width=10, stroke_linecap="round", stroke_linejoin="round", opacity=0.35),
             path("M48 45 L57 54 L74 35", fill="none", stroke="#ffffff", stroke_width=7, stroke_linecap="round", stroke_linejoin="round")]
    flag("flag_checkpoint", check)


def waterline_mask():
    # opaque shape whose wavy top edge sits 9.5 units above the pivot (its centre)
    w, h = 600, 1912
    pts = wave_points(0, w, 6, 4, 6, harmonics=[(2, 1.5, 0.8)], steps_per=12)
    d = "M0 " + fmt(pts[0][1]) + " L" + line_path(pts[1:]) + f"L{w} {h} L0 {h} Z"
    write("island", "waterline_mask", svg(w, h, [path(d, fill="#ffffff")]), pivot=(0.5, 0.5))


def main():
    island()
    island_base()
    flags()
    waterline_mask()
    pts = surface_points(50)
    print("island top surface (units from the pivot):")
    print(", ".join(f"({(x - CX) / 100:+.2f}, {(TOP_Y - y) / 100:+.2f})" for x, y in pts))
    fx = 330
    print(f"flag pole base: ({(fx - CX) / 100:+.2f}, {(TOP_Y - sand_y(fx)) / 100:+.2f})")


if __name__ == "__main__":
    main()
