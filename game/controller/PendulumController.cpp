/*
 * Swings a hinge from side to side while the character is near. Update only watches the height
 * difference and sets flags; two coroutines do the swinging by starting each other after every
 * half swing. The character is looked up once, in Start, and without one the pendulum never
 * starts.
 */
#include "controller/PendulumController.h"
#include "controller/CourseCharacter.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "util/AppUtil.h"

namespace Kestrova::Controller {

using Util::AppUtil;

void PendulumController::Describe(engine::Fields<PendulumController>& f)
{
    f.Field("Hinge", &PendulumController::Hinge).Field("swingSpeed", &PendulumController::swingSpeed);
}

void PendulumController::Start()
{
    isPassed = false;
    isStarted = false;
    playerObjectTransform = FindCourseCharacter();
}

void PendulumController::Update()
{
    if (isPassed) return;
    engine::SceneObject* player = playerObjectTransform.Get();
    if (!player) return;
    const float dy = player->GetTransform().Position().y - GetTransform().Position().y;
    // With the pendulum at y 100, a character at 170 (dy 70) starts the swing and one at 84 (dy
    // −16) ends it.
    if (dy < PASSED_DISTANCE && AppUtil::IS_PLAYING) {
        isPassed = true;
        return;
    }
    if (dy < START_DISTANCE && !isStarted) {
        isStarted = true;
        StartCoroutine(HingeSwingToLeft());
    }
}

void PendulumController::SwingTo(float roll)
{
    engine::SceneObject* hinge = Hinge.Get();
    if (!hinge) return;
    engine::Transform& t = hinge->GetTransform();
    engine::Tween::Rotate(t, {0.0f, t.EulerAngles().y, roll}, swingSpeed).SetEase(engine::EEase::IN_OUT_QUAD);
}

engine::Task PendulumController::HingeSwingToLeft()
{
    SwingTo(-SWING_ANGLE);
    co_await engine::WaitForSeconds(swingSpeed);
    // isPassed is read only between half swings, so the one under way finishes and the hinge rests
    // at an end of its arc.
    if (!isPassed) StartCoroutine(HingeSwingToRight());
}

engine::Task PendulumController::HingeSwingToRight()
{
    SwingTo(SWING_ANGLE);
    co_await engine::WaitForSeconds(swingSpeed);
    if (!isPassed) StartCoroutine(HingeSwingToLeft());
}

}  // namespace Kestrova::Controller
