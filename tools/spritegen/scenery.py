"""Sea and sky sprites: tileable water bands, far and mid background strips, clouds, moon, stars."""
import math
import random

from svgkit import *

SETS = ["day", "sunset", "night", "misty"]

SEA = {
    #        crest     top        mid        bottom     highlight  deep-end
    "day":    ("#c9f6ff", "#52d2ec", "#27a4d9", "#1877bf", "#e8fdff", "#0c3c7e"),
    "sunset": ("#ffe0b0", "#7fa8e0", "#5577c4", "#3e4996", "#ffd08a", "#221f5c"),
    "night":  ("#9fc4f0", "#30609e", "#20427c", "#152b58", "#c8deff", "#080f2a"),
    "misty":  ("#eef7f2", "#92c6c8", "#6ba2b2", "#4c7a92", "#f2faf6", "#2b4a62"),
}

W = 512


def sea_surface(name):
    crest, top, mid, bot, hi, _ = SEA[name]
    h = 150
    # tileable crest line: whole periods across the width only
    pts = wave_points(0, W, 24, 5.0, 4, harmonics=[(2, 2.2, 0.7), (3, 1.0, 1.9)], steps_per=24)
    top_edge = "M0 " + fmt(pts[0][1]) + " L" + line_path(pts[1:])
    body = top_edge + f"L{W} {h} L0 {h} Z"
    crest_pts = wave_points(0, W, 24, 5.0, 4, harmonics=[(2, 2.2, 0.7), (3, 1.0, 1.9)], steps_per=24)
    under = wave_points(0, W, 33, 4.0, 4, phase=0.5, harmonics=[(2, 1.5, 1.2)], steps_per=24)
    band = "M" + line_path(crest_pts) + "L" + line_path(list(reversed(under))) + "Z"
    defs = [lin("water", [(0, top), (0.45, mid), (1, bot)], 0, 0, 0, h, units="userSpaceOnUse")]
    shapes = [path(body, fill="url(#water)"),
              path(band, fill=crest, opacity=0.55)]
    # thin crest highlight line
    shapes.append(path("M" + line_path([(x, y + 1.5) for x, y in crest_pts]), fill="none", stroke=hi,
                       stroke_width=3, stroke_linecap="round", opacity=0.9))
    # light ripples: short rounded dashes, kept clear of the tile's edges so it repeats cleanly
    rnd = random.Random(7 + SETS.index(name))
    rows = [(55, 0.55, 46), (78, 0.42, 38), (104, 0.32, 30), (130, 0.22, 24)]
    for y, op, ln in rows:
        count = 7 if y < 90 else 6
        for i in range(count):
            cx = (i + 0.5) * W / count + rnd.uniform(-14, 14)
            L = ln * rnd.uniform(0.7, 1.2)
            x0, x1 = cx - L / 2, cx + L / 2
            x0, x1 = max(x0, 6), min(x1, W - 6)
            d = f"M{fmt(x0)} {fmt(y)} Q{fmt((x0 + x1) / 2)} {fmt(y - 4)} {fmt(x1)} {fmt(y)}"
            shapes.append(path(d, fill="none", stroke=hi, stroke_width=3 if y < 90 else 2.5,
                               stroke_linecap="round", opacity=op))
    # a few sparkles near the top
    for i in range(5):
        cx = (i + 0.3) * W / 5 + rnd.uniform(-10, 10)
        cy = 42 + rnd.uniform(-3, 6)
        r = rnd.uniform(2.2, 3.4)
        shapes.append(path(f"M{fmt(cx)} {fmt(cy - r * 2)} L{fmt(cx + r * .5)} {fmt(cy - r * .5)} L{fmt(cx + r * 2)} {fmt(cy)} "
                           f"L{fmt(cx + r * .5)} {fmt(cy + r * .5)} L{fmt(cx)} {fmt(cy + r * 2)} L{fmt(cx - r * .5)} {fmt(cy + r * .5)} "
                           f"L{fmt(cx - r * 2)} {fmt(cy)} L{fmt(cx - r * .5)} {fmt(cy - r * .5)} Z", fill=hi, opacity=0.85))
    write("sea", f"surface_{name}_tile", svg(W, h, shapes, defs), pivot=(0.5, (h - 24) / h))


