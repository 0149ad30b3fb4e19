#!/usr/bin/env python3
"""Writes the stage templates of Springline (content/Resources/Prefabs/Stages) and the three
stage lists of the main scene's EnvironmentManager from the course table below.

A stage is a run of course pieces along +z. Every bounce flies about 2.55 s whatever the
height difference and lands on the point it was aimed at, so trampolines can sit anywhere
within reach; the gimmicks that bend a flight (fan, pipe, tunnel) are followed by a long
landing bed placed where the bent flight comes down, worked out here on the same parabola
the engine integrates. tests/content checks every stage in the game itself.

Run from anywhere: python3 tools/stagegen/make_stages.py
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(__file__))
import flight  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(__file__), "..", ".."))
STAGES = os.path.join(ROOT, "content", "Resources", "Prefabs", "Stages")
SCENE = os.path.join(ROOT, "content", "Scenes", "MainScene.json")

G = 9.81
MASS = 1.12
Y, Z = 14.0, 0.44
GROUND_Y = -14.0
# The character's centre sits this high above a bed it stands on.
CENTRE = 0.9
# From a pendulum's hinge to the centre of its head (make_gimmicks.py).
PENDULUM_LENGTH = 5.0


def bound_velocity(dy, dz):
    return (Y + Z * dy) / MASS, Z * dz / MASS


def first_velocity(dy, dz):
    fy = (Y + Z * dy) / 1.8
    return fy / MASS, Z * dz * (Y + Z * dy) / 7.4 / MASS


def at(p, v, t):
    return p[0] + v[0] * t - 0.5 * G * t * t, p[1] + v[1] * t


def time_to_height(p, v, y):
    """Time when a flight from p with velocity v comes down through height y."""
    disc = v[0] * v[0] - 2 * G * (y - p[0])
    return (v[0] + math.sqrt(max(disc, 0.0))) / G


class Stage:
    def __init__(self, name):
        self.name = name
        self.children = [
            {"name": "Start", "template": "Prefabs/Course/StartPlatform", "transform": {"position": [0, -1, 0]}},
            {"name": "Ground", "template": "Prefabs/Course/Ground", "transform": {"position": [0, GROUND_Y, 0]}},
        ]
        self.path = []
        # Where the character's centre is when it leaves the last piece: (y, z).
        self.here = (0.0, 0.0)
        self.first = True
        self.count = {}

    def _name(self, kind):
        self.count[kind] = self.count.get(kind, 0) + 1
        return f"{kind}{self.count[kind]}"

    def _add(self, name, template, y, z, extra=None):
        o = {"name": name, "template": template, "transform": {"position": [0, round(y, 3), round(z, 3)]}}
        if extra:
            o.update(extra)
        self.children.append(o)
        return name

    def _velocity_to(self, y, z):
        dy, dz = y - self.here[0], z - self.here[1]
        return first_velocity(dy, dz) if self.first else bound_velocity(dy, dz)

    def trampoline(self, dz, dy=0.0, long=False, movable=False):
        """movable: it slides across the course until it is first touched; the player (and the
        bot) times the start so that it is under the character when the character comes down."""
        y, z = self.here[0] + dy, self.here[1] + dz
        template = "Prefabs/Course/TrampolineLong" if long else "Prefabs/Course/Trampoline"
        if movable:
            template = "Prefabs/Course/TrampolineMovable"
        name = self._add(self._name("T"), template, y, z)
        self.path.append(name)
        self.here = (y, z)
        self.first = False
        return name

    def _offset_bed(self, name, template, y, z, offset):
        """A trampoline whose bed lies offset metres beyond its aim point (its origin): the
        flight into it is bent by a gimmick and comes down that much further on."""
        extra = {"overrides": [{"path": "Bed", "transform": {"position": [0, -1.2, round(offset, 3)]}},
                               {"path": "Pole", "transform": {"position": [0, -16.5, round(offset, 3)]}},
                               {"path": "Ring", "transform": {"position": [0, -0.85, round(offset, 3)]}}]}
        return self._add(name, template, y, z, extra)

    def fan(self, dz, dy=0.0, at_share=0.86, depth=4.5):
        """A fan under the end of the flight to the next trampoline: its air throws the
        character up and on, onto a long bed beyond the aim point."""
        y, z = self.here[0] + dy, self.here[1] + dz
        v = self._velocity_to(y, z)
        fz = self.here[1] + at_share * dz
        base = min(self.here[0], y) - depth
        self._add(self._name("Fan"), "Prefabs/Course/Fan", base, fz)
        # The fan's air: 2.4 deep, from 0.3 to 7.7 above its base.
        land, events = flight.fly(self.here, v, y, fans=[(fz, base + 0.3, base + 7.7, 1.2)])
        assert land is not None and events, f"{self.name}: the flight misses the fan"
        name = self._offset_bed(self._name("T"), "Prefabs/Course/TrampolineLong", y, z, land - z)
        self.path.append(name)
        self.here = (y, land)
        self.first = False
        return name

    def diving(self, dz, dy=0.0, share=0.5):
        """A hoop on the flight to the next trampoline: passing it moves the aim one point on."""
        y, z = self.here[0] + dy, self.here[1] + dz
        v = self._velocity_to(y, z)
        t = share * time_to_height(self.here, v, y)
        hy, hz = at(self.here, v, t)
        land = self.trampoline(dz, dy)
        hoop = self._add(self._name("Dive"), "Prefabs/Course/DivingPoint", hy, hz)
        self.path.append(hoop + "/Trigger")
        return land

    def obstacle_bar(self, share=0.5, height=10.5):
        """A bar high over the flight to the next point: only a fever jump reaches it."""
        self.pending_bar = (share, height)

    def saw(self, dz, dy=0.0):
        """A saw low between the last trampoline and the next one: a short fall finds it."""
        y, z = self.here[0] + dy, self.here[1] + dz
        self._add(self._name("Saw"), "Prefabs/Course/Saw", min(self.here[0], y) - 2.2, self.here[1] + dz * 0.5)
        name = self.trampoline(dz, dy)
        return name

    def bar(self, dz, dy=0.0):
        y, z = self.here[0] + dy, self.here[1] + dz
        v = self._velocity_to(y, z)
        apex_t = v[0] / G
        ay, az = at(self.here, v, apex_t)
        self._add(self._name("Bar"), "Prefabs/Course/Bar", ay + 3.2, az)
        return self.trampoline(dz, dy)

    def pipe(self, dz, dy=0.0, land_dz=8.0, land_dy=-3.0):
        """A loop the character is carried round; it is thrown up at the exit and comes down
        on a long bed land_dz beyond the loop's centre."""
        ey, ez = self.here[0] + dy, self.here[1] + dz
        cy, cz = ey - 2.2, ez + 2.2
        name = self._name("Pipe")
        self._add(name, "Prefabs/Course/Pipe", cy, cz)
        self.path.append(name + "/PipeEnter")
        self.here = (ey, ez)
        self.first = False
        ly, lz = cy + land_dy, cz + land_dz
        t = self._add(self._name("T"), "Prefabs/Course/TrampolineLong", ly, lz)
        self.path.append(t)
        self.here = (ly, lz)
        return t

    def tunnel(self, dz, dy, share=0.8, back_time=1.4):
        """Two tunnel pads across the flight to the next point: the far one, on the falling
        end of the flight, throws the character back; the near one, where that throw has
        taken it, throws it forward again high over the far one and onto a long bed."""
        y, z = self.here[0] + dy, self.here[1] + dz
        v = self._velocity_to(y, z)
        ta = share * (v[0] + math.sqrt(v[0] ** 2 - 2 * G * dy)) / G
        ay, az = self.here[0] + v[0] * ta - 0.5 * G * ta * ta, self.here[1] + v[1] * ta
        back = (542 * 0.02 / MASS, 600 * 0.02 / MASS)
        by = ay + back[0] * back_time - 0.5 * G * back_time ** 2
        bz = az - back[1] * back_time
        pads = [(az, ay - 1.5, ay + 1.5, 0.3), (bz, by - 1.5, by + 1.5, 0.3)]
        land, events = flight.fly(self.here, v, y, pads=pads)
        assert land is not None and len(events) == 2, f"{self.name}: the tunnel is not flown as meant: {events}"
        self._add(self._name("Pad"), "Prefabs/Course/TunnelPad", ay, az)
        self._add(self._name("Pad"), "Prefabs/Course/TunnelPad", by, bz)
        name = self._offset_bed(self._name("T"), "Prefabs/Course/TrampolineLong", y, z, land - z)
        self.path.append(name)
        self.here = (y, land)
        self.first = False
        return name

    def _on_flight(self, dz, dy, share):
        """The centre's (y, z) at `share` of the flight to a point dz on and dy up."""
        y, z = self.here[0] + dy, self.here[1] + dz
        v = self._velocity_to(y, z)
        return at(self.here, v, share * time_to_height(self.here, v, y))

    def pendulum(self, dz, dy=0.0, share=0.5, movable=False):
        """A pendulum across the flight to the next trampoline: its head sweeps through the
        flight at the bottom of its swing; a tucked character passes it."""
        hy, hz = self._on_flight(dz, dy, share)
        self._add(self._name("Pendulum"), "Prefabs/Course/Pendulum", hy + PENDULUM_LENGTH, hz)
        return self.trampoline(dz, dy, movable=movable)

    def coin(self, dz, dy=0.0, share=0.35):
        """A course coin on the flight to the next trampoline."""
        cy, cz = self._on_flight(dz, dy, share)
        self._add(self._name("Coin"), "Prefabs/Course/CourseCoin", cy, cz)

    def gate(self, dz, dy=0.0, share=0.7, times=0, plus=0, color=2):
        """A calculation gate the flight to the next trampoline passes through."""
        gy, gz = self._on_flight(dz, dy, share)
        fields = {"MultiplicationGateNumber": times, "AdditionGateNumber": plus, "CalculateGateColorID": color}
        self._add(self._name("Gate"), "Prefabs/Course/Gate", gy, gz,
                  {"overrides": [{"path": "", "type": "CalculateGateController", "fields": fields}]})

    def spectators(self, rows=3):
        """Spectators on stands either side of the goal, facing the platform."""
        gy, gz = self.goal_at
        n = 0
        for side, x, yaw in (("L", -3.5, 90), ("R", 3.5, -90)):
            # One object: the stand's meshes sit on it rather than on objects of their own.
            self.children.append({"name": f"Stand{side}", "transform": {"position": [x, round(gy - 0.75, 3), round(gz - 2.0, 3)]},
                                  "components": [{"type": "BoxCollider", "size": [1.4, 1.5, 7.5]},
                                                 {"type": "MeshRenderer", "mesh": "CUBE", "color": "#adb5bdff",
                                                  "meshScale": [1.4, 1.5, 7.5]},
                                                 {"type": "MeshRenderer", "mesh": "CYLINDER", "color": "#6c757dff",
                                                  "castShadow": False, "meshPosition": [0, -7, 0], "meshScale": [0.4, 6.3, 0.4]}]})
            for r in range(rows):
                n += 1
                look = (n + r) % 4 + 1
                self.children.append({"name": f"Audience{n}", "template": f"Prefabs/Course/Audience_{look}",
                                      "transform": {"position": [x, round(gy + 0.8, 3), round(gz - 4.5 + 2.5 * r, 3)],
                                                    "rotation": [0, yaw, 0], "scale": [0.9, 0.9, 0.9]}})

    def decorations(self, every=14.0):
        """Spinning props behind the course."""
        z, i = 4.0, 0
        while z < self.here[1] + 6:
            i += 1
            template = "Prefabs/Course/Spinner" if i % 2 else "Prefabs/Course/Pinwheel"
            self.children.append({"name": f"Prop{i}", "template": template,
                                  "transform": {"position": [-6.0, round(self.here[0] + 3.0 + (i % 3), 3), round(z, 3)]}})
            z += every

    def goal(self, dz, dy=0.0):
        # The goal's origin is its platform's top, a centre's height below a bed's level.
        y, z = self.here[0] + dy - CENTRE, self.here[1] + dz
        self._add("Goal", "Prefabs/Course/Goal", y, z)
        self.path.append("Goal")
        self.goal_at = (y, z)
        self.decorations()
        self.spectators()

    def document(self):
        refs = [{"ref": f"{self.name}/{p}"} for p in self.path]
        return {"name": self.name, "components": [{"type": "Level", "m_TrampolinePath": refs}],
                "children": self.children}


