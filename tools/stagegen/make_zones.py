#!/usr/bin/env python3
"""Writes the five zone backgrounds (content/Resources/Prefabs/Zones/Zone_1..5): a sky wall
behind the course as the camera sees it (the camera looks from +x towards -x and ahead), a
ground at the stages' ground height, and scenery. Nothing in a zone has a collider: the
course's own ground is the one the character can hit.

Run: python3 tools/stagegen/make_zones.py
"""
import json
import os
import random

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
ZONES = os.path.join(ROOT, "content", "Resources", "Prefabs", "Zones")
GROUND_Y = -14.0


def box(name, pos, scale, color, mesh="CUBE", rot=None, emission=None, shadow=False):
    o = {"name": name, "transform": {"position": [round(v, 2) for v in pos], "scale": [round(v, 2) for v in scale]},
         "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color, "castShadow": shadow}]}
    if rot:
        o["transform"]["rotation"] = rot
    if emission:
        o["components"][0]["emission"] = emission
    return o


def zone(n, look):
    rnd = random.Random(n)
    children = [
        box("Sky", (-70, 20, 100), (2, 140, 520), look["sky"]),
        box("Haze", (-69, GROUND_Y + 17, 100), (2, 12, 520), look.get("haze", look["horizon"])),
        box("Horizon", (-68, GROUND_Y + 8, 100), (2, 18, 520), look["horizon"]),
        box("Ground", (-20, GROUND_Y - 0.5, 100), (110, 1, 520), look["ground"]),
    ]
    # Far hills or dunes along the sky wall.
    for i in range(14):
        z = -80 + i * 28 + rnd.uniform(-6, 6)
        h = rnd.uniform(10, 22)
        children.append(box(f"Hill{i}", (-58, GROUND_Y, z), (rnd.uniform(26, 40), h, rnd.uniform(26, 40)),
                            look["hill"], mesh="SPHERE"))
    # Near scenery between the course and the hills.
    for i in range(26):
        z = -40 + i * 12 + rnd.uniform(-4, 4)
        x = rnd.uniform(-40, -12)
        children += look["prop"](f"Prop{i}", x, z, rnd)
    # Clouds, stars or snowflakes up in the sky.
    for i in range(12):
        z = -60 + i * 32 + rnd.uniform(-8, 8)
        y = rnd.uniform(12, 30)
        children.append(box(f"Puff{i}", (rnd.uniform(-62, -45), y, z), (rnd.uniform(8, 14), rnd.uniform(2.5, 4), rnd.uniform(5, 9)),
                            look["puff"], mesh="SPHERE", emission=look.get("puff_glow", "#3a3a3aff")))
    return {"name": f"Zone_{n}", "children": children}


def tree(name, x, z, rnd, crown="#2d6a4fff", trunk="#7f5539ff"):
    h = rnd.uniform(3, 6)
    return [box(name + "Trunk", (x, GROUND_Y + h * 0.3, z), (0.6, h * 0.3, 0.6), trunk, mesh="CYLINDER"),
            box(name + "Crown", (x, GROUND_Y + h * 0.6 + 1.5, z), (h * 0.8, h * 0.9, h * 0.8), crown, mesh="SPHERE")]


def pine(name, x, z, rnd):
    h = rnd.uniform(5, 9)
    return [box(name + "Trunk", (x, GROUND_Y + 1, z), (0.5, 1, 0.5), "#6f4e37ff", mesh="CYLINDER"),
            box(name + "Needles", (x, GROUND_Y + 2 + h / 2, z), (h * 0.5, h, h * 0.5), "#1b4332ff", mesh="CONE"),
            box(name + "Snow", (x, GROUND_Y + 2 + h * 0.85, z), (h * 0.22, h * 0.3, h * 0.22), "#ffffffff", mesh="CONE")]


def cactus(name, x, z, rnd):
    h = rnd.uniform(3, 6)
    return [box(name + "Stem", (x, GROUND_Y + h / 2, z), (0.9, h / 2, 0.9), "#52b788ff", mesh="CAPSULE"),
            box(name + "Arm", (x, GROUND_Y + h * 0.6, z + 0.9), (0.6, h / 5, 0.6), "#40916cff", mesh="CAPSULE")]


def tower(name, x, z, rnd):
    h = rnd.uniform(8, 26)
    w = rnd.uniform(4, 7)
    color = rnd.choice(["#3a0ca3ff", "#480ca8ff", "#560badff", "#240046ff"])
    parts = [box(name, (x, GROUND_Y + h / 2, z), (w, h, w), color)]
    for k in range(int(h // 4)):
        parts.append(box(f"{name}Lights{k}", (x + w / 2 + 0.05, GROUND_Y + 2 + k * 4, z), (0.1, 1.2, w * 0.7),
                         "#ffd60aff", emission="#806a05ff"))
    return parts


def candy(name, x, z, rnd):
    h = rnd.uniform(4, 8)
    top = rnd.choice(["#ff70a6ff", "#ff9770ff", "#ffd670ff", "#70d6ffff", "#e9ff70ff"])
    return [box(name + "Stick", (x, GROUND_Y + h / 2, z), (0.35, h / 2, 0.35), "#fff1e6ff", mesh="CYLINDER"),
            box(name + "Drop", (x, GROUND_Y + h + 1, z), (2.6, 2.6, 2.6), top, mesh="SPHERE")]


LOOKS = {
    1: {"sky": "#8ecae6ff", "haze": "#addff0ff", "horizon": "#caf0f8ff", "ground": "#80b918ff", "hill": "#55a630ff", "puff": "#ffffffff",
        "prop": tree},
    2: {"sky": "#ffb703ff", "haze": "#ffcf57ff", "horizon": "#ffe8a3ff", "ground": "#e9c46aff", "hill": "#f4a261ff", "puff": "#fff3e0ff",
        "prop": cactus},
    3: {"sky": "#a2d2ffff", "haze": "#c5e3ffff", "horizon": "#e7f5ffff", "ground": "#f8f9faff", "hill": "#dee2e6ff", "puff": "#ffffffff",
        "prop": pine},
    4: {"sky": "#14213dff", "haze": "#281554ff", "horizon": "#3c096cff", "ground": "#2b2d42ff", "hill": "#1d1e2cff", "puff": "#fdffb6ff",
        "puff_glow": "#7f7f5bff", "prop": tower},
    5: {"sky": "#ffafccff", "haze": "#ffc8dbff", "horizon": "#ffe5ecff", "ground": "#cdb4dbff", "hill": "#bde0feff", "puff": "#ffffffff",
        "prop": candy},
}


def main():
    os.makedirs(ZONES, exist_ok=True)
    for n, look in LOOKS.items():
        with open(os.path.join(ZONES, f"Zone_{n}.json"), "w") as f:
            json.dump(zone(n, look), f, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
