#!/usr/bin/env python3
"""Writes the course's gimmick templates (content/Resources/Prefabs/Course) from the engine's
primitives, and wires the trampolines' ring and bed and the goal's confetti: the pendulum,
the saw, the fan's moving air, the calculation gate, the course coin, the spectators, the
spinning decorations and the movable trampoline.

Run from anywhere: python3 tools/stagegen/make_gimmicks.py (make_stages.py places them).
"""
import copy
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "skingen"))
import make_skins  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
COURSE = os.path.join(ROOT, "content", "Resources", "Prefabs", "Course")


def mesh(name, kind, color, pos=(0, 0, 0), scale=(1, 1, 1), rot=None, shadow=True, emission=None, children=None):
    t = {"position": list(pos), "scale": list(scale)}
    if rot:
        t["rotation"] = list(rot)
    c = {"type": "MeshRenderer", "mesh": kind, "color": color}
    if emission:
        c["emission"] = emission
    if not shadow:
        c["castShadow"] = False
    o = {"name": name, "transform": t, "components": [c]}
    if children:
        o["children"] = children
    return o


def posed(meshes):
    """Meshes made by mesh() as renderers on one object, each where its own object would have sat:
    the picture is the same, and the course builds, walks and takes down one object, not one a mesh."""
    parts = []
    for o in meshes:
        assert not o.get("children"), o["name"]
        t = o["transform"]
        for c in o["components"]:
            part = dict(c)
            if list(t["position"]) != [0, 0, 0]:
                part["meshPosition"] = t["position"]
            if "rotation" in t:
                part["meshRotation"] = t["rotation"]
            if list(t["scale"]) != [1, 1, 1]:
                part["meshScale"] = t["scale"]
            parts.append(part)
    return parts


