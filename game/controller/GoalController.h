#pragma once
// The goal's confetti: when the character enters the goal, four pairs of confetti bursts go
// off from the arch, left and right, one pair every 0.4 s of game time. The cascade plays on
// every entry of the character whatever its landing; a second entry runs a second cascade
// alongside the first.

#include "engine/core/Component.h"
#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class ParticleSystem;
}

namespace Kestrova::Controller {

class GoalController : public engine::Component {
public:
    engine::Ref<engine::ParticleSystem> GoalEffectLeft;
    engine::Ref<engine::ParticleSystem> GoalEffectRight;
    engine::Ref<engine::ParticleSystem> GoalEffect2Left;
    engine::Ref<engine::ParticleSystem> GoalEffect2Right;
    engine::Ref<engine::ParticleSystem> GoalEffect3Left;
    engine::Ref<engine::ParticleSystem> GoalEffect3Right;
    engine::Ref<engine::ParticleSystem> GoalEffect4Left;
    engine::Ref<engine::ParticleSystem> GoalEffect4Right;

    static constexpr double BURST_INTERVAL = 0.4;

    static void Describe(engine::Fields<GoalController>& f);

    void OnTriggerEnter(engine::Collider& other) override;

private:
    engine::Task Confetti1();
    engine::Task Confetti2();
    engine::Task Confetti3();
    engine::Task Confetti4();
    static void PlayPair(engine::Ref<engine::ParticleSystem>& left, engine::Ref<engine::ParticleSystem>& right);
};

}  // namespace Kestrova::Controller
