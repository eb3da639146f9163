"""Prints the sprite table of assets/sprites/README.md: every SVG with its size and sidecar values."""
import json
import os
import re

from svgkit import ROOT

NOTES = {}


def main():
    for group in sorted(os.listdir(ROOT)):
        folder = os.path.join(ROOT, group)
        if not os.path.isdir(folder):
            continue
        print(f"\n### {group}\n")
        print("| sprite | px | world units | pivot | border (l, b, r, t) |")
        print("|---|---|---|---|---|")
        for name in sorted(os.listdir(folder)):
            if not name.endswith(".svg"):
                continue
            with open(os.path.join(folder, name)) as f:
                head = f.read(400)
            w = float(re.search(r'width="([0-9.]+)"', head).group(1))
            h = float(re.search(r'height="([0-9.]+)"', head).group(1))
            side = {}
            if os.path.exists(os.path.join(folder, name + ".json")):
                with open(os.path.join(folder, name + ".json")) as f:
                    side = json.load(f)
            ppu = side.get("pixelsPerUnit", 100)
            piv = side.get("pivot")
            piv_s = f"({piv[0]:.3g}, {piv[1]:.3g})" if piv else "centre"
            bd = side.get("border")
            bd_s = ", ".join(str(int(b)) for b in bd) if bd else ""
            print(f"| `{name[:-4]}` | {w:g} x {h:g} | {w / ppu:.2f} x {h / ppu:.2f} | {piv_s} | {bd_s} |")


if __name__ == "__main__":
    main()
