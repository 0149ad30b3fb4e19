#!/usr/bin/env python3
"""Writes the two skin scenes of Springline: the skin screen "SkinScene" and the new-skin
offer "UnlockedNewSkinScene" (content/Scenes). Both are portrait screens of the 1080 x 1920
canvas over a small 3D stage where the character stands.

Run from anywhere: python3 tools/skingen/make_skin_scenes.py
"""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
from ui import image, label, localized, obj, rect, text  # noqa: E402,F401

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SCENES = os.path.join(ROOT, "content", "Scenes")
SKIN_COUNT = 12
SKIN_LIST = ["Prefabs/Skins/Skin_%02d" % n for n in range(1, SKIN_COUNT + 1)]
PICTURE = "Images/Skins/SkinPicture_%02d"

# The character of both screens stands with its feet at this height (the skin templates put
# the soles 0.9 m below their origin).
FEET_Y = -0.9


def camera(position, rotation, top, bottom):
    return obj("Main Camera", [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 100,
                                "background": "GRADIENT", "gradientTop": top, "gradientBottom": bottom}],
               tag="MainCamera", transform={"position": list(position), "rotation": list(rotation)})


def light(yaw):
    return obj("Directional Light", [{"type": "Light", "color": "#fff4e0ff", "intensity": 0.85,
                                      "ambientColor": "#7a8096ff", "fog": False}],
               transform={"rotation": [40, yaw, 0]})


def mesh(name, kind, color, pos, scale, rot=None, children=None):
    t = {"position": list(pos), "scale": list(scale)}
    if rot:
        t["rotation"] = list(rot)
    return obj(name, [{"type": "MeshRenderer", "mesh": kind, "color": color}], children, transform=t)


def stage():
    """The small round stage the character stands on."""
    return obj("Stage", [], [
        mesh("StageTop", "CYLINDER", "#ffffffff", [0, FEET_Y - 0.05, 0], [1.7, 0.05, 1.7]),
        mesh("StageRim", "CYLINDER", "#ff6b6bff", [0, FEET_Y - 0.2, 0], [1.85, 0.12, 1.85]),
        mesh("StageBase", "CYLINDER", "#c92a2aff", [0, FEET_Y - 0.42, 0], [1.95, 0.12, 1.95]),
    ])


def fallback_model():
    """Shown beside skin 1 when the worn skin has no template: a plain grey figure."""
    return obj("DefaultPlayerSkin", [], [
        mesh("Body", "CAPSULE", "#adb5bdff", [0, -0.2, 0], [0.4, 0.45, 0.3]),
        mesh("Head", "SPHERE", "#ced4daff", [0, 0.55, 0], [0.32, 0.32, 0.32]),
    ], active=False, transform={"position": [0.8, 0, 0]})


def coin_icon(name, pos, size, anchor=(0, 0.5)):
    return obj(name, [rect(anchor, pos=pos, size=(size, size)), image(sprite="Images/CoinIcon", preserve=True)])


def money_bar(path):
    return obj("MoneyBar", [rect((1, 1), pos=(-230, -110), size=(400, 110)), image(sprite="Images/MoneyPlate")], [
        coin_icon("CoinIcon", (62, 0), 84),
        label("CurrentMoney", "0", rect((0, 0), (1, 1), pos=(40, 0), size=(-120, 0)), size=64, fit=30),
    ])


def skin_button(n, row, col):
    path = "Canvas/GridPanel/ButtonSkinID%d" % n
    x = (col - 1) * 324
    y = -130 - row * 244
    return obj("ButtonSkinID%d" % n, [
        rect((0.5, 1), pos=(x, y), size=(300, 228), pivot=(0.5, 0.5)),
        image(sprite="Images/SkinSlot", raycast=True),
        {"type": "Button"},
        {"type": "ButtonSkinSelect", "thisSkinId": n,
         "SkinImageObject": {"ref": path + "/SkinImage"},
         "SkinImage": {"ref": path + "/SkinImage"},
         "ButtonCollected": {"ref": path + "/ButtonCollected"},
         "ButtonSelected": {"ref": path + "/ButtonSelected"},
         "TextQuestion": {"ref": path + "/TextQuestion"},
         "playerSkinManager": {"ref": "PlayerSkinManager"},
         "SkinSelectDialog": {"ref": "Canvas"}},
    ], [
        obj("ButtonCollected", [rect((0, 0), (1, 1), size=(0, 0)), image(sprite="Images/SkinSlotOwned")]),
        obj("SkinImage", [rect((0, 0), (1, 1), pos=(0, 4), size=(-40, -28)), image(sprite=PICTURE % n, preserve=True)]),
        label("TextQuestion", "?", rect((0, 0), (1, 1), size=(0, 0)), size=150, color="#9aa9c2"),
        obj("ButtonSelected", [rect((0, 0), (1, 1), size=(0, 0)), image(sprite="Images/SkinSlotSelected")]),
    ])


