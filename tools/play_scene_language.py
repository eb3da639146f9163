#!/usr/bin/env python3
"""Adds the language objects of the play scene (scenes/game.json): the LanguageManager, a language
widget for every English/Arabic label pair, the first-play hints and the developer panel.
Objects already there are left alone, so running it twice changes nothing. Run from the
repository root: python3 tools/play_scene_language.py
"""
import json
import sys

sys.path.insert(0, "tools")
from menu_scene import (AR_FONT, COCOA, CREAM, EN_FONT, PRESSED, button, calls, icon, image, node, rect, stretch,
                        text, word_label)

SCENE = "assets/scenes/game.json"


def pair_widgets(obj, path, added):
    """Every child X with a sibling XAR gets one widget on their parent."""
    kids = obj.get("children", [])
    names = {k["name"] for k in kids}
    comps = obj.setdefault("components", [])
    have = {(c.get("englishGameObj"), c.get("arabicGameObj")) for c in comps if c.get("type") == "AutoCoorrectGameObj"}
    for k in kids:
        ar = k["name"] + "AR"
        if ar in names:
            pair = (f"{path}/{k['name']}", f"{path}/{ar}")
            if pair not in have:
                comps.append({"type": "AutoCoorrectGameObj", "englishGameObj": pair[0], "arabicGameObj": pair[1]})
                added.append(pair[0])
    for k in kids:
        pair_widgets(k, f"{path}/{k['name']}", added)


def hint(name, pos, size, key, hand=None, active=False):
    kids = [word_label("Label", stretch(14), key, 30, 30, COCOA)]
    if hand:
        kids.append(icon("Hand", "sprites/hud/hint_hand.svg", rect(hand, (90, 106))))
    return node(name, rect(pos, size), [image("sprites/hud/panel.svg", sliced=True)], kids, active)


