"""Menu art: logo emblem (no text), treasure map, shop board, loading illustration, map cover, shade."""
import math
import random

from svgkit import *
import hud


def wheel(cx, cy, r):
    s = []
    # spokes with handles
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        x1, y1 = cx + math.cos(a) * r * 0.2, cy + math.sin(a) * r * 0.2
        x2, y2 = cx + math.cos(a) * r * 1.28, cy + math.sin(a) * r * 1.28
        s.append(path(f"M{fmt(x1)} {fmt(y1)} L{fmt(x2)} {fmt(y2)}", stroke=INK, stroke_width=r * 0.17, stroke_linecap="round"))
        s.append(path(f"M{fmt(x1)} {fmt(y1)} L{fmt(x2)} {fmt(y2)}", stroke="url(#spoke)", stroke_width=r * 0.11, stroke_linecap="round"))
        hx, hy = cx + math.cos(a) * r * 1.22, cy + math.sin(a) * r * 1.22
        s.append(circle(hx, hy, r * 0.1, fill=WOOD_L, stroke=INK, stroke_width=r * 0.03))
    # rim
    s.append(circle(cx, cy, r, fill="none", stroke=INK, stroke_width=r * 0.26))
    s.append(circle(cx, cy, r, fill="none", stroke="url(#rim)", stroke_width=r * 0.19))
    s.append(circle(cx, cy, r * 1.06, fill="none", stroke="#ffd9a0", stroke_width=r * 0.025, opacity=0.7))
    for i in range(8):
        a = math.radians(i * 45 + 22.5)
        s.append(circle(cx + math.cos(a) * r, cy + math.sin(a) * r, r * 0.04, fill=GOLD))
    # hub
    s.append(circle(cx, cy, r * 0.42, fill="url(#hub)", stroke=INK, stroke_width=r * 0.04))
    s.append(circle(cx, cy, r * 0.34, fill="none", stroke=GOLD_D, stroke_width=r * 0.03))
    return s


def slingshot_fork(cx, cy, h, rot):
    """A Y-shaped slingshot drawn with thick strokes, handle down, fork up, then turned."""
    wd = h * 0.085
    d = (f"M{fmt(cx)} {fmt(cy + h * 0.5)} L{fmt(cx)} {fmt(cy)} "
         f"M{fmt(cx)} {fmt(cy + h * 0.04)} Q{fmt(cx - h * 0.26)} {fmt(cy - h * 0.04)} {fmt(cx - h * 0.24)} {fmt(cy - h * 0.46)} "
         f"M{fmt(cx)} {fmt(cy + h * 0.04)} Q{fmt(cx + h * 0.26)} {fmt(cy - h * 0.04)} {fmt(cx + h * 0.24)} {fmt(cy - h * 0.46)}")
    band = f"M{fmt(cx - h * 0.24)} {fmt(cy - h * 0.4)} Q{fmt(cx)} {fmt(cy - h * 0.24)} {fmt(cx + h * 0.24)} {fmt(cy - h * 0.4)}"
    out = [path(d, fill="none", stroke=INK, stroke_width=wd + 8, stroke_linecap="round", stroke_linejoin="round"),
           path(d, fill="none", stroke="url(#fork)", stroke_width=wd, stroke_linecap="round", stroke_linejoin="round"),
           path(band, fill="none", stroke=INK, stroke_width=h * 0.03 + 5, stroke_linecap="round"),
           path(band, fill="none", stroke="#a8443a", stroke_width=h * 0.03, stroke_linecap="round")]
    for sx in (-1, 1):
        out.append(rect(cx + sx * h * 0.24 - wd * 0.7, cy - h * 0.42, wd * 1.4, h * 0.05, rx=4, fill="#7a4a2a", stroke=INK, stroke_width=3))
    out.append(rect(cx - wd * 0.7, cy + h * 0.3, wd * 1.4, h * 0.1, rx=4, fill="#7a4a2a", stroke=INK, stroke_width=3))
    return g(out, transform=f"rotate({rot} {cx} {cy})")


