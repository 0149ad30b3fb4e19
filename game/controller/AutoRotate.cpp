#include "controller/AutoRotate.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void AutoRotate::Describe(engine::Fields<AutoRotate>& f) { f.Field("speed", &AutoRotate::speed); }

void AutoRotate::Update()
{
    const engine::Vec3 turn = speed * engine::Time::DeltaTime();
    if (turn != m_Turn) {
        m_Turn = turn;
        m_TurnRotation = engine::QuatFromEuler(turn);
    }
    // Transform::Rotate about the own axes, with the rotation kept from frame to frame; a spin,
    // so a run that never looks at the decoration never works the turns out.
    GetSceneObject().GetTransform().Spin(m_TurnRotation);
}
