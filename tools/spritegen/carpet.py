"""Flying carpet, three clay pot styles, the snake pot and its snake."""
import math

from svgkit import *

CW, CH = 540, 120
X0, X1 = 34, 506
CAR_RED = "#b8283a"
CAR_RED_D = "#7e1a2c"
TEAL = "#22a6a0"
TEAL_D = "#137a78"


def top_y(x):
    return 34 + 6 * math.sin((x - X0) / (X1 - X0) * math.pi * 2.0)


def bot_y(x):
    return 66 + 6 * math.sin((x - X0) / (X1 - X0) * math.pi * 2.0 + 0.35)


def P(u, v):
    x = X0 + (X1 - X0) * u + (1 - v) * 10 - 5
    return (x, top_y(x) + (bot_y(x) - top_y(x)) * v)


def quad(u0, u1, v0, v1, steps=8):
    pts = [P(u0 + (u1 - u0) * i / steps, v0) for i in range(steps + 1)]
    pts += [P(u1 - (u1 - u0) * i / steps, v1) for i in range(steps + 1)]
    return poly(pts)


def carpet():
    defs = [lin("edge", [(0, CAR_RED_D), (1, "#5a1220")], 0, 0, 0, 1)]
    s = []
    # soft shadow cast far below (the carpet floats)
    s.append(ellipse(CW / 2, 112, 220, 6, fill="#000000", opacity=0.12))
    # thickness (front edge)
    front = [P(i / 40, 1) for i in range(41)]
    edge = poly(front + [(x, y + 11) for x, y in reversed(front)])
    s.append(path(edge, fill="url(#edge)", stroke=INK, stroke_width=3, stroke_linejoin="round"))
    # top surface
    s.append(path(quad(0, 1, 0, 1, 40), fill=CAR_RED, stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    # borders: gold stripes along both long edges and at the ends
    for v0, v1 in ((0.08, 0.2), (0.8, 0.92)):
        s.append(path(quad(0.02, 0.98, v0, v1, 40), fill=GOLD))
    for u0, u1 in ((0.02, 0.05), (0.95, 0.98)):
        s.append(path(quad(u0, u1, 0.08, 0.92, 2), fill=GOLD))
    # teal diamonds along the middle
    n = 9
    for i in range(n):
        uc = 0.1 + 0.8 * (i + 0.5) / n
        du = 0.035
        pts = [P(uc - du, 0.5), P(uc, 0.26), P(uc + du, 0.5), P(uc, 0.74)]
        s.append(path(poly(pts), fill=TEAL if i % 2 == 0 else "#f5e6c0", stroke=INK_SOFT, stroke_width=1.4, stroke_linejoin="round"))
        c = P(uc, 0.5)
        s.append(circle(c[0], c[1], 2.4, fill=CAR_RED_D if i % 2 == 0 else TEAL))
        if i < n - 1:
            m = P(0.1 + 0.8 * (i + 1) / n, 0.5)
            s.append(circle(m[0], m[1], 2, fill=GOLD_L))
    # little zigzag in the gold stripes
    for v in (0.14, 0.86):
        pts = [P(0.05 + 0.9 * i / 60, v + (0.03 if i % 2 else -0.03)) for i in range(61)]
        s.append(path("M" + line_path(pts), fill="none", stroke=CAR_RED_D, stroke_width=1.4, opacity=0.8))
    # sheen
    s.append(path("M" + line_path([P(0.1 + 0.8 * i / 20, 0.04) for i in range(21)]), fill="none", stroke="#ff8a8a", stroke_width=2, stroke_linecap="round", opacity=0.6))
    # tassels at both ends
    for u, dx in ((0, -1), (1, 1)):
        for k in range(5):
            v = 0.1 + 0.8 * k / 4
            x, y = P(u, v)
            y += 4 * (1 - v)
            tx, ty = x + dx * 16, y + 10 + k * 1.5
            s.append(path(f"M{fmt(x)} {fmt(y)} Q{fmt(x + dx * 8)} {fmt(y + 2)} {fmt(tx)} {fmt(ty)}", fill="none", stroke=GOLD_D, stroke_width=2.5, stroke_linecap="round"))
            s.append(path(f"M{fmt(tx)} {fmt(ty - 2)} l{fmt(dx * 4)} 9 l{fmt(-dx * 6)} 1 Z", fill=GOLD, stroke=INK, stroke_width=1.6, stroke_linejoin="round"))
            s.append(circle(tx, ty - 2, 2.8, fill=GOLD_D, stroke=INK, stroke_width=1.4))
    # the pots stand on the middle line of the top surface
    mid = P(0.5, 0.5)
    write("carpet", "carpet", svg(CW, CH, s, defs), pivot=(0.5, 1 - mid[1] / CH))
    return mid


CLAY = ("#f0a060", "#d8743a", "#a84e24")


def pot_shape(style):
    # returns (outline path, neck y, rim half width, height) on a 100 x 120 canvas; base at y = 116
    if style == "a":     # round belly with two handles
        d = "M36 14 L64 14 L62 26 Q90 40 88 70 Q86 102 64 112 L64 116 L36 116 L36 112 Q14 102 12 70 Q10 40 38 26 Z"
        return d, 26
    if style == "b":     # tall slender vase
        d = "M34 10 L66 10 L60 24 Q60 30 68 42 Q82 64 72 94 Q66 108 60 112 L60 116 L40 116 L40 112 Q34 108 28 94 Q18 64 32 42 Q40 30 40 24 Z"
        return d, 24
    d = "M28 30 L72 30 L70 40 Q96 52 94 80 Q92 106 70 112 L70 116 L30 116 L30 112 Q8 106 6 80 Q4 52 30 40 Z"   # wide jar
    return d, 40


def pot(style, name, snake_eyes=False):
    w, h = 100, 120
    light, mid, dark = CLAY
    defs = [rad("clay", [(0, light), (0.6, mid), (1, dark)], cx=0.38, cy=0.45, r=0.7)]
    d, neck = pot_shape(style)
    s = [ellipse(50, 117, 34, 4, fill="#000000", opacity=0.18)]
    if style == "a":
        for sx in (1, -1):
            hx = 50 + sx * 22
            s.append(path(f"M{hx} 28 Q{hx + sx * 22} 26 {hx + sx * 18} 50", fill="none", stroke=INK, stroke_width=8, stroke_linecap="round"))
            s.append(path(f"M{hx} 28 Q{hx + sx * 22} 26 {hx + sx * 18} 50", fill="none", stroke=mid, stroke_width=4.5, stroke_linecap="round"))
    s.append(path(d, fill="url(#clay)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    # painted bands
    if style == "a":
        s += [path("M18 58 Q50 66 82 58 L84 66 Q50 74 16 66 Z", fill="#3a2418", opacity=0.8),
              path("M20 84 Q50 92 80 84", fill="none", stroke="#fff0d8", stroke_width=3, opacity=0.8)]
        for x in (30, 44, 58, 72):
            s.append(path(f"M{x - 5} 70 L{x} 78 L{x + 5} 70", fill="none", stroke="#fff0d8", stroke_width=2.2, stroke_linejoin="round", opacity=0.85))
    elif style == "b":
        s += [path("M26 60 Q50 66 74 60", fill="none", stroke=TEAL, stroke_width=6, stroke_linecap="round"),
              path("M28 74 Q50 80 72 74", fill="none", stroke="#fff0d8", stroke_width=3, stroke_linecap="round", opacity=0.85),
              circle(50, 88, 5, fill=TEAL, stroke=INK_SOFT, stroke_width=1.4)]
    else:
        s += [path("M10 70 Q50 80 90 70", fill="none", stroke="#3a2418", stroke_width=5, stroke_linecap="round", opacity=0.8)]
        for x in (22, 36, 50, 64, 78):
            s.append(circle(x, 88 + (2 if x in (36, 64) else 0), 3.5, fill="#fff0d8", opacity=0.85))
    # rim and dark mouth on top
    rim = {"a": (36, 64, 14), "b": (34, 66, 10), "c": (28, 72, 30)}[style]
    x0, x1, y = rim
    s.append(ellipse(50, y, (x1 - x0) / 2 + 3, 6, fill=light, stroke=INK, stroke_width=3))
    s.append(ellipse(50, y, (x1 - x0) / 2 - 3, 3.2, fill="#3a1a0e"))
    if snake_eyes:
        s.append(circle(45, y - 0.5, 1.3, fill="#d8ff4a"))
        s.append(circle(55, y - 0.5, 1.3, fill="#d8ff4a"))
    # highlight
    s.append(path(f"M30 {neck + 22} Q24 {neck + 40} 28 {neck + 56}", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.45))
    write("carpet", name, svg(w, h, s, defs), pivot=(0.5, 4 / h))
    return y


def snake():
    w, h = 90, 120
    defs = [lin("sk", [(0, "#9be05a"), (1, "#3e9a3a")], 0, 0, 1, 0)]
    body = "M40 118 Q26 96 42 80 Q60 64 48 46 Q40 36 44 28"
    s = [path(body, fill="none", stroke=INK, stroke_width=25, stroke_linecap="round"),
         path(body, fill="none", stroke="url(#sk)", stroke_width=19, stroke_linecap="round"),
         path("M42 112 Q32 96 44 84 Q58 70 52 54", fill="none", stroke="#e8f59a", stroke_width=4, stroke_linecap="round", stroke_dasharray="5 6", opacity=0.9)]
    # head
    s += [path("M30 26 Q30 8 50 8 Q70 8 72 22 Q72 34 54 36 Q36 38 30 26 Z", fill="#6cc24a", stroke=INK, stroke_width=3, stroke_linejoin="round"),
          path("M36 16 Q46 10 58 12", fill="none", stroke="#c8f59a", stroke_width=3, stroke_linecap="round"),
          ellipse(46, 20, 5, 6, fill="#fff6a0", stroke=INK, stroke_width=1.8), ellipse(60, 19, 5, 6, fill="#fff6a0", stroke=INK, stroke_width=1.8),
          ellipse(47, 21, 1.6, 4, fill="#1a1010"), ellipse(61, 20, 1.6, 4, fill="#1a1010"),
          path("M40 14 L52 17 M66 13 L56 16", stroke=INK, stroke_width=2.4, stroke_linecap="round"),
          path("M64 30 Q70 32 72 28", fill="none", stroke=INK, stroke_width=2, stroke_linecap="round"),
          path("M70 30 L80 34 L84 30 M80 34 L84 38", fill="none", stroke="#e8423a", stroke_width=2.2, stroke_linecap="round", stroke_linejoin="round"),
          # spots
          circle(38, 96, 2.5, fill=GREEN_D), circle(52, 72, 2.5, fill=GREEN_D), circle(46, 52, 2, fill=GREEN_D)]
    write("carpet", "snake", svg(w, h, s, defs), pivot=(40 / w, 4 / h))


def main():
    mid = carpet()
    rims = {}
    rims["a"] = pot("a", "pot_a")
    rims["b"] = pot("b", "pot_b")
    rims["c"] = pot("c", "pot_c")
    pot("a", "pot_snake", snake_eyes=True)
    snake()
    for k, y in rims.items():
        print(f"pot_{k}: rim (landing top) {(116 - y) / 100:.2f} above the pivot")
    print(f"carpet pivot at ({mid[0]:.0f}, {mid[1]:.0f}) px")


if __name__ == "__main__":
    main()
