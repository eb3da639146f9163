"""The eight pirate children in five poses each, the carried checkpoint flag and the locked silhouette.

Canvas 100 x 120 px (1.0 x 1.2 units) for every frame; the feet rest at (50, 116). The pivot is
the middle of the body, 0.48 above the feet, where a character's body and colliders are centred:
a character held at the slingshot's fork sits in the pouch rather than standing on it.
"""
import math

from svgkit import *

W, H = 100, 120
FEET_Y = 116
BODY_MIDDLE = 48  # px above the feet
PIVOT = (0.5, (H - FEET_Y + BODY_MIDDLE) / H)

POSES = {
    #          armL  armR  legL  legR  bob  face
    "idle":   (12, -12, 4, -4, 0, "smile"),
    "walk_a": (30, 6, 20, -20, 1.5, "smile"),
    "walk_b": (6, -30, -2, 2, -1.5, "smile"),
    "fly":    (118, -118, 36, -36, 0, "wow"),
    "cheer":  (146, -146, 10, -10, 0, "joy"),
}

SHOULDER_L, SHOULDER_R = (38, 66), (62, 66)
HIP_L, HIP_R = (44, 97), (56, 97)
ARM_LEN, LEG_LEN = 21, 13

CHARS = [
    dict(name="finn", skin="#ffd7b5", hair="#8a4a24", hair_style="short", hat="bandana", hat_col=RED, hat_dots=True,
         shirt=("stripes", "#fffaf0", BLUE), pants="#2b3f78"),
    dict(name="rosa", skin="#f7c29a", hair="#b5442a", hair_style="ponytail", hat="tricorn", hat_col="#2b2730", trim=GOLD,
         shirt=("coat", "#d8363a", "#fffaf0"), pants="#f3e3c3"),
    dict(name="patch", skin="#8d5a3b", hair="#2a1a14", hair_style="short", hat="bandana", hat_col="#3fae4a", hat_dots=False,
         eyepatch=True, shirt=("stripes", "#fff3c8", "#f0b41c"), pants="#6b4426"),
    dict(name="hook", skin="#efbf94", hair="#f2c44a", hair_style="spiky", hat="bandana", hat_col="#8a4fc8", hat_dots=True,
         hook=True, shirt=("stripes", "#fffaf0", "#ff8a3a"), pants="#1f8a8a"),
    dict(name="polly", skin="#b47a52", hair="#2a1a14", hair_style="curly", hat="headband", hat_col=GOLD,
         parrot=True, shirt=("stripes", "#fffaf0", "#22b0a0"), pants="#5a3a7a"),
    dict(name="skipper", skin="#ffe0c4", hair="#e8742a", hair_style="short", hat="tricorn", hat_col="#2f5fb8", trim="#fffaf0",
         feather=True, freckles=True, shirt=("vest", "#fffaf0", "#2f5fb8"), pants="#7a4a2a"),
    dict(name="meri", skin="#d8a072", hair="#5a2e1a", hair_style="braids", hat="scarf", hat_col="#ff9a2a",
         earring=True, shirt=("stripes", "#fffaf0", "#ff6f9a"), pants="#2b3f78"),
    dict(name="pegg", skin="#6b4028", hair="#1a100c", hair_style="short", hat="bandana", hat_col="#ffc93c", hat_dots=False,
         earring=True, peg=True, shirt=("vest", "#fffaf0", "#7a3fb0"), pants="#c8363a"),
]


def shade(hexcol, f):
    """Darken (f < 1) or lighten (f > 1) a colour."""
    r, g_, b = int(hexcol[1:3], 16), int(hexcol[3:5], 16), int(hexcol[5:7], 16)
    if f < 1:
        r, g_, b = (int(c * f) for c in (r, g_, b))
    else:
        r, g_, b = (int(c + (255 - c) * (f - 1)) for c in (r, g_, b))
    return "#%02x%02x%02x" % (max(0, min(255, r)), max(0, min(255, g_)), max(0, min(255, b)))


def end_of(origin, angle, length):
    a = math.radians(angle)
    return (origin[0] - length * math.sin(a), origin[1] + length * math.cos(a))


def limb(origin, angle, length, width, color, outline=True):
    x, y = origin
    d = f"M{fmt(x - width / 2)} {fmt(y)} L{fmt(x - width / 2)} {fmt(y + length)} A{fmt(width / 2)} {fmt(width / 2)} 0 0 0 {fmt(x + width / 2)} {fmt(y + length)} L{fmt(x + width / 2)} {fmt(y)} Z"
    return path(d, fill=color, stroke=INK if outline else None, stroke_width=2.5 if outline else None,
                stroke_linejoin="round", transform=f"rotate({fmt(float(angle))} {fmt(float(x))} {fmt(float(y))})")


