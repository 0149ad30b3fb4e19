#pragma once
// Turns its object at a constant speed, in degrees a second about its own x, y and z: the
// decorations that keep a course alive.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

class AutoRotate : public engine::Component {
public:
    engine::Vec3 speed{0.0f, 48.0f, 0.0f};

    static void Describe(engine::Fields<AutoRotate>& f);

    void Update() override;

private:
    // The last frame's turn and its rotation: the frame time rarely changes, so the rotation
    // is worked out again only when the turn does.
    engine::Vec3 m_Turn{0.0f};
    engine::Quat m_TurnRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
