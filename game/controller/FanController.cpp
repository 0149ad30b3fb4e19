#include "controller/FanController.h"

#include "engine/core/SceneObject.h"

void FanController::Describe(engine::Fields<FanController>& f)
{
    f.Field("FanFinsTransform", &FanController::FanFinsTransform);
}

void FanController::Update()
{
    if (auto* fins = FanFinsTransform.Get()) fins->GetTransform().Rotate({0.0f, SPIN_DEGREES_PER_FRAME, 0.0f});
}
