#pragma once
// Turns its object at a constant speed, in degrees a second about its own x, y and z: the
// decorations that keep a course alive. The frame loop turns it (a steady spin), after the
// frame's Update hooks.

#include "engine/core/Reflect.h"
#include "engine/core/SteadySpin.h"

class AutoRotate : public engine::SteadySpin {
public:
    AutoRotate() { speed = {0.0f, 48.0f, 0.0f}; }

    static void Describe(engine::Fields<AutoRotate>& f);
};