def grid():
    buttons = [skin_button(n, (n - 1) // 3, (n - 1) % 3) for n in range(1, SKIN_COUNT + 1)]
    return obj("GridPanel", [rect((0.5, 0), pos=(0, 270), size=(1020, 1000), pivot=(0.5, 0)),
                             image("#24324dd9")], buttons)


def purchase_button():
    path = "Canvas/ButtonGetSkinRandomly"
    return obj("ButtonGetSkinRandomly", [
        rect((0.5, 0), pos=(-250, 140), size=(480, 180)),
        image(sprite="Images/ButtonBuySkin", raycast=True),
        {"type": "Button"},
        {"type": "ButtonGetSkinRandomly", "playerSkinManager": {"ref": "PlayerSkinManager"},
         "SkinSelectDialog": {"ref": "Canvas"}, "ShotageCoin": {"ref": path + "/ShotageCoin"},
         "priceText": {"ref": path + "/Price/PriceText"}},
    ], [
        label("Label", "RANDOM SKIN", rect((0, 1), (1, 1), pos=(-20, -52), size=(-110, 64)), size=46,
              key="UI_RandomSkin", fit=22),
        obj("Price", [rect((0.5, 0), pos=(0, 56), size=(300, 76))], [
            coin_icon("Coin", (40, 0), 62),
            label("PriceText", "500", rect((0, 0), (1, 1), pos=(30, 0), size=(-80, 0)), size=60, fit=28),
        ]),
        obj("ShotageCoin", [rect((1, 1), pos=(-22, -18), size=(72, 72)), image(sprite="Images/ShortageMarker")],
            active=False),
    ])


def video_button():
    return obj("ButtonRVGetCoin", [
        rect((0.5, 0), pos=(270, 140), size=(400, 180)),
        image(sprite="Images/ButtonVideoCoins", raycast=True),
        {"type": "Button"},
        {"type": "ButtonRVGetCoin", "CoinEffect": {"ref": "Canvas/CoinEffect"},
         "SkinSelectDialog": {"ref": "Canvas"}, "buttonGetSkinRandomly": {"ref": "Canvas/ButtonGetSkinRandomly"}},
    ], [
        label("Label", "FREE COINS", rect((0, 1), (1, 1), pos=(0, -52), size=(-50, 64)), size=46, key="UI_FreeCoins",
              fit=22),
        obj("Reward", [rect((0.5, 0), pos=(0, 56), size=(300, 76))], [
            label("PlayIcon", "\u25b6", rect((0, 0.5), pos=(34, 0), size=(60, 60)), size=52),
            coin_icon("Coin", (98, 0), 62),
            label("Amount", "+500", rect((0, 0), (1, 1), pos=(60, 0), size=(-130, 0)), size=60, fit=28),
        ]),
    ])


def skin_scene():
    canvas = obj("Canvas", [
        {"type": "Canvas", "sortingOrder": 0},
        {"type": "SkinSelectDialog",
         **{"ButtonSkinID%d" % n: {"ref": "Canvas/GridPanel/ButtonSkinID%d" % n} for n in range(1, SKIN_COUNT + 1)},
         "defaultPlayerSkin": {"ref": "DefaultPlayerSkin"},
         "currentMoney": {"ref": "Canvas/MoneyBar/CurrentMoney"},
         "playerSkinManager": {"ref": "PlayerSkinManager"}},
    ], [
        label("Title", "SKINS", rect((0.5, 1), pos=(-60, -110), size=(420, 120)), size=84, key="UI_Skins", fit=36),
        obj("ButtonCloseSkinSelect", [rect((0, 1), pos=(100, -110), size=(140, 140)),
                                      image(sprite="Images/ButtonBack", raycast=True, preserve=True),
                                      {"type": "Button"}, {"type": "ButtonCloseSkinSelect"}]),
        money_bar("Canvas/MoneyBar"),
        grid(),
        purchase_button(),
        video_button(),
        obj("CoinEffect", [rect((0.5, 0), pos=(270, 200), size=(10, 10)),
                           {"type": "ResultCoinCurrectEffect", "CurrentCoinTransform": {"ref": "Canvas/MoneyBar/CoinIcon"},
                            "coin": "Prefabs/UI/Coin"}]),
    ])
    return {"objects": [
        obj("PlayerSkinManager", [{"type": "PlayerSkinManager", "playerSkinObjectList": SKIN_LIST}],
            tag="PlayerSkinManager"),
        # The character faces +z, so the stage is seen from that side, from above the grid.
        camera((0, 1.5, 12.1), (19.5, 180, 0), "#ffb86cff", "#ffe8cfff"),
        light(150),
        stage(),
        fallback_model(),
        canvas,
    ]}


def glow():
    """Rays behind the offered character; the offer turns them about their own z axis."""
    rays = [mesh("Ray%d" % i, "CUBE", "#fff3b0ff", [0, 0, 0], [0.32, 9.0, 0.01], [0, 0, i * 22.5]) for i in range(8)]
    rays.append(mesh("Core", "SPHERE", "#fffbe6ff", [0, 0, -0.05], [2.6, 2.6, 0.02]))
    return obj("GlowEffect", [], rays, transform={"position": [0, 0.2, 2.5]})


def confetti():
    return obj("Confetti", [{"type": "ParticleSystem", "playOnAwake": False, "loop": False, "duration": 1.0,
                             "burstCount": 160, "rateOverTime": 0, "startLifetime": 2.4, "startSpeed": 5.5,
                             "startSize": 0.06, "startColor": "#ffd43bff", "endColor": "#f06595ff",
                             "gravityModifier": 0.45, "shape": "CONE", "shapeAngle": 40, "shapeRadius": 0.6,
                             "maxParticles": 400, "simulationSpace": "WORLD"}],
               transform={"position": [0, -1.2, 0.2], "rotation": [-90, 0, 0]})


def unlock_scene():
    canvas = obj("Canvas", [
        {"type": "Canvas", "sortingOrder": 0},
        {"type": "UnlockedNewSkinDialog", "GlowEffect": {"ref": "GlowEffect"},
         "defaultPlayerSkin": {"ref": "DefaultPlayerSkin"},
         "FadeImageCanvasGroup": {"ref": "Canvas/FadeImage"}, "Confetti": {"ref": "Confetti"},
         "TextTitle": {"ref": "Canvas/TextTitle"}, "NoThanksButtonObject": {"ref": "Canvas/ButtonCloseUnlockedNewSkin"},
         "TextNoThanks": {"ref": "Canvas/ButtonCloseUnlockedNewSkin/TextNoThanks"},
         "playerSkinManager": {"ref": "PlayerSkinManager"}},
    ], [
        obj("TitlePlate", [rect((0.5, 1), pos=(0, -230), size=(880, 200)), image(sprite="Images/MoneyPlate")]),
        label("TextTitle", "NEW SKIN!", rect((0.5, 1), pos=(0, -230), size=(820, 170)), size=110, key="UI_NewSkin",
              fit=44),
        obj("ButtonRVGetUnlockedNewSkin", [
            rect((0.5, 0), pos=(0, 360), size=(720, 200)),
            image(sprite="Images/ButtonBuySkin", raycast=True),
            {"type": "Button"},
            {"type": "ButtonRVGetUnlockedNewSkin", "playerSkinManager": {"ref": "PlayerSkinManager"},
             "unlockedNewSkinDialog": {"ref": "Canvas"},
             "noThanksButton": {"ref": "Canvas/ButtonCloseUnlockedNewSkin"}},
        ], [
            label("PlayIcon", "\u25b6", rect((0, 0.5), pos=(100, 6), size=(110, 110)), size=100),
            label("Label", "UNLOCK", rect((0, 0), (1, 1), pos=(60, 6), size=(-220, -40)), size=80, key="UI_Unlock",
                  fit=30),
        ]),
        obj("ButtonCloseUnlockedNewSkin", [
            rect((0.5, 0), pos=(0, 160), size=(560, 120)),
            image(sprite="Images/MoneyPlate", raycast=True),
            {"type": "Button"},
            {"type": "ButtonCloseUnlockedNewSkin"},
        ], [label("TextNoThanks", "NO THANKS", rect((0, 0), (1, 1), size=(-60, -20)), size=56, key="UI_NoThanks",
                  fit=24)]),
        obj("FadeImage", [rect((0, 0), (1, 1), size=(0, 0)), image("#ffffff"),
                          {"type": "CanvasGroup", "alpha": 1, "interactable": False, "blocksRaycasts": False}]),
    ])
    return {"objects": [
        obj("PlayerSkinManager", [{"type": "PlayerSkinManager", "playerSkinObjectList": SKIN_LIST}],
            tag="PlayerSkinManager"),
        # The won skin turns to face -z, towards the camera, which then moves in to z = -3.5.
        camera((0, 0.1, -6.0), (0, 0, 0), "#ff9f43ff", "#ffe0b2ff"),
        light(-30),
        glow(),
        stage(),
        fallback_model(),
        confetti(),
        canvas,
    ]}


def write(name, scene):
    path = os.path.join(SCENES, name + ".json")
    with open(path, "w") as f:
        json.dump(scene, f, indent=2, ensure_ascii=False)
        f.write("\n")
    print("wrote", os.path.relpath(path, ROOT))


def main():
    write("SkinScene", skin_scene())
    write("UnlockedNewSkinScene", unlock_scene())


if __name__ == "__main__":
    main()
