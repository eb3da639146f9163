"""Heads-up display and interface sprites: icons, nine-slice panels and buttons, toggles, sliders,
the level banner, round icon buttons, the fire button and the jewel award burst."""
import math

from svgkit import *

ROPE = "#e0b070"
ROPE_D = "#a8743a"
ROPE_L = "#f8dca4"


def jewel_shape(cx, cy, r, ids=("jt", "jb")):
    """A brilliant-cut gem seen from the side: table on top, pointed pavilion below."""
    w = r
    top = cy - r * 0.55
    girdle = cy - r * 0.05
    tip = cy + r * 0.95
    crown = [(cx - w * 0.55, top), (cx + w * 0.55, top), (cx + w, girdle), (cx - w, girdle)]
    pav = [(cx - w, girdle), (cx + w, girdle), (cx, tip)]
    s = [path(poly(pav), fill=f"url(#{ids[1]})", stroke=INK, stroke_width=r * 0.09, stroke_linejoin="round"),
         path(poly(crown), fill=f"url(#{ids[0]})", stroke=INK, stroke_width=r * 0.09, stroke_linejoin="round"),
         # facets
         path(poly([(cx - w * 0.55, top), (cx - w * 0.2, girdle), (cx - w, girdle)]), fill="#ffffff", opacity=0.35),
         path(poly([(cx + w * 0.1, top), (cx + w * 0.55, top), (cx + w * 0.45, girdle)]), fill="#000000", opacity=0.08),
         path(poly([(cx - w * 0.2, girdle), (cx + w * 0.45, girdle), (cx, tip)]), fill="#ffffff", opacity=0.18),
         path(poly([(cx + w * 0.45, girdle), (cx + w, girdle), (cx, tip)]), fill="#000000", opacity=0.15),
         path(f"M{fmt(cx - w * 0.55)} {fmt(top)} L{fmt(cx - w * 0.2)} {fmt(girdle)} L{fmt(cx)} {fmt(tip)} M{fmt(cx + w * 0.55)} {fmt(top)} L{fmt(cx + w * 0.45)} {fmt(girdle)} L{fmt(cx)} {fmt(tip)} M{fmt(cx + w * 0.1)} {fmt(top)} L{fmt(cx - w * 0.2)} {fmt(girdle)}",
              fill="none", stroke=INK, stroke_width=r * 0.035, opacity=0.45),
         path(f"M{fmt(cx - w * 0.4)} {fmt(top + r * 0.12)} L{fmt(cx - w * 0.05)} {fmt(top + r * 0.12)}", stroke="#ffffff", stroke_width=r * 0.09, stroke_linecap="round", opacity=0.9),
         circle(cx + w * 0.62, top - r * 0.05, r * 0.08, fill="#ffffff")]
    return s


def jewel_defs():
    return [lin("jt", [(0, "#c8fbff"), (1, "#3fd6ee")], 0, 0, 0, 1), lin("jb", [(0, "#2ab8e0"), (1, "#1a6fc0")], 0, 0, 0, 1)]


def star_pts(cx, cy, r1, r2, n=5, rot=-90):
    pts = []
    for i in range(n * 2):
        a = math.radians(rot + i * 180 / n)
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return poly(pts)