def sea_deep(name):
    _, top, mid, bot, hi, deep = SEA[name]
    w, h = 128, 512
    defs = [lin("deep", [(0, bot), (1, deep)], 0, 0, 0, 1)]
    write("sea", f"deep_{name}", svg(w, h, [rect(0, 0, w, h, fill="url(#deep)")], defs), pivot=(0.5, 1.0))
    # the colour the deep water ends in, to fill whatever lies below it when the view zooms out
    write("sea", f"abyss_{name}", svg(16, 16, [rect(0, 0, 16, 16, fill=deep)]), pivot=(0.5, 1.0))


def foam():
    h = 44
    top = wave_points(0, W, 16, 5, 8, harmonics=[(2, 2, 0.4)], steps_per=16)
    bot = wave_points(0, W, 28, 3, 8, phase=1.3, steps_per=16)
    d = "M" + line_path(top) + "L" + line_path(list(reversed(bot))) + "Z"
    shapes = [path(d, fill="#ffffff", opacity=0.85)]
    # bubbles: rows of circles at whole-period spacing
    for i in range(16):
        x = i * 32 + 16
        shapes.append(circle(x, 33 + (i % 3), 3.2 - (i % 2), fill="#ffffff", opacity=0.7))
        shapes.append(circle(x + 12, 38, 1.8, fill="#ffffff", opacity=0.55))
    # soft crest tips
    for i in range(8):
        x = i * 64 + 20
        shapes.append(ellipse(x, 12, 9, 4, fill="#ffffff", opacity=0.9))
    write("sea", "foam_tile", svg(W, h, shapes), pivot=(0.5, (h - 16) / h))


# ---------------------------------------------------------------- sky

SKY = {
    "day":    [(0, "#3fa9ee"), (0.6, "#8fd4fa"), (1, "#d8f4ff")],
    "sunset": [(0, "#4b3f9a"), (0.45, "#c0609a"), (0.75, "#ff8f6a"), (1, "#ffd47f")],
    "night":  [(0, "#0b1236"), (0.6, "#1c2a62"), (1, "#34468a")],
    "misty":  [(0, "#9fb0bf"), (0.6, "#cfd6d6"), (1, "#f1eadb")],
}

FAR = {  # base, top light, snow/haze cap
    "day": ("#8ec8e0", "#b4def0", "#dff3fb"),
    "sunset": ("#c9789a", "#e49aa6", "#ffc9a8"),
    "night": ("#2a3b70", "#35498a", "#4a5fa0"),
    "misty": ("#b9c7c9", "#cbd6d6", "#e2e8e4"),
}

MID = {  # hill, hill light, palm, sand
    "day": ("#4fb35e", "#7fd36a", "#2f8a46", "#f5dc94"),
    "sunset": ("#8a4a7c", "#a85e88", "#5e2f5a", "#e8a07a"),
    "night": ("#1d2b58", "#2a3c72", "#121c40", "#34406e"),
    "misty": ("#93aca6", "#a9c0b8", "#7a958f", "#d8d6c4"),
}

TW = 2048


def mountain_path(x, base, w, h, rnd, peaks=3):
    pts = [(x - w / 2, base)]
    for i in range(1, peaks * 2):
        t = i / (peaks * 2)
        px = x - w / 2 + w * t
        env = math.sin(math.pi * t) ** 0.8
        py = base - h * env * (1.0 if i % 2 else rnd.uniform(0.6, 0.8))
        pts.append((px + rnd.uniform(-w * 0.03, w * 0.03), py))
    pts.append((x + w / 2, base))
    return pts


