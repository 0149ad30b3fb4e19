#include "controller/FanController.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"

void FanController::Describe(engine::Fields<FanController>& f)
{
    f.Field("FanFinsTransform", &FanController::FanFinsTransform);
}

namespace {
// Transform::Rotate about the own axes, the rotation worked out once, at start-up.
const engine::Quat SPIN = engine::QuatFromEuler({0.0f, FanController::SPIN_DEGREES_PER_FRAME, 0.0f});
}  // namespace

void FanController::Update()
{
    if (auto* fins = FanFinsTransform.Get()) fins->GetTransform().Spin(SPIN);
}