def icons():
    write("hud", "jewel", svg(80, 80, jewel_shape(40, 40, 34), jewel_defs()))
    # checkpoint icon: the green flag
    s = [rect(18, 8, 7, 66, rx=3, fill=WOOD, stroke=INK, stroke_width=3),
         circle(21.5, 8, 5.5, fill=GOLD, stroke=INK, stroke_width=2.2),
         path("M25 12 Q44 6 60 12 Q68 14 74 10 Q70 28 74 46 Q62 50 52 46 Q40 42 25 48 Z", fill=GREEN, stroke=INK, stroke_width=3, stroke_linejoin="round"),
         path("M37 29 L45 37 L60 21", fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round", stroke_linejoin="round"),
         ellipse(22, 74, 14, 3.5, fill="#000000", opacity=0.2)]
    write("hud", "checkpoint_icon", svg(80, 80, s))
    # levels left: a small ship
    s = [path("M10 48 L70 48 Q66 66 54 70 L26 70 Q14 66 10 48 Z", fill=WOOD, stroke=INK, stroke_width=3, stroke_linejoin="round"),
         rect(10, 50, 60, 5, fill=BLUE),
         rect(37, 12, 5, 38, fill=WOOD_D, stroke=INK, stroke_width=2),
         path("M20 16 L60 16 Q64 30 58 44 L22 44 Q16 30 20 16 Z", fill="#fffaf0", stroke=INK, stroke_width=3, stroke_linejoin="round"),
         path("M20 24 L60 24", stroke=RED, stroke_width=4),
         path("M42 4 L56 8 L42 12 Z", fill=RED, stroke=INK, stroke_width=1.8, stroke_linejoin="round"),
         path("M4 72 Q20 66 40 72 Q60 78 76 72", fill="none", stroke=BLUE_L, stroke_width=4, stroke_linecap="round")]
    write("hud", "levels_left_icon", svg(80, 80, s))
    # map pin (alternative for levels left)
    s = [ellipse(40, 74, 14, 4, fill="#000000", opacity=0.2),
         path("M40 74 Q14 44 14 30 Q14 6 40 6 Q66 6 66 30 Q66 44 40 74 Z", fill=RED, stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
         circle(40, 30, 11, fill="#fffaf0", stroke=INK, stroke_width=2.5),
         path("M24 22 Q28 12 38 11", fill="none", stroke=RED_L, stroke_width=4, stroke_linecap="round")]
    write("hud", "map_pin", svg(80, 80, s))
    # padlock
    s = [path("M24 38 L24 26 Q24 10 40 10 Q56 10 56 26 L56 38", fill="none", stroke=INK, stroke_width=11),
         path("M24 38 L24 26 Q24 10 40 10 Q56 10 56 26 L56 38", fill="none", stroke="#b8bec8", stroke_width=6),
         rect(14, 36, 52, 38, rx=8, fill=GOLD, stroke=INK, stroke_width=3.5),
         rect(18, 40, 44, 6, rx=3, fill=GOLD_L, opacity=0.8),
         circle(40, 54, 6, fill=INK), path("M40 56 L40 66", stroke=INK, stroke_width=5, stroke_linecap="round")]
    write("hud", "padlock", svg(80, 80, s))
    # owned mark
    s = [circle(40, 40, 32, fill=GREEN, stroke=INK, stroke_width=3.5), circle(40, 40, 26, fill="none", stroke=GREEN_L, stroke_width=3),
         path("M26 41 L36 51 L55 30", fill="none", stroke="#ffffff", stroke_width=8, stroke_linecap="round", stroke_linejoin="round")]
    write("hud", "owned_mark", svg(80, 80, s))
    # a bundle of checkpoint flags (shop pack picture) and its sold-out version
    for name, greyed in (("pack_flags", False), ("pack_flags_locked", True)):
        cloth = "#9aa0a8" if greyed else GREEN
        pole = "#8a8a8a" if greyed else WOOD
        s = [ellipse(60, 112, 40, 6, fill="#000000", opacity=0.18)]
        for dx, rot in ((-20, -14), (20, 14), (0, 0)):
            part = [rect(56, 20, 7, 92, rx=3, fill=pole, stroke=INK, stroke_width=3),
                    circle(59.5, 20, 5, fill="#c8c8c8" if greyed else GOLD, stroke=INK, stroke_width=2),
                    path("M63 24 Q80 18 96 24 Q90 38 96 52 Q80 48 63 54 Z", fill=cloth, stroke=INK, stroke_width=3, stroke_linejoin="round"),
                    path("M72 39 L78 45 L89 33", fill="none", stroke="#ffffff", stroke_width=4, stroke_linecap="round", stroke_linejoin="round")]
            s.append(g(part, transform=f"translate({dx} 0) rotate({rot} 60 112)"))
        if greyed:
            s.append(g([path("M24 38 L24 26 Q24 10 40 10 Q56 10 56 26 L56 38", fill="none", stroke=INK, stroke_width=11),
                        path("M24 38 L24 26 Q24 10 40 10 Q56 10 56 26 L56 38", fill="none", stroke="#b8bec8", stroke_width=6),
                        rect(14, 36, 52, 38, rx=8, fill=GOLD, stroke=INK, stroke_width=3.5), circle(40, 54, 6, fill=INK),
                        path("M40 56 L40 66", stroke=INK, stroke_width=5, stroke_linecap="round")], transform="translate(32 34) scale(0.7)"))
        write("hud", name, svg(120, 120, [g(s, transform="translate(50 112) scale(0.8) translate(-60 -112)")]))


def panel():
    w, h = 300, 220
    defs = [lin("pw", [(0, "#d89a5a"), (1, "#b8773e")], 0, 0, 0, 1),
            lin("frame", [(0, "#9a5a2a"), (1, "#6e3a1a")], 0, 0, 0, 1),
            lin("inner", [(0, "#fbe8c0"), (1, "#f0d49a")], 0, 0, 0, 1)]
    s = [rect(4, 8, w - 8, h - 8, rx=26, fill="#000000", opacity=0.25),
         rect(4, 3, w - 8, h - 11, rx=26, fill="url(#frame)", stroke=INK, stroke_width=4),
         rect(20, 18, w - 40, h - 42, rx=14, fill="url(#inner)", stroke=INK, stroke_width=3),
         rect(26, 24, w - 52, 6, rx=3, fill="#ffffff", opacity=0.5),
         path(f"M14 12 L{w - 14} 12", stroke="#c88a52", stroke_width=3, stroke_linecap="round", opacity=0.7)]
    for x, y in ((14, 12), (w - 14, 12), (14, h - 22), (w - 14, h - 22)):
        s += [circle(x, y, 7, fill=GOLD, stroke=INK, stroke_width=2.5), circle(x - 2, y - 2, 2, fill=GOLD_L)]
    write("hud", "panel", svg(w, h, s, defs), border=[40, 44, 40, 40])


def rope_button(name, face_top, face_bot, pressed=False, greyed=False):
    w, h = 240, 100
    dy = 6 if pressed else 0
    defs = [lin("face", [(0, face_top), (1, face_bot)], 0, 0, 0, 1)]
    rope, rope_d, rope_l = (("#c8c8c8", "#8a8a8a", "#eeeeee") if greyed else (ROPE, ROPE_D, ROPE_L))
    s = []
    if not pressed:
        s.append(rect(6, 14, w - 12, h - 16, rx=30, fill="#000000", opacity=0.28))
    s += [rect(6, 6 + dy, w - 12, h - 18, rx=30, fill=rope_d, stroke=INK, stroke_width=3.5),
          rect(8, 8 + dy, w - 16, h - 22, rx=28, fill="none", stroke=rope, stroke_width=5),
          rect(8, 8 + dy, w - 16, h - 22, rx=28, fill="none", stroke=rope_l, stroke_width=2, stroke_dasharray="5 7", opacity=0.9),
          rect(17, 17 + dy, w - 34, h - 40, rx=20, fill="url(#face)", stroke=INK, stroke_width=3),
          rect(27, 22 + dy, w - 54, 10, rx=5, fill="#ffffff", opacity=0.35 if not pressed else 0.18)]
    write("hud", name, svg(w, h, s, defs), border=[44, 40, 44, 40])


def round_button(name, glyph, face=("#5ab0ff", "#1d5fb8")):
    w = 120
    defs = [lin("rb", [(0, face[0]), (1, face[1])], 0, 0, 0, 1)]
    s = [circle(60, 64, 54, fill="#000000", opacity=0.25),
         circle(60, 58, 54, fill=ROPE_D, stroke=INK, stroke_width=3.5),
         circle(60, 58, 50, fill="none", stroke=ROPE, stroke_width=5),
         circle(60, 58, 50, fill="none", stroke=ROPE_L, stroke_width=2, stroke_dasharray="5 7"),
         circle(60, 58, 42, fill="url(#rb)", stroke=INK, stroke_width=3),
         path("M30 46 Q40 24 64 22", fill="none", stroke="#ffffff", stroke_width=6, stroke_linecap="round", opacity=0.35)]
    s += [g(glyph, transform="translate(60 58)")]
    write("hud", name, svg(w, w, s, defs))


def glyph(d, width=None, fill="#ffffff", fill_rule=None):
    """White glyph with a dark outline, given as path data around (0, 0)."""
    out = [path(d, fill=INK if fill else "none", stroke=INK, stroke_width=8, stroke_linejoin="round", stroke_linecap="round", fill_rule=fill_rule),
           path(d, fill=fill if fill else "none", stroke="#ffffff" if not fill else None, stroke_width=width if not fill else None,
                stroke_linecap="round", stroke_linejoin="round", fill_rule=fill_rule)]
    return out


def line_glyph(d, wd=8):
    return [path(d, fill="none", stroke=INK, stroke_width=wd + 6, stroke_linecap="round", stroke_linejoin="round"),
            path(d, fill="none", stroke="#ffffff", stroke_width=wd, stroke_linecap="round", stroke_linejoin="round")]


def speaker():
    return glyph("M-24 -8 L-14 -8 L0 -20 L0 20 L-14 8 L-24 8 Z")


def gear_d():
    pts = []
    for k in range(8):
        c = k * 45
        for a, r in ((c - 11, 25), (c + 11, 25), (c + 22.5 - 9, 18), (c + 22.5 + 9, 18)):
            pts.append((math.cos(math.radians(a)) * r, math.sin(math.radians(a)) * r))
    return poly(pts)


def buttons():
    rope_button("button", "#ffce5a", "#f08a24")
    rope_button("button_pressed", "#f0b040", "#d06e18", pressed=True)
    rope_button("button_green", "#8be06a", "#2f9a3e")
    rope_button("button_locked", "#d0d0d0", "#9a9a9a", greyed=True)
    round_button("icon_pause", glyph("M-16 -20 L-4 -20 L-4 20 L-16 20 Z M4 -20 L16 -20 L16 20 L4 20 Z"))
    gear = glyph(gear_d() + " M8 0 A8 8 0 1 0 -8 0 A8 8 0 1 0 8 0 Z", fill_rule="evenodd")
    round_button("icon_settings", gear)
    round_button("icon_back", glyph("M-22 0 L0 -20 L0 -9 L20 -9 L20 9 L0 9 L0 20 Z"))
    round_button("icon_close", line_glyph("M-15 -15 L15 15 M15 -15 L-15 15", 9), face=("#ff7b6b", "#b8262a"))
    round_button("icon_sound_on", speaker() + line_glyph("M8 -10 Q14 0 8 10 M15 -18 Q26 0 15 18", 5))
    round_button("icon_sound_off", speaker() + line_glyph("M8 -9 L24 9 M24 -9 L8 9", 6), face=("#b0b8c4", "#6a7484"))
    note = glyph("M-14 14 A7 6 0 1 1 -8 8 L-8 -18 L18 -24 L18 8 A7 6 0 1 1 12 2 L12 -14 L-2 -11 L-2 14 A7 6 0 0 1 -14 14 Z")
    round_button("icon_music_on", note)
    round_button("icon_music_off", note + line_glyph("M-22 -22 L22 22", 6), face=("#b0b8c4", "#6a7484"))
    round_button("icon_play", glyph("M-12 -22 L22 0 L-12 22 Z"), face=("#8be06a", "#2f9a3e"))
    round_button("icon_restart", line_glyph("M14 -12 A18 18 0 1 0 18 6", 8) + glyph("M6 -22 L22 -18 L16 -4 Z"))
    round_button("icon_home", glyph("M-22 0 L0 -20 L22 0 L15 0 L15 20 L4 20 L4 8 L-4 8 L-4 20 L-15 20 L-15 0 Z"))
    round_button("icon_map", glyph("M-22 -16 L-8 -20 L8 -14 L22 -18 L22 16 L8 20 L-8 14 L-22 18 Z") +
                 line_glyph("M-8 -20 L-8 14 M8 -14 L8 20", 2) + [path("M-4 -4 L4 4 M4 -4 L-4 4", stroke=RED, stroke_width=3.5, stroke_linecap="round")])
    round_button("icon_shop", glyph("M-20 -6 L20 -6 L16 20 L-16 20 Z") + line_glyph("M-10 -6 Q-10 -22 0 -22 Q10 -22 10 -6", 5))
    round_button("icon_share", line_glyph("M-12 0 L12 -12 M-12 0 L12 12", 4) + glyph("M-12 -8 A8 8 0 1 1 -12 8 A8 8 0 1 1 -12 -8 Z") +
                 glyph("M12 -20 A7 7 0 1 1 12 -4 A7 7 0 1 1 12 -20 Z") + glyph("M12 4 A7 7 0 1 1 12 20 A7 7 0 1 1 12 4 Z"))
    round_button("icon_star", glyph(star_pts(0, 2, 24, 10)), face=("#ffe36a", "#e89a1c"))


def toggle_and_slider():
    # toggle: a small wooden box and a check mark that sits in it
    s = [rect(6, 10, 68, 66, rx=14, fill="#000000", opacity=0.25),
         rect(6, 4, 68, 66, rx=14, fill=WOOD_D, stroke=INK, stroke_width=3.5),
         rect(14, 12, 52, 50, rx=9, fill="#fbe8c0", stroke=INK, stroke_width=3),
         rect(18, 15, 44, 6, rx=3, fill="#ffffff", opacity=0.6)]
    write("hud", "toggle_bg", svg(80, 80, s))
    s = line_glyph("M20 40 L34 54 L62 20", 9)
    s = [path("M20 40 L34 54 L62 20", fill="none", stroke=INK, stroke_width=15, stroke_linecap="round", stroke_linejoin="round"),
         path("M20 40 L34 54 L62 20", fill="none", stroke=GREEN, stroke_width=9, stroke_linecap="round", stroke_linejoin="round"),
         path("M22 39 L34 51", fill="none", stroke=GREEN_L, stroke_width=3, stroke_linecap="round")]
    write("hud", "toggle_check", svg(80, 80, s))
    # slider track, fill and handle
    w, h = 300, 44
    s = [rect(4, 4, w - 8, h - 8, rx=18, fill=WOOD_DD, stroke=INK, stroke_width=3.5),
         rect(12, 14, w - 24, h - 24, rx=10, fill="#3a2014"),
         rect(14, 15, w - 28, 4, rx=2, fill="#000000", opacity=0.35)]
    write("hud", "slider_bg", svg(w, h, s), border=[26, 16, 26, 16])
    defs = [lin("sf", [(0, GOLD_L), (0.5, GOLD), (1, GOLD_D)], 0, 0, 0, 1)]
    s = [rect(2, 2, w - 4, h - 24, rx=10, fill="url(#sf)", stroke=INK, stroke_width=2), rect(10, 5, w - 20, 4, rx=2, fill="#ffffff", opacity=0.6)]
    write("hud", "slider_fill", svg(w, h - 20, s, defs), border=[14, 10, 14, 10])
    defs = [rad("kn", [(0, "#fff4b0"), (0.6, GOLD), (1, GOLD_D)], cx=0.4, cy=0.35, r=0.7)]
    s = [circle(32, 36, 26, fill="#000000", opacity=0.25), circle(32, 32, 26, fill="url(#kn)", stroke=INK, stroke_width=3.5),
         circle(32, 32, 19, fill="none", stroke=GOLD_D, stroke_width=2.5),
         path("M32 18 L32 44 M24 24 L40 24 M20 36 Q24 46 32 46 Q40 46 44 36", fill="none", stroke=WOOD_DD, stroke_width=3.5, stroke_linecap="round", stroke_linejoin="round")]
    write("hud", "slider_handle", svg(64, 68, s, defs))


def banner():
    w, h = 520, 150
    defs = [lin("rib", [(0, "#ff6a5a"), (1, "#c8283a")], 0, 0, 0, 1),
            lin("ribd", [(0, "#b8283a"), (1, "#7e1a2c")], 0, 0, 0, 1)]
    s = [# tails behind, folded ends stay in the left and right borders
         path("M8 50 L92 50 L92 120 L8 120 L34 85 Z", fill="url(#ribd)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
         path(f"M{w - 8} 50 L{w - 92} 50 L{w - 92} 120 L{w - 8} 120 L{w - 34} 85 Z", fill="url(#ribd)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
         path("M66 120 L92 132 L92 120 Z", fill="#5a1220", stroke=INK, stroke_width=2.5, stroke_linejoin="round"),
         path(f"M{w - 66} 120 L{w - 92} 132 L{w - 92} 120 Z", fill="#5a1220", stroke=INK, stroke_width=2.5, stroke_linejoin="round"),
         # main band
         rect(66, 22, w - 132, 100, rx=8, fill="url(#rib)", stroke=INK, stroke_width=4),
         path(f"M78 34 L{w - 78} 34", stroke="#ffb0a0", stroke_width=4, stroke_linecap="round", opacity=0.8),
         path(f"M72 110 L{w - 72} 110", stroke=GOLD, stroke_width=4),
         path(f"M72 36 L{w - 72} 36", stroke=GOLD, stroke_width=0, opacity=0)]
    write("hud", "banner", svg(w, h, s, defs), border=[100, 36, 100, 36])


def burst():
    w = 240
    defs = [rad("glow", [(0, ("#fff8c8", 0.95)), (0.4, ("#ffe36a", 0.45)), (1, ("#ffd23f", 0))])]
    s = [circle(120, 120, 118, fill="url(#glow)")]
    for i in range(12):
        a = math.radians(i * 30)
        r1, r2 = 40, 112 if i % 2 == 0 else 84
        pts = [(120 + math.cos(a - 0.09) * r1, 120 + math.sin(a - 0.09) * r1), (120 + math.cos(a) * r2, 120 + math.sin(a) * r2),
               (120 + math.cos(a + 0.09) * r1, 120 + math.sin(a + 0.09) * r1)]
        s.append(path(poly(pts), fill="#fff3a0", opacity=0.75))
    for x, y, r in ((60, 52, 12), (184, 64, 9), (196, 172, 13), (52, 176, 8), (120, 22, 8), (120, 214, 7)):
        s.append(path(star_pts(x, y, r, r * 0.3, 4), fill="#ffffff"))
    write("hud", "jewel_burst", svg(w, w, s, defs))


def fire_button():
    w = 170
    defs = [lin("fb", [(0, "#ff8a5a"), (1, "#c8262a")], 0, 0, 0, 1), lin("iron", [(0, "#6b7080"), (1, "#2a2c34")], 0, 0, 0, 1)]
    s = [circle(85, 91, 78, fill="#000000", opacity=0.25),
         circle(85, 85, 78, fill=ROPE_D, stroke=INK, stroke_width=4),
         circle(85, 85, 73, fill="none", stroke=ROPE, stroke_width=6),
         circle(85, 85, 73, fill="none", stroke=ROPE_L, stroke_width=2.4, stroke_dasharray="6 8"),
         circle(85, 85, 62, fill="url(#fb)", stroke=INK, stroke_width=3.5),
         path("M40 66 Q54 34 92 30", fill="none", stroke="#ffffff", stroke_width=8, stroke_linecap="round", opacity=0.35),
         # a cannon pointing up and right with a burst
         g([path("M-30 -10 L22 -16 L22 16 L-30 10 Q-38 0 -30 -10 Z", fill="url(#iron)", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
            rect(18, -20, 10, 40, rx=4, fill="#3c3f4a", stroke=INK, stroke_width=3),
            path("M-20 -6 L14 -10", stroke="#9aa0b0", stroke_width=3, stroke_linecap="round")], transform="translate(78 98) rotate(-35)"),
         circle(62, 118, 13, fill=WOOD, stroke=INK, stroke_width=3), circle(62, 118, 4, fill=INK),
         path(star_pts(124, 50, 20, 8, 6), fill=GOLD_L, stroke=INK, stroke_width=2.5, stroke_linejoin="round")]
    write("hud", "fire_button", svg(w, w, s, defs))


def tags_and_cards():
    # price tag (nine-slice): a parchment label with a hole
    w, h = 160, 64
    s = [path(f"M22 4 L{w - 8} 4 Q{w - 4} 4 {w - 4} 10 L{w - 4} {h - 10} Q{w - 4} {h - 4} {w - 8} {h - 4} L22 {h - 4} L4 {h / 2} Z", fill="#fbe8c0", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
         circle(20, h / 2, 5, fill="#c8a070", stroke=INK, stroke_width=2)]
    write("hud", "price_tag", svg(w, h, s), border=[34, 16, 16, 16])
    # character card backgrounds for the shop
    for name, top, bot, edge in (("card_unlocked", "#7fd0ff", "#2f8ad8", GOLD), ("card_locked", "#8a86a8", "#4e4a6a", "#b8b4c8")):
        w, h = 200, 260
        defs = [lin("cb", [(0, top), (1, bot)], 0, 0, 0, 1)]
        s = [rect(6, 12, w - 12, h - 14, rx=24, fill="#000000", opacity=0.25),
             rect(6, 4, w - 12, h - 14, rx=24, fill=edge, stroke=INK, stroke_width=4),
             rect(16, 14, w - 32, h - 34, rx=16, fill="url(#cb)", stroke=INK, stroke_width=3),
             rect(24, 20, w - 48, 10, rx=5, fill="#ffffff", opacity=0.3)]
        write("hud", name, svg(w, h, s, defs), border=[40, 44, 40, 40])


def hint_hand():
    w, h = 110, 130
    s = [path("M40 120 L36 86 Q18 74 14 62 Q12 54 20 54 Q28 56 38 68 L38 20 Q38 10 46 10 Q54 10 54 20 L54 52 Q62 46 68 52 Q76 48 82 56 Q90 54 94 62 L96 90 Q96 108 82 120 Z",
              fill="#ffe0c4", stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
         path("M54 52 L56 72 M68 52 L69 72 M82 56 L82 74", fill="none", stroke=INK, stroke_width=2.5, stroke_linecap="round"),
         rect(36, 112, 52, 16, rx=4, fill=BLUE, stroke=INK, stroke_width=3),
         path("M42 18 Q44 14 48 14", fill="none", stroke="#ffffff", stroke_width=3, stroke_linecap="round", opacity=0.7)]
    write("hud", "hint_hand", svg(w, h, s), pivot=(46 / w, 1 - 12 / h))


def main():
    icons()
    panel()
    buttons()
    toggle_and_slider()
    banner()
    burst()
    fire_button()
    tags_and_cards()
    hint_hand()


if __name__ == "__main__":
    main()