def far_tile(name):
    base, light, cap = FAR[name]
    h = 400
    rnd = random.Random(11 + SETS.index(name))
    shapes = []
    defs = [lin("farg", [(0, light), (1, base)], 0, 0, 0, 1)]
    # continuous low haze band along the horizon keeps the edges matching
    shapes.append(rect(0, h - 26, TW, 26, fill=base))
    spots = [(300, 480, 230), (700, 340, 150), (1060, 560, 300), (1500, 400, 190), (1860, 260, 120)]
    for cx, w, ht in spots:
        base_y = h - 20
        for dx, fw, fh, op in [(-0.22, 0.6, 0.7, 1.0), (0.2, 0.55, 0.55, 1.0), (0.0, 0.75, 1.0, 1.0)]:
            x, ww, hh = cx + dx * w, w * fw, ht * fh
            d = (f"M{fmt(x - ww / 2)} {fmt(base_y)} C{fmt(x - ww * 0.22)} {fmt(base_y - hh * 0.25)} "
                 f"{fmt(x - ww * 0.14)} {fmt(base_y - hh)} {fmt(x)} {fmt(base_y - hh)} "
                 f"C{fmt(x + ww * 0.14)} {fmt(base_y - hh)} {fmt(x + ww * 0.22)} {fmt(base_y - hh * 0.25)} "
                 f"{fmt(x + ww / 2)} {fmt(base_y)} Z")
            shapes.append(path(d, fill="url(#farg)", opacity=op))
            shapes.append(path(f"M{fmt(x - ww * 0.1)} {fmt(base_y - hh * 0.92)} Q{fmt(x - ww * 0.2)} {fmt(base_y - hh * 0.6)} {fmt(x - ww * 0.28)} {fmt(base_y - hh * 0.3)}",
                               fill="none", stroke=cap, stroke_width=8, stroke_linecap="round", opacity=0.45))
    write("sky", f"far_{name}_tile", svg(TW, h, shapes, defs), pivot=(0.5, 0.0))


def palm_silhouette(x, y, hgt, lean, color, scale=1.0):
    tx, ty = x + lean, y - hgt
    trunk = f"M{fmt(x - 6 * scale)} {fmt(y)} Q{fmt(x + lean * 0.2)} {fmt(y - hgt * 0.6)} {fmt(tx - 2 * scale)} {fmt(ty)} L{fmt(tx + 3 * scale)} {fmt(ty + 2)} Q{fmt(x + lean * 0.3 + 7 * scale)} {fmt(y - hgt * 0.55)} {fmt(x + 7 * scale)} {fmt(y)} Z"
    out = [path(trunk, fill=color)]
    for ang, ln in [(-160, 60), (-120, 54), (-60, 56), (-20, 62), (20, 50), (160, 48), (-90, 40)]:
        a = math.radians(ang)
        ex, ey = tx + math.cos(a) * ln * scale, ty + math.sin(a) * ln * scale * 0.8 + ln * 0.35 * scale
        mx, my = tx + math.cos(a) * ln * 0.5 * scale, ty + math.sin(a) * ln * 0.5 * scale - 10 * scale
        nx, ny = -math.sin(a) * 8 * scale, math.cos(a) * 8 * scale
        d = (f"M{fmt(tx)} {fmt(ty)} Q{fmt(mx + nx)} {fmt(my + ny - 6)} {fmt(ex)} {fmt(ey)} "
             f"Q{fmt(mx - nx)} {fmt(my - ny)} {fmt(tx)} {fmt(ty)} Z")
        out.append(path(d, fill=color))
    return out