def write(name, doc):
    with open(os.path.join(COURSE, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")


def load(name):
    with open(os.path.join(COURSE, name + ".json")) as f:
        return json.load(f)


def child(doc, name):
    for c in doc.get("children", []):
        if c["name"] == name:
            return c
    raise KeyError(name)


def set_component(obj, comp):
    obj["components"] = [c for c in obj.get("components", []) if c["type"] != comp["type"]] + [comp]


# ---------------------------------------------------------------- trampolines and goal

def trampolines():
    for name in ("Trampoline", "TrampolineLong"):
        doc = load(name)
        doc["components"] = [c for c in doc.get("components", []) if c["type"] not in ("RigidBody", "TrampolineController")]
        bed = child(doc, "Bed")
        # A still trampoline's bed is a static collider: its contacts reach the bed's own object.
        set_component(bed, {"type": "TrampolineController", "CircleEffect": {"ref": f"{name}/Ring"},
                            "TrampolineFloor": {"ref": f"{name}/Bed/Floor"}})
        child(doc, "Ring")["active"] = False
        write(name, doc)
        if name == "Trampoline":
            moving = copy.deepcopy(doc)
            moving["name"] = "TrampolineMovable"
            mbed = child(moving, "Bed")
            mbed["components"] = [c for c in mbed["components"] if c["type"] != "TrampolineController"]
            # A kinematic body carries bed and pole as the trampoline slides, so the physics
            # moves them with it; the bed's contacts then reach the controller on the body's object.
            set_component(moving, {"type": "RigidBody", "isKinematic": True, "useGravity": False, "canSleep": True})
            set_component(moving, {"type": "TrampolineController", "CircleEffect": {"ref": "TrampolineMovable/Ring"},
                                   "TrampolineFloor": {"ref": "TrampolineMovable/Bed/Floor"},
                                   "HorizontalMovable": True})
            # Arrows on the frame tell a player this one moves.
            for side, x, rot in (("L", -1.75, 90), ("R", 1.75, -90)):
                mbed["children"].append(mesh(f"Arrow{side}", "CONE", "#ffffffff", (x, 0.25, 0), (0.35, 0.5, 0.35),
                                             rot=(0, 0, rot), emission="#303030ff"))
            child(mbed, "Floor")["components"][0]["color"] = "#9b5de5ff"
            write("TrampolineMovable", moving)


def goal():
    doc = load("Goal")
    names = []
    palette = [("#ffd23fff", "#ff5a5f00"), ("#4cc9f0ff", "#b5179e00"), ("#80ed99ff", "#38a3a500"),
               ("#ff70a6ff", "#ff970000")]
    keep = [c for c in doc["children"] if not c["name"].startswith("Confetti")]
    confetti = []
    for i in range(4):
        for side, x in (("Left", -2.1), ("Right", 2.1)):
            n = "Confetti" + ("" if i == 0 else str(i + 1)) + side
            start, end = palette[(i + (side == "Right")) % 4]
            confetti.append({
                "name": n, "transform": {"position": [x, 5.0 - 0.9 * i, 1.4 - 1.6 * i], "rotation": [-60, 0, 25 if x < 0 else -25]},
                "components": [{"type": "ParticleSystem", "playOnAwake": False, "loop": False, "duration": 0.3,
                                "burstCount": 50, "rateOverTime": 0, "startLifetime": 1.8, "startSpeed": 7,
                                "startSize": 0.18, "startColor": start, "endColor": end, "gravityModifier": 0.6,
                                "shape": "CONE", "shapeAngle": 35, "shapeRadius": 0.3, "simulationSpace": "WORLD"}]})
            names.append(n)
    doc["children"] = keep + confetti
    trigger = child(doc, "GoalTrigger")
    fields = ["GoalEffectLeft", "GoalEffectRight", "GoalEffect2Left", "GoalEffect2Right", "GoalEffect3Left",
              "GoalEffect3Right", "GoalEffect4Left", "GoalEffect4Right"]
    comp = {"type": "GoalController"}
    for f, n in zip(fields, names):
        comp[f] = {"ref": f"Goal/{n}"}
    # The trigger's own object hears the character enter.
    set_component(trigger, comp)
    write("Goal", doc)


# ---------------------------------------------------------------- gimmicks

PENDULUM_LENGTH = 5.0


def pendulum():
    L = PENDULUM_LENGTH
    head = {"name": "Head", "tag": "Obstacle", "transform": {"position": [0, -L, 0]},
            "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.85}] + posed([mesh("Ball", "SPHERE", "#495057ff", scale=(1.7, 1.7, 1.7), emission="#101010ff"),
                         mesh("Band", "CYLINDER", "#ef233cff", scale=(1.74, 0.12, 1.74)),
                         mesh("SpikeTop", "CONE", "#dee2e6ff", (0, 0.95, 0), (0.35, 0.45, 0.35)),
                         mesh("SpikeBottom", "CONE", "#dee2e6ff", (0, -0.95, 0), (0.35, 0.45, 0.35), rot=(180, 0, 0)),
                         mesh("SpikeLeft", "CONE", "#dee2e6ff", (-0.95, 0, 0), (0.35, 0.45, 0.35), rot=(0, 0, 90)),
                         mesh("SpikeRight", "CONE", "#dee2e6ff", (0.95, 0, 0), (0.35, 0.45, 0.35), rot=(0, 0, -90))])}
    hinge = {"name": "Hinge", "components": posed([
        mesh("Axle", "CYLINDER", "#adb5bdff", scale=(0.3, 0.35, 0.3), rot=(90, 0, 0)),
        mesh("Rod", "CYLINDER", "#ced4daff", (0, -L / 2, 0), (0.12, L / 2, 0.12))]),
        "children": [head]}
    doc = {"name": "Pendulum",
           "components": [{"type": "PendulumController", "Hinge": {"ref": "Pendulum/Hinge"}}] + posed([
               mesh("Beam", "CUBE", "#6c757dff", (-2.5, 0.25, 0), (5.6, 0.4, 0.5)),
               # One post on the far side, so nothing stands between the camera and the swing.
               mesh("Post", "CYLINDER", "#8d99aeff", (-5.1, -8, 0), (0.35, 8.2, 0.35), shadow=False)]),
           "children": [hinge]}
    write("Pendulum", doc)


