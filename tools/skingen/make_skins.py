#!/usr/bin/env python3
"""Writes the twelve skin templates of Springline (content/Resources/Prefabs/Skins/Skin_01
to Skin_12) from one rig: the same eleven bones, each with the same kinematic body, capsule
and joint, the chest tagged "PlayerRigidBodySpine", 20 kg in all, animated by the humanoid
rig's poses (content/Resources/Rigs/HumanoidRig). Only what is drawn differs between skins:
colours, the shapes' proportions inside the bones' capsules, and accessories built from the
engine's primitives. So every skin flips, lands and goes limp exactly like every other.

Other characters of the game (the crowd beside the goal) are instances of these templates.

Run from anywhere: python3 tools/skingen/make_skins.py
"""
import json
import os

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
SKINS = os.path.join(ROOT, "content", "Resources", "Prefabs", "Skins")
RIG = "Rigs/HumanoidRig"

# ---------------------------------------------------------------- the rig

# name, parent, position, mass, capsule (radius, height, centre, axis), joint
# joint: ("cone", axis, swing1, swing2, twist) or ("hinge", min, max)
BONES = [
    ("Hips", None, [0, -0.05, 0], 3.0, (0.1, 0.32, [0, 0, 0], "X"), None),
    ("Spine", "Hips", [0, 0.08, 0], 4.5, (0.16, 0.44, [0, 0.2, 0], None), ("cone", [0, 1, 0], 50, 25, 20)),
    ("Head", "Spine", [0, 0.44, 0], 1.5, (0.15, 0.3, [0, 0.2, 0], None), ("cone", [0, 1, 0], 40, 30, 40)),
    ("UpperArmL", "Spine", [-0.22, 0.38, 0], 1.0, (0.06, 0.3, [0, -0.14, 0], None), ("cone", [0, -1, 0], 100, 100, 60)),
    ("LowerArmL", "UpperArmL", [0, -0.28, 0], 0.75, (0.05, 0.28, [0, -0.13, 0], None), ("hinge", -140, 5)),
    ("UpperArmR", "Spine", [0.22, 0.38, 0], 1.0, (0.06, 0.3, [0, -0.14, 0], None), ("cone", [0, -1, 0], 100, 100, 60)),
    ("LowerArmR", "UpperArmR", [0, -0.28, 0], 0.75, (0.05, 0.28, [0, -0.13, 0], None), ("hinge", -140, 5)),
    ("UpperLegL", "Hips", [-0.09, -0.08, 0], 2.25, (0.075, 0.4, [0, -0.19, 0], None), ("cone", [0, -1, 0], 115, 45, 25)),
    ("LowerLegL", "UpperLegL", [0, -0.38, 0], 1.5, (0.065, 0.38, [0, -0.18, 0], None), ("hinge", -5, 140)),
    ("UpperLegR", "Hips", [0.09, -0.08, 0], 2.25, (0.075, 0.4, [0, -0.19, 0], None), ("cone", [0, -1, 0], 115, 45, 25)),
    ("LowerLegR", "UpperLegR", [0, -0.38, 0], 1.5, (0.065, 0.38, [0, -0.18, 0], None), ("hinge", -5, 140)),
]
SPINE_TAG = "PlayerRigidBodySpine"


def bone_path(name):
    parents = {b[0]: b[1] for b in BONES}
    parts = []
    while name:
        parts.insert(0, name)
        name = parents[name]
    return "/".join(parts)


def bone_components(root, bone):
    name, parent, _pos, mass, (radius, height, centre, axis), joint = bone
    comps = [
        {"type": "RigidBody", "mass": mass, "isKinematic": True, "angularDrag": 0.5, "canSleep": True},
        dict({"type": "CapsuleCollider", "isTrigger": True, "radius": radius, "height": height, "center": centre},
             **({"direction": axis} if axis else {})),
    ]
    if joint:
        ref = {"ref": root + "/" + bone_path(parent)}
        if joint[0] == "cone":
            _, ax, s1, s2, tw = joint
            comps.append({"type": "ConeTwistJoint", "connectedBody": ref, "anchor": [0, 0, 0], "axis": ax,
                          "swingAxis": [1, 0, 0], "swing1Limit": s1, "swing2Limit": s2, "twistLimit": tw})
        else:
            _, lo, hi = joint
            comps.append({"type": "HingeJoint", "connectedBody": ref, "anchor": [0, 0, 0], "axis": [1, 0, 0],
                          "useLimits": True, "minLimit": lo, "maxLimit": hi})
    return comps


