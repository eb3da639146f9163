"""The player's ship (hull, railing, mast, sail, flag) and the deck slingshot."""
import math

from svgkit import *

# Hull canvas: 660 x 270 px; the waterline centre is at (330, 200); the main deck at y = 100.
HW, HH = 660, 270
WL = (330, 200)
PIVOT = (WL[0] / HW, (HH - WL[1]) / HH)
DECK_Y = 100


def hull():
    defs = [
        lin("wood", [(0, WOOD_L), (0.45, WOOD), (1, WOOD_D)], 0, 84, 0, 256, units="userSpaceOnUse"),
        lin("under", [(0, ("#000000", 0)), (1, ("#1a0c05", 0.45))], 0, 190, 0, 256, units="userSpaceOnUse"),
        lin("castle", [(0, "#d88f4c"), (1, "#a4602e")], 0, 0, 0, 1),
        lin("band", [(0, BLUE_L), (1, BLUE)], 0, 0, 0, 1),
        rad("win", [(0, GOLD_L), (1, GOLD_D)]),
        lin("inner", [(0, "#7a4522"), (1, "#5a3218")], 0, 0, 0, 1),
    ]
    body = ("M36 46 L150 46 Q160 46 162 56 L164 90 L546 90 Q592 88 620 64 L630 72 "
            "Q620 150 566 214 Q534 252 470 256 L176 256 Q104 252 74 204 Q44 150 38 100 Z")
    s = []
    # bowsprit behind the hull
    s.append(path("M560 96 L650 38", stroke=INK, stroke_width=13, stroke_linecap="round"))
    s.append(path("M560 96 L650 38", stroke=WOOD, stroke_width=8, stroke_linecap="round"))
    s.append(path("M600 70 L648 40", stroke=WOOD_L, stroke_width=2.5, stroke_linecap="round", opacity=0.8))
    # far bulwark (inner side of the railing across the deck)
    s.append(path("M164 80 L548 80 Q590 78 616 62 L620 72 Q592 96 548 98 L164 98 Z", fill="url(#inner)", stroke=INK, stroke_width=3))
    # stern castle cabin
    s.append(path("M40 18 L150 18 Q158 18 158 26 L158 50 L40 50 Z", fill="url(#castle)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    for x in (58, 96, 134):
        s.append(rect(x - 11, 26, 22, 18, rx=5, fill="url(#win)", stroke=INK, stroke_width=2.5))
        s.append(path(f"M{x} 26 L{x} 44 M{x - 11} 35 L{x + 11} 35", stroke=INK_SOFT, stroke_width=1.6))
    s.append(rect(34, 10, 130, 10, rx=4, fill=WOOD_D, stroke=INK, stroke_width=3))
    # hull body
    s.append(path(body, fill="url(#wood)", stroke=INK, stroke_width=4, stroke_linejoin="round"))
    # planks
    for y in (118, 142, 166, 190, 214, 236):
        x0 = 52 + max(0, (y - 150) * 0.55) if y > 150 else 40 + (150 - y) * 0.02
        x1 = 600 - (y - 100) * 0.42 if y < 200 else 566 - (y - 200) * 1.3
        s.append(path(f"M{fmt(x0)} {y} Q{fmt((x0 + x1) / 2)} {y + 4} {fmt(x1)} {y - 2}", fill="none", stroke=WOOD_DD, stroke_width=2.2, opacity=0.45))
    # plank ends (staggered joints)
    for i, (x, y) in enumerate([(140, 118), (300, 120), (460, 117), (210, 142), (390, 144), (120, 166),
                                 (280, 168), (470, 164), (200, 190), (360, 192), (250, 214), (420, 214)]):
        s.append(path(f"M{x} {y + 2} L{x} {y + 22}", stroke=WOOD_DD, stroke_width=2, opacity=0.35))
    # deck edge cap and blue band with gold trim
    s.append(path("M40 100 L164 100 L164 90 L546 90 Q592 88 620 64 L626 76 Q594 104 548 108 L44 108 Z", fill=WOOD_L, opacity=0.0))
    s.append(path("M46 112 L556 112 Q598 108 622 84 L618 104 Q594 126 556 130 L52 130 Z", fill="url(#band)", stroke=INK, stroke_width=3, stroke_linejoin="round"))
    s.append(path("M50 134 L556 134 Q596 130 616 110", fill="none", stroke=GOLD, stroke_width=4, stroke_linecap="round"))
    s.append(path("M50 134 L556 134 Q596 130 616 110", fill="none", stroke=INK, stroke_width=1.2, opacity=0.5))
    # gold stars on the band
    for x in (120, 240, 360, 480):
        r1, r2 = 7, 3
        pts = []
        for k in range(10):
            a = -math.pi / 2 + k * math.pi / 5
            rr = r1 if k % 2 == 0 else r2
            pts.append((x + math.cos(a) * rr, 121 + math.sin(a) * rr))
        s.append(path(poly(pts), fill=GOLD_L, stroke=GOLD_D, stroke_width=1.2))
    # portholes
    for x in (150, 270, 390, 500):
        s.append(circle(x, 168, 15, fill=GOLD, stroke=INK, stroke_width=3))
        s.append(circle(x, 168, 10, fill="#2a5d8a", stroke=GOLD_D, stroke_width=2))
        s.append(path(f"M{x - 6} {164} Q{x - 3} {159} {x + 2} {159}", fill="none", stroke="#bfe8ff", stroke_width=2.4, stroke_linecap="round"))
    # below-waterline darkening and a copper keel strip
    s.append(path(body, fill="url(#under)"))
    s.append(path("M176 250 L470 250 Q520 248 548 230", fill="none", stroke="#c8683a", stroke_width=6, stroke_linecap="round", opacity=0.8))
    # highlight along the top of the hull
    s.append(path("M60 104 L540 104", stroke="#ffd9a0", stroke_width=3, stroke_linecap="round", opacity=0.55))
    # bow figure: a golden curl
    s.append(path("M612 92 Q640 96 636 118 Q632 132 618 126", fill="none", stroke=GOLD_D, stroke_width=7, stroke_linecap="round"))
    s.append(path("M612 92 Q640 96 636 118 Q632 132 618 126", fill="none", stroke=GOLD, stroke_width=4, stroke_linecap="round"))
    # anchor hanging at the bow
    s.append(path("M574 120 L574 150 M564 128 L584 128 M562 146 Q574 160 586 146", fill="none", stroke="#5b6270", stroke_width=5, stroke_linecap="round"))
    s.append(circle(574, 117, 4.5, fill="none", stroke="#5b6270", stroke_width=3))
    # soft reflection shadow under the hull at the waterline
    s.append(ellipse(WL[0] + 10, 205, 250, 8, fill="#0b3a6a", opacity=0.18))
    write("ship", "hull", svg(HW, HH, s, defs), pivot=PIVOT)


def railing():
    defs = [lin("rail", [(0, WOOD_L), (1, WOOD)], 0, 0, 0, 1)]
    s = []
    # balusters across the main deck, covering the feet of anyone standing on it
    for i in range(17):
        x = 180 + i * 22.5
        s.append(rect(x - 4, 84, 8, 18, rx=3, fill=WOOD, stroke=INK, stroke_width=2.5))
    s.append(path("M164 78 L548 78 Q590 76 614 58 L622 68 Q594 90 548 90 L164 90 Z", fill="url(#rail)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    s.append(path("M170 82 L546 82 Q586 80 608 66", fill="none", stroke="#ffd9a0", stroke_width=2.5, stroke_linecap="round", opacity=0.7))
    # castle railing
    s.append(rect(36, 2, 128, 9, rx=4, fill="url(#rail)", stroke=INK, stroke_width=3))
    for x in (52, 80, 108, 136):
        s.append(circle(x, 6.5, 2.2, fill=GOLD))
    # bottom lip hides the deck line
    s.append(path("M160 100 L552 100 Q594 98 620 76 L624 88 Q596 112 552 114 L160 114 Z", fill=WOOD_D, stroke=INK, stroke_width=3, stroke_linejoin="round"))
    s.append(path("M164 106 L552 106", stroke=WOOD, stroke_width=3, opacity=0.8))
    write("ship", "railing", svg(HW, HH, s, defs), pivot=PIVOT)


def mast():
    w, h = 80, 380
    defs = [lin("pole", [(0, WOOD_D), (0.35, WOOD_L), (1, WOOD_D)], 0, 0, 1, 0)]
    s = [rect(36, 12, 8, 70, rx=3, fill="url(#pole)", stroke=INK, stroke_width=2.5),
         rect(31, 80, 18, h - 80, rx=6, fill="url(#pole)", stroke=INK, stroke_width=3.5),
         # iron bands
         rect(29, 190, 22, 8, rx=3, fill="#6b6f7a", stroke=INK, stroke_width=2),
         rect(29, 290, 22, 8, rx=3, fill="#6b6f7a", stroke=INK, stroke_width=2),
         # crow's nest
         path("M8 62 L72 62 L64 94 L16 94 Z", fill=WOOD, stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
         path("M12 71 L68 71", stroke=WOOD_D, stroke_width=3),
         path("M14 82 L66 82", stroke=WOOD_D, stroke_width=2.5, opacity=0.6),
         rect(4, 56, 72, 10, rx=4, fill=WOOD_L, stroke=INK, stroke_width=3),
         # top knob
         circle(40, 10, 8, fill=GOLD, stroke=INK, stroke_width=3),
         path("M36 7 Q38 4 42 4", fill="none", stroke=GOLD_L, stroke_width=2.5, stroke_linecap="round")]
    write("ship", "mast", svg(w, h, s, defs), pivot=(0.5, 0.0))


def sail():
    w, h = 300, 230
    defs = [lin("cloth", [(0, "#fffdf5"), (0.6, "#f8ecd2"), (1, "#e6d2ac")], 0, 0, 1, 0),
            rad("badge", [(0, BLUE_L), (1, BLUE)]),
            lin("yard", [(0, WOOD_L), (1, WOOD_D)], 0, 0, 0, 1)]
    cloth = "M30 18 L270 18 Q292 110 262 206 Q150 226 38 206 Q10 110 30 18 Z"
    s = [path(cloth, fill="url(#cloth)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
         # billow shading
         path("M40 30 Q22 110 44 196 Q60 120 40 30 Z", fill="#d8c29a", opacity=0.5),
         path("M250 30 Q272 110 252 196 Q236 110 250 30 Z", fill="#d8c29a", opacity=0.5),
         path("M36 200 Q150 218 262 200", fill="none", stroke="#c8b088", stroke_width=3, opacity=0.7),
         # red stripes
         path("M31 60 L269 60 Q272 74 272 84 L28 84 Q28 72 31 60 Z", fill=RED, opacity=0.9),
         path("M27 150 L273 150 Q272 162 270 172 L30 172 Q28 160 27 150 Z", fill=RED, opacity=0.9),
         # crew badge: golden anchor on blue
         circle(150, 117, 40, fill="url(#badge)", stroke=INK, stroke_width=3),
         circle(150, 117, 33, fill="none", stroke=GOLD_L, stroke_width=2, opacity=0.8),
         path("M150 92 L150 140 M136 102 L164 102 M128 124 Q134 142 150 142 Q166 142 172 124", fill="none", stroke=GOLD, stroke_width=7, stroke_linecap="round", stroke_linejoin="round"),
         circle(150, 88, 5.5, fill="none", stroke=GOLD, stroke_width=4),
         path("M124 126 L130 120 L134 128 M176 126 L170 120 L166 128", fill="none", stroke=GOLD, stroke_width=4, stroke_linecap="round", stroke_linejoin="round"),
         # patch
         rect(212, 176, 24, 20, fill="#e2cfa0", stroke=INK_SOFT, stroke_width=2, transform="rotate(-8 224 186)"),
         path("M214 180 L234 178 M215 192 L235 190", stroke=INK_SOFT, stroke_width=1.4, stroke_dasharray="3 3", transform="rotate(-8 224 186)"),
         # yard arm
         rect(8, 8, 284, 16, rx=8, fill="url(#yard)", stroke=INK, stroke_width=3.5),
         circle(20, 16, 3, fill=GOLD), circle(280, 16, 3, fill=GOLD),
         # lines to the corners
         path("M38 206 L30 228 M262 206 L270 228", stroke=INK_SOFT, stroke_width=2.5)]
    write("ship", "sail", svg(w, h, s, defs), pivot=(0.5, 1 - 16 / h))


def jolly_roger(name, cloth, bone, outline=INK, pivot_right=True):
    w, h = 110, 76
    # flag flies to the left of its pole; the pole is at the right edge
    d = "M104 8 Q72 2 46 10 Q22 16 6 8 Q12 38 6 66 Q24 72 48 66 Q74 58 104 64 Z"
    s = [path(d, fill=cloth, stroke=outline, stroke_width=3.5, stroke_linejoin="round"),
         path("M104 14 Q72 8 46 16 Q26 21 12 16", fill="none", stroke="#ffffff", stroke_width=2, opacity=0.18),
         path("M46 10 Q40 38 48 66", fill="none", stroke="#000000", stroke_width=5, opacity=0.12)]
    # skull
    cx, cy = 58, 32
    s += [path(f"M{cx - 8} {cy + 20} L{cx + 8} {cy + 20}", stroke=bone, stroke_width=2),
          path(f"M{cx - 22} {cy + 8} L{cx + 22} {cy + 28} M{cx + 22} {cy + 8} L{cx - 22} {cy + 28}", stroke=bone, stroke_width=6, stroke_linecap="round"),
          circle(cx - 23, cy + 7, 3.5, fill=bone), circle(cx + 23, cy + 7, 3.5, fill=bone),
          circle(cx - 23, cy + 29, 3.5, fill=bone), circle(cx + 23, cy + 29, 3.5, fill=bone),
          path(f"M{cx - 13} {cy} Q{cx - 13} {cy - 16} {cx} {cy - 16} Q{cx + 13} {cy - 16} {cx + 13} {cy} Q{cx + 13} {cy + 8} {cx + 7} {cy + 10} L{cx + 7} {cy + 15} L{cx - 7} {cy + 15} L{cx - 7} {cy + 10} Q{cx - 13} {cy + 8} {cx - 13} {cy} Z", fill=bone),
          ellipse(cx - 5.5, cy - 1, 4, 4.5, fill=cloth), ellipse(cx + 5.5, cy - 1, 4, 4.5, fill=cloth),
          path(f"M{cx} {cy + 4} L{cx - 2} {cy + 8} L{cx + 2} {cy + 8} Z", fill=cloth),
          path(f"M{cx - 3} {cy + 12} L{cx - 3} {cy + 15} M{cx + 3} {cy + 12} L{cx + 3} {cy + 15}", stroke=cloth, stroke_width=1.5)]
    write("ship", name, svg(w, h, s), pivot=(1.0, 1 - 36 / h))


# ------------------------------------------------------------------ slingshot
# Canvas 100 x 140 px, base at (50, 140); fork tips at (22, 22) and (78, 22).
SW, SH = 100, 140
TIP_L, TIP_R = (22, 22), (78, 22)
POUCH = (50, 36)


def _prong(x_tip, defs_id):
    # from the fork joint (50, 84) out and up to a tip
    side = -1 if x_tip < 50 else 1
    outer = f"M{50 + side * 2} 90 Q{50 + side * 30} 78 {x_tip + side * 7} 44 L{x_tip + side * 7} 18 Q{x_tip} 12 {x_tip - side * 7} 18 L{x_tip - side * 7} 46 Q{50 + side * 14} 70 {50 - side * 8} 84 Z"
    return [path(outer, fill=f"url(#{defs_id})", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
            path(f"M{x_tip - side * 3} 24 L{x_tip - side * 3} 44", stroke="#ffd9a0", stroke_width=2.5, stroke_linecap="round", opacity=0.6),
            # leather wrap at the tip
            rect(x_tip - 9, 26, 18, 9, rx=3, fill="#7a4a2a", stroke=INK, stroke_width=2.5),
            path(f"M{x_tip - 8} 30.5 L{x_tip + 8} 30.5", stroke="#a86a3e", stroke_width=1.5)]


def slingshot():
    defs = [lin("fork", [(0, WOOD_L), (0.5, WOOD), (1, WOOD_D)], 0, 0, 1, 0)]
    back = [
        # base stand bolted to the deck
        path("M20 140 L26 124 L74 124 L80 140 Z", fill=WOOD_D, stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
        rect(16, 132, 68, 8, rx=3, fill=WOOD, stroke=INK, stroke_width=3),
        circle(30, 131, 2.6, fill="#6b6f7a"), circle(70, 131, 2.6, fill="#6b6f7a"),
        # trunk
        path("M41 126 L43 86 Q50 80 57 86 L59 126 Z", fill="url(#fork)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
        path("M46 120 L47 92", stroke="#ffd9a0", stroke_width=2.5, stroke_linecap="round", opacity=0.6),
        rect(39, 100, 22, 8, rx=3, fill="#7a4a2a", stroke=INK, stroke_width=2.5),
    ] + _prong(TIP_R[0], "fork")
    write("ship", "slingshot_back", svg(SW, SH, back, defs), pivot=(0.5, 0.0))
    front = _prong(TIP_L[0], "fork")
    write("ship", "slingshot_front", svg(SW, SH, front, defs), pivot=(0.5, 0.0))
    # relaxed elastic with the empty pouch resting between the tips
    band = "#8a3a2a"
    rest = [path(f"M{TIP_L[0]} {TIP_L[1] + 9} Q{36} {POUCH[1] + 2} {POUCH[0] - 9} {POUCH[1]}", fill="none", stroke=INK, stroke_width=6, stroke_linecap="round"),
            path(f"M{TIP_R[0]} {TIP_R[1] + 9} Q{64} {POUCH[1] + 2} {POUCH[0] + 9} {POUCH[1]}", fill="none", stroke=INK, stroke_width=6, stroke_linecap="round"),
            path(f"M{TIP_L[0]} {TIP_L[1] + 9} Q{36} {POUCH[1] + 2} {POUCH[0] - 9} {POUCH[1]}", fill="none", stroke=band, stroke_width=3.5, stroke_linecap="round"),
            path(f"M{TIP_R[0]} {TIP_R[1] + 9} Q{64} {POUCH[1] + 2} {POUCH[0] + 9} {POUCH[1]}", fill="none", stroke=band, stroke_width=3.5, stroke_linecap="round"),
            path(f"M{POUCH[0] - 12} {POUCH[1] - 3} Q{POUCH[0]} {POUCH[1] + 10} {POUCH[0] + 12} {POUCH[1] - 3} Q{POUCH[0]} {POUCH[1] + 2} {POUCH[0] - 12} {POUCH[1] - 3} Z", fill="#9a5a32", stroke=INK, stroke_width=2.5, stroke_linejoin="round")]
    write("ship", "slingshot_string", svg(SW, SH, rest), pivot=(0.5, 0.0))
    # the pouch alone (drawn at the character while pulling)
    w, h = 46, 24
    s = [path("M3 6 Q23 30 43 6 Q36 12 23 13 Q10 12 3 6 Z", fill="#9a5a32", stroke=INK, stroke_width=2.5, stroke_linejoin="round"),
         path("M10 12 Q23 20 36 12", fill="none", stroke="#c4864e", stroke_width=2, stroke_linecap="round"),
         circle(5.5, 6, 3, fill="#6b3a22", stroke=INK, stroke_width=1.5), circle(40.5, 6, 3, fill="#6b3a22", stroke=INK, stroke_width=1.5)]
    write("ship", "pouch", svg(w, h, s))
    # a stretched-band texture for the two line renderers (tileable along x)
    w, h = 64, 12
    s = [rect(0, 1, w, 10, fill=INK), rect(0, 3, w, 6, fill=band), rect(0, 4, w, 1.6, fill="#c0604a", opacity=0.8)]
    write("ship", "elastic_tile", svg(w, h, s))


def aim_arrow():
    w, h = 180, 60
    defs = [lin("chev", [(0, GOLD_L), (1, GOLD_D)], 0, 0, 0, 1)]
    s = []
    for i, (x, op) in enumerate([(54, 0.45), (96, 0.7), (138, 1.0)]):
        d = f"M{x - 18} 10 L{x + 14} 30 L{x - 18} 50 L{x - 26} 42 L{x + 0} 30 L{x - 26} 18 Z"
        s.append(path(d, fill="url(#chev)", stroke=INK, stroke_width=3, stroke_linejoin="round", opacity=op))
    s.insert(0, path("M6 30 L150 30", stroke="#ffffff", stroke_width=4, stroke_linecap="round", stroke_dasharray="2 10", opacity=0.8))
    write("ship", "aim_arrow", svg(w, h, s, defs), pivot=(0.0, 0.5))


def preview_dot():
    # Read over sky, sea, hull, sails and palms alike: a pale jewel (bright against dark ground)
    # in a dark ink outline (dark against bright ground) with a soft light halo, large enough to
    # see on a phone. The long axis is x, so it turns along the flight.
    w, h = 52, 38
    gem = "M5 19 L26 5 L47 19 L26 33 Z"
    defs = [lin("gem", [(0, "#ffffff"), (0.55, "#fff3c0"), (1, "#ffd25a")], 0, 0, 0, 1)]
    s = [path(gem, fill="none", stroke="#ffffff", stroke_width=9, stroke_linejoin="round", opacity=0.45),
         path(gem, fill="url(#gem)", stroke=INK, stroke_width=4.5, stroke_linejoin="round"),
         path("M12.5 19 L26 10 L29 14 Z", fill="#ffffff", opacity=0.95),
         path("M26 28 L39.5 19 L36 19 L26 25 Z", fill="#e89a1c", opacity=0.6)]
    write("ship", "preview_dot", svg(w, h, s, defs))


def main():
    hull()
    railing()
    mast()
    sail()
    jolly_roger("flag", "#2b2730", "#fff6e0")
    slingshot()
    aim_arrow()
    preview_dot()


if __name__ == "__main__":
    main()
