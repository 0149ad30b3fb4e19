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
SKIN_LIST = ["Prefabs/Skins/Skin_%02d" % n for n in range(1, 2)]


def camera(position, rotation, top="#ffb86cff", bottom="#ffe3c2ff"):
    return obj("Main Camera", [{"type": "Camera", "fieldOfView": 40, "nearClipPlane": 0.1, "farClipPlane": 100,
                                "background": "GRADIENT", "gradientTop": top, "gradientBottom": bottom}],
               tag="MainCamera", transform={"position": list(position), "rotation": list(rotation)})


def light():
    return obj("Directional Light", [{"type": "Light", "color": "#fff4e0ff", "intensity": 1.1,
                                      "ambientColor": "#9aa0b8ff", "fog": False}],
               transform={"rotation": [40, -30, 0]})


def back_button():
    return obj("ButtonCloseSkinSelect",
               [rect((0, 1), pos=(110, -110), size=(150, 150)), image("#1d2d4a", raycast=True),
                {"type": "Button"}, {"type": "ButtonCloseSkinSelect"}],
               [label("Arrow", "\u25c0", rect((0, 0), (1, 1), size=(0, 0)), size=80)])


def skin_scene():
    canvas = obj("Canvas", [{"type": "Canvas", "sortingOrder": 0}], [
        label("Title", "SKINS", rect((0, 1), (1, 1), pos=(0, -110), size=(-400, 130)), size=84, key="UI_Skins",
              fit=40),
        back_button(),
    ])
    return {"objects": [
        obj("PlayerSkinManager", [{"type": "PlayerSkinManager", "playerSkinObjectList": SKIN_LIST}],
            tag="PlayerSkinManager"),
        camera((0, 1.3, -4.2), (8, 0, 0)),
        light(),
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


if __name__ == "__main__":
    main()