def logo():
    w = 520
    defs = [lin("spoke", [(0, WOOD_L), (1, WOOD)], 0, 0, 0, 1),
            lin("rim", [(0, "#d89a5a"), (1, "#8a4f26")], 0, 0, 0, 1),
            rad("hub", [(0, GOLD_L), (0.6, GOLD), (1, GOLD_D)], cx=0.4, cy=0.35, r=0.7),
            lin("fork", [(0, WOOD_L), (1, WOOD_D)], 0, 0, 1, 0),
            rad("halo", [(0, ("#fff3c0", 0.9)), (0.6, ("#ffd23f", 0.35)), (1, ("#ffd23f", 0))])] + hud.jewel_defs()
    cx = cy = 260
    s = [circle(cx, cy, 256, fill="url(#halo)"),
         slingshot_fork(cx, cy + 6, 470, -40), slingshot_fork(cx, cy + 6, 470, 40)]
    s.append(circle(cx, cy, 132, fill="#4a2a14", opacity=0.7))
    s += wheel(cx, cy, 138)
    s += hud.jewel_shape(cx, cy + 4, 52)
    # little sparkles
    for x, y, r in ((120, 96, 14), (410, 120, 11), (420, 400, 13), (96, 404, 10)):
        s.append(path(hud.star_pts(x, y, r, r * 0.3, 4), fill="#ffffff"))
    write("menu", "logo_emblem", svg(w, w, s, defs))


def treasure_map():
    w, h = 900, 600
    rnd = random.Random(9)
    defs = [rad("paper", [(0, "#fff4d2"), (0.7, "#f3dca0"), (1, "#d8b06a")], cx=0.5, cy=0.45, r=0.75),
            lin("roll", [(0, "#c8964e"), (0.4, "#f8e4b0"), (1, "#b07a3a")], 0, 0, 1, 0),
            lin("sea", [(0, "#a8d8d0"), (1, "#8ac4c0")], 0, 0, 0, 1)]
    # torn edge outline
    top = [(60 + i * 39, 30 + rnd.uniform(-6, 6)) for i in range(21)]
    bot = [(60 + i * 39, 570 + rnd.uniform(-6, 6)) for i in range(21)]
    outline = poly(top + list(reversed(bot)))
    s = [path(outline, fill="#000000", opacity=0.2, transform="translate(6 8)"),
         path(outline, fill="url(#paper)", stroke="#8a5a2a", stroke_width=3.5, stroke_linejoin="round")]
    # inked sea area with a few wave marks
    for x, y in ((160, 120), (700, 110), (620, 470), (200, 470), (420, 300), (780, 300), (120, 300)):
        s.append(path(f"M{x - 18} {y} q9 -8 18 0 q9 8 18 0", fill="none", stroke="#6a9aa0", stroke_width=3, stroke_linecap="round", opacity=0.8))
    # islands
    isl = [((190, 200), 70, 46), ((470, 150), 60, 36), ((700, 230), 84, 56), ((330, 420), 64, 40), ((690, 430), 50, 34)]
    for (x, y), rx, ry in isl:
        pts = []
        for i in range(14):
            a = i / 14 * math.pi * 2
            rr = 1 + rnd.uniform(-0.16, 0.16)
            pts.append((x + math.cos(a) * rx * rr, y + math.sin(a) * ry * rr))
        s.append(path(smooth(pts, tension=0.8), fill="#e8c880", stroke="#8a5a2a", stroke_width=3))
        s.append(path(smooth([(px + (x - px) * 0.25, py + (y - py) * 0.25) for px, py in pts], tension=0.8), fill="#b8c878", opacity=0.7))
        # tiny palm
        s.append(path(f"M{x} {y + 6} q2 -14 -2 -22", fill="none", stroke="#8a5a2a", stroke_width=3))
        s.append(path(f"M{x - 2} {y - 16} q-12 -4 -16 4 M{x - 2} {y - 16} q12 -6 16 2 M{x - 2} {y - 16} q-2 -10 6 -12", fill="none", stroke="#5a8a3e", stroke_width=3.5, stroke_linecap="round"))
    # dotted path from the first island to the X
    route = [(230, 220), (300, 260), (380, 220), (440, 190), (520, 240), (600, 300), (640, 360), (660, 410)]
    d = smooth(route, close=False, tension=0.7)
    s.append(path(d, fill="none", stroke="#c8283a", stroke_width=6, stroke_linecap="round", stroke_dasharray="2 16"))
    # the X
    s.append(path("M664 410 L712 458 M712 410 L664 458", stroke="#7e1a2c", stroke_width=16, stroke_linecap="round"))
    s.append(path("M664 410 L712 458 M712 410 L664 458", stroke="#e8423a", stroke_width=10, stroke_linecap="round"))
    # compass rose
    cx, cy = 800, 120
    s.append(circle(cx, cy, 46, fill="none", stroke="#8a5a2a", stroke_width=3))
    s.append(path(hud.star_pts(cx, cy, 44, 10, 4), fill="#c8283a", stroke="#7e1a2c", stroke_width=2))
    s.append(path(hud.star_pts(cx, cy, 26, 7, 4, rot=-45), fill="#e8c880", stroke="#8a5a2a", stroke_width=2))
    s.append(circle(cx, cy, 5, fill="#8a5a2a"))
    # a little sea monster sketch and a ship
    s.append(path("M110 380 q10 -20 20 0 q10 -20 20 0 q10 -20 20 0", fill="none", stroke="#5a7a8a", stroke_width=4, stroke_linecap="round"))
    s.append(path("M96 386 q-8 -16 6 -22 q6 6 0 18", fill="#5a7a8a"))
    s.append(path("M520 520 l50 0 q-6 14 -20 16 l-12 0 q-14 -2 -18 -16 Z M544 520 l0 -34 M530 490 q14 -6 28 0 l-2 22 l-24 0 Z", fill="none", stroke="#8a5a2a", stroke_width=3, stroke_linejoin="round"))
    # stains and rolled ends
    for x, y, r in ((140, 520, 22), (760, 520, 16), (420, 70, 14)):
        s.append(circle(x, y, r, fill="#c8964e", opacity=0.18))
    for x in (40, 860):
        s.append(rect(x - 20, 20, 40, 560, rx=20, fill="url(#roll)", stroke="#6e4a22", stroke_width=3.5))
        s.append(ellipse(x, 20, 20, 8, fill="#d8a860", stroke="#6e4a22", stroke_width=3))
        s.append(ellipse(x, 580, 20, 8, fill="#b07a3a", stroke="#6e4a22", stroke_width=3))
    write("menu", "treasure_map", svg(w, h, s, defs))
    # cover shown while the map is still locked
    s = [path(outline, fill="#2a2238", opacity=0.85),
         g([rect(0, 0, 1, 1, fill="none")] + [path(hud.star_pts(450, 300, 30, 30, 8), fill="none")]),
         ]
    lock = hud.glyph("M0 0") if False else []
    s.append(g([path("M24 38 L24 26 Q24 10 40 10 Q56 10 56 26 L56 38", fill="none", stroke=INK, stroke_width=11),
                path("M24 38 L24 26 Q24 10 40 10 Q56 10 56 26 L56 38", fill="none", stroke="#b8bec8", stroke_width=6),
                rect(14, 36, 52, 38, rx=8, fill=GOLD, stroke=INK, stroke_width=3.5),
                rect(18, 40, 44, 6, rx=3, fill=GOLD_L, opacity=0.8),
                circle(40, 54, 6, fill=INK), path("M40 56 L40 66", stroke=INK, stroke_width=5, stroke_linecap="round")],
               transform="translate(370 200) scale(2)"))
    write("menu", "map_cover", svg(w, h, s))