def arm(c, origin, angle, right, silhouette=None):
    col = silhouette or sleeve_color(c)
    skin = silhouette or c["skin"]
    out = [limb(origin, angle, ARM_LEN - 6, 8, col)]
    hx, hy = end_of(origin, angle, ARM_LEN)
    if right and c.get("hook") and not silhouette:
        # hook: a cuff and a silver curl
        cx, cy = end_of(origin, angle, ARM_LEN - 5)
        out.append(circle(cx, cy, 4.5, fill="#7a4a2a", stroke=INK, stroke_width=2))
        a = math.radians(angle)
        dx, dy = -math.sin(a), math.cos(a)
        px, py = cx + dx * 6, cy + dy * 6
        qx, qy = px + dx * 6 + dy * 5, py + dy * 6 - dx * 5
        out.append(path(f"M{fmt(cx)} {fmt(cy)} L{fmt(px)} {fmt(py)} Q{fmt(px + dx * 8)} {fmt(py + dy * 8)} {fmt(qx)} {fmt(qy)}",
                        fill="none", stroke=INK, stroke_width=5, stroke_linecap="round"))
        out.append(path(f"M{fmt(cx)} {fmt(cy)} L{fmt(px)} {fmt(py)} Q{fmt(px + dx * 8)} {fmt(py + dy * 8)} {fmt(qx)} {fmt(qy)}",
                        fill="none", stroke="#d8dde6", stroke_width=2.6, stroke_linecap="round"))
    else:
        out.append(circle(hx, hy, 5, fill=skin, stroke=INK, stroke_width=2.5))
    return out


def sleeve_color(c):
    kind, a, b = c["shirt"]
    if kind == "coat":
        return a
    if kind == "vest":
        return a
    return b  # striped shirts have coloured sleeves


def leg(c, origin, angle, right, silhouette=None):
    out = []
    if right and c.get("peg") and not silhouette:
        out.append(limb(origin, angle, 5, 9, c["pants"]))
        px, py = end_of(origin, angle, 4)
        out.append(limb((px, py), angle, LEG_LEN - 1, 5.5, WOOD))
        return out
    out.append(limb(origin, angle, LEG_LEN - 2, 9, silhouette or c["pants"]))
    fx, fy = end_of(origin, angle, LEG_LEN + 1)
    rot = angle * 0.4
    out.append(ellipse(fx + 2, fy, 7, 4.5, fill=silhouette or "#5a3420", stroke=INK, stroke_width=2.5,
                       transform=f"rotate({fmt(-rot)} {fmt(fx)} {fmt(fy)})"))
    if not silhouette:
        out.append(ellipse(fx + 3, fy - 1.5, 3.5, 1.4, fill="#8a5a3a", transform=f"rotate({fmt(-rot)} {fmt(fx)} {fmt(fy)})"))
    return out


def torso_x(y):
    # left and right edges of the torso at height y
    t = (y - 60) / 34
    return 38 - 4 * t, 62 + 4 * t


