#include "controller/FanController.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"

void FanController::Describe(engine::Fields<FanController>& f)
{
    f.Field("FanFinsTransform", &FanController::FanFinsTransform);
}

void FanController::Update()
{
    // Transform::Rotate about the own axes, the rotation worked out once.
    static const engine::Quat SPIN = engine::QuatFromEuler({0.0f, SPIN_DEGREES_PER_FRAME, 0.0f});
    if (auto* fins = FanFinsTransform.Get()) fins->GetTransform().Spin(SPIN);
}
