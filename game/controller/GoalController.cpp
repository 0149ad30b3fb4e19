/*
 * Plays four pairs of particle bursts in turn when a collider tagged Player enters the trigger.
 * The cascade is a chain of coroutines: each plays its pair, waits BURST_INTERVAL and starts the
 * next, until the fourth starts nothing. Other colliders are logged and otherwise ignored.
 */
#include "controller/GoalController.h"
#include "engine/core/ReflectJson.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

#include <fmt/format.h>

namespace Kestrova::Controller {

void GoalController::Describe(engine::Fields<GoalController>& f)
{
    f.Field("GoalEffectLeft", &GoalController::GoalEffectLeft)
        .Field("GoalEffectRight", &GoalController::GoalEffectRight)
        .Field("GoalEffect2Left", &GoalController::GoalEffect2Left)
        .Field("GoalEffect2Right", &GoalController::GoalEffect2Right)
        .Field("GoalEffect3Left", &GoalController::GoalEffect3Left)
        .Field("GoalEffect3Right", &GoalController::GoalEffect3Right)
        .Field("GoalEffect4Left", &GoalController::GoalEffect4Left)
        .Field("GoalEffect4Right", &GoalController::GoalEffect4Right);
}

void GoalController::OnTriggerEnter(engine::Collider& other)
{
    engine::Log::Info(fmt::format("ぶつかったのは{}", other.GetSceneObject().Name()));
    if (other.GetSceneObject().CompareTag("Player")) StartCoroutine(Confetti1());
}

// Each side is resolved and played on its own, so a missing left emitter still leaves the right
// one playing and the timing of the chain unchanged.
void GoalController::PlayPair(engine::Ref<engine::ParticleSystem>& left, engine::Ref<engine::ParticleSystem>& right)
{
    if (auto* p = left.Get()) p->Play();
    if (auto* p = right.Get()) p->Play();
}

engine::Task GoalController::Confetti1()
{
    PlayPair(GoalEffectLeft, GoalEffectRight);
    co_await engine::WaitForSeconds(BURST_INTERVAL);
    StartCoroutine(Confetti2());
}

engine::Task GoalController::Confetti2()
{
    PlayPair(GoalEffect2Left, GoalEffect2Right);
    co_await engine::WaitForSeconds(BURST_INTERVAL);
    StartCoroutine(Confetti3());
}

engine::Task GoalController::Confetti3()
{
    PlayPair(GoalEffect3Left, GoalEffect3Right);
    co_await engine::WaitForSeconds(BURST_INTERVAL);
    StartCoroutine(Confetti4());
}

// The last pair goes off about 1.2 s after the entry, three waits of 0.4 s. The wait after it only
// prolongs this task, as nothing follows.
engine::Task GoalController::Confetti4()
{
    PlayPair(GoalEffect4Left, GoalEffect4Right);
    co_await engine::WaitForSeconds(BURST_INTERVAL);
}

}  // namespace Kestrova::Controller
