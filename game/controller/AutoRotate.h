#pragma once
// Turns its object at a constant speed, in degrees a second about its own x, y and z: the
// decorations that keep a course alive.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

#include <limits>

class AutoRotate : public engine::Component {
public:
    engine::Vec3 speed{0.0f, 48.0f, 0.0f};

    static void Describe(engine::Fields<AutoRotate>& f);

    void Update() override;

private:
    void Retune(float frameTime);

    // The speed and frame time the turn was last worked out from: while both are the same bits
    // the product is too, so a frame only compares them (the frame time rarely changes).
    engine::Vec3 m_TunedSpeed{0.0f};
    float m_TunedFrameTime = std::numeric_limits<float>::quiet_NaN();
    // The last turn worked out and its rotation: the rotation is made again only when the turn
    // itself changes.
    engine::Vec3 m_Turn{0.0f};
    engine::Quat m_TurnRotation{1.0f, 0.0f, 0.0f, 0.0f};
};
