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
// Transform::Rotate about the own axes, the rotation worked out once.
const engine::Quat SPIN = engine::QuatFromEuler({ChainSawController::SPIN_DEGREES_PER_FRAME, 0.0f, 0.0f});

// The blade turns about its own centre, so its world position is its parent's pose applied to
// its local position: the arithmetic Transform::Position does (Transform::TransformPoint on the
// parent, written out here so that a frame makes no calls for it), without bringing the turned
// blade's own pose up to date every frame when only the picture reads it.
float HeightOf(const engine::SceneObject& blade)
{
    const engine::Vec3& local = blade.GetTransform().LocalPosition();
    const engine::SceneObject* parent = blade.Parent();
    return parent ? engine::Vec3(parent->GetTransform().LocalToWorldMatrix() * engine::Vec4(local, 1.0f)).y : local.y;
}
}  // namespace

void ChainSawController::Update()
{
    engine::SceneObject* blade = chainsaw.Get();
    if (!blade) return;
    blade->GetTransform().Spin(SPIN);
    if (isPassed) return;
    if (engine::SceneObject* player = playerObjectTransform.Get())
        if (player->GetTransform().Position().y - HeightOf(*blade) < PASSED_DISTANCE) isPassed = true;
}

}  // namespace Kestrova::Controller