def saw():
    teeth = []
    for i in range(16):
        a = 2 * math.pi * i / 16
        teeth.append(mesh(f"Tooth{i}", "CUBE", "#e9ecefff", (0, round(1.12 * math.cos(a), 3), round(1.12 * math.sin(a), 3)),
                          (0.08, 0.28, 0.28), rot=(-math.degrees(a) + 45, 0, 0)))
    # The blade's reach, a ball beside the turning blade rather than on it: a collider that
    # turned with the blade would be moved in the physics every frame for nothing.
    reach = {"name": "BladeReach", "tag": "Obstacle",
             "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 1.15}]}
    blade = {"name": "Blade",
             "components": posed([mesh("Disc", "CYLINDER", "#ced4daff", scale=(2.2, 0.06, 2.2), rot=(0, 0, 90), emission="#151515ff"),
                          mesh("Hub", "CYLINDER", "#ef233cff", scale=(0.6, 0.1, 0.6), rot=(0, 0, 90)),
                          mesh("Slot", "CUBE", "#495057ff", (0, 0, 0.55), (0.14, 0.12, 0.6))] + teeth)}
    doc = {"name": "Saw", "components": [{"type": "ChainSawController", "chainsaw": {"ref": "Saw/Blade"}}] + posed([
               mesh("Arm", "CYLINDER", "#6c757dff", (0, -6, 0), (0.25, 6, 0.25), shadow=False),
               mesh("Motor", "CUBE", "#343a40ff", (0, -0.2, 0), (0.5, 0.5, 0.5))]),
           "children": [blade, reach]}
    write("Saw", doc)


def fan():
    doc = load("Fan")
    set_component(doc, {"type": "FanController", "FanFinsTransform": {"ref": "Fan/Housing/Fins"}})
    air = child(doc, "FanAir")
    air["children"] = [c for c in air.get("children", []) if c["name"] not in ("Breeze", "Streaks", "Swirl")]
    air["children"].append(mesh("Breeze", "CYLINDER", "#bde0fe1e", scale=(2.2, 3.7, 2.2), shadow=False))
    # Streaks rising through the column: the air moves.
    air["children"].append({"name": "Streaks", "transform": {"position": [0, -3.6, 0], "rotation": [-90, 0, 0]},
                            "components": [{"type": "ParticleSystem", "playOnAwake": True, "loop": True, "duration": 1.0,
                                            "rateOverTime": 36, "startLifetime": 1.0, "startSpeed": 7.2,
                                            "startSize": 0.12, "startColor": "#ffffffd0", "endColor": "#bde0fe00",
                                            "shape": "CONE", "shapeAngle": 4, "shapeRadius": 1.0,
                                            "simulationSpace": "LOCAL", "maxParticles": 80}]})
    write("Fan", doc)


def gate():
    # Narrow across the course: the camera looks along it from the side, and a wide panel
    # would fill the view as the character comes through.
    w, h = 2.0, 2.6
    doc = {"name": "Gate", "tag": "Gate",
           "components": [{"type": "BoxCollider", "isTrigger": True, "size": [w, h, 0.4]},
                          {"type": "CalculateGateController", "HpTextTop": {"ref": "Gate/Label"},
                           "HpTextTopObject": {"ref": "Gate/Label"}, "GateObjectSprite": {"ref": "Gate/Panel"}}] + posed([
               mesh("PostLeft", "CUBE", "#f8f9faff", (-w / 2 - 0.1, -0.2, 0), (0.18, h + 0.4, 0.18)),
               mesh("PostRight", "CUBE", "#f8f9faff", (w / 2 + 0.1, -0.2, 0), (0.18, h + 0.4, 0.18)),
               mesh("Lintel", "CUBE", "#f8f9faff", (0, h / 2 + 0.1, 0), (w + 0.4, 0.18, 0.18))]),
           # The panel is coloured by the controller and the label punched: each keeps its object.
           "children": [mesh("Panel", "CUBE", "#20aaffff", scale=(w, h, 0.06), shadow=False),
                        {"name": "Label", "transform": {"position": [0.2, 0, -0.2], "rotation": [0, -38, 0]},
                         "components": [{"type": "TextMesh", "text": "1", "fontSize": 10, "color": "#ffffffff"}]}]}
    write("Gate", doc)


def coin():
    doc = {"name": "CourseCoin", "tag": "Coin",
           "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.6},
                          {"type": "CoinController", "CoinObject": {"ref": "CourseCoin/Body"}},
                          {"type": "ParticleSystem", "playOnAwake": False, "loop": False, "duration": 0.2,
                           "burstCount": 30, "rateOverTime": 0, "startLifetime": 0.6, "startSpeed": 3.5,
                           "startSize": 0.12, "startColor": "#ffe066ff", "endColor": "#ffffff00",
                           "shape": "SPHERE", "shapeRadius": 0.3, "simulationSpace": "WORLD"}],
           "children": [{"name": "Body", "components": posed([
               mesh("Face", "CYLINDER", "#ffc300ff", scale=(0.9, 0.08, 0.9), rot=(90, 0, 0), emission="#4d3a00ff"),
               mesh("Rim", "RING", "#e09f00ff", scale=(0.95, 0.5, 0.95), rot=(90, 0, 0)),
               mesh("Mark", "CUBE", "#fff3b0ff", (0, 0, -0.05), (0.14, 0.45, 0.04))])}]}
    write("CourseCoin", doc)