def torso(c, silhouette=None):
    kind, a, b = c["shirt"]
    base = silhouette or (a if kind != "coat" else "#fffaf0")
    d = "M39 64 Q39 59 45 59 L55 59 Q61 59 61 64 L66 94 Q66 97 62 97 L38 97 Q34 97 34 94 Z"
    out = [path(d, fill=base, stroke=INK, stroke_width=2.5, stroke_linejoin="round")]
    if silhouette:
        return out
    if kind == "stripes":
        for y0 in (66, 76, 86):
            y1 = y0 + 5
            l0, r0 = torso_x(y0)
            l1, r1 = torso_x(y1)
            out.append(path(poly([(l0 + 0.8, y0), (r0 - 0.8, y0), (r1 - 0.8, y1), (l1 + 0.8, y1)]), fill=b))
    elif kind == "vest":
        out.append(path("M39 64 Q39 60 44 60 L47 60 L45 96 L38 96 Q35 96 35 93 Z", fill=b, stroke=INK, stroke_width=2, stroke_linejoin="round"))
        out.append(path("M61 64 Q61 60 56 60 L53 60 L56 96 L62 96 Q65 96 65 93 Z", fill=b, stroke=INK, stroke_width=2, stroke_linejoin="round"))
        out.append(circle(47.5, 75, 1.5, fill=GOLD))
        out.append(circle(47.5, 84, 1.5, fill=GOLD))
    elif kind == "coat":
        out.append(path("M39 64 Q39 59 45 59 L47 59 L44 104 L34 102 Q32 101 33 98 Z", fill=a, stroke=INK, stroke_width=2.2, stroke_linejoin="round"))
        out.append(path("M61 64 Q61 59 55 59 L53 59 L57 104 L67 102 Q69 101 68 98 Z", fill=a, stroke=INK, stroke_width=2.2, stroke_linejoin="round"))
        for y in (70, 79, 88):
            out.append(circle(45.5 - (y - 70) * 0.05, y, 1.7, fill=GOLD, stroke=GOLD_D, stroke_width=0.8))
            out.append(circle(55 + (y - 70) * 0.05, y, 1.7, fill=GOLD, stroke=GOLD_D, stroke_width=0.8))
        out.append(path("M33 98 L67 98", stroke=GOLD, stroke_width=1.6, opacity=0.0))
    # belt with buckle
    out.append(path("M35.2 88 L64.8 88 L65.6 93 L34.4 93 Z", fill="#4a2a18"))
    out.append(rect(46, 87, 8, 7, rx=1.5, fill=GOLD, stroke=INK, stroke_width=1.5))
    out.append(rect(48.5, 89, 3, 3, fill="#4a2a18"))
    # side shading
    out.append(path("M36 90 L39 64 Q39 60 42 59.5 L40 92 Z", fill="#000000", opacity=0.08))
    return out


def shorts(c, silhouette=None):
    d = "M35 94 L65 94 L66 101 Q60 103 52 101 L50 99 L48 101 Q40 103 34 101 Z"
    return [path(d, fill=silhouette or c["pants"], stroke=INK, stroke_width=2.5, stroke_linejoin="round")]


HEAD = (50, 39)
HEAD_R = 23


