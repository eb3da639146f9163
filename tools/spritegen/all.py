"""Writes every sprite of assets/sprites again, in order (the menu art reuses the others).

    python3 tools/spritegen/all.py
"""
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))

import scenery, ship, pirates, island, pillar, enemyship, carpet, hazards, hud, fx, menu, panels  # noqa: E402

if __name__ == "__main__":
    for module in (scenery, ship, pirates, island, pillar, enemyship, carpet, hazards, hud, fx, menu, panels):
        module.main()