# Spectators wear the character's skins: the same rig, bones and joints (tools/skingen).
SPECTATOR_SKINS = [3, 5, 8, 11]
# Grown-up weights (three times a skin's 20 kg): the collapse's push on the chest (along the
# course) then knocks a spectator off its feet instead of throwing it far down the course.
SPECTATOR_MASS_SCALE = 3.0


def skin_doc(skin):
    with open(os.path.join(ROOT, "content", "Resources", "Prefabs", "Skins", f"Skin_{skin:02d}.json")) as f:
        return json.load(f)


def is_bone(o):
    return any(c["type"] == "RigidBody" for c in o.get("components", []))


def standing_bone(bone):
    """A skin's bone as a standing spectator wears it, in two halves: the bone itself (no body,
    capsule or joint, and no mesh) with its child bones the same way, and its look: the bone's
    meshes (each where its object sat on the bone) under the bone's name, with its child bones'
    looks, put on the bones when the figure is first drawn."""
    parts, bones, looks = [], [], []
    for child in bone.get("children", []):
        if is_bone(child):
            b, l = standing_bone(child)
            bones.append(b)
            looks.append(l)
            continue
        t = child.get("transform", {})
        scale = t.get("scale", [1, 1, 1])
        for c in child["components"]:
            part = dict(c)
            if "position" in t:
                part["meshPosition"] = t["position"]
            if "rotation" in t:
                part["meshRotation"] = t["rotation"]
            if scale != [1, 1, 1]:
                part["meshScale"] = [scale] * 3 if isinstance(scale, (int, float)) else scale
            parts.append(part)
    o = {"name": bone["name"]}
    if "transform" in bone:
        o["transform"] = bone["transform"]
    if bones:
        o["children"] = bones
    look = {"name": bone["name"]}
    if parts:
        look["components"] = parts
    if looks:
        look["children"] = looks
    return o, look


def bone_paths(o, prefix=""):
    for child in o.get("children", []):
        if is_bone(child):
            path = prefix + child["name"]
            yield path, child
            yield from bone_paths(child, path + "/")


def audience():
    for i, skin in enumerate(SPECTATOR_SKINS):
        name = f"Audience_{i + 1}"
        doc_skin = skin_doc(skin)
        assert not doc_skin.get("transform"), "a spectator's bones hang from the figure itself"
        animator = dict(doc_skin["components"][0])
        assert animator["type"] == "Animator"
        animator.update({"defaultPose": "CheerDown", "loopPoses": ["CheerUp", "CheerDown"],
                         "blendTime": round(0.3 + 0.04 * i, 2),
                         # Only the picture reads a standing figure's bones.
                         "posesWhenRead": True,
                         # A headless run never draws the figure: its meshes come with the first picture.
                         "look": f"Prefabs/Course/{name}_Look"})
        # The ragdoll made at the collapse: the skin itself, with grown-up weights, its
        # animator and everything of its bones in the physics off until the collapse.
        overrides = [{"path": "", "type": "Animator", "enabled": False},
                     # Only the character's own chest carries the character's tag.
                     {"path": "Hips/Spine", "tag": "Untagged"}]
        masses = {make_skins.bone_path(bone[0]): round(bone[3] * SPECTATOR_MASS_SCALE, 3) for bone in make_skins.BONES}
        for path, bone in bone_paths(doc_skin):
            for c in bone["components"]:
                entry = {"path": path, "type": c["type"], "enabled": False}
                if c["type"] == "RigidBody":
                    entry["fields"] = {"mass": masses[path]}
                overrides.append(entry)
        write(f"{name}_Ragdoll", {"name": "Figure", "template": f"Prefabs/Skins/Skin_{skin:02d}", "overrides": overrides})
        doc = {"name": name, "tag": "Audience",
               "components": [
                   # What the character and loose bodies hit while the figure stands.
                   {"type": "BoxCollider", "size": [0.7, 1.8, 0.5], "center": [0, -0.05, 0]},
                   {"type": "AudienceController", "playerAnimator": {"ref": name},
                    "ragdoll": f"Prefabs/Course/{name}_Ragdoll"},
                   animator],
               "children": []}
        looks = []
        for b in doc_skin.get("children", []):
            bone, look = standing_bone(b)
            doc["children"].append(bone)
            looks.append(look)
        write(f"{name}_Look", {"name": f"{name}_Look", "children": looks})
        write(name, doc)