def shop_board():
    w, h = 900, 640
    defs = [lin("plank", [(0, "#c88a52"), (1, "#a86a36")], 0, 0, 0, 1),
            lin("post", [(0, WOOD_D), (0.4, WOOD_L), (1, WOOD_D)], 0, 0, 1, 0)]
    s = [rect(30, 120, 840, 500, rx=18, fill="#000000", opacity=0.22, transform="translate(6 8)"),
         rect(30, 120, 840, 500, rx=18, fill="url(#plank)", stroke=INK, stroke_width=5)]
    for i, y in enumerate(range(180, 600, 62)):
        s.append(path(f"M40 {y} L860 {y}", stroke=WOOD_DD, stroke_width=3, opacity=0.55))
        s.append(path(f"M44 {y + 4} L856 {y + 4}", stroke="#e8b07a", stroke_width=2, opacity=0.5))
        for x in ((160 + i * 90) % 700 + 80, (460 + i * 70) % 700 + 100):
            s.append(path(f"M{x} {y - 58} L{x} {y}", stroke=WOOD_DD, stroke_width=2.5, opacity=0.45))
    for x, y in ((52, 142), (848, 142), (52, 598), (848, 598)):
        s += [circle(x, y, 9, fill=GOLD, stroke=INK, stroke_width=3), circle(x - 3, y - 3, 2.5, fill=GOLD_L)]
    # posts
    for x in (18, 862):
        s.append(rect(x, 40, 22, 600, rx=8, fill="url(#post)", stroke=INK, stroke_width=4))
    # striped awning with scalloped edge
    n = 10
    sw = 880 / n
    for i in range(n):
        x = 10 + i * sw
        col = RED if i % 2 == 0 else "#fffaf0"
        s.append(path(f"M{fmt(x + sw * 0.1)} 20 L{fmt(x + sw * 0.9)} 20 L{fmt(x + sw)} 120 Q{fmt(x + sw / 2)} 160 {fmt(x)} 120 Z", fill=col, stroke=INK, stroke_width=3.5, stroke_linejoin="round"))
        s.append(path(f"M{fmt(x + 8)} 118 Q{fmt(x + sw / 2)} 146 {fmt(x + sw - 8)} 118", fill="none", stroke="#000000", stroke_width=3, opacity=0.12))
    s.append(rect(0, 8, 900, 22, rx=10, fill=WOOD, stroke=INK, stroke_width=4))
    s.append(path("M14 14 L886 14", stroke="#ffd9a0", stroke_width=3, stroke_linecap="round", opacity=0.7))
    # a lantern hanging at the left and a jewel pile at the right bottom corner
    s += [path("M90 150 L90 176", stroke=INK, stroke_width=3), rect(74, 176, 32, 42, rx=8, fill=GOLD, stroke=INK, stroke_width=3),
          rect(80, 184, 20, 26, rx=5, fill="#fff3a0")]
    write("menu", "shop_board", svg(w, h, s, defs))


