#pragma once
// A component that turns its object at a steady speed, in degrees a second about its own x, y
// and z, once a frame. The frame loop turns every steady spin itself, in one pass after the
// frame's Update hooks, without a call of the component's: such a component has no Update of
// its own (one attached without its type known turns in its Update instead).
//
// The turn is speed × frame time, a spin of the transform (Transform::Spin), so a run that never
// looks at the object never works the turns out; while the speed and the frame time stay the
// same bits the turn is the last one, so a frame only compares them.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <cstring>
#include <limits>

namespace engine {

class SteadySpin : public Component {
public:
    static constexpr bool STEADY_SPIN = true;

    Vec3 speed{0.0f};

    // One frame's turn: Transform::Rotate about the own axes by speed × frameTime.
    void Turn(float frameTime)
    {
        if (std::memcmp(&frameTime, &m_TunedFrameTime, sizeof(float)) != 0 ||
            std::memcmp(&speed, &m_TunedSpeed, sizeof(Vec3)) != 0)
            Retune(frameTime);
        GetSceneObject().GetTransform().Spin(m_TurnRotation);
    }

    void Update() override { Turn(Time::DeltaTime()); }

private:
    void Retune(float frameTime)
    {
        m_TunedFrameTime = frameTime;
        m_TunedSpeed = speed;
        const Vec3 turn = speed * frameTime;
        if (turn != m_Turn) {
            m_Turn = turn;
            m_TurnRotation = QuatFromEuler(turn);
        }
    }

    // The speed and frame time the turn was last worked out from.
    Vec3 m_TunedSpeed{0.0f};
    float m_TunedFrameTime = std::numeric_limits<float>::quiet_NaN();
    // The last turn worked out and its rotation: the rotation is made again only when the turn
    // itself changes.
    Vec3 m_Turn{0.0f};
    Quat m_TurnRotation{1.0f, 0.0f, 0.0f, 0.0f};
};

}  // namespace engine