def decorations():
    star = {"name": "Spinner", "components": [{"type": "AutoRotate", "speed": [0, 48, 0]}] + posed([mesh("Gem", "SPHERE", "#ff006eff", scale=(0.9, 1.5, 0.9), emission="#3a0019ff"),
                         mesh("Halo", "RING", "#ffbe0bff", scale=(1.8, 0.4, 1.8), rot=(0, 0, 20)),
                         mesh("Stand", "CYLINDER", "#adb5bdff", (0, -7, 0), (0.15, 6, 0.15), shadow=False)])}
    write("Spinner", star)
    balloon = {"name": "Pinwheel", "components": [{"type": "AutoRotate", "speed": [0, 0, 90]}] + posed([mesh(f"Vane{i}", "CUBE", c, (round(0.7 * math.cos(a), 3), round(0.7 * math.sin(a), 3), 0),
                                 (1.3, 0.35, 0.05), rot=(0, 0, math.degrees(a)))
                            for i, (a, c) in enumerate([(0, "#ef476fff"), (math.pi / 2, "#ffd166ff"),
                                                        (math.pi, "#06d6a0ff"), (3 * math.pi / 2, "#118ab2ff")])])}
    write("Pinwheel", balloon)


# The character goes round the pipe's centre at the distance it enters at: the entry trigger
# is met about this far from the centre on the authored approach (see make_stages.py).
PIPE_TRAVEL_RADIUS = 4.15
PIPE_TUBE_RADIUS = 1.05


def pipe():
    doc = load("Pipe")
    keep = {"Center", "PipeEnter", "PipeExit"}
    children = [c for c in doc["children"] if c["name"] in keep]
    ring = PIPE_TRAVEL_RADIUS / 0.4  # RING: centre-line radius 0.4, tube radius 0.1
    tube = PIPE_TUBE_RADIUS / 0.1
    # A glassy tube round the character's circle, so the ride is seen inside it.
    children.append(mesh("Tube", "RING", "#06d6a055", scale=(ring, tube, ring), rot=(0, 0, 90), shadow=False))
    for i in range(12):
        phi = 360.0 * i / 12
        y = PIPE_TRAVEL_RADIUS * math.cos(math.radians(phi))
        z = PIPE_TRAVEL_RADIUS * math.sin(math.radians(phi))
        hoop = 2 * PIPE_TUBE_RADIUS + 0.1
        children.append(mesh(f"Hoop{i}", "RING", "#118ab2ff", (0, round(y, 3), round(z, 3)), (hoop, 0.6, hoop),
                             rot=(round(phi + 90, 3), 0, 0)))
    # The mouth where the character goes in, behind and above the centre.
    a = math.atan2(-2.5, 3.3)
    children.append(mesh("Mouth", "RING", "#ffd166ff", (0, round(PIPE_TRAVEL_RADIUS * math.cos(a), 3),
                                                        round(PIPE_TRAVEL_RADIUS * math.sin(a), 3)),
                         (2 * PIPE_TUBE_RADIUS + 0.5, 1.2, 2 * PIPE_TUBE_RADIUS + 0.5),
                         rot=(round(math.degrees(a) + 90, 3), 0, 0), emission="#403000ff"))
    children.append(mesh("Stand", "CYLINDER", "#073b4cff", (0, -10.6, 0), (0.6, 5.4, 0.6), shadow=False))
    doc["children"] = children
    write("Pipe", doc)


def main():
    trampolines()
    goal()
    pendulum()
    saw()
    fan()
    pipe()
    gate()
    coin()
    audience()
    decorations()
    print("course templates written")


if __name__ == "__main__":
    main()
