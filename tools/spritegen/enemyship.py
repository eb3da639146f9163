"""Enemy pirate ship (faces left, towards the player), its deck plank, rig, cannons and shots."""
import math

from svgkit import *

EW, EH = 780, 300
WL_Y = 220        # waterline
DECK_Y = 110      # deck surface
DARK = "#5a3428"
DARK_L = "#7a4a36"
DARK_D = "#3a2018"
SAIL = "#b8323a"
SAIL_D = "#7e1e28"
IRON = "#3c3f4a"
IRON_L = "#6b7080"


def mirror(children):
    return g(children, transform=f"translate({EW} 0) scale(-1 1)")


def hull():
    # drawn facing right, then mirrored so the bow points left
    defs = [lin("wood", [(0, DARK_L), (0.5, DARK), (1, DARK_D)], 0, 90, 0, 280, units="userSpaceOnUse"),
            lin("under", [(0, ("#000000", 0)), (1, ("#0a0503", 0.5))], 0, 210, 0, 280, units="userSpaceOnUse"),
            lin("castle", [(0, "#8a553e"), (1, "#5a3428")], 0, 0, 0, 1),
            rad("win", [(0, "#ffe08a"), (1, "#ff8a3a")]),
            lin("trim", [(0, "#e8504a"), (1, RED_D)], 0, 0, 0, 1)]
    body = ("M40 50 L170 50 Q180 50 182 60 L184 100 L626 100 Q676 98 708 72 L720 80 "
            "Q708 168 650 236 Q614 276 540 280 L196 280 Q114 276 82 226 Q48 166 42 110 Z")
    s = [path("M640 106 L770 34", stroke=INK, stroke_width=14, stroke_linecap="round"),
         path("M640 106 L770 34", stroke=DARK_L, stroke_width=9, stroke_linecap="round"),
         # stern castle
         path("M44 16 L170 16 Q178 16 178 24 L178 54 L44 54 Z", fill="url(#castle)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
         rect(38, 6, 148, 12, rx=4, fill=DARK_D, stroke=INK, stroke_width=3)]
    for x in (66, 110, 154):
        s.append(path(f"M{x - 11} 46 L{x - 11} 30 Q{x} 20 {x + 11} 30 L{x + 11} 46 Z", fill="url(#win)", stroke=INK, stroke_width=2.5))
    s.append(path(body, fill="url(#wood)", stroke=INK, stroke_width=4, stroke_linejoin="round"))
    for y in (130, 156, 182, 208, 234, 258):
        x0 = 50 + max(0, (y - 160) * 0.6)
        x1 = 690 - (y - 110) * 0.42 if y < 220 else 648 - (y - 220) * 1.4
        s.append(path(f"M{fmt(x0)} {y} Q{fmt((x0 + x1) / 2)} {y + 4} {fmt(x1)} {y - 2}", fill="none", stroke="#1e100a", stroke_width=2.2, opacity=0.5))
    # red band with gunports
    s.append(path("M48 122 L636 122 Q686 118 712 92 L708 112 Q684 136 636 140 L54 140 Z", fill="url(#trim)", stroke=INK, stroke_width=3, stroke_linejoin="round"))
    s.append(path("M52 145 L636 145 Q682 140 704 120", fill="none", stroke=GOLD_D, stroke_width=3.5, stroke_linecap="round"))
    for x in (170, 300, 430, 560):
        s.append(rect(x - 18, 160, 36, 28, rx=4, fill="#1e100a", stroke=INK, stroke_width=3))
        s.append(rect(x - 22, 156, 44, 7, rx=2, fill=DARK_L, stroke=INK, stroke_width=2.2))
        s.append(circle(x, 175, 8, fill=IRON, stroke=INK, stroke_width=2))
        s.append(circle(x, 175, 4, fill="#111111"))
    # skull figurehead at the bow
    fx, fy = 708, 112
    s += [path(f"M{fx - 6} {fy - 10} Q{fx + 22} {fy - 16} {fx + 24} {fy + 4} Q{fx + 24} {fy + 16} {fx + 14} {fy + 18} L{fx + 12} {fy + 26} L{fx} {fy + 24} Z", fill="#f3ead2", stroke=INK, stroke_width=3, stroke_linejoin="round"),
          circle(fx + 12, fy, 4.5, fill="#1e100a"), path(f"M{fx + 20} {fy + 8} l3 4 l-5 0 Z", fill="#1e100a")]
    s.append(path(body, fill="url(#under)"))
    s.append(path("M196 274 L540 274 Q596 272 630 250", fill="none", stroke="#3a6a5a", stroke_width=6, stroke_linecap="round", opacity=0.7))
    s.append(path("M64 114 L620 114", stroke="#a8705a", stroke_width=3, stroke_linecap="round", opacity=0.6))
    # low railing only at the castle end, so the deck stays open for landing
    for x in (190, 204, 218):
        s.append(rect(x - 3, 84, 6, 18, rx=2, fill=DARK_L, stroke=INK, stroke_width=2))
    s.append(rect(182, 78, 44, 8, rx=3, fill=DARK_L, stroke=INK, stroke_width=2.5))
    write("enemyship", "hull", svg(EW, EH, [mirror(s)], defs), pivot=(0.5, (EH - WL_Y) / EH))


def deck():
    w, h = 440, 28
    defs = [lin("plank", [(0, "#c89a6a"), (1, "#9a6a42")], 0, 0, 0, 1)]
    s = [rect(2, 2, w - 4, h - 6, rx=5, fill="url(#plank)", stroke=INK, stroke_width=3),
         path(f"M8 8 L{w - 8} 8", stroke="#e8c094", stroke_width=2.2, stroke_linecap="round", opacity=0.8)]
    for i, x in enumerate(range(60, w - 20, 64)):
        s.append(path(f"M{x} 4 L{x} {h - 6}", stroke=INK_SOFT, stroke_width=2, opacity=0.7))
        s.append(circle(x - 6, 13, 1.6, fill=INK_SOFT))
        s.append(circle(x + 6, 13, 1.6, fill=INK_SOFT))
    write("enemyship", "deck", svg(w, h, s, defs), pivot=(0.5, 1 - 2 / h))


def rig():
    w, h = 380, 440
    defs = [lin("pole", [(0, DARK_D), (0.35, "#9a6a4a"), (1, DARK_D)], 0, 0, 1, 0),
            lin("sail", [(0, "#d8484a"), (0.6, SAIL), (1, SAIL_D)], 0, 0, 1, 0)]
    mx = 190
    s = [rect(mx - 5, 14, 10, 60, rx=3, fill="url(#pole)", stroke=INK, stroke_width=2.5),
         rect(mx - 10, 70, 20, h - 70, rx=6, fill="url(#pole)", stroke=INK, stroke_width=3.5),
         circle(mx, 12, 8, fill=GOLD_D, stroke=INK, stroke_width=3)]
    # black flag flying towards the right (away from the player)
    s.append(path(f"M{mx + 4} 20 Q{mx + 40} 12 {mx + 70} 22 Q{mx + 80} 24 {mx + 92} 18 Q{mx + 86} 38 {mx + 92} 56 Q{mx + 60} 62 {mx + 4} 54 Z", fill="#1e1a20", stroke=INK, stroke_width=3, stroke_linejoin="round"))
    s += [circle(mx + 46, 34, 7, fill="#f3ead2"), rect(mx + 42, 38, 8, 5, rx=1, fill="#f3ead2"),
          circle(mx + 43.5, 33.5, 1.8, fill="#1e1a20"), circle(mx + 48.5, 33.5, 1.8, fill="#1e1a20"),
          path(f"M{mx + 34} 44 L{mx + 58} 52 M{mx + 58} 44 L{mx + 34} 52", stroke="#f3ead2", stroke_width=3, stroke_linecap="round")]
    # crow's nest
    s += [path(f"M{mx - 34} 78 L{mx + 34} 78 L{mx + 26} 108 L{mx - 26} 108 Z", fill=DARK, stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
          rect(mx - 38, 72, 76, 10, rx=4, fill=DARK_L, stroke=INK, stroke_width=3)]
    # two sails with ragged lower edges
    for top, bot, half in ((130, 250, 150), (274, 390, 170)):
        yard = rect(mx - half - 10, top - 8, 2 * half + 20, 14, rx=7, fill="url(#pole)", stroke=INK, stroke_width=3)
        rag = []
        n = 9
        for i in range(n + 1):
            x = mx + half - 2 * half * i / n
            y = bot + (10 if i % 2 else -4)
            rag.append((x, y))
        d = f"M{mx - half} {top} L{mx + half} {top} Q{mx + half + 18} {(top + bot) / 2} {mx + half} {bot} " + "L" + line_path(rag) + f"Q{mx - half - 18} {(top + bot) / 2} {mx - half} {top} Z"
        s += [path(d, fill="url(#sail)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
              path(f"M{mx - half + 18} {top + 12} Q{mx - half + 4} {(top + bot) / 2} {mx - half + 16} {bot - 12}", fill="none", stroke="#ff8a80", stroke_width=3, opacity=0.5),
              yard]
        # skull emblem
        cy = (top + bot) / 2 + 4
        s += [circle(mx, cy - 6, 20, fill="#1e1a20", opacity=0.85),
              path(f"M{mx - 11} {cy - 6} Q{mx - 11} {cy - 20} {mx} {cy - 20} Q{mx + 11} {cy - 20} {mx + 11} {cy - 6} Q{mx + 11} {cy + 1} {mx + 6} {cy + 3} L{mx + 6} {cy + 8} L{mx - 6} {cy + 8} L{mx - 6} {cy + 3} Q{mx - 11} {cy + 1} {mx - 11} {cy - 6} Z", fill="#f3ead2"),
              ellipse(mx - 4.5, cy - 7, 3.2, 3.8, fill="#1e1a20"), ellipse(mx + 4.5, cy - 7, 3.2, 3.8, fill="#1e1a20")]
        # a hole in the lower sail
    s.append(path(f"M{mx + 96} 340 q8 -6 14 2 q-2 10 -12 8 q-6 -4 -2 -10 Z", fill="#5a1a20", stroke=INK, stroke_width=2))
    write("enemyship", "rig", svg(w, h, s, defs), pivot=(0.5, 0.0))


def cannon():
    # barrel points up (+y): a shot leaves along the cannon's up direction
    w, h = 50, 110
    defs = [lin("iron", [(0, "#2a2c34"), (0.35, IRON_L), (1, "#22242a")], 0, 0, 1, 0)]
    s = [path("M11 96 L14 18 L36 18 L39 96 Q39 106 25 106 Q11 106 11 96 Z", fill="url(#iron)", stroke=INK, stroke_width=3, stroke_linejoin="round"),
         rect(9, 8, 32, 14, rx=5, fill="url(#iron)", stroke=INK, stroke_width=3),
         ellipse(25, 9, 10, 3, fill="#101014"),
         rect(10, 40, 30, 6, rx=2, fill="#2a2c34", stroke=INK, stroke_width=2),
         rect(10, 74, 30, 6, rx=2, fill="#2a2c34", stroke=INK, stroke_width=2),
         path("M19 24 L18 92", stroke="#9aa0b0", stroke_width=2.5, stroke_linecap="round", opacity=0.7),
         circle(25, 100, 5, fill=GOLD_D, stroke=INK, stroke_width=2)]
    # pivot at the trunnion (where the barrel rests on the carriage)
    write("enemyship", "cannon_barrel", svg(w, h, s, defs), pivot=(0.5, 1 - 84 / h))
    w, h = 110, 64
    defs = [lin("cw", [(0, "#a06a42"), (1, "#6a3e22")], 0, 0, 0, 1)]
    s = [path("M8 52 L16 22 L94 22 L102 52 Z", fill="url(#cw)", stroke=INK, stroke_width=3, stroke_linejoin="round"),
         rect(42, 10, 26, 16, rx=4, fill="#6a3e22", stroke=INK, stroke_width=3),
         circle(55, 18, 5, fill=IRON, stroke=INK, stroke_width=2)]
    for x in (26, 84):
        s += [circle(x, 50, 12, fill="#7a4a2a", stroke=INK, stroke_width=3), circle(x, 50, 4, fill=IRON, stroke=INK, stroke_width=1.6)]
        for k in range(4):
            a = math.radians(k * 45)
            s.append(path(f"M{fmt(x - math.cos(a) * 10)} {fmt(50 - math.sin(a) * 10)} L{fmt(x + math.cos(a) * 10)} {fmt(50 + math.sin(a) * 10)}", stroke=INK_SOFT, stroke_width=1.6, opacity=0.7))
    write("enemyship", "cannon_carriage", svg(w, h, s, defs), pivot=(0.5, 0.0))


def ball_and_flash():
    w = 36
    defs = [rad("ball", [(0, "#8a90a0"), (0.45, "#3c3f4a"), (1, "#16171c")], cx=0.38, cy=0.35, r=0.7)]
    s = [circle(18, 18, 16, fill="url(#ball)", stroke=INK, stroke_width=2.5), circle(12, 12, 3.5, fill="#ffffff", opacity=0.7)]
    write("enemyship", "cannon_ball", svg(w, w, s, defs))
    w, h = 100, 90
    defs = [rad("fl", [(0, "#fffbe0"), (0.35, "#ffe36a"), (0.7, "#ff9a3a"), (1, ("#ff5a2a", 0.0))], cx=0.5, cy=0.85, r=0.9)]
    pts = []
    for i in range(13):
        a = math.radians(180 + i * 15)
        r = 82 if i % 2 == 0 else 42
        if i in (0, 12):
            r = 30
        pts.append((50 + math.cos(a) * r * 0.6, 86 + math.sin(a) * r))
    s = [path(poly(pts), fill="url(#fl)"),
         ellipse(50, 72, 18, 14, fill="#ffffff", opacity=0.85),
         circle(22, 40, 7, fill="#c8c0b8", opacity=0.6), circle(78, 34, 9, fill="#c8c0b8", opacity=0.55), circle(62, 14, 6, fill="#c8c0b8", opacity=0.45)]
    write("enemyship", "muzzle_flash", svg(w, h, s, defs), pivot=(0.5, 4 / h))


def main():
    hull()
    deck()
    rig()
    cannon()
    ball_and_flash()


if __name__ == "__main__":
    main()