def loading():
    w, h = 1600, 900
    defs = [lin("bgsky", [(0, "#46a8ee"), (0.7, "#a8defa"), (1, "#e8f8ff")], 0, 0, 0, 1),
            lin("bgsea", [(0, "#1877bf"), (1, "#0c3c7e")], 0, 0, 0, 1)]
    parts = []
    body = [rect(0, 0, w, h, fill="url(#bgsky)")]
    def add(group, name, prefix, transform, opacity=None):
        d, b = embed(group, name, prefix, transform, opacity)
        parts.append(d)
        body.append(b)
    add("sky", "sun_day", "sun", "translate(1240 60)")
    add("sky", "cloud_day", "c1", "translate(120 90) scale(0.9)")
    add("sky", "cloud_day", "c2", "translate(880 160) scale(0.7)", 0.9)
    add("sky", "far_day_tile", "far", "translate(-300 300)")
    add("sky", "mid_day_tile", "mid", "translate(-700 430) scale(1.0)")
    body.append(rect(0, 740, w, 160, fill="url(#bgsea)"))
    add("island", "island", "isl", "translate(1060 330) scale(1.3)")
    add("island", "flag_dovrel", "fl", "translate(1460 380) scale(1.2)")
    add("ship", "mast", "mast", "translate(370 160) scale(1.2)")
    add("ship", "sail", "sail", "translate(238 282) scale(1.2)")
    add("ship", "flag", "jr", "translate(282 150) scale(1.2)")
    add("ship", "hull", "hull", "translate(60 400) scale(1.2)")
    add("ship", "slingshot_back", "sb", "translate(600 352) scale(1.2)")
    add("ship", "slingshot_string", "ss", "translate(600 352) scale(1.2)")
    add("ship", "slingshot_front", "sf", "translate(600 352) scale(1.2)")
    add("pirates", "pirate1_idle", "p1", "translate(160 280) scale(1.2)")
    add("pirates", "pirate4_walk_a", "p4", "translate(300 401) scale(1.2)")
    add("ship", "railing", "rail", "translate(60 400) scale(1.2)")
    # a dotted flight towards the island and a flying pirate
    for i in range(20):
        t = i / 19
        if 0.26 < t < 0.5:
            continue
        x = 700 + 600 * t
        y = 330 - 600 * t + 830 * t * t
        add("ship", "preview_dot", f"d{i}", f"translate({fmt(x - 13)} {fmt(y - 13)}) scale(1.6) rotate({fmt(math.degrees(math.atan2(-600 + 1660 * t, 600)))} 8 8)")
    add("pirates", "pirate0_fly", "p0", "translate(870 120) scale(1.5) rotate(10 50 60)")
    add("sea", "surface_day_tile", "s1", "translate(0 610)")
    add("sea", "surface_day_tile", "s2", "translate(512 610)")
    add("sea", "surface_day_tile", "s3", "translate(1024 610)")
    add("sea", "surface_day_tile", "s4", "translate(1536 610)")
    add("hazards", "shark_fin", "fin", "translate(820 600) scale(1.3)")
    add("hazards", "seagull_1", "g1", "translate(560 110)")
    add("hazards", "seagull_2", "g2", "translate(690 170) scale(0.8)")
    defs += parts
    write("menu", "loading", svg(w, h, body, defs))


def shade():
    """A plain white square, tinted by the interface to dim what lies behind a dialogue."""
    write("menu", "shade", svg(16, 16, [rect(0, 0, 16, 16, fill="#ffffff")]))


def main():
    logo()
    treasure_map()
    shop_board()
    loading()
    shade()


if __name__ == "__main__":
    main()
