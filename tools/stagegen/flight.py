"""The character's flight as the game integrates it, for placing course pieces: frames at 60
a second, physics steps of 0.02 s on the exact gravity parabola, fan forces added each
frame and taken up by the next step, trigger volumes entered by the capsule (half height
0.9, radius 0.1) around the character's centre. Positions are (y, z) of the centre."""

G = 9.81
MASS = 1.12
STEP = 0.02
FRAME = 1.0 / 60.0


def fan_lift(vy):
    if vy <= 0:
        return 40 - 10 * vy
    if vy <= 5:
        return 40 + 10 * vy
    return 0.0


def fan_push(vz):
    return 2.0 if vz < 4 else 0.0


def _inside(y, z, box):
    zc, ylo, yhi, half_z = box
    return abs(z - zc) <= half_z + 0.1 and y - 0.9 <= yhi and y + 0.9 >= ylo


def fly(start, velocity, land_y, fans=(), pads=(), tmax=12.0):
    """Flies from start with velocity until the centre comes down through land_y.

    fans and pads are boxes (z centre, y low, y high, half depth). A pad throws the
    character back, the next one forward again, as tunnel trampolines do. Returns the z of
    the landing (None if it never comes down there) and the list of what was entered."""
    y, z = start
    vy, vz = velocity
    fy = fz = 0.0
    acc = t = 0.0
    inside = set()
    in_fan = False
    back_next = True
    events = []
    while t < tmax:
        acc += FRAME
        while acc >= STEP - 1e-9:
            acc -= STEP
            vy += fy / MASS * STEP
            vz += fz / MASS * STEP
            fy = fz = 0.0
            y += vy * STEP - 0.5 * G * STEP * STEP
            vy -= G * STEP
            z += vz * STEP
            t += STEP
            for i, box in enumerate(fans):
                now = _inside(y, z, box)
                if now and ("fan", i) not in inside:
                    inside.add(("fan", i))
                    in_fan = True
                    events.append(("fan", round(t, 2)))
                elif not now and ("fan", i) in inside:
                    inside.discard(("fan", i))
                    in_fan = False
            for i, box in enumerate(pads):
                now = _inside(y, z, box)
                if now and ("pad", i) not in inside:
                    inside.add(("pad", i))
                    vy = vz = 0.0
                    fy, fz = 542.0, (-600.0 if back_next else 600.0)
                    back_next = not back_next
                    events.append(("pad", i, round(t, 2)))
                elif not now and ("pad", i) in inside:
                    inside.discard(("pad", i))
            if vy < 0 and y <= land_y:
                return z, events
        if in_fan:
            fy += fan_lift(vy)
            fz += fan_push(vz)
    return None, events
