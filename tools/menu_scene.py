#!/usr/bin/env python3
"""Builds the interface canvas ("Menu") of scenes/Main.json and its LanguageManager object.

The rest of the scene is kept as it is. Run from the repository root:
    python3 tools/menu_scene.py
"""
import json
import sys

SCENE = "assets/scenes/Main.json"
EN_FONT = "fonts/NotoSans-Bold.ttf"
AR_FONT = "fonts/NotoSansArabic-Bold.ttf"
CREAM, COCOA, RED, NAVY = "#fff6e0", "#5a3218", "#a8262a", "#1d4b96"
RED_LIGHT = "#ff8a7a"
# Darker than the engine's default, so a pressed button plainly sinks.
PRESSED = {"normalColor": [1, 1, 1, 1], "pressedColor": [0.62, 0.62, 0.62, 1],
           "disabledColor": [0.7, 0.7, 0.7, 0.8], "colorMultiplier": 1, "fadeDuration": 0.06}
PRICES = [0, 20, 30, 45, 60, 80, 100, 150]
PACKS = [(1, 15), (2, 25), (3, 35)]
EASTERN = str.maketrans("0123456789", "٠١٢٣٤٥٦٧٨٩")


def rect(pos=(0, 0), size=(100, 100), amin=(0.5, 0.5), amax=None, pivot=None):
    r = {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if pivot:
        r["pivot"] = list(pivot)
    return r


def stretch(inset=0, pos=(0, 0)):
    return rect(pos, (-2 * inset, -2 * inset), (0, 0), (1, 1))


def node(name, tr, comps=(), children=(), active=True):
    n = {"name": name, "layer": "UI", "transform": tr, "components": list(comps)}
    if children:
        n["children"] = list(children)
    if not active:
        n["active"] = False
    return n


def image(sprite, raycast=False, sliced=False, color=None, aspect=False):
    c = {"type": "Image", "sprite": sprite, "raycastTarget": raycast}
    if sliced:
        c["imageType"] = "Sliced"
    if color:
        c["color"] = color
    if aspect:
        c["preserveAspect"] = True
    return c


def text(value, size, color=CREAM, align="MiddleCenter", font=EN_FONT):
    return {"type": "Text", "text": value, "font": font, "fontSize": size, "color": color,
            "alignment": align, "raycastTarget": False}


def word_label(name, tr, key, en_size, ar_size, color=CREAM, align="MiddleCenter"):
    return node(name, tr, [text("", en_size, color, align),
                           {"type": "AutoWordCorrect", "word": key, "english": EN_FONT, "arabic": AR_FONT,
                            "englishSize": en_size, "arabicSize": ar_size}])


def calls(target, method, arg=None):
    c = {"target": target, "method": method}
    if arg is not None:
        kind, value = arg
        c["argument"] = kind
        c[kind] = value
    return {"calls": [c]}


def button(name, tr, sprite, target, method, children=(), arg=None, sliced=True, active=True):
    return node(name, tr, [image(sprite, True, sliced),
                           {"type": "Button", "colors": PRESSED, "onClick": calls(target, method, arg)}],
                children, active)


def icon(name, sprite, tr, color=None):
    return node(name, tr, [image(sprite, color=color, aspect=True)])


def number_pair(path, name, tr, value, size, color=CREAM, align="MiddleCenter", en_text=None, ar_text=None):
    """An English and an Arabic label of one number; the language decides which shows. Labels
    are drawn left to right, so Arabic is written here in its display order."""
    en = en_text if en_text is not None else str(value)
    ar = ar_text if ar_text is not None else en.translate(EASTERN)
    return node(name, tr, [{"type": "AutoCoorrectGameObj", "englishGameObj": f"{path}/{name}/EN",
                            "arabicGameObj": f"{path}/{name}/AR"}],
                [node("EN", stretch(), [text(en, size, color, align, EN_FONT)]),
                 node("AR", stretch(), [text(ar, size, color, align, AR_FONT)], active=False)])


def board(path, heading_key, children, size=(1060, 640)):
    """The wooden board every page sits on, its heading and its back button."""
    back = button("Back", rect((-size[0] / 2 + 58, size[1] / 2 - 52), (104, 104)), "sprites/hud/icon_back.svg",
                  "UIManager#UIManager", "OnBackButtonPress", sliced=False)
    # Right-to-left readers look for "back" on the other side of the arrow.
    back["components"].append({"type": "AutoImageCorrect", "englishSprite": "sprites/hud/icon_back.svg",
                               "arabicSprite": "sprites/menu/icon_back_rtl.svg", "setNative": False})
    head = node("Heading", rect((0, size[1] / 2 - 10), (520, 120)), [image("sprites/hud/banner.svg", sliced=True)],
                [word_label("Label", stretch(pos=(0, 6)), heading_key, 46, 44)])
    return node("Board", rect((0, -20), size), [image("sprites/hud/panel.svg", True, True)],
                list(children) + [head, back])


def jewel_balance(path, pos, field="Jewels"):
    p = f"{path}/{field}"
    return node(field, rect(pos, (250, 70)), [image("sprites/hud/button.svg", sliced=True, color=[0.35, 0.2, 0.1, 0.55])],
                [icon("Icon", "sprites/hud/jewel.svg", rect((-88, 2), (62, 62))),
                 number_pair(p, "Count", rect((32, 2), (160, 60)), 10, 38)])


def page(name, comp, children, active=False):
    return node(name, stretch(), [comp], [node("Shade", rect((0, 0), (4000, 4000)),
                                               [image("sprites/menu/shade.svg", True, color=[0.03, 0.08, 0.2, 0.55])])]
                + list(children), active)


def main_menu():
    p = "Menu/MainMenu"
    door = lambda n, x, sprite, method, key: button(
        n, rect((x, -212), (124, 124)), "sprites/hud/button.svg", f"{p}#MainmenuPanelController", method,
        [icon("Icon", sprite, rect((0, 8), (84, 84)))] +
        ([node("Label", rect((0, -86), (200, 46)), [image("sprites/hud/button.svg", sliced=True, color=[0.08, 0.16, 0.34, 0.75])],
               [word_label("Text", stretch(pos=(0, 2)), key, 26, 26, CREAM)])] if key else []))
    corner = lambda n, x, sprite, target, method: button(
        n, rect((x, -60), (96, 96), (1, 1)), sprite, target, method, sliced=False)
    return node("MainMenu", stretch(), [{"type": "MainmenuPanelController", "hasExitDialouge": True,
                                         "socialPageAddress": "https://www.instagram.com/"}], [
        node("Emblem", rect((0, 205), (230, 230)), [image("sprites/menu/logo_emblem.svg")]),
        node("Title", rect((0, 62), (540, 116)), [image("sprites/hud/banner.svg", sliced=True)],
             [node("Label", stretch(pos=(0, 8)), [text("SLING AHOY", 54)])]),
        button("PlayButton", rect((0, -76), (310, 112)), "sprites/hud/button_green.svg",
               f"{p}#MainmenuPanelController", "OnPlayButtonClick",
               [icon("Icon", "sprites/hud/icon_play.svg", rect((0, 6), (100, 100)))]),
        door("MapButton", -330, "sprites/hud/icon_map.svg", "OnMapButtonClick", None),
        door("CharacterButton", -110, "sprites/hud/icon_shop.svg", "OnCharacterButtonClick", "Shop"),
        door("CheckPointButton", 110, "sprites/hud/checkpoint_icon.svg", "OnCheckPointButtonClick", "Checkpoints"),
        door("SettingButton", 330, "sprites/hud/icon_settings.svg", "OnSettingButtonClick", "Settings"),
        node("Corner", rect((0, 0), (0, 0), (1, 1)),
             [{"type": "ShareAndRateUs", "gameName": "Sling Ahoy", "menu": f"{p}#MainmenuPanelController",
               "sharedNotice": f"{p}/Corner/SharedNotice", "sharedText": f"{p}/Corner/SharedNotice/Label#Text"}], [
            corner("ShareButton", -290, "sprites/hud/icon_share.svg", f"{p}/Corner#ShareAndRateUs", "Share"),
            corner("RateButton", -180, "sprites/hud/icon_star.svg", f"{p}/Corner#ShareAndRateUs", "RateUs"),
            corner("InstaButton", -70, "sprites/menu/icon_social.svg", f"{p}#MainmenuPanelController",
                   "OnInstaButtonClick"),
            # Under the corner buttons, clear of the emblem: a tick, the share mark and what was copied.
            node("SharedNotice", rect((-250, -156), (460, 76)),
                 [image("sprites/hud/button.svg", sliced=True, color=[0.08, 0.16, 0.34, 0.92])], [
                icon("Tick", "sprites/hud/toggle_check.svg", rect((-196, 2), (50, 50))),
                icon("Mark", "sprites/hud/icon_share.svg", rect((-146, 2), (42, 42))),
                node("Label", rect((42, 2), (330, 60)), [text("", 20, CREAM, "MiddleLeft")])], active=False)]),
    ])


def map_page():
    p = "Menu/Map"
    b = f"{p}/Board"

    def side(lang, align, icon_x):
        # The riddles sit on a dark band over the map, so the drawing never hides a word.
        hints = [word_label(f"Hint{i}", rect((0, 66 - 62 * (i - 1)), (780, 58)), f"Hint{i}", 21, 24, CREAM, align)
                 for i in (1, 2, 3)]
        return (node(f"{lang}Panel", rect((0, -20), (900, 520)), [image("sprites/menu/treasure_map.svg")]),
                icon(f"{lang}Icon", "sprites/hud/map_pin.svg", rect((icon_x, 90), (80, 80))),
                node(f"{lang}Black", rect((0, -160), (820, 200)),
                     [image("sprites/hud/button.svg", sliced=True, color=[0.16, 0.09, 0.04, 0.8])], hints))

    en, ar = side("english", "MiddleLeft", 250), side("arabic", "MiddleRight", -250)
    # The cover is see-through by design; the backing keeps the riddles unread until the end.
    dark = lambda n: node(n, rect((0, -20), (860, 480)), [image("sprites/menu/shade.svg", True, color=[0.13, 0.08, 0.05, 1])], [
        node("Cover", rect((0, 0), (900, 520)), [image("sprites/menu/map_cover.svg")]),
        word_label("Instruction", rect((0, -150), (760, 150)), "INS1", 30, 32, CREAM)])
    comp = {"type": "MapControlPanel", "arablicDarkPanel": f"{b}/ArabicDarkPanel",
            "englishDarkPanel": f"{b}/EnglishDarkPanel", "arabicIcon": f"{b}/arabicIcon",
            "arabicBlack": f"{b}/arabicBlack", "englishIcon": f"{b}/englishIcon", "englishBlack": f"{b}/englishBlack",
            "arabicPanel": f"{b}/arabicPanel", "englishPanel": f"{b}/englishPanel"}
    return page("Map", comp, [board(p, "HINTS", [en[0], ar[0], en[1], ar[1], en[2], ar[2],
                                                  dark("EnglishDarkPanel"), dark("ArabicDarkPanel")], (1000, 650))])


def notice(path, pos):
    """Jewels short of a price: the jewel, a red minus and how many are missing, kept clear of
    every buy button."""
    minus = {"type": "Image", "raycastTarget": False, "color": [0.93, 0.16, 0.13, 1]}
    return node("Notice", rect(pos, (260, 84)), [image("sprites/hud/button.svg", sliced=True, color=[0.2, 0.1, 0.05, 0.92])], [
        icon("Jewel", "sprites/hud/jewel.svg", rect((-78, 0), (64, 64))),
        node("Minus", rect((-18, 2), (30, 9)), [minus]),
        number_pair(f"{path}/Notice", "Shortfall", rect((52, 2), (100, 60)), 0, 40, RED_LIGHT)], active=False)


def shortfall_refs(path):
    return {"shortfallText": f"{path}/Notice/Shortfall/EN#Text", "shortfallTextAR": f"{path}/Notice/Shortfall/AR#Text"}


def character_page():
    p = "Menu/Characters"
    b = f"{p}/Board"
    cards, refs = [], []
    for i, price in enumerate(PRICES):
        c = f"{b}/Grid/Character{i}"
        x, y = -345 + (i % 4) * 230, 105 - (i // 4) * 265
        buy = button("BuyButton", rect((0, -86), (170, 64)), "sprites/hud/button_green.svg",
                     f"{p}#CharacterSelectionPanel", "OnPurchaseButtonClick", [
                         icon("Jewel", "sprites/hud/jewel.svg", rect((-52, 2), (44, 44))),
                         number_pair(f"{c}/BuyButton", "Price", rect((22, 2), (100, 50)), price, 32)],
                     arg=("int", i))
        buy["components"][1]["onClick"] = {"calls": []}  # the page binds it when it first shows
        cards.append(node(f"Character{i}", rect((x, y), (200, 250)),
                          [image("sprites/hud/card_locked.svg", True, True),
                           {"type": "Character", "id": i, "unlockButton": f"{c}/BuyButton#Button", "prise": price,
                            "priseTag": f"{c}/BuyButton/Price", "equippedImage": f"{c}/Owned"}],
                          [icon("Portrait", f"sprites/pirates/pirate{i}_idle.svg", rect((0, 28), (130, 156))),
                           buy, icon("Owned", "sprites/hud/owned_mark.svg", rect((0, -86), (70, 70)))]))
        refs.append(f"{c}#Character")
    comp = {"type": "CharacterSelectionPanel", "characters": refs, "lockBG": "sprites/hud/card_locked.svg",
            "unlockBG": "sprites/hud/card_unlocked.svg", "jewelText": f"{b}/Jewels/Count/EN#Text",
            "jewelTextAR": f"{b}/Jewels/Count/AR#Text", "insufficientNotice": f"{b}/Notice", **shortfall_refs(b)}
    # Under the balance, over the top row's portraits: the second row's buy buttons stay free.
    return page("Characters", comp, [board(p, "Shop", [
        node("Grid", rect((0, -10), (940, 540)), [], cards), jewel_balance(b, (380, 262)), notice(b, (380, 170))],
        (1060, 660))])


def checkpoint_page():
    p = "Menu/Checkpoints"
    b = f"{p}/Board"
    packs, refs = [], []
    for i, (amount, price) in enumerate(PACKS):
        c = f"{b}/Packs/Pack{i}"
        packs.append(node(f"Pack{i}", rect((-300 + 300 * i, -10), (250, 330)),
                          [image("sprites/hud/card_unlocked.svg", True, True),
                           {"type": "ProductCheckPoint", "id": i, "amount": amount, "price": price,
                            "purchaseButton": f"{c}/BuyButton#Button", "jewelImage": f"{c}/Picture#Image",
                            "myAutoCorrect": f"{c}/Amount#AutoCoorrectGameObj"}],
                          [node("Picture", rect((0, 50), (150, 150)), [image("sprites/hud/pack_flags.svg", aspect=True)]),
                           number_pair(c, "Amount", rect((0, -50), (200, 56)), amount, 44, COCOA, en_text=f"+{amount}",
                                       ar_text=str(amount).translate(EASTERN) + "+"),
                           button("BuyButton", rect((0, -118), (190, 70)), "sprites/hud/button_green.svg",
                                  f"{p}#CheckpointPurchasePanel", "OnPurchaseButtonClick", [
                                      icon("Jewel", "sprites/hud/jewel.svg", rect((-56, 2), (48, 48))),
                                      number_pair(f"{c}/BuyButton", "Price", rect((24, 2), (110, 54)), price, 34)])]))
        packs[-1]["children"][2]["components"][1]["onClick"] = {"calls": []}  # bound by the page
        refs.append(f"{c}#ProductCheckPoint")
    flags = node("Flags", rect((-140, 196), (230, 70)),
                 [image("sprites/hud/button.svg", sliced=True, color=[0.35, 0.2, 0.1, 0.55])],
                 [icon("Icon", "sprites/hud/checkpoint_icon.svg", rect((-78, 2), (60, 60))),
                  number_pair(f"{b}/Flags", "Count", rect((30, 2), (140, 60)), 3, 38)])
    comp = {"type": "CheckpointPurchasePanel", "normalSprite": "sprites/hud/pack_flags.svg",
            "lockSprite": "sprites/hud/pack_flags_locked.svg", "normalButton": "sprites/hud/button_green.svg",
            "lockButton": "sprites/hud/button_locked.svg", "products": refs,
            "checkPointText": f"{b}/Flags/Count/EN#Text", "checkPointTextAR": f"{b}/Flags/Count/AR#Text",
            "jewelPointText": f"{b}/Jewels/Count/EN#Text", "jewelPointTextAR": f"{b}/Jewels/Count/AR#Text",
            "insufficientNotice": f"{b}/Notice", **shortfall_refs(b)}
    return page("Checkpoints", comp, [board(p, "Checkpoints", [
        node("Packs", rect((0, -50), (940, 420)), [], packs), flags, jewel_balance(b, (140, 196)),
        notice(b, (400, 196))])])


def slider(path, name, y, sprite, method):
    s = f"{path}/{name}"
    return node(name, rect((0, y), (700, 90)), [], [
        icon("Icon", sprite, rect((-290, 0), (90, 90))),
        node("Slider", rect((60, 0), (520, 44)), [
            image("sprites/hud/slider_bg.svg", True, True),
            {"type": "Slider", "colors": PRESSED, "fillRect": f"{s}/Slider/Fill Area/Fill",
             "handleRect": f"{s}/Slider/Handle Area/Handle", "minValue": -52, "maxValue": 0, "value": 0,
             "onValueChanged": calls("Menu/Settings#SettingsPanel", method, ("argument", "event"))}], [
            node("Fill Area", stretch(10), [], [node("Fill", stretch(), [image("sprites/hud/slider_fill.svg", sliced=True)])]),
            node("Handle Area", rect((0, 0), (-40, 0), (0, 0), (1, 1)), [],
                 [node("Handle", rect((0, 0), (56, 60)), [image("sprites/hud/slider_handle.svg")])])])])


def settings_page():
    p = "Menu/Settings"
    b = f"{p}/Board"
    lang = lambda n, x, label, font, method: button(
        n, rect((x, -60), (250, 90)), "sprites/hud/button.svg", f"{p}#SettingsPanel", method, [
            node("Label", stretch(pos=(18, 4)), [text(label, 36, CREAM, "MiddleCenter", font)]),
            node("Mark", rect((-92, 4), (56, 56)), [image("sprites/hud/toggle_check.svg")])])
    dialogue = node("ResetDialogue", stretch(), [], [
        node("Shade", rect((0, 0), (4000, 4000)), [image("sprites/menu/shade.svg", True, color=[0.03, 0.08, 0.2, 0.6])]),
        node("Card", rect((0, 0), (520, 330)), [image("sprites/hud/panel.svg", True, True)], [
            icon("Picture", "sprites/hud/icon_restart.svg", rect((0, 50), (150, 150))),
            button("Yes", rect((-120, -110), (190, 86)), "sprites/hud/button_green.svg", f"{p}#SettingsPanel",
                   "OnPopYesButtonClick", [icon("Icon", "sprites/hud/toggle_check.svg", rect((0, 4), (64, 64)))]),
            button("No", rect((120, -110), (190, 86)), "sprites/hud/button.svg", f"{p}#SettingsPanel",
                   "OnPopNoButtonClick", [icon("Icon", "sprites/hud/icon_close.svg", rect((0, 4), (64, 64)))])])],
        active=False)
    comp = {"type": "SettingsPanel", "soundSlider": f"{b}/Sound/Slider#Slider", "musicSlider": f"{b}/Music/Slider#Slider",
            "englishToggle": f"{b}/English/Mark#Image", "arabicToggle": f"{b}/Arabic/Mark#Image",
            "resetDialogue": f"{p}/ResetDialogue", "arabicNameLabel": f"{b}/Arabic/Label#Text"}
    return page("Settings", comp, [board(p, "Settings", [
        slider(b, "Sound", 170, "sprites/hud/icon_sound_on.svg", "SoundToggleClick"),
        slider(b, "Music", 60, "sprites/hud/icon_music_on.svg", "MusicToggleClick"),
        lang("English", -150, "English", EN_FONT, "OnEnglishToggleClick"),
        lang("Arabic", 150, "", AR_FONT, "OnArabicToggleClick"),
        button("ResetButton", rect((0, -200), (130, 110)), "sprites/hud/button.svg", f"{p}#SettingsPanel",
               "OnResetGameButtonClick", [icon("Icon", "sprites/hud/icon_restart.svg", rect((0, 6), (78, 78)))])],
        (900, 600)), dialogue])


def loading_panel():
    return node("Loading", stretch(), [{"type": "InstructionPanelController"}], [
        node("Picture", rect((0, 0), (1530, 861)), [image("sprites/menu/loading.svg", True)]),
        node("Card", rect((0, -30), (900, 230), (0.5, 1), pivot=(0.5, 1)), [image("sprites/hud/panel.svg", sliced=True)], [
            word_label("Heading", rect((0, -30), (-80, 56), (0, 1), (1, 1), (0.5, 1)), "INSTRUCTIONS", 42, 40, RED),
            word_label("Body", rect((0, -30), (-90, -110), (0, 0), (1, 1)), "INS1", 28, 30, COCOA)]),
        word_label("LoadingLabel", rect((-40, 30), (300, 60), (1, 0), pivot=(1, 0)), "Loading", 40, 40, CREAM,
                   "MiddleRight")], active=False)


def exit_dialog():
    p = "Menu/ExitDialog"
    return node("ExitDialog", stretch(), [{"type": "ExitDialogPanel"}], [
        node("Shade", rect((0, 0), (4000, 4000)), [image("sprites/menu/shade.svg", True, color=[0.03, 0.08, 0.2, 0.6])]),
        node("Card", rect((0, -10), (560, 360)), [image("sprites/hud/panel.svg", True, True)], [
            icon("Picture", "sprites/hud/sinking_ship.svg", rect((0, 60), (260, 170))),
            button("Yes", rect((-130, -110), (200, 90)), "sprites/hud/button_green.svg", f"{p}#ExitDialogPanel",
                   "OnYesButton", [icon("Icon", "sprites/hud/toggle_check.svg", rect((0, 4), (64, 64)))]),
            button("No", rect((130, -110), (200, 90)), "sprites/hud/button.svg", f"{p}#ExitDialogPanel",
                   "OnNoButton", [icon("Icon", "sprites/hud/icon_close.svg", rect((0, 4), (64, 64)))])])],
        active=False)


def main():
    with open(SCENE, encoding="utf-8") as f:
        scene = json.load(f)
    objs = scene["objects"]
    menu = next(o for o in objs if o["name"] == "Menu")
    menu["children"] = [main_menu(), map_page(), character_page(), checkpoint_page(), settings_page(),
                        loading_panel(), exit_dialog()]
    ui = next(o for o in objs if o["name"] == "UIManager")
    ui["components"][0].update({
        "mainMenuScreen": "Menu/MainMenu#MainmenuPanelController", "checkpointScreen": "Menu/Checkpoints#CheckpointPurchasePanel",
        "characterSelectionScreen": "Menu/Characters#CharacterSelectionPanel", "mapScreen": "Menu/Map#MapControlPanel",
        "settingScreen": "Menu/Settings#SettingsPanel", "instructionPanel": "Menu/Loading",
        "gameExitFragment": "Menu/ExitDialog#ExitDialogPanel"})
    if not any(o["name"] == "LanguageManager" for o in objs):
        objs.insert(objs.index(ui), {"name": "LanguageManager",
                                     "components": [{"type": "LanguageManager", "_dontDestroyOnLoad": True}]})
    with open(SCENE, "w", encoding="utf-8") as f:
        f.write(json.dumps(scene, indent=2, ensure_ascii=False) + "\n")


if __name__ == "__main__":
    sys.exit(main())