def build():
    stages = {}

    def stage(n, fn):
        s = Stage(f"Stage_{n:02d}")
        fn(s)
        stages[n] = s

    # Every stage: spinning props behind the course and spectators either side of the goal.
    # 1: trampolines only. 2: course coins on the flights. 3: calculation gates.
    stage(1, lambda s: (s.trampoline(7), s.trampoline(8), s.goal(9)))
    stage(2, lambda s: (s.trampoline(7), s.coin(9, -1.5), s.trampoline(9, -1.5), s.goal(9, -1)))
    stage(3, lambda s: (s.trampoline(7), s.gate(8, 1, plus=3, color=4), s.trampoline(8, 1), s.coin(9, -2),
                        s.trampoline(9, -2), s.goal(9)))
    stage(4, lambda s: (s.coin(6, -1), s.trampoline(6, -1), s.gate(10, -2, times=2, color=1), s.trampoline(10, -2),
                        s.coin(8, 2), s.trampoline(8, 2), s.goal(10, -1)))
    # 5: the fan.
    stage(5, lambda s: (s.trampoline(7), s.fan(10, -1), s.trampoline(8), s.goal(9)))
    stage(6, lambda s: (s.trampoline(7), s.coin(9, -1), s.trampoline(9, -1), s.gate(10, 1.5, plus=5, color=3),
                        s.trampoline(10, 1.5), s.coin(8, -2), s.trampoline(8, -2), s.goal(10)))
    stage(7, lambda s: (s.trampoline(7), s.gate(8, times=3, color=2), s.trampoline(8), s.fan(11, -2),
                        s.trampoline(8, 1), s.goal(9)))
    # 8: the diving point.
    stage(8, lambda s: (s.trampoline(7), s.diving(10, -2), s.coin(9), s.trampoline(9), s.goal(9)))
    stage(9, lambda s: (s.trampoline(8, -1), s.gate(11, -2, plus=2, color=1), s.trampoline(11, -2), s.coin(12, 1),
                        s.trampoline(12, 1), s.gate(10, -2, times=2, color=4), s.trampoline(10, -2), s.goal(11)))
    # 10: the pipe.
    stage(10, lambda s: (s.trampoline(7), s.coin(8), s.trampoline(8), s.pipe(9, -1), s.trampoline(9), s.goal(9)))
    stage(11, lambda s: (s.trampoline(7), s.fan(10, -1), s.coin(9, -1), s.diving(9, -1), s.goal(10)))
    # 12: the tunnel.
    stage(12, lambda s: (s.trampoline(7), s.trampoline(8),
                         s.tunnel(20, -4),
                         s.gate(9, plus=4, color=3), s.trampoline(9), s.goal(9)))
    # 13: obstacles.
    stage(13, lambda s: (s.trampoline(7), s.saw(9), s.bar(9, -1), s.trampoline(8, 1), s.goal(9)))
    # 14: the pendulum.
    stage(14, lambda s: (s.trampoline(7), s.pendulum(9), s.coin(10, -1), s.fan(10, -1), s.saw(9, -1),
                         s.trampoline(8), s.goal(10)))
    stage(15, lambda s: (s.trampoline(7), s.pipe(9, -1), s.diving(9, -1), s.pendulum(9), s.goal(10)))
    # 16: a sliding trampoline.
    stage(16, lambda s: (s.trampoline(7, movable=True), s.saw(9),
                         s.tunnel(20, -4),
                         s.bar(9), s.trampoline(8, 1), s.goal(9)))
    stage(17, lambda s: (s.trampoline(7, movable=True), s.fan(10, -1), s.bar(9), s.diving(10, -1),
                         s.gate(9, times=2, color=1), s.saw(9), s.goal(10)))
    stage(18, lambda s: (s.trampoline(7), s.saw(9), s.pipe(9, -1), s.bar(9), s.diving(10, -1),
                         s.pendulum(9), s.goal(10)))
    stage(19, lambda s: (s.trampoline(7, movable=True), s.pendulum(9), s.coin(10, -1), s.fan(10, -1), s.saw(9),
                         s.tunnel(20, -4),
                         s.gate(9, plus=6, color=4), s.trampoline(9), s.goal(10)))
    stage(20, lambda s: (s.trampoline(7, movable=True), s.pendulum(8, movable=True), s.fan(10, -1),
                         s.pipe(9, -1), s.diving(9, -1), s.saw(9), s.coin(10), s.goal(10)))
    return stages