def mid_tile(name):
    hill, hill_l, palm, sand = MID[name]
    h = 300
    rnd = random.Random(23 + SETS.index(name))
    defs = [lin("hill", [(0, hill_l), (1, hill)], 0, 0, 0, 1)]
    shapes = [rect(0, h - 14, TW, 14, fill=sand)]
    islands = [(260, 420, 110), (900, 300, 80), (1350, 520, 140), (1820, 260, 70)]
    for cx, w, ht in islands:
        base = h - 10
        # beach
        shapes.append(ellipse(cx, base, w * 0.58, 16, fill=sand))
        pts = [(cx - w / 2, base)]
        for i in range(1, 6):
            t = i / 6
            pts.append((cx - w / 2 + w * t, base - ht * math.sin(math.pi * t) ** 0.7 * rnd.uniform(0.8, 1.0)))
        pts.append((cx + w / 2, base))
        shapes.append(path(smooth(pts, close=False, tension=0.5) + " Z", fill="url(#hill)"))
        # palms on the island
        n = 2 if w > 350 else 1
        for k in range(n):
            px = cx + (k - (n - 1) / 2) * w * 0.35 + rnd.uniform(-20, 20)
            t = (px - (cx - w / 2)) / w
            py = base - ht * math.sin(math.pi * max(0.05, min(0.95, t))) ** 0.7 * 0.85
            shapes += palm_silhouette(px, py + 6, rnd.uniform(60, 90), rnd.uniform(-25, 25), palm)
    write("sky", f"mid_{name}_tile", svg(TW, h, shapes, defs), pivot=(0.5, 0.0))


def sky_gradient(name):
    w, h = 64, 1024
    defs = [lin("sky", SKY[name], 0, 0, 0, 1)]
    write("sky", f"gradient_{name}", svg(w, h, [rect(0, 0, w, h, fill="url(#sky)")], defs), pivot=(0.5, 0.0))


def cloud(name, fill_top, fill_bot, shade, opacity=1.0, w=420, h=200):
    defs = [lin("cl", [(0, fill_top), (1, fill_bot)], 0, 24, 0, 190, units="userSpaceOnUse")]
    puffs = [(100, 118, 54), (172, 92, 64), (256, 86, 70), (332, 116, 52), (214, 124, 60), (136, 134, 46),
             (68, 150, 28), (118, 158, 30), (178, 162, 32), (240, 162, 32), (300, 156, 30), (352, 148, 26)]
    shapes = [ellipse(w / 2, 190, 160, 7, fill=shade, opacity=0.16 * opacity)]
    # a darker rim first, then the lit body a little higher: soft cartoon shading without filters
    shapes.append(g([circle(cx, cy + 5, r, fill=shade) for cx, cy, r in puffs], opacity=opacity))
    shapes.append(g([circle(cx, cy, r, fill="url(#cl)") for cx, cy, r in puffs], opacity=opacity))
    shapes.append(path("M130 70 Q170 32 214 48", fill="none", stroke="#ffffff", stroke_width=9, stroke_linecap="round", opacity=0.55 * opacity))
    shapes.append(path("M238 36 Q276 20 310 44", fill="none", stroke="#ffffff", stroke_width=7, stroke_linecap="round", opacity=0.45 * opacity))
    write("sky", name, svg(w, h, shapes, defs))


def moon():
    s = 200
    defs = [rad("glow", [(0, ("#fff6d8", 0.55)), (0.55, ("#c8d8ff", 0.18)), (1, ("#c8d8ff", 0.0))]),
            rad("face", [(0, "#fffbe8"), (0.7, "#fbefc4"), (1, "#e6d49a")], cx=0.4, cy=0.38, r=0.7)]
    shapes = [circle(100, 100, 98, fill="url(#glow)"),
              circle(100, 100, 56, fill="url(#face)"),
              circle(78, 84, 11, fill="#e3d29e", opacity=0.8),
              circle(118, 118, 15, fill="#e3d29e", opacity=0.7),
              circle(124, 78, 7, fill="#e3d29e", opacity=0.7),
              circle(86, 128, 6, fill="#e3d29e", opacity=0.6),
              path("M62 96 A40 40 0 0 1 96 56", fill="none", stroke="#ffffff", stroke_width=5, stroke_linecap="round", opacity=0.6)]
    write("sky", "moon", svg(s, s, shapes, defs))


