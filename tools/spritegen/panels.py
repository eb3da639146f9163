"""Sprites of the play scene's panels: the advertisement badge on the revive and jewels buttons,
and the sinking ship shown on the game-over board."""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

from svgkit import *  # noqa: E402,F403


def icon_video():
    """A little wooden screen with a play mark: "watch an advertisement"."""
    defs = [lin("vs", [(0, "#6ec3ff"), (1, "#1d4b96")], 0, 0, 0, 1)]
    s = [rect(6, 16, 68, 54, rx=12, fill="#000000", opacity=0.25),
         rect(6, 10, 68, 54, rx=12, fill=WOOD_D, stroke=INK, stroke_width=3.5),
         rect(14, 18, 52, 38, rx=7, fill="url(#vs)", stroke=INK, stroke_width=2.5),
         rect(19, 22, 30, 5, rx=2.5, fill="#ffffff", opacity=0.35),
         path("M33 27 L51 37 L33 47 Z", fill="#ffffff", stroke=INK, stroke_width=3, stroke_linejoin="round"),
         path("M28 64 L22 74 M52 64 L58 74", stroke=INK, stroke_width=4, stroke_linecap="round")]
    write("hud", "icon_video", svg(80, 80, s, defs))


def sinking_ship():
    """The game-over picture: the ship's stern going under, sail torn, a few bubbles."""
    w, h = 260, 170
    defs = [lin("sea", [(0, "#52d2ec"), (1, "#1877bf")], 0, 0, 0, 1),
            lin("hullg", [(0, WOOD_L), (1, WOOD_D)], 0, 0, 0, 1)]
    s = [g([path("M60 40 L200 40 Q196 96 170 112 L88 112 Q66 100 60 40 Z", fill="url(#hullg)", stroke=INK,
                  stroke_width=4, stroke_linejoin="round"),
            path("M66 56 L196 56", stroke=WOOD_DD, stroke_width=3, opacity=0.6),
            path("M70 74 L192 74", stroke=WOOD_DD, stroke_width=3, opacity=0.6),
            rect(126, -34, 9, 76, rx=3, fill=WOOD_D, stroke=INK, stroke_width=3),
            path("M94 -26 L168 -26 Q174 -4 164 20 L150 10 L138 24 L122 8 L104 22 Q92 0 94 -26 Z", fill=WHITE,
                 stroke=INK, stroke_width=3.5, stroke_linejoin="round"),
            path("M120 -6 L128 2 M136 -8 L144 0", stroke=INK, stroke_width=3, stroke_linecap="round", opacity=0.6)],
           transform="translate(6 40) rotate(-18 130 80)"),
         path(f"M0 118 Q32 106 65 118 T130 118 T195 118 T260 118 L{w} {h} L0 {h} Z", fill="url(#sea)", stroke=INK,
              stroke_width=3.5, stroke_linejoin="round"),
         path("M18 132 Q34 126 50 132 M150 140 Q168 134 186 140", fill="none", stroke="#c9f6ff", stroke_width=4,
              stroke_linecap="round", opacity=0.9)]
    for x, y, r in ((206, 98, 7), (222, 78, 5), (214, 60, 4), (44, 96, 5)):
        s += [circle(x, y, r, fill="#c9f6ff", stroke=INK, stroke_width=2, opacity=0.9),
              circle(x - r * 0.35, y - r * 0.35, r * 0.3, fill="#ffffff")]
    write("hud", "sinking_ship", svg(w, h, s, defs))


def main():
    icon_video()
    sinking_ship()


if __name__ == "__main__":
    main()