def hints():
    h = "Hints"
    return {"name": h, "layer": "UI", "transform": stretch(),
            "components": [{"type": "Canvas", "sortingOrder": 12},
                           {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                           {"type": "InstructionController", "inss": [f"{h}/Land", f"{h}/Drag", f"{h}/Checkpoint"]}],
            # Tall enough for two lines of the Arabic face, which stands about twice its size.
            "children": [hint("Land", (240, 130), (580, 170), "TutLand"),
                         hint("Drag", (-330, -60), (380, 100), "TutDrag", hand=(0, -115)),
                         node("Checkpoint", rect((0, 0), (0, 0), (0, 1)), [], [
                             hint("Card", (350, -180), (520, 160), "TutCheckpoint", hand=(-170, 80), active=True)],
                              active=False)]}


def dev_label(name, pos, size, value, fs=30, align="MiddleLeft", color=COCOA):
    return node(name, rect(pos, size), [text(value, fs, color, align)])


def developer_panel():
    d = "DeveloperPanel"
    p = f"{d}/Panel"
    target = f"{d}#SettingPanelController"

    def slider(name, y, lo, hi, value, whole, method):
        s = f"{p}/{name}"
        return node(name, rect((80, y), (420, 40)), [
            image("sprites/hud/slider_bg.svg", True, True),
            {"type": "Slider", "colors": PRESSED, "fillRect": f"{s}/Fill Area/Fill",
             "handleRect": f"{s}/Handle Area/Handle", "minValue": lo, "maxValue": hi, "wholeNumbers": whole,
             "value": value, "onValueChanged": calls(target, method, ("argument", "event"))}], [
            node("Fill Area", stretch(8), [], [node("Fill", stretch(), [image("sprites/hud/slider_fill.svg", sliced=True)])]),
            node("Handle Area", rect((0, 0), (-40, 0), (0, 0), (1, 1)), [],
                 [node("Handle", rect((0, 0), (50, 54)), [image("sprites/hud/slider_handle.svg")])])])

    small = lambda name, x, y, label, method, arg=None, w=150: button(
        name, rect((x, y), (w, 70)), "sprites/hud/button.svg", target, method,
        [dev_label("Label", (0, 3), (w - 20, 60), label, 28, "MiddleCenter", CREAM)], arg=arg)
    toggle = node("Line", rect((-40, 30), (64, 64)), [
        image("sprites/hud/toggle_bg.svg", True),
        {"type": "Toggle", "colors": PRESSED, "graphic": f"{p}/Line/Check#Image",
         "onValueChanged": calls(target, "OnLineToggleChange", ("argument", "event"))}],
        [node("Check", stretch(), [image("sprites/hud/toggle_check.svg")])])
    panel = node("Panel", rect((0, 0), (760, 520)), [image("sprites/hud/panel.svg", True, True)], [
        dev_label("Title", (0, 215), (600, 50), "Developer", 36, "MiddleCenter"),
        dev_label("SpeedLabel", (-250, 140), (200, 50), "Speed"),
        slider("Speed", 140, 0.1, 3, 1, False, "ChangeSpeed"),
        dev_label("SpeedValue", (330, 140), (90, 50), "1", 30, "MiddleCenter"),
        dev_label("LineLabel", (-250, 30), (200, 50), "Line"), toggle,
        small("V1", 130, 30, "V1", "OnInputMethodChange", ("bool", True), 110),
        small("V2", 260, 30, "V2", "OnInputMethodChange", ("bool", False), 110),
        dev_label("LevelLabel", (-250, -80), (200, 50), "Level"),
        slider("Level", -80, -1, 35, -1, True, "OnLevelSliderChange"),
        dev_label("LevelValue", (330, -80), (90, 50), "-", 30, "MiddleCenter"),
        small("Start", -120, -190, "Start", "OnStartButtonClick", w=200),
        small("Close", 120, -190, "Close", "OnSaveButtonClick", w=200)], active=False)
    return {"name": d, "layer": "UI", "transform": stretch(),
            "components": [{"type": "Canvas", "sortingOrder": 40},
                           {"type": "CanvasScaler", "uiScaleMode": "ScaleWithScreenSize",
                            "referenceResolution": [1280, 720], "matchWidthOrHeight": 0.5},
                           {"type": "SettingPanelController", "panel": p, "speedText": f"{p}/SpeedValue#Text",
                            "drawLineToggle": f"{p}/Line#Toggle", "levelText": f"{p}/LevelValue#Text"}],
            "children": [panel]}


def main():
    with open(SCENE, encoding="utf-8") as f:
        scene = json.load(f)
    objs = scene["objects"]
    names = [o["name"] for o in objs]
    added = []
    for o in objs:
        if o["name"] in ("HUD", "Panels"):
            pair_widgets(o, o["name"], added)
    if "LanguageManager" not in names:
        objs.insert(names.index("GameManager") + 1, {"name": "LanguageManager", "components": [
            {"type": "LanguageManager", "_dontDestroyOnLoad": True}]})
    # The hints are this tool's own object: written afresh each run.
    if "Hints" in names:
        objs[names.index("Hints")] = hints()
    else:
        objs.append(hints())
    if "DeveloperPanel" in names:
        objs[names.index("DeveloperPanel")] = developer_panel()
    else:
        objs.append(developer_panel())
    hud = next(o for o in objs if o["name"] == "HUD")
    corner = next(c for c in hud["children"] if c["name"] == "TopRight")
    if not any(c.get("type") == "DeveloperPanelGesture" for c in corner["components"]):
        for c in corner["components"]:
            if c.get("type") == "Image":
                c["raycastTarget"] = True
        corner["components"].append({"type": "DeveloperPanelGesture", "transition": "None",
                                     "developerPanel": "DeveloperPanel#SettingPanelController"})
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")
    print(f"{len(added)} label pairs switched by language")


if __name__ == "__main__":
    sys.exit(main())