def star_shape(cx, cy, r1, r2, n=4):
    pts = []
    for i in range(n * 2):
        a = math.pi * i / n - math.pi / 2
        r = r1 if i % 2 == 0 else r2
        pts.append((cx + math.cos(a) * r, cy + math.sin(a) * r))
    return poly(pts)


def stars():
    s = 24
    defs = [rad("sg", [(0, ("#ffffff", 0.9)), (1, ("#bcd4ff", 0))])]
    shapes = [circle(12, 12, 11, fill="url(#sg)"), path(star_shape(12, 12, 11, 2.6), fill="#fffbe6"),
              circle(12, 12, 2.6, fill="#ffffff")]
    write("sky", "star", svg(s, s, shapes, defs))
    # a strip of scattered stars for the night sky
    h = 600
    rnd = random.Random(5)
    shapes = []
    for i in range(140):
        x = rnd.uniform(8, TW - 8)
        y = rnd.uniform(8, h - 8) ** 1.0
        r = rnd.choice([1.6, 2.0, 2.4, 3.0, 3.6])
        op = rnd.uniform(0.45, 1.0) * (1 - y / h * 0.5)
        if r > 2.9:
            shapes.append(path(star_shape(x, y, r * 2.2, r * 0.6), fill="#fffbe6", opacity=op))
        shapes.append(circle(x, y, r, fill="#ffffff", opacity=op))
    write("sky", "stars_night_tile", svg(TW, h, shapes), pivot=(0.5, 0.0))


def sun():
    s = 260
    defs = [rad("halo", [(0, ("#fff7c0", 0.8)), (0.45, ("#ffe27a", 0.35)), (1, ("#ffd25a", 0))]),
            rad("disc", [(0, "#fffbe0"), (0.7, "#ffe36a"), (1, "#ffc93c")], cx=0.42, cy=0.4, r=0.65)]
    shapes = [circle(130, 130, 128, fill="url(#halo)")]
    for i in range(12):
        a = math.radians(i * 30)
        x1, y1 = 130 + math.cos(a) * 66, 130 + math.sin(a) * 66
        x2, y2 = 130 + math.cos(a) * 96, 130 + math.sin(a) * 96
        shapes.append(path(f"M{fmt(x1)} {fmt(y1)} L{fmt(x2)} {fmt(y2)}", stroke="#fff3a8", stroke_width=10, stroke_linecap="round", opacity=0.7))
    shapes += [circle(130, 130, 56, fill="url(#disc)"),
               path("M96 118 A38 38 0 0 1 124 88", fill="none", stroke="#ffffff", stroke_width=6, stroke_linecap="round", opacity=0.7)]
    write("sky", "sun_day", svg(s, s, shapes, defs))
    defs = [rad("halo", [(0, ("#ffd08a", 0.85)), (0.5, ("#ff9a6a", 0.35)), (1, ("#ff7a6a", 0))]),
            lin("disc", [(0, "#fff0a0"), (0.6, "#ffb24a"), (1, "#ff7a4a")], 0, 0, 0, 1)]
    shapes = [circle(160, 160, 158, fill="url(#halo)"), circle(160, 160, 84, fill="url(#disc)")]
    for i, (y, w) in enumerate([(188, 150), (206, 136), (222, 110)]):
        shapes.append(rect(160 - w / 2, y, w, 6 - i, fill="#ff9a6a", opacity=0.55, rx=3))
    write("sky", "sun_sunset", svg(320, 320, shapes, defs))


def main():
    for n in SETS:
        sea_surface(n)
        sea_deep(n)
        far_tile(n)
        mid_tile(n)
        sky_gradient(n)
    foam()
    cloud("cloud_day", "#ffffff", "#e4f3ff", "#b9d7f0")
    cloud("cloud_sunset", "#ffe4c8", "#ff9f8f", "#b8648a")
    cloud("cloud_night", "#5e6ea8", "#36447e", "#222b58")
    moon()
    stars()
    sun()


if __name__ == "__main__":
    main()