def hair_back(c):
    st, col = c["hair_style"], c["hair"]
    out = []
    if st == "ponytail":
        out.append(path("M32 38 Q14 44 18 66 Q20 76 28 80 Q24 64 34 52 Z", fill=col, stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
        out.append(circle(30, 40, 4, fill=GOLD, stroke=INK, stroke_width=1.5))
    if st == "braids":
        for x, lean in ((30, -2), (70, 2)):
            segs = [(x + lean * k, 50 + k * 7) for k in range(4)]
            for (bx, by) in segs:
                out.append(ellipse(bx, by, 4.6, 4.8, fill=col, stroke=INK, stroke_width=2))
            out.append(circle(segs[-1][0], segs[-1][1] + 6, 2.6, fill=c["hat_col"], stroke=INK, stroke_width=1.5))
    return out


def head(c, face, silhouette=None):
    cx, cy = HEAD
    skin = silhouette or c["skin"]
    out = []
    # ear
    out.append(ellipse(29.5, 43, 4.2, 5.5, fill=skin, stroke=INK, stroke_width=2.5))
    if silhouette:
        out.append(circle(cx, cy, HEAD_R, fill=skin, stroke=INK, stroke_width=2.5))
        return out
    out.append(ellipse(29.8, 43.5, 1.6, 2.6, fill=shade(c["skin"], 0.8)))
    out.append(circle(cx, cy, HEAD_R, fill=f"url(#skin)", stroke=INK, stroke_width=2.5))
    if c.get("earring"):
        out.append(circle(29, 50, 2.6, fill="none", stroke=GOLD, stroke_width=1.8))
    # features, turned a little towards +x
    ex1, ex2, ey = 47, 61, 42
    if face == "smile":
        for ex in (ex1, ex2):
            out.append(ellipse(ex, ey, 3.0, 4.0, fill="#2a1810"))
            out.append(circle(ex + 1, ey - 1.6, 1.2, fill="#ffffff"))
        out.append(path("M48 52 Q54.5 57.5 61 51.5", fill="none", stroke="#6a2a1a", stroke_width=2.2, stroke_linecap="round"))
    elif face == "wow":
        for ex in (ex1, ex2):
            out.append(ellipse(ex, ey - 1, 4.0, 5.0, fill="#ffffff", stroke=INK, stroke_width=1.5))
            out.append(circle(ex + 0.8, ey - 0.5, 2.4, fill="#2a1810"))
            out.append(circle(ex + 1.5, ey - 1.5, 0.8, fill="#ffffff"))
        out.append(ellipse(55, 54, 3.6, 4.4, fill="#7a2a20", stroke=INK, stroke_width=1.5))
        out.append(ellipse(55, 55.8, 2.2, 1.6, fill="#ff8a8a"))
        out.append(path("M43 34 Q47 31 51 33 M57 33 Q61 31 65 34", fill="none", stroke=shade(c["hair"], 0.8), stroke_width=1.8, stroke_linecap="round"))
    elif face == "joy":
        for ex in (ex1, ex2):
            out.append(path(f"M{ex - 3.5} {ey + 1} Q{ex} {ey - 4} {ex + 3.5} {ey + 1}", fill="none", stroke="#2a1810", stroke_width=2.4, stroke_linecap="round"))
        out.append(path("M47 50 Q54.5 50.5 62 49.5 Q60 59 54 59 Q48 58.5 47 50 Z", fill="#7a2a20", stroke=INK, stroke_width=1.6, stroke_linejoin="round"))
        out.append(path("M49 55.5 Q54 53 59 55.5 Q56 58.2 54 58.2 Q51 58 49 55.5 Z", fill="#ff8a8a"))
        out.append(path("M48.5 50.3 L61 49.8 L60.5 51.6 L49 52 Z", fill="#ffffff"))
    # nose and cheeks
    out.append(path("M57.5 46.5 Q60 48.5 57.5 50", fill="none", stroke=shade(c["skin"], 0.7), stroke_width=1.6, stroke_linecap="round"))
    out.append(ellipse(42, 50, 4, 2.6, fill="#ff7a7a", opacity=0.35))
    out.append(ellipse(66, 49, 3.2, 2.4, fill="#ff7a7a", opacity=0.35))
    if c.get("freckles"):
        for fx, fy in ((40, 47), (43, 48.5), (41.5, 50.5), (64, 46.5), (66.5, 47.5)):
            out.append(circle(fx, fy, 0.8, fill="#b8643a", opacity=0.8))
    if c.get("eyepatch"):
        out.append(path("M28 30 Q45 36 72 48", fill="none", stroke="#1e1a1e", stroke_width=2.2))
        out.append(path("M55.5 38 Q61 35.5 66.5 38 Q67 45 61 47 Q55 45 55.5 38 Z", fill="#1e1a1e", stroke=INK, stroke_width=1.2))
    return out


def hair_front(c):
    st, col = c["hair_style"], c["hair"]
    cx, cy = HEAD
    dark = shade(col, 0.75)
    if st in ("short", "ponytail"):
        return [path("M27.5 42 Q26 18 48 16.5 Q70 16 73 34 Q64 27 52 30 Q46 26 40 31 Q33 33 32 44 Z", fill=col, stroke=INK, stroke_width=2.5, stroke_linejoin="round"),
                path("M36 26 Q44 20 54 21", fill="none", stroke=shade(col, 1.35), stroke_width=2.2, stroke_linecap="round", opacity=0.8)]
    if st == "spiky":
        pts = [(28, 42), (24, 30), (32, 28), (30, 18), (40, 21), (44, 11), (51, 19), (60, 12), (62, 22), (72, 19), (71, 30), (76, 35),
               (66, 30), (58, 31), (50, 27), (42, 32), (34, 34), (32, 44)]
        return [path(poly(pts), fill=col, stroke=INK, stroke_width=2.5, stroke_linejoin="round")]
    if st == "curly":
        out = []
        for x, y, r in ((30, 36, 7), (33, 25, 8), (43, 18, 8.5), (55, 17, 8.5), (66, 22, 8), (72, 31, 6.5), (28, 46, 5.5)):
            out.append(circle(x, y, r, fill=col, stroke=INK, stroke_width=2.5))
        for x, y, r in ((30, 36, 7), (33, 25, 8), (43, 18, 8.5), (55, 17, 8.5), (66, 22, 8), (72, 31, 6.5), (28, 46, 5.5)):
            out.append(circle(x, y, r - 2.5, fill=col))
        out.append(path("M38 22 Q44 18 50 20", fill="none", stroke=shade(col, 1.6), stroke_width=2, stroke_linecap="round", opacity=0.7))
        return out
    if st == "braids":
        return [path("M27.5 42 Q26 18 48 16.5 Q70 16 73 38 Q66 28 50 29 Q34 28 32 44 Z", fill=col, stroke=INK, stroke_width=2.5, stroke_linejoin="round"),
                path("M50 17 L50 29", stroke=dark, stroke_width=1.6)]
    return []


def headwear(c):
    kind, col = c["hat"], c.get("hat_col")
    dark = shade(col, 0.7)
    light = shade(col, 1.35)
    out = []
    if kind == "bandana":
        out.append(path("M26.5 36 Q26 14 50 13.5 Q74 14 73.5 36 Q62 28 50 29 Q38 28 26.5 36 Z", fill=col, stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
        # knot and tails at the back (left)
        out.append(path("M28 30 Q16 28 12 38 Q18 38 22 35 Q18 44 20 50 Q26 42 28 34 Z", fill=col, stroke=INK, stroke_width=2.2, stroke_linejoin="round"))
        out.append(circle(28, 31, 4.2, fill=dark, stroke=INK, stroke_width=2))
        out.append(path("M32 22 Q44 15 58 17", fill="none", stroke=light, stroke_width=2.6, stroke_linecap="round", opacity=0.9))
        if c.get("hat_dots"):
            for x, y in ((40, 22), (52, 20.5), (63, 24), (46, 27), (58, 27.5), (34, 29)):
                out.append(circle(x, y, 1.8, fill="#fffaf0"))
    elif kind == "tricorn":
        trim = c.get("trim", GOLD)
        out.append(path("M34 28 Q34 12 50 12 Q66 12 66 28 Z", fill=col, stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
        out.append(path("M16 30 Q22 18 34 24 Q50 30 66 24 Q78 18 84 30 Q74 36 66 34 Q50 38 34 34 Q24 36 16 30 Z", fill=col, stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
        out.append(path("M18 30 Q24 21 34 26 Q50 32 66 26 Q76 21 82 30", fill="none", stroke=trim, stroke_width=2.4, stroke_linecap="round"))
        out.append(path("M38 18 Q46 14 56 15", fill="none", stroke=light, stroke_width=2.2, stroke_linecap="round", opacity=0.8))
        if c.get("feather"):
            out.append(path("M60 24 Q70 7 86 5 Q80 14 64 26 Z", fill="#fffaf0", stroke=INK, stroke_width=2, stroke_linejoin="round"))
            out.append(path("M63 24 Q72 12 84 7", fill="none", stroke="#c8c0b0", stroke_width=1.2))
        else:
            # small skull emblem
            out.append(circle(50, 21, 4.2, fill="#fffaf0"))
            out.append(rect(47.5, 23.5, 5, 3, rx=1, fill="#fffaf0"))
            out.append(circle(48.4, 20.8, 1.1, fill=col))
            out.append(circle(51.6, 20.8, 1.1, fill=col))
            out.append(path("M44 27 L56 31 M56 27 L44 31", stroke="#fffaf0", stroke_width=1.6, stroke_linecap="round"))
    elif kind == "headband":
        out.append(path("M27.5 33 Q50 22 72.5 33 L72.8 38 Q50 28 27.4 39 Z", fill=col, stroke=INK, stroke_width=2, stroke_linejoin="round"))
        out.append(path("M28 35 Q18 36 16 44 Q22 42 26 40 Z", fill=col, stroke=INK, stroke_width=1.8, stroke_linejoin="round"))
    elif kind == "scarf":
        out.append(path("M26.5 38 Q25 13 50 12.5 Q75 13 73.5 38 Q62 27 50 28 Q38 27 26.5 38 Z", fill=col, stroke=INK, stroke_width=2.5, stroke_linejoin="round"))
        out.append(path("M32 24 Q42 17 56 17.5", fill="none", stroke=light, stroke_width=2.6, stroke_linecap="round", opacity=0.9))
        for x, y in ((38, 22), (50, 19), (62, 22)):
            out.append(circle(x, y, 2.2, fill="#fffaf0", opacity=0.9))
            out.append(circle(x, y, 0.9, fill=RED))
        out.append(path("M70 28 Q84 26 88 36 Q82 36 78 34 Q82 42 80 48 Q74 40 72 32 Z", fill=col, stroke=INK, stroke_width=2.2, stroke_linejoin="round"))
    return out


def parrot():
    # sits on the left shoulder, facing right
    out = [path("M26 62 Q20 74 14 80 Q22 78 28 70 Z", fill="#2f7fd8", stroke=INK, stroke_width=2, stroke_linejoin="round"),
           ellipse(28, 56, 7, 9, fill="#e8423a", stroke=INK, stroke_width=2.2),
           path("M22 54 Q20 62 26 66 Q30 60 28 52 Z", fill="#45b84a", stroke=INK, stroke_width=1.8, stroke_linejoin="round"),
           circle(29, 46, 6, fill="#e8423a", stroke=INK, stroke_width=2.2),
           path("M33 44 Q39 45 37 51 Q35 49 33 49 Z", fill="#ffc93c", stroke=INK, stroke_width=1.6, stroke_linejoin="round"),
           circle(30.5, 44.5, 2.2, fill="#ffffff"),
           circle(31, 44.5, 1.2, fill="#1a1010"),
           path("M26 64 L26 67 M30 64 L30 67", stroke="#ffc93c", stroke_width=1.8, stroke_linecap="round")]
    return out


def pirate(c, pose, silhouette=None):
    aL, aR, lL, lR, bob, face = POSES[pose]
    raised = aL > 90
    body = []
    body += leg(c, HIP_L, lL, False, silhouette)
    body += leg(c, HIP_R, lR, True, silhouette)
    up = []
    up += hair_back(c) if not silhouette else []
    if raised:
        up += arm(c, SHOULDER_L, aL, False, silhouette)
        up += arm(c, SHOULDER_R, aR, True, silhouette)
    up += shorts(c, silhouette)
    up += torso(c, silhouette)
    if not raised:
        up += arm(c, SHOULDER_L, aL, False, silhouette)
        up += arm(c, SHOULDER_R, aR, True, silhouette)
    up += head(c, face, silhouette)
    if not silhouette:
        up += hair_front(c)
        up += headwear(c)
        if c.get("parrot"):
            up += parrot()
    # ground shadow (stays on the ground while the body bobs)
    shadow = [] if pose == "fly" else [ellipse(50, FEET_Y + 1, 19, 3, fill="#000000", opacity=0.15)]
    defs = [] if silhouette else [rad("skin", [(0, shade(c["skin"], 1.12)), (0.75, c["skin"]), (1, shade(c["skin"], 0.88))], cx=0.58, cy=0.4, r=0.62)]
    return svg(W, H, shadow + [g(body), g(up, transform=f"translate(0 {fmt(-bob)})") if bob else g(up)], defs)


def flag_carry():
    # held in a hand; the pivot is the grip
    w, h = 50, 74
    s = [path("M8 70 L8 6", stroke=INK, stroke_width=5, stroke_linecap="round"),
         path("M8 70 L8 6", stroke=WOOD, stroke_width=2.8, stroke_linecap="round"),
         circle(8, 5, 3.2, fill=GOLD, stroke=INK, stroke_width=1.6),
         path("M9 8 Q26 4 46 10 Q40 19 46 28 Q28 24 9 30 Z", fill=GREEN, stroke=INK, stroke_width=2.4, stroke_linejoin="round"),
         path("M18 18 L23 23 L34 12", fill="none", stroke="#ffffff", stroke_width=3.2, stroke_linecap="round", stroke_linejoin="round")]
    write("pirates", "flag_carry", svg(w, h, s), pivot=(8 / w, 1 - 58 / h))


def hand_points():
    pts = {}
    for pose, (aL, aR, lL, lR, bob, face) in POSES.items():
        hx, hy = end_of(SHOULDER_R, aR, ARM_LEN)
        hy -= bob
        pts[pose] = ((hx - 50) / 100, (FEET_Y - hy) / 100)
    return pts


def main():
    for i, c in enumerate(CHARS):
        for pose in POSES:
            write("pirates", f"pirate{i}_{pose}", pirate(c, pose), pivot=PIVOT)
    flag_carry()
    sil = dict(CHARS[0])
    write("menu", "locked_character", locked(sil), pivot=PIVOT)
    for pose, (x, y) in hand_points().items():
        print(f"right hand in {pose}: ({x:+.2f}, {y:+.2f}) from the feet")


def locked(c):
    body = pirate(c, "idle", silhouette="#3b3556")
    # question mark drawn as a shape, over the head
    q = ('<path d="M43 33 Q43 24 51 24 Q59 24 59 31 Q59 36 53 39 Q50.5 41 50.5 45" fill="none" stroke="#c9c2e6" '
         'stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>\n<circle cx="50.5" cy="53" r="3.2" fill="#c9c2e6"/>')
    return body.replace("</svg>", q + "\n</svg>")


if __name__ == "__main__":
    main()
