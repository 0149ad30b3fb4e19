#include "controller/ChainSawController.h"
#include "controller/CourseCharacter.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Kestrova::Controller {

void ChainSawController::Describe(engine::Fields<ChainSawController>& f)
{
    f.Field("chainsaw", &ChainSawController::chainsaw);
}

void ChainSawController::Start()
{
    isPassed = false;
    playerObjectTransform = FindCourseCharacter();
}

namespace {
// The blade turns about its own centre, so its world position is its parent's pose applied to
// its local position: the arithmetic Transform::Position does, without bringing the turned
// blade's own pose up to date every frame when only the picture reads it.
float HeightOf(const engine::Transform& blade)
{
    const engine::Transform* parent = blade.Parent();
    return parent ? parent->TransformPoint(blade.LocalPosition()).y : blade.LocalPosition().y;
}
}  // namespace

void ChainSawController::Update()
{
    engine::SceneObject* blade = chainsaw.Get();
    // Transform::Rotate about the own axes, the rotation worked out once.
    static const engine::Quat SPIN = engine::QuatFromEuler({SPIN_DEGREES_PER_FRAME, 0.0f, 0.0f});
    if (blade) blade->GetTransform().Spin(SPIN);
    if (isPassed || !blade) return;
    if (engine::SceneObject* player = playerObjectTransform.Get())
        if (player->GetTransform().Position().y - HeightOf(blade->GetTransform()) < PASSED_DISTANCE) isPassed = true;
}

}  // namespace Kestrova::Controller
