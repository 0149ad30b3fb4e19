#include "controller/AutoRotate.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"

void AutoRotate::Describe(engine::Fields<AutoRotate>& f) { f.Field("speed", &AutoRotate::speed); }

void AutoRotate::Update() { GetTransform().Rotate(speed * engine::Time::DeltaTime()); }
