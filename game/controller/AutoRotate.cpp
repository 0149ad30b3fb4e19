#include "controller/AutoRotate.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

#include <cstring>

void AutoRotate::Describe(engine::Fields<AutoRotate>& f) { f.Field("speed", &AutoRotate::speed); }

void AutoRotate::Update()
{
    const float frameTime = engine::Time::DeltaTime();
    if (std::memcmp(&frameTime, &m_TunedFrameTime, sizeof(float)) != 0 ||
        std::memcmp(&speed, &m_TunedSpeed, sizeof(engine::Vec3)) != 0)
        Retune(frameTime);
    // Transform::Rotate about the own axes, with the rotation kept from frame to frame; a spin,
    // so a run that never looks at the decoration never works the turns out.
    GetSceneObject().GetTransform().Spin(m_TurnRotation);
}

void AutoRotate::Retune(float frameTime)
{
    m_TunedFrameTime = frameTime;
    m_TunedSpeed = speed;
    const engine::Vec3 turn = speed * frameTime;
    if (turn != m_Turn) {
        m_Turn = turn;
        m_TurnRotation = engine::QuatFromEuler(turn);
    }
}
