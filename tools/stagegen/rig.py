"""The humanoid ragdoll of Springline's figures, shared by every template that needs one (the
character's skins, the spectators): eleven bones named as Rigs/HumanoidRig names them, each a
capsule on a kinematic body with a joint to its parent bone, authored in the rest pose.

build_ragdoll(root_name, colors, scale, mass) returns the "Hips" object tree; colours is a
dict with the keys shirt, trousers, skin, hair, shoes. Bone colliders start as triggers, as
a standing figure's must; going limp makes them solid.
"""


def _mesh(name, mesh, color, pos=(0, 0, 0), scale=(1, 1, 1)):
    return {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
            "components": [{"type": "MeshRenderer", "mesh": mesh, "color": color}]}


def _bone(name, pos, mass, radius, height, center, joint, children, direction=None, tag=None):
    collider = {"type": "CapsuleCollider", "isTrigger": True, "radius": radius, "height": height, "center": list(center)}
    if direction:
        collider["direction"] = direction
    o = {"name": name, "transform": {"position": list(pos)},
         "components": [{"type": "RigidBody", "mass": mass, "isKinematic": True, "angularDrag": 0.5, "canSleep": True},
                        collider]}
    if tag:
        o["tag"] = tag
    if joint:
        o["components"].append(joint)
    o["children"] = children
    return o


def _cone(parent, axis, swing1, swing2, twist):
    return {"type": "ConeTwistJoint", "connectedBody": {"ref": parent}, "anchor": [0, 0, 0], "axis": list(axis),
            "swingAxis": [1, 0, 0], "swing1Limit": swing1, "swing2Limit": swing2, "twistLimit": twist}


def _hinge(parent, lo, hi):
    return {"type": "HingeJoint", "connectedBody": {"ref": parent}, "anchor": [0, 0, 0], "axis": [1, 0, 0],
            "useLimits": True, "minLimit": lo, "maxLimit": hi}


def build_ragdoll(root, colors, mass_scale=1.0, spine_tag=None):
    c = colors
    m = lambda kg: round(kg * mass_scale, 3)  # noqa: E731
    hips = f"{root}/Hips"
    spine = f"{hips}/Spine"

    def arm(side, x):
        upper = f"{spine}/UpperArm{side}"
        lower = _bone(f"LowerArm{side}", (0, -0.28, 0), m(0.75), 0.05, 0.28, (0, -0.13, 0), _hinge(upper, -140, 5), [
            _mesh(f"LowerArmMesh{side}", "CAPSULE", c["skin"], (0, -0.12, 0), (0.09, 0.12, 0.09)),
            _mesh(f"Hand{side}", "SPHERE", c["skin"], (0, -0.27, 0), (0.11, 0.11, 0.11))])
        return _bone(f"UpperArm{side}", (x, 0.38, 0), m(1.0), 0.06, 0.3, (0, -0.14, 0),
                     _cone(spine, (0, -1, 0), 100, 100, 60), [
                         _mesh(f"Sleeve{side}", "CAPSULE", c["shirt"], (0, -0.07, 0), (0.13, 0.09, 0.13)),
                         _mesh(f"UpperArmMesh{side}", "CAPSULE", c["skin"], (0, -0.15, 0), (0.1, 0.13, 0.1)),
                         lower])

    def leg(side, x):
        upper = f"{hips}/UpperLeg{side}"
        lower = _bone(f"LowerLeg{side}", (0, -0.38, 0), m(1.5), 0.065, 0.38, (0, -0.18, 0), _hinge(upper, -5, 140), [
            _mesh(f"LowerLegMesh{side}", "CAPSULE", c["trousers"], (0, -0.17, 0), (0.13, 0.18, 0.13)),
            _mesh(f"Shoe{side}", "CUBE", c["shoes"], (0, -0.34, 0.05), (0.14, 0.09, 0.26))])
        return _bone(f"UpperLeg{side}", (x, -0.08, 0), m(2.25), 0.075, 0.4, (0, -0.19, 0),
                     _cone(hips, (0, -1, 0), 115, 45, 25), [
                         _mesh(f"UpperLegMesh{side}", "CAPSULE", c["trousers"], (0, -0.19, 0), (0.15, 0.2, 0.15)),
                         lower])

    head = _bone("Head", (0, 0.44, 0), m(1.5), 0.15, 0.3, (0, 0.2, 0), _cone(spine, (0, 1, 0), 40, 30, 40), [
        _mesh("Neck", "CYLINDER", c["skin"], (0, 0.04, 0), (0.1, 0.05, 0.1)),
        _mesh("Face", "SPHERE", c["skin"], (0, 0.2, 0), (0.3, 0.3, 0.3)),
        _mesh("Hair", "SPHERE", c["hair"], (0, 0.27, -0.03), (0.31, 0.2, 0.31)),
        _mesh("EyeL", "SPHERE", "#22223bff", (-0.06, 0.21, 0.135), (0.045, 0.06, 0.03)),
        _mesh("EyeR", "SPHERE", "#22223bff", (0.06, 0.21, 0.135), (0.045, 0.06, 0.03)),
        _mesh("Mouth", "CUBE", "#c1121fff", (0, 0.13, 0.14), (0.06, 0.03, 0.02))])
    chest = _bone("Spine", (0, 0.08, 0), m(4.5), 0.16, 0.44, (0, 0.2, 0), _cone(hips, (0, 1, 0), 50, 25, 20), [
        _mesh("Torso", "CAPSULE", c["shirt"], (0, 0.2, 0), (0.36, 0.22, 0.22)),
        head, arm("L", -0.22), arm("R", 0.22)], tag=spine_tag)
    return _bone("Hips", (0, -0.05, 0), m(3.0), 0.1, 0.32, (0, 0, 0), None, [
        _mesh("HipsMesh", "CAPSULE", c["trousers"], (0, 0, 0), (0.32, 0.12, 0.2)),
        chest, leg("L", -0.09), leg("R", 0.09)], direction="X")
