"""Sharks, the octopus (head and arm pieces) and the birds."""
import math

from svgkit import *

SH_TOP = "#7fa4c4"
SH_MID = "#5a7fa4"
SH_DARK = "#3e5f82"
BELLY = "#eef4f8"


def shark_body(mouth_open=False):
    """Side view facing left, in a 300 x 130 box: nose at x 12, tail tip at x 292."""
    s = []
    # tail
    s.append(path("M238 62 Q262 40 292 10 Q284 50 270 68 Q284 88 294 120 Q262 96 238 76 Z", fill="url(#shb)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    # dorsal fin
    s.append(path("M118 40 Q140 2 158 4 Q150 20 156 42 Z", fill=SH_MID, stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    # body
    if mouth_open:
        body = "M4 16 Q50 20 92 30 Q160 28 240 58 Q250 68 240 80 Q170 108 96 104 Q56 108 16 120 L78 72 Z"
    else:
        body = "M12 66 Q20 40 70 34 Q160 26 240 58 Q250 68 240 80 Q170 108 90 104 Q40 102 18 84 Q8 76 12 66 Z"
    s.append(path(body, fill="url(#shb)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
    # belly
    if mouth_open:
        s.append(path("M40 110 Q100 94 200 90 Q160 104 96 104 Q58 108 22 118 Z", fill=BELLY))
    else:
        s.append(path("M20 80 Q60 92 120 94 Q170 94 210 86 Q160 104 92 104 Q44 102 20 80 Z", fill=BELLY))
    # pectoral fin
    s.append(path("M120 92 Q112 116 92 126 Q120 124 146 96 Z", fill=SH_DARK, stroke=INK, stroke_width=3, stroke_linejoin="round"))
    # gills
    for x in (96, 106, 116):
        s.append(path(f"M{x} 58 Q{x - 4} 70 {x} 82", fill="none", stroke=SH_DARK, stroke_width=2.6, stroke_linecap="round"))
    # highlight
    s.append(path("M60 42 Q120 32 190 46", fill="none", stroke="#c8dff0", stroke_width=4, stroke_linecap="round", opacity=0.7))
    if mouth_open:
        # open jaws: pink mouth with teeth along both jaws
        s.append(path("M8 20 L76 72 L20 116 Q40 80 8 20 Z", fill="#d8506a", stroke=INK, stroke_width=3, stroke_linejoin="round"))
        s.append(path("M30 46 L72 72 L36 98 Q44 72 30 46 Z", fill="#8a1e3a"))
        s.append(path("M40 84 Q52 80 60 76", fill="none", stroke="#ff8aa0", stroke_width=5, stroke_linecap="round"))
        for i in range(6):
            t = (i + 0.3) / 6.2
            x, y = 6 + 68 * t, 18 + 52 * t
            s.append(path(f"M{fmt(x)} {fmt(y)} l9 1 l-6 8 Z", fill="#ffffff", stroke=INK, stroke_width=1.2, stroke_linejoin="round"))
        for i in range(5):
            t = (i + 0.3) / 5.2
            x, y = 18 + 56 * t, 118 - 44 * t
            s.append(path(f"M{fmt(x)} {fmt(y)} l8 -3 l-3 -8 Z", fill="#ffffff", stroke=INK, stroke_width=1.2, stroke_linejoin="round"))
        eye = (76, 46)
    else:
        # toothy grin
        s.append(path("M22 78 Q40 86 62 80", fill="none", stroke=INK, stroke_width=3, stroke_linecap="round"))
        for x in (30, 38, 46, 54):
            s.append(path(f"M{x - 3} {80 + (x - 22) * 0.05} L{x} {86} L{x + 3} {80 + (x - 22) * 0.05} Z", fill="#ffffff", stroke=INK, stroke_width=1.2, stroke_linejoin="round"))
        eye = (50, 58)
    ex, ey = eye
    s += [ellipse(ex, ey, 8, 9, fill="#ffffff", stroke=INK, stroke_width=2.2),
          circle(ex - 2, ey + 1, 4.2, fill="#1a1010"), circle(ex - 3.5, ey - 1, 1.4, fill="#ffffff"),
          path(f"M{ex - 10} {ey - 12} L{ex + 10} {ey - 6}", stroke=INK, stroke_width=3.5, stroke_linecap="round")]
    return s


def sharks():
    defs = [lin("shb", [(0, SH_TOP), (0.6, SH_MID), (1, SH_DARK)], 0, 0, 0, 1)]
    write("hazards", "shark", svg(300, 130, shark_body(False), defs))
    # a leaping shark: the body turned nose-up, in a square canvas
    write("hazards", "shark_jump", svg(300, 300, [g(shark_body(False), transform="translate(150 150) rotate(38) translate(-150 -65)")], defs))
    # striking shark: straight up, jaws open (nose at the top)
    write("hazards", "shark_jaws", svg(140, 300, [g(shark_body(True), transform="translate(70 150) rotate(90) translate(-150 -65)")], defs))
    # fin cutting the water
    w, h = 90, 60
    s = [path("M22 52 Q40 16 58 5 Q56 26 70 52 Z", fill="url(#shb)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
         path("M36 40 Q46 22 54 12", fill="none", stroke="#c8dff0", stroke_width=3, stroke_linecap="round", opacity=0.8),
         path("M4 54 Q20 46 30 52 Q46 58 60 52 Q72 46 86 54", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.9),
         ellipse(12, 50, 5, 2.5, fill="#ffffff", opacity=0.8), ellipse(80, 50, 6, 2.5, fill="#ffffff", opacity=0.8)]
    write("hazards", "shark_fin", svg(w, h, s, [lin("shb", [(0, SH_TOP), (1, SH_DARK)], 0, 0, 0, 1)]), pivot=(0.5, 8 / h))


OCT = "#c45ac8"
OCT_L = "#ea8ae6"
OCT_D = "#8a3a9a"
SUCK = "#ffd0e8"


def octopus():
    w, h = 260, 200
    defs = [rad("oh", [(0, OCT_L), (0.65, OCT), (1, OCT_D)], cx=0.42, cy=0.32, r=0.7)]
    head = "M14 198 Q8 128 44 76 Q84 18 130 16 Q176 18 216 76 Q252 128 246 198 Z"
    s = [path(head, fill="url(#oh)", stroke=INK, stroke_width=4, stroke_linejoin="round"),
         path("M66 64 Q96 32 132 30", fill="none", stroke="#ffc8f4", stroke_width=8, stroke_linecap="round", opacity=0.7),
         circle(150, 34, 4, fill="#ffe0fa", opacity=0.8)]
    for x, y, r in ((176, 62, 9), (200, 98, 6), (70, 100, 7), (52, 140, 5), (212, 146, 7), (100, 52, 5)):
        s.append(circle(x, y, r, fill=OCT_D, opacity=0.5))
    # a pirate bandana across the brow, knotted at the side
    s += [path("M34 108 Q130 70 226 108 L232 128 Q130 92 28 130 Z", fill=RED, stroke=INK, stroke_width=3, stroke_linejoin="round"),
          path("M40 112 Q130 78 222 112", fill="none", stroke=RED_L, stroke_width=3, stroke_linecap="round", opacity=0.8)]
    for x, y in ((70, 108), (110, 96), (150, 96), (190, 104)):
        s.append(circle(x, y + 4, 3, fill="#fffaf0"))
    s += [path("M226 110 Q252 96 258 112 Q248 114 242 120 Q254 130 250 146 Q236 134 230 124 Z", fill=RED, stroke=INK, stroke_width=2.5, stroke_linejoin="round"),
          circle(230, 118, 7, fill=RED_D, stroke=INK, stroke_width=2.5)]
    # eyes peeking out just above the water, with grumpy lids
    for ex in (98, 162):
        s += [ellipse(ex, 160, 25, 27, fill="#ffffff", stroke=INK, stroke_width=3),
              circle(ex + 3, 166, 12, fill="#1a1020"), circle(ex - 2, 160, 4, fill="#ffffff"),
              path(f"M{ex - 25} 152 Q{ex} 136 {ex + 25} 152 Q{ex} 146 {ex - 25} 152 Z", fill=OCT_D, stroke=INK, stroke_width=2.5, stroke_linejoin="round")]
    s += [ellipse(62, 186, 11, 6, fill="#ff8ad0", opacity=0.5), ellipse(198, 186, 11, 6, fill="#ff8ad0", opacity=0.5)]
    write("hazards", "octopus_head", svg(w + 20, h, [g(s, transform="translate(10 0)")], defs), pivot=(0.5, 0.0))
    # arm pieces, 100 px wide (1 unit), to be stacked base / middle (tiled) / tip
    defs = [lin("arm", [(0, OCT_D), (0.3, OCT), (0.7, OCT_L), (1, OCT)], 0, 0, 1, 0)]
    def mid_piece(y0, hh):
        out = [rect(22, y0, 56, hh, fill="url(#arm)"), rect(20, y0, 4, hh, fill=INK), rect(76, y0, 4, hh, fill=INK)]
        n = int(hh // 25)
        for i in range(n):
            y = y0 + 12.5 + i * 25
            out.append(ellipse(70, y, 7, 8, fill=SUCK, stroke=INK, stroke_width=2))
            out.append(ellipse(70, y, 3, 3.5, fill="#e89ac8"))
        out.append(rect(32, y0, 5, hh, fill="#ffc8f4", opacity=0.45))
        return out
    write("hazards", "octopus_arm_mid_vtile", svg(100, 100, mid_piece(0, 100), defs), pivot=(0.5, 0.0))
    tip = ("M22 120 L22 76 Q22 40 40 22 Q56 6 72 14 Q84 22 76 36 Q70 46 60 40 Q56 32 62 28 "
           "Q52 28 48 44 Q44 60 78 80 L78 120 L22 120 Z")
    s = [path(tip, fill="url(#arm)"),
         path(tip.replace(" L22 120 Z", ""), fill="none", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
         rect(22, 100, 56, 20, fill="url(#arm)"), rect(20, 100, 4, 20, fill=INK), rect(76, 100, 4, 20, fill=INK),
         rect(32, 72, 5, 48, fill="#ffc8f4", opacity=0.45)]
    for y in (107.5, 86):
        s.append(ellipse(70, y, 6.5, 7.5, fill=SUCK, stroke=INK, stroke_width=2))
    s.append(ellipse(64, 66, 5, 5.5, fill=SUCK, stroke=INK, stroke_width=1.8))
    write("hazards", "octopus_arm_tip", svg(100, 120, s, defs), pivot=(0.5, 0.0))
    base = [path("M22 0 L78 0 L80 30 Q90 50 98 58 L2 58 Q10 50 20 30 Z", fill="url(#arm)"),
            path("M78 0 L80 30 Q90 50 98 58 M2 58 Q10 50 20 30 L22 0", fill="none", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
            rect(22, 0, 56, 4, fill="url(#arm)"),
            ellipse(70, 14, 7, 8, fill=SUCK, stroke=INK, stroke_width=2),
            ellipse(74, 40, 8, 7, fill=SUCK, stroke=INK, stroke_width=2),
            path("M0 58 Q25 48 50 56 Q75 64 100 54", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round", opacity=0.85)]
    write("hazards", "octopus_arm_base", svg(100, 60, base, defs), pivot=(0.5, 0.0))
    # the whole arm in one sprite for nine-slice or tiled drawing (tip and base are the borders)
    arm = [g(mid_piece(0, 220), transform="translate(0 120)")]
    arm.append(g(s))
    arm.append(g(base, transform="translate(0 340)"))
    write("hazards", "octopus_arm", svg(100, 400, arm, defs), pivot=(0.5, 0.0), border=[0, 60, 0, 120])


def gull(frame, attack=False):
    """Bird facing left in a 110 x 90 box; frame 0 wings up, 1 level, 2 down."""
    if attack:
        body, wing, wing_d, beak, belly = "#e8523a", "#b83a2e", "#7e2420", "#ffc93c", "#ffd6a8"
    else:
        body, wing, wing_d, beak, belly = "#fbfbf8", "#c8d0da", "#8a96a6", "#ffb43c", "#ffffff"
    defs = [lin("bw", [(0, wing), (1, wing_d)], 0, 0, 0, 1)]
    far_wing = {0: "M62 38 Q70 6 92 2 Q84 22 74 40 Z", 1: "M62 38 Q84 28 104 30 Q88 40 72 44 Z", 2: "M62 40 Q78 56 90 72 Q72 66 60 46 Z"}[frame]
    near_wing = {0: "M44 40 Q46 6 70 0 Q66 24 62 42 Z", 1: "M42 40 Q70 30 96 40 Q74 50 54 48 Z", 2: "M44 42 Q60 62 70 78 Q50 70 40 48 Z"}[frame]
    s = [path(far_wing, fill=wing_d, stroke=INK, stroke_width=2.6, stroke_linejoin="round"),
         # tail
         path("M78 44 L102 38 L98 50 L104 58 L80 54 Z", fill=wing, stroke=INK, stroke_width=2.6, stroke_linejoin="round"),
         # body
         path("M18 40 Q20 28 34 28 Q48 28 60 36 Q80 42 86 48 Q74 60 50 58 Q28 58 20 50 Z", fill=body, stroke=INK, stroke_width=2.8, stroke_linejoin="round"),
         path("M24 50 Q44 58 70 52", fill="none", stroke=belly, stroke_width=4, stroke_linecap="round", opacity=0.9),
         # beak
         path("M20 38 L4 42 L20 46 Z" if not attack else "M20 36 L2 42 L10 44 L20 47 Z", fill=beak, stroke=INK, stroke_width=2.2, stroke_linejoin="round"),
         path(near_wing, fill="url(#bw)", stroke=INK, stroke_width=2.6, stroke_linejoin="round")]
    if not attack:
        s.append(path({0: "M66 2 Q68 6 66 10", 1: "M90 38 Q94 40 96 40", 2: "M66 72 Q68 76 70 78"}[frame], fill="none", stroke="#3a3f4a", stroke_width=3, stroke_linecap="round"))
    # eye
    if attack:
        s += [circle(28, 36, 4.6, fill="#fff6a0", stroke=INK, stroke_width=1.6), circle(27, 36.5, 2.2, fill="#1a1010"),
              path("M21 29 L34 34", stroke=INK, stroke_width=3.2, stroke_linecap="round")]
    else:
        s += [circle(28, 36, 3.6, fill="#ffffff", stroke=INK, stroke_width=1.4), circle(27.4, 36.2, 2, fill="#1a1010"),
              circle(26.8, 35.4, 0.7, fill="#ffffff")]
    s.append(path("M40 56 L38 64 M48 57 L47 64", stroke="#ffb43c" if not attack else "#3a2418", stroke_width=2.4, stroke_linecap="round"))
    return svg(110, 90, [g(s, transform="translate(0 5)")], defs)


def main():
    sharks()
    octopus()
    for f in range(3):
        write("hazards", f"seagull_{f + 1}", gull(f))
        write("hazards", f"attack_bird_{f + 1}", gull(f, attack=True))


if __name__ == "__main__":
    main()
