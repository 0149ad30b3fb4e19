/*
 * Registers speed, inherited from SteadySpin, through a member pointer cast to AutoRotate.
 */
#include "controller/AutoRotate.h"
#include "engine/core/ReflectJson.h"

void AutoRotate::Describe(engine::Fields<AutoRotate>& f)
{
    f.Field("speed", static_cast<engine::Vec3 AutoRotate::*>(&AutoRotate::speed));
}
