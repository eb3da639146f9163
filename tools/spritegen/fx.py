"""Effects: water splash frames, sparkle, dust puff, feathers of a bird hit and a jewel pop."""
import math
import random

from svgkit import *


def splash(frame):
    w, h = 180, 150
    rnd = random.Random(40 + frame)
    defs = [lin("sp", [(0, "#ffffff"), (1, "#8fe0f4")], 0, 0, 0, 1)]
    s = []
    base = 140
    if frame == 0:
        # a crown of water rising
        d = "M30 140 Q40 110 50 96 Q56 120 66 90 Q74 112 90 70 Q104 112 114 90 Q124 120 130 96 Q140 110 150 140 Z"
        s.append(path(d, fill="url(#sp)", stroke="#2a8ac0", stroke_width=3, stroke_linejoin="round"))
        drops = [(60, 70, 6), (118, 66, 5), (90, 50, 5), (42, 84, 4), (140, 82, 4)]
    elif frame == 1:
        d = "M18 140 Q26 100 40 70 Q50 104 62 56 Q76 96 90 30 Q104 96 118 56 Q130 104 140 70 Q154 100 162 140 Z"
        s.append(path(d, fill="url(#sp)", stroke="#2a8ac0", stroke_width=3, stroke_linejoin="round"))
        drops = [(40, 42, 7), (140, 38, 6), (90, 18, 6), (20, 66, 5), (162, 60, 5), (66, 30, 4), (116, 26, 4)]
    else:
        d = "M20 140 Q34 124 46 120 Q56 132 70 118 Q90 130 110 118 Q124 132 134 120 Q146 124 160 140 Z"
        s.append(path(d, fill="url(#sp)", stroke="#2a8ac0", stroke_width=3, stroke_linejoin="round", opacity=0.85))
        drops = [(24, 96, 5), (156, 92, 5), (60, 80, 4), (122, 76, 4), (90, 64, 3.5)]
    for x, y, r in drops:
        s.append(path(f"M{x} {y - r * 1.8} Q{x + r} {y - r * 0.2} {x + r} {y + r * 0.2} A{r} {r} 0 1 1 {x - r} {y + r * 0.2} Q{x - r} {y - r * 0.2} {x} {y - r * 1.8} Z",
                      fill="#ffffff", stroke="#2a8ac0", stroke_width=2))
    s.append(ellipse(90, base, 76, 8, fill="#ffffff", opacity=0.9))
    if frame < 2:
        s.append(path("M60 120 Q70 108 74 96", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.8))
    write("fx", f"splash_{frame + 1}", svg(w, h, s, defs), pivot=(0.5, (h - base) / h))


def sparkle():
    w = 64
    defs = [rad("gl", [(0, ("#ffffff", 1)), (0.4, ("#fff6b0", 0.6)), (1, ("#ffe36a", 0))])]
    pts = []
    for i in range(8):
        a = math.radians(i * 45 - 90)
        r = 30 if i % 2 == 0 else 7
        pts.append((32 + math.cos(a) * r, 32 + math.sin(a) * r))
    s = [circle(32, 32, 30, fill="url(#gl)"), path(poly(pts), fill="#ffffff", stroke="#ffd23f", stroke_width=1.5, stroke_linejoin="round"),
         circle(32, 32, 5, fill="#ffffff")]
    write("fx", "sparkle", svg(w, w, s, defs))


def dust():
    w, h = 120, 80
    defs = [rad("du", [(0, "#fff8ea"), (0.7, "#eadcc4"), (1, "#cbb898")], cx=0.4, cy=0.35, r=0.7)]
    s = [ellipse(60, 73, 50, 4, fill="#000000", opacity=0.12)]
    for x, y, r in ((30, 52, 18), (52, 38, 24), (80, 42, 21), (98, 56, 14), (62, 58, 17)):
        s.append(circle(x, y, r + 2.5, fill="#a8946e", opacity=0.55))
    for x, y, r in ((30, 52, 18), (52, 38, 24), (80, 42, 21), (98, 56, 14), (62, 58, 17)):
        s.append(circle(x, y, r, fill="url(#du)"))
    s.append(path("M40 30 Q50 20 62 22", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.8))
    for x, y, r in ((10, 40, 4), (112, 36, 3.5), (20, 20, 3)):
        s.append(circle(x, y, r, fill="#eadcc4", stroke="#a8946e", stroke_width=1.2))
    write("fx", "dust_puff", svg(w, h, s, defs), pivot=(0.5, 6 / h))


def feathers():
    w, h = 100, 80
    s = []
    for x, y, rot, col in ((30, 30, -30, "#fbfbf8"), (66, 24, 20, "#c8d0da"), (50, 56, 70, "#fbfbf8"), (80, 56, -60, "#e8523a")):
        d = f"M{x} {y - 14} Q{x + 8} {y} {x} {y + 14} Q{x - 8} {y} {x} {y - 14} Z"
        s.append(g([path(d, fill=col, stroke=INK, stroke_width=2, stroke_linejoin="round"),
                    path(f"M{x} {y - 12} L{x} {y + 16}", stroke=INK, stroke_width=1.4)], transform=f"rotate({rot} {x} {y})"))
    write("fx", "feathers", svg(w, h, s))


def jewel_pop():
    # small ring of light used when a jewel is collected
    w = 120
    s = [circle(60, 60, 48, fill="none", stroke="#bff6ff", stroke_width=8, opacity=0.8),
         circle(60, 60, 48, fill="none", stroke="#ffffff", stroke_width=3),
         circle(60, 60, 30, fill="#e8fdff", opacity=0.35)]
    for i in range(8):
        a = math.radians(i * 45)
        x, y = 60 + math.cos(a) * 56, 60 + math.sin(a) * 56
        s.append(circle(x, y, 3.5, fill="#ffffff"))
    write("fx", "jewel_pop", svg(w, w, s))


def main():
    for f in range(3):
        splash(f)
    sparkle()
    dust()
    feathers()
    jewel_pop()


if __name__ == "__main__":
    main()