# ---------------------------------------------------------------- shapes

def shape(name, mesh, color, pos, scale, rot=None):
    t = {"position": [round(v, 4) for v in pos], "scale": [round(v, 4) for v in scale]}
    if rot:
        t["rotation"] = list(rot)
    return {"name": name, "transform": t, "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color}]}


def rgba(c):
    return c if len(c) == 9 else c + "ff"


class Look:
    """What a skin looks like: colours of its parts, a few proportions, and accessories per
    bone (a function returning extra shapes)."""

    def __init__(self, name, **kw):
        self.name = name
        self.skin = kw.get("skin", "#ffd6a5")
        self.shirt = kw.get("shirt", "#ff8c1a")
        self.sleeve = kw.get("sleeve", self.shirt)
        self.arms = kw.get("arms", self.skin)      # upper and lower arm
        self.hands = kw.get("hands", self.skin)
        self.pants = kw.get("pants", "#264653")
        self.shoes = kw.get("shoes", "#f1faee")
        self.hair = kw.get("hair", "#3d2c2e")
        self.eyes = kw.get("eyes", "#22223b")
        self.mouth = kw.get("mouth", "#c1121f")
        self.belt = kw.get("belt", None)
        self.badge = kw.get("badge", None)         # chest square colour
        self.head = kw.get("head", 1.0)            # head size factor (inside the head capsule)
        self.body = kw.get("body", 1.0)            # torso girth factor
        self.limb = kw.get("limb", 1.0)            # arm and leg thickness factor
        self.shoe = kw.get("shoe", 1.0)            # shoe length factor
        self.hair_style = kw.get("hair_style", "cap")
        self.extras = kw.get("extras", {})         # bone name -> list of shapes


def meshes(look, bone):
    c = lambda k: rgba(getattr(look, k))  # noqa: E731
    b, l, h = look.body, look.limb, look.head
    out = []
    if bone == "Hips":
        out.append(shape("HipsMesh", "CAPSULE", c("pants"), [0, 0, 0], [0.32 * b, 0.12, 0.2 * b]))
        if look.belt:
            out.append(shape("Belt", "CUBE", c("belt"), [0, 0.07, 0], [0.31 * b, 0.04, 0.2 * b]))
    elif bone == "Spine":
        out.append(shape("Torso", "CAPSULE", c("shirt"), [0, 0.2, 0], [0.36 * b, 0.22, 0.22 * b]))
        if look.badge:
            out.append(shape("Number", "CUBE", c("badge"), [0, 0.24, 0.105 * b], [0.12, 0.12, 0.02]))
    elif bone == "Head":
        out.append(shape("Neck", "CYLINDER", c("skin"), [0, 0.04, 0], [0.1, 0.05, 0.1]))
        out.append(shape("Face", "SPHERE", c("skin"), [0, 0.2, 0], [0.3 * h, 0.3 * h, 0.3 * h]))
        if look.hair_style == "cap":
            out.append(shape("Hair", "SPHERE", c("hair"), [0, 0.2 + 0.07 * h, -0.03 * h], [0.31 * h, 0.2 * h, 0.31 * h]))
        elif look.hair_style == "spiky":
            out.append(shape("Hair", "SPHERE", c("hair"), [0, 0.2 + 0.07 * h, -0.03 * h], [0.31 * h, 0.2 * h, 0.31 * h]))
            for i, (x, z, r) in enumerate([(-0.07, 0.02, -25), (0, 0.03, 0), (0.07, 0.02, 25), (0, -0.08, 0)]):
                out.append(shape("Spike%d" % i, "CONE", c("hair"), [x * h, 0.2 + 0.19 * h, z * h], [0.09, 0.14, 0.09], [0, 0, r]))
        elif look.hair_style == "afro":
            out.append(shape("Hair", "SPHERE", c("hair"), [0, 0.2 + 0.08 * h, -0.02], [0.42 * h, 0.34 * h, 0.4 * h]))
        ey = 0.2 + 0.01 * h
        ez = 0.135 * h
        out.append(shape("EyeL", "SPHERE", c("eyes"), [-0.06 * h, ey, ez], [0.045 * h, 0.06 * h, 0.03]))
        out.append(shape("EyeR", "SPHERE", c("eyes"), [0.06 * h, ey, ez], [0.045 * h, 0.06 * h, 0.03]))
        out.append(shape("Mouth", "CUBE", c("mouth"), [0, 0.2 - 0.07 * h, 0.14 * h], [0.06 * h, 0.015, 0.02]))
    elif bone in ("UpperArmL", "UpperArmR"):
        s = bone[-1]
        out.append(shape("Sleeve" + s, "CAPSULE", c("sleeve"), [0, -0.07, 0], [0.13 * l, 0.09, 0.13 * l]))
        out.append(shape("UpperArmMesh" + s, "CAPSULE", c("arms"), [0, -0.15, 0], [0.1 * l, 0.13, 0.1 * l]))
    elif bone in ("LowerArmL", "LowerArmR"):
        s = bone[-1]
        out.append(shape("LowerArmMesh" + s, "CAPSULE", c("arms"), [0, -0.12, 0], [0.09 * l, 0.12, 0.09 * l]))
        out.append(shape("Hand" + s, "SPHERE", c("hands"), [0, -0.27, 0], [0.11 * l, 0.11 * l, 0.11 * l]))
    elif bone in ("UpperLegL", "UpperLegR"):
        s = bone[-1]
        out.append(shape("UpperLegMesh" + s, "CAPSULE", c("pants"), [0, -0.19, 0], [0.15 * l, 0.2, 0.15 * l]))
    elif bone in ("LowerLegL", "LowerLegR"):
        s = bone[-1]
        out.append(shape("LowerLegMesh" + s, "CAPSULE", c("pants"), [0, -0.17, 0], [0.13 * l, 0.18, 0.13 * l]))
        out.append(shape("Shoe" + s, "CUBE", c("shoes"), [0, -0.34, 0.05 * look.shoe], [0.14 * l, 0.09, 0.26 * look.shoe]))
    for extra in look.extras.get(bone, []):
        out.append(extra)
    return out


def skin_template(number, look):
    root = "Skin_%02d" % number
    objects = {}
    for bone in BONES:
        objects[bone[0]] = {"name": bone[0]}
        if bone[0] == "Spine":
            objects[bone[0]]["tag"] = SPINE_TAG
        objects[bone[0]]["transform"] = {"position": bone[2]}
        objects[bone[0]]["components"] = bone_components(root, bone)
        objects[bone[0]]["children"] = meshes(look, bone[0])
    for bone in BONES:
        if bone[1]:
            objects[bone[1]]["children"].append(objects[bone[0]])
    return {"name": root, "components": [{"type": "Animator", "rig": RIG, "blendTime": 0.12, "defaultPose": "Idle"}],
            "children": [objects["Hips"]]}


# ---------------------------------------------------------------- the twelve looks

def ears(color, inner, kind="cat"):
    if kind == "cat":
        return [shape("EarL", "CONE", rgba(color), [-0.09, 0.36, 0], [0.1, 0.13, 0.06], [0, 0, 18]),
                shape("EarR", "CONE", rgba(color), [0.09, 0.36, 0], [0.1, 0.13, 0.06], [0, 0, -18]),
                shape("EarInnerL", "CONE", rgba(inner), [-0.09, 0.355, 0.02], [0.06, 0.09, 0.04], [0, 0, 18]),
                shape("EarInnerR", "CONE", rgba(inner), [0.09, 0.355, 0.02], [0.06, 0.09, 0.04], [0, 0, -18])]
    return [shape("EarL", "SPHERE", rgba(color), [-0.12, 0.33, 0], [0.09, 0.09, 0.05]),
            shape("EarR", "SPHERE", rgba(color), [0.12, 0.33, 0], [0.09, 0.09, 0.05])]


def tail(color, tip=None):
    parts = [shape("Tail1", "CAPSULE", rgba(color), [0, 0.02, -0.15], [0.06, 0.07, 0.06], [-50, 0, 0]),
             shape("Tail2", "CAPSULE", rgba(color), [0, 0.1, -0.24], [0.055, 0.07, 0.055], [-20, 0, 0]),
             shape("Tail3", "CAPSULE", rgba(tip or color), [0, 0.21, -0.27], [0.05, 0.06, 0.05], [10, 0, 0])]
    return parts


def cape(color):
    return [shape("Cape", "CUBE", rgba(color), [0, 0.16, -0.14], [0.38, 0.5, 0.02], [8, 0, 0]),
            shape("CapeCollar", "CYLINDER", rgba(color), [0, 0.38, -0.02], [0.3, 0.02, 0.24])]


def sunglasses(color="#111111"):
    return [shape("GlassL", "CUBE", rgba(color), [-0.065, 0.215, 0.14], [0.09, 0.05, 0.02]),
            shape("GlassR", "CUBE", rgba(color), [0.065, 0.215, 0.14], [0.09, 0.05, 0.02]),
            shape("GlassBridge", "CUBE", rgba(color), [0, 0.225, 0.145], [0.05, 0.015, 0.015])]


LOOKS = [
    # 1: the runner, the starter skin
    Look("Runner", belt="#e63946", badge="#ffffff",
         extras={"Head": [shape("Headband", "CYLINDER", "#e63946ff", [0, 0.27, 0], [0.315, 0.03, 0.315])]}),
    # 2: ninja, black with a red sash and a hood that leaves the eyes free
    Look("Ninja", skin="#f2c9a0", shirt="#1b1b1f", arms="#1b1b1f", hands="#1b1b1f", pants="#1b1b1f",
         shoes="#2b2b30", hair="#1b1b1f", belt="#d62828", mouth="#1b1b1f", limb=0.95,
         extras={"Head": [shape("Hood", "SPHERE", "#1b1b1fff", [0, 0.2, -0.015], [0.315, 0.315, 0.3]),
                          shape("EyeBand", "CUBE", "#f2c9a0ff", [0, 0.21, 0.13], [0.2, 0.07, 0.05]),
                          shape("KnotL", "CAPSULE", "#d62828ff", [0.03, 0.25, -0.17], [0.03, 0.06, 0.03], [60, 0, 20]),
                          shape("KnotR", "CAPSULE", "#d62828ff", [-0.03, 0.24, -0.18], [0.03, 0.06, 0.03], [70, 0, -25])],
                 "Spine": [shape("Sash", "CUBE", "#d62828ff", [0, 0.2, 0.0], [0.33, 0.05, 0.23], [0, 0, 30])]}),
    # 3: astronaut, white suit, round helmet with a blue visor, backpack
    Look("Astronaut", shirt="#eef2f5", arms="#eef2f5", hands="#9aa5b1", pants="#eef2f5", shoes="#5c6773",
         hair_style="none", badge="#1d4ed8", body=1.08, limb=1.1,
         extras={"Head": [shape("Helmet", "SPHERE", "#f8fafcff", [0, 0.2, 0], [0.38, 0.38, 0.38]),
                          shape("Visor", "SPHERE", "#1e3a8aff", [0, 0.21, 0.07], [0.28, 0.22, 0.26]),
                          shape("VisorShine", "SPHERE", "#93c5fdff", [-0.06, 0.25, 0.17], [0.06, 0.04, 0.03])],
                 "Spine": [shape("Backpack", "CUBE", "#cbd5e1ff", [0, 0.22, -0.15], [0.28, 0.3, 0.1]),
                           shape("Flag", "CUBE", "#dc2626ff", [-0.1, 0.32, 0.11], [0.07, 0.045, 0.01])]}),
    # 4: pirate, striped shirt, bandana, eye patch, dark beard
    Look("Pirate", skin="#e0ac69", shirt="#f8f9fa", sleeve="#c1121f", pants="#5b3a29", shoes="#1c1c1c",
         hair="#c1121f", belt="#1c1c1c", mouth="#5b3a29",
         extras={"Spine": [shape("Stripe1", "CAPSULE", "#c1121fff", [0, 0.13, 0], [0.365, 0.03, 0.225]),
                           shape("Stripe2", "CAPSULE", "#c1121fff", [0, 0.23, 0], [0.365, 0.03, 0.225]),
                           shape("Stripe3", "CAPSULE", "#c1121fff", [0, 0.33, 0], [0.34, 0.03, 0.21])],
                 "Head": [shape("Patch", "CUBE", "#111111ff", [0.06, 0.21, 0.14], [0.07, 0.07, 0.02]),
                          shape("PatchBand", "CUBE", "#111111ff", [0, 0.25, 0.13], [0.3, 0.015, 0.02], [0, 0, -20]),
                          shape("Beard", "SPHERE", "#3b2416ff", [0, 0.12, 0.09], [0.22, 0.12, 0.12]),
                          shape("HatBrim", "CYLINDER", "#1c1c1cff", [0, 0.33, 0], [0.46, 0.015, 0.4]),
                          shape("HatTop", "CYLINDER", "#1c1c1cff", [0, 0.38, -0.01], [0.28, 0.05, 0.26]),
                          shape("Skull", "SPHERE", "#f8f9faff", [0, 0.385, 0.125], [0.05, 0.05, 0.01])]}),
    # 5: cat, ginger with a cream belly, ears and a tail
    Look("Cat", skin="#f4a259", shirt="#f4a259", arms="#f4a259", hands="#fff1d6", pants="#f4a259",
         shoes="#fff1d6", hair_style="none", mouth="#7f4f24", eyes="#2d6a4f", head=1.08,
         extras={"Spine": [shape("Belly", "SPHERE", "#fff1d6ff", [0, 0.18, 0.07], [0.22, 0.28, 0.1])],
                 "Head": ears("#f4a259", "#ffb4a2") +
                 [shape("Muzzle", "SPHERE", "#fff1d6ff", [0, 0.15, 0.13], [0.13, 0.08, 0.07]),
                  shape("Nose", "SPHERE", "#e07a5fff", [0, 0.18, 0.165], [0.035, 0.025, 0.02])],
                 "Hips": tail("#f4a259", "#fff1d6")}),
    # 6: robot, steel box head with an antenna, glowing eyes
    Look("Robot", skin="#9aa5b1", shirt="#6c7a89", arms="#9aa5b1", hands="#3d4852", pants="#4a5561",
         shoes="#2f3740", hair_style="none", eyes="#22d3ee", mouth="#22d3ee", badge="#facc15", body=1.1,
         extras={"Head": [shape("HeadBox", "CUBE", "#9aa5b1ff", [0, 0.2, 0], [0.3, 0.27, 0.27]),
                          shape("VisorBand", "CUBE", "#1f2933ff", [0, 0.21, 0.125], [0.26, 0.08, 0.03]),
                          shape("Antenna", "CYLINDER", "#3d4852ff", [0, 0.38, 0], [0.02, 0.05, 0.02]),
                          shape("AntennaBall", "SPHERE", "#ef4444ff", [0, 0.44, 0], [0.06, 0.06, 0.06]),
                          shape("BoltL", "CYLINDER", "#3d4852ff", [-0.16, 0.2, 0], [0.06, 0.02, 0.06], [0, 0, 90]),
                          shape("BoltR", "CYLINDER", "#3d4852ff", [0.16, 0.2, 0], [0.06, 0.02, 0.06], [0, 0, 90])],
                 "Spine": [shape("LightL", "SPHERE", "#22c55eff", [-0.08, 0.14, 0.11], [0.04, 0.04, 0.02]),
                           shape("LightR", "SPHERE", "#ef4444ff", [0.08, 0.14, 0.11], [0.04, 0.04, 0.02])]}),
    # 7: knight, silver armour, a helmet with a red plume
    Look("Knight", skin="#c0c7cf", shirt="#aeb6bf", sleeve="#d5dbe1", arms="#aeb6bf", hands="#7b8794",
         pants="#8d99a6", shoes="#5f6b78", hair_style="none", belt="#7b1e1e", badge="#b91c1c", mouth="#3d4852",
         body=1.1, limb=1.12,
         extras={"Head": [shape("Helm", "CYLINDER", "#c0c7cfff", [0, 0.2, 0], [0.31, 0.16, 0.31]),
                          shape("HelmTop", "SPHERE", "#c0c7cfff", [0, 0.35, 0], [0.31, 0.16, 0.31]),
                          shape("Slit", "CUBE", "#1f2933ff", [0, 0.23, 0.155], [0.2, 0.03, 0.02]),
                          shape("Plume1", "SPHERE", "#b91c1cff", [0, 0.46, -0.03], [0.07, 0.12, 0.16]),
                          shape("Plume2", "SPHERE", "#b91c1cff", [0, 0.43, -0.14], [0.06, 0.1, 0.14])],
                 "Spine": cape("#7b1e1e")}),
    # 8: superhero, blue suit, red cape, yellow emblem, mask
    Look("Hero", skin="#f1c27d", shirt="#1d4ed8", arms="#1d4ed8", hands="#dc2626", pants="#1d4ed8",
         shoes="#dc2626", hair="#111827", hair_style="spiky", belt="#facc15", badge="#facc15", body=1.05,
         extras={"Head": [shape("Mask", "CUBE", "#111827ff", [0, 0.215, 0.135], [0.22, 0.06, 0.04])],
                 "Spine": cape("#dc2626") + [shape("Emblem", "SPHERE", "#dc2626ff", [0, 0.24, 0.115], [0.07, 0.07, 0.02])]}),
    # 9: chef, white jacket, tall hat, red neckerchief, moustache
    Look("Chef", skin="#ffdbac", shirt="#ffffff", arms="#ffffff", pants="#2f2f2f", shoes="#111111",
         hair="#6b4226", badge=None, mouth="#6b4226",
         extras={"Head": [shape("HatBand", "CYLINDER", "#ffffffff", [0, 0.3, 0], [0.3, 0.04, 0.3]),
                          shape("HatPuff", "SPHERE", "#ffffffff", [0, 0.42, 0], [0.36, 0.22, 0.36]),
                          shape("Moustache", "CAPSULE", "#6b4226ff", [0, 0.155, 0.145], [0.05, 0.06, 0.03], [0, 0, 90])],
                 "Spine": [shape("Kerchief", "CONE", "#dc2626ff", [0, 0.34, 0.08], [0.16, 0.1, 0.06], [180, 0, 0]),
                           shape("Button1", "SPHERE", "#d1d5dbff", [0.05, 0.22, 0.11], [0.03, 0.03, 0.02]),
                           shape("Button2", "SPHERE", "#d1d5dbff", [0.05, 0.14, 0.11], [0.03, 0.03, 0.02])]}),
    # 10: clown, rainbow afro, red nose, big shoes, polka dots
    Look("Clown", skin="#fdf0e6", shirt="#facc15", sleeve="#22c55e", arms="#3b82f6", hands="#ffffff",
         pants="#ef4444", shoes="#ef4444", hair="#ec4899", hair_style="afro", mouth="#dc2626", shoe=1.5,
         extras={"Head": [shape("Nose", "SPHERE", "#ef4444ff", [0, 0.19, 0.16], [0.07, 0.07, 0.07]),
                          shape("HairL", "SPHERE", "#22c55eff", [-0.16, 0.27, -0.01], [0.14, 0.16, 0.18]),
                          shape("HairR", "SPHERE", "#3b82f6ff", [0.16, 0.27, -0.01], [0.14, 0.16, 0.18])],
                 "Spine": [shape("Dot1", "SPHERE", "#3b82f6ff", [-0.07, 0.26, 0.11], [0.06, 0.06, 0.02]),
                           shape("Dot2", "SPHERE", "#ef4444ff", [0.08, 0.16, 0.11], [0.06, 0.06, 0.02]),
                           shape("Ruff", "CYLINDER", "#ffffffff", [0, 0.4, 0], [0.3, 0.03, 0.26])]}),
    # 11: dino, green with a pale belly, back spikes and a tail
    Look("Dino", skin="#52b788", shirt="#52b788", arms="#52b788", hands="#40916c", pants="#40916c",
         shoes="#2d6a4f", hair_style="none", badge="#d8f3dc", eyes="#1b4332", mouth="#1b4332", head=1.1,
         body=1.08, limb=1.08,
         extras={"Head": [shape("Snout", "SPHERE", "#52b788ff", [0, 0.16, 0.1], [0.22, 0.13, 0.18]),
                          shape("NostrilL", "SPHERE", "#1b4332ff", [-0.035, 0.18, 0.19], [0.02, 0.02, 0.01]),
                          shape("NostrilR", "SPHERE", "#1b4332ff", [0.035, 0.18, 0.19], [0.02, 0.02, 0.01]),
                          shape("Crest1", "CONE", "#ffb703ff", [0, 0.37, 0], [0.07, 0.1, 0.07]),
                          shape("Crest2", "CONE", "#ffb703ff", [0, 0.34, -0.1], [0.06, 0.09, 0.06], [-30, 0, 0])],
                 "Spine": [shape("Belly", "SPHERE", "#d8f3dcff", [0, 0.18, 0.08], [0.24, 0.3, 0.1]),
                           shape("Spike1", "CONE", "#ffb703ff", [0, 0.34, -0.11], [0.08, 0.1, 0.08], [-60, 0, 0]),
                           shape("Spike2", "CONE", "#ffb703ff", [0, 0.22, -0.13], [0.08, 0.1, 0.08], [-80, 0, 0]),
                           shape("Spike3", "CONE", "#ffb703ff", [0, 0.1, -0.12], [0.07, 0.09, 0.07], [-100, 0, 0])],
                 "Hips": tail("#52b788", "#40916c")}),
    # 12: the champion, gold suit, crown, sunglasses, purple cape; the last skin won
    Look("Champion", skin="#d8a47f", shirt="#f5c518", arms="#f5c518", hands="#ffffff", pants="#f5c518",
         shoes="#ffffff", hair="#1a1a1a", belt="#7e22ce", badge="#7e22ce", body=1.05,
         extras={"Head": sunglasses() +
                 [shape("Crown", "CYLINDER", "#ffd60aff", [0, 0.36, 0], [0.22, 0.05, 0.22]),
                  shape("CrownTip1", "CONE", "#ffd60aff", [-0.07, 0.43, 0.05], [0.06, 0.08, 0.06]),
                  shape("CrownTip2", "CONE", "#ffd60aff", [0.07, 0.43, 0.05], [0.06, 0.08, 0.06]),
                  shape("CrownTip3", "CONE", "#ffd60aff", [0, 0.43, -0.07], [0.06, 0.08, 0.06]),
                  shape("Jewel", "SPHERE", "#e11d48ff", [0, 0.36, 0.11], [0.04, 0.04, 0.02])],
                 "Spine": cape("#7e22ce")}),
]


def main():
    os.makedirs(SKINS, exist_ok=True)
    for number, look in enumerate(LOOKS, start=1):
        path = os.path.join(SKINS, "Skin_%02d.json" % number)
        with open(path, "w") as f:
            json.dump(skin_template(number, look), f, indent=1)
        print("wrote", os.path.relpath(path, ROOT), "(%s)" % look.name)


if __name__ == "__main__":
    main()