def main():
    stages = build()
    os.makedirs(STAGES, exist_ok=True)
    for n, s in stages.items():
        with open(os.path.join(STAGES, s.name + ".json"), "w") as f:
            json.dump(s.document(), f, indent=1)
            f.write("\n")
        print(f"{s.name}: path {len(s.path)}")

    def paths(ids):
        return [f"Prefabs/Stages/Stage_{i:02d}" for i in ids]

    with open(SCENE) as f:
        scene = json.load(f)
    before = json.dumps(scene, sort_keys=True)
    for o in scene["objects"]:
        for c in o.get("components", []):
            if c.get("type") == "EnvironmentManager":
                # The selection list rises one gimmick at a time; the control list keeps to
                # the plainer stages; the full list plays every stage with the gimmicks first.
                c["levelListABSelection"] = paths(range(1, 21))
                c["levelListControl"] = paths([1, 2, 3, 4, 6, 9, 5, 7, 8, 13, 2, 9])
                c["levelListABFull"] = paths([1, 5, 8, 10, 12, 13, 2, 3, 4, 6, 7, 9, 11, 14, 15, 16, 17, 18, 19, 20])
    # The scene is hand-edited too: it is rewritten only when the lists change.
    if json.dumps(scene, sort_keys=True) == before:
        return
    with open(SCENE, "w") as f:
        json.dump(scene, f, indent=2)
        f.write("\n")


if __name__ == "__main__":
    main()
