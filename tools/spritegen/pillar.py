"""Roman stone pillar: capital, vertically tileable shaft, base, and a nine-slice column."""
import math
import random

from svgkit import *

MOSS = "#7fb35a"
MOSS_D = "#5a8a3e"


def shaft_body(w, h, x0, rnd, joint=True, cracks=True):
    """Fluted shaft between x0 and x0 + w, from y 0 to h; nothing crosses the top or bottom edge."""
    s = [rect(x0, 0, w, h, fill="url(#shaft)")]
    # flutes: soft vertical grooves with lit edges
    n = 6
    for i in range(1, n):
        x = x0 + w * i / n
        s.append(rect(x - 3.5, 0, 7, h, fill=STONE_D, opacity=0.55))
        s.append(rect(x + 2.5, 0, 2, h, fill=STONE_L, opacity=0.7))
    s.append(rect(x0, 0, 3.5, h, fill=INK))
    s.append(rect(x0 + w - 3.5, 0, 3.5, h, fill=INK))
    if joint:
        s.append(rect(x0 + 3, h * 0.5 - 1.5, w - 6, 3, fill=STONE_DD, opacity=0.6))
        s.append(rect(x0 + 3, h * 0.5 + 1.5, w - 6, 2, fill=STONE_L, opacity=0.7))
    if cracks:
        cx = x0 + w * rnd.uniform(0.25, 0.4)
        s.append(path(f"M{fmt(cx)} {h * 0.5 + 4} l6 10 l-4 8 l7 9", fill="none", stroke=STONE_DD, stroke_width=2, stroke_linecap="round", stroke_linejoin="round"))
        s.append(path(f"M{fmt(x0 + w - 4)} {h * 0.12} q-10 4 -12 14 q-2 6 2 10 q-8 2 -7 8", fill=STONE_D, stroke=STONE_DD, stroke_width=1.6, opacity=0.9))
    return s


def defs_stone(w_id="shaft"):
    return [lin(w_id, [(0, STONE_D), (0.22, STONE_L), (0.55, STONE), (1, STONE_DD)], 0, 0, 1, 0),
            lin("slab", [(0, STONE_L), (1, STONE)], 0, 0, 0, 1),
            lin("slabd", [(0, STONE), (1, STONE_D)], 0, 0, 0, 1)]


def capital(x=0, y=0):
    # top slab (abacus) 170 wide, scroll volutes, echinus, necking; top surface flat at y
    s = [path(f"M{x + 4} {y + 2} L{x + 166} {y + 2} L{x + 166} {y + 16} L{x + 4} {y + 16} Z",
              fill="url(#slab)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
         path(f"M{x + 8} {y + 6} L{x + 66} {y + 6} M{x + 90} {y + 6} L{x + 160} {y + 6}", stroke="#ffffff", stroke_width=2, opacity=0.6),
         # echinus
         path(f"M{x + 14} {y + 16} Q{x + 85} {y + 24} {x + 156} {y + 16} L{x + 150} {y + 34} Q{x + 85} {y + 42} {x + 20} {y + 34} Z", fill="url(#slabd)", stroke=INK, stroke_width=3, stroke_linejoin="round")]
    # volutes (scrolls) at both sides
    for cx, sgn in ((x + 22, 1), (x + 148, -1)):
        s.append(circle(cx, y + 30, 13, fill=STONE, stroke=INK, stroke_width=3))
        s.append(path(f"M{cx} {y + 30} m-6 0 a6 6 0 1 1 6 6 a3.5 3.5 0 1 1 -3.5 -3.5", fill="none", stroke=STONE_DD, stroke_width=2.2, stroke_linecap="round",
                      transform=f"scale({sgn} 1)" if False else None))
    # egg-and-dart dots
    for i in range(6):
        ex = x + 48 + i * 15
        s.append(ellipse(ex, y + 27, 4, 3.5, fill=STONE_D, opacity=0.7))
    # necking ring
    s.append(rect(x + 20, y + 40, 130, 10, rx=3, fill="url(#slab)", stroke=INK, stroke_width=3))
    # chip broken off a corner and moss on top
    s.append(path(f"M{x + 150} {y + 2} L{x + 166} {y + 2} L{x + 166} {y + 12} L{x + 160} {y + 9} L{x + 156} {y + 13} Z", fill=STONE_D, stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
    s.append(path(f"M{x + 20} {y + 2} Q{x + 30} {y - 3} {x + 44} {y + 1} Q{x + 52} {y - 2} {x + 58} {y + 2} L{x + 56} {y + 9} Q{x + 46} {y + 7} {x + 40} {y + 11} Q{x + 30} {y + 7} {x + 22} {y + 9} Z",
                  fill=MOSS, stroke=INK, stroke_width=2, stroke_linejoin="round"))
    s.append(path(f"M{x + 100} {y + 2} Q{x + 110} {y - 2} {x + 118} {y + 2} L{x + 116} {y + 7} Q{x + 108} {y + 5} {x + 102} {y + 8} Z", fill=MOSS_D, stroke=INK, stroke_width=1.8, stroke_linejoin="round"))
    return s


def base(x=0, y=0):
    return [rect(x + 16, y, 138, 12, rx=3, fill="url(#slab)", stroke=INK, stroke_width=3),
            path(f"M{x + 10} {y + 12} L{x + 160} {y + 12} Q{x + 166} {y + 12} {x + 166} {y + 22} L{x + 166} {y + 26} L{x + 4} {y + 26} L{x + 4} {y + 22} Q{x + 4} {y + 12} {x + 10} {y + 12} Z",
                 fill="url(#slabd)", stroke=INK, stroke_width=3, stroke_linejoin="round"),
            rect(x + 2, y + 26, 166, 22, rx=2, fill="url(#slab)", stroke=INK, stroke_width=3.5),
            path(f"M{x + 8} {y + 31} L{x + 160} {y + 31}", stroke="#ffffff", stroke_width=2, opacity=0.5),
            path(f"M{x + 30} {y + 48} L{x + 36} {y + 38} L{x + 44} {y + 44}", fill="none", stroke=STONE_DD, stroke_width=2, stroke_linejoin="round"),
            path(f"M{x + 120} {y + 26} Q{x + 128} {y + 36} {x + 140} {y + 34} Q{x + 150} {y + 40} {x + 160} {y + 36} L{x + 166} {y + 26} Z", fill=MOSS, opacity=0.85)]


def main():
    rnd = random.Random(3)
    # capital: 170 x 56 px, pivot at the middle of its flat top (moss may rise a little above it)
    write("pillar", "capital", svg(170, 56, capital(0, 4), defs_stone()), pivot=(0.5, 50 / 56))
    # shaft: 130 x 100 px, tiles vertically; pivot at its top centre (stack tiles downwards)
    write("pillar", "shaft_vtile", svg(130, 100, shaft_body(130, 100, 0, rnd), defs_stone()), pivot=(0.5, 1.0))
    # base: 170 x 48 px, pivot at the middle of its top (the shaft stands on it)
    write("pillar", "base", svg(170, 48, base(0, 0), defs_stone()), pivot=(0.5, 1.0))
    # whole column for nine-slice drawing at any height: capital and base are the borders; the pivot
    # is the landing surface, so the column hangs down from the pillar's top into the water
    h = 404
    s = shaft_body(130, h - 52 - 44, 20, rnd, joint=False, cracks=False)
    s = [g(s, transform="translate(0 52)")]
    for jy in (52 + 100, 52 + 200):
        s.append(rect(23, jy - 1.5, 124, 3, fill=STONE_DD, opacity=0.6))
    s += capital(0, 4)
    s += base(0, h - 48)
    write("pillar", "column", svg(170, h, s, defs_stone()), pivot=(0.5, 1 - 6 / h), border=[20, 48, 20, 56])

if __name__ == "__main__":
    main()
