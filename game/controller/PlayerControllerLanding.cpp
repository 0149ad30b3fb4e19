// The flip, the fever gauge, the goal landing, going limp, the goal and failure sequences and
// the skin of the player character.
//
// For now only what the rest of a level leans on is in place: the gauge setter with its
// event, going limp as far as the "alive" flag, and the built-in figure as the skin. The
// spin and its count, the fever, the landing classes and both sequences that end a level
// are still to come; until they are, a level ends in the air or on the goal platform
// without a result.

#include "controller/PlayerController.h"
#include "engine/anim/Animator.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace Kestrova::Controller {

void PlayerController::SetFeverGauge(float value)
{
    feverGauge = std::clamp(value, 0.0f, 1.0f);
    EventOnFeverUpdated.Raise(feverGauge);
}

void PlayerController::IncreaseFeverValue() {}

void PlayerController::AddFlipTorque() {}

void PlayerController::CountFlip() {}

void PlayerController::CountUpFlipCount() {}

void PlayerController::StoppingFlipAdjuster() {}

void PlayerController::StartFever() {}

void PlayerController::BoundWhileFever() {}

void PlayerController::BoundAfterFever() {}

engine::Task PlayerController::StopFeverBoundParticle() { co_return; }

// The goal trigger raises EventOnLanding with what this returns; until landings are judged
// every arrival counts as FAIL, which the goal answers with nothing.
ELandingType PlayerController::GoalLanding() { return ELandingType::FAIL; }

void PlayerController::OnLanding(bool) {}

void PlayerController::PerfectLanding() {}

void PlayerController::SafeLanding() {}

void PlayerController::GirigiriLanding() {}

void PlayerController::GirigiriWobble() {}

void PlayerController::MissLandingToGoal() {}

void PlayerController::SetRagDall()
{
    if (!isAlive) return;
    isAlive = false;
}

engine::Task PlayerController::ReachedGoal() { co_return; }

engine::Task PlayerController::Failed() { co_return; }

void PlayerController::SetPlayerSkin()
{
    engine::SceneObject* skin = defaultPlayerSkin.Get();
    if (!skin) return;
    skin->SetActive(true);
    playerSkin = skin;
    if (auto* container = playerContainer.Get()) {
        skin->SetParent(container, false);
        skin->GetTransform().SetLocalPosition(engine::Vec3(0.0f));
    }
    playerAnimator = skin->GetComponentInChildren<engine::Animator>();
    CharacterChestRigidBody.Reset();
    skin->ForEachInHierarchy([this](engine::SceneObject& o) {
        if (!CharacterChestRigidBody && o.CompareTag("PlayerRigidBodySpine"))
            CharacterChestRigidBody = o.GetComponent<engine::RigidBody>();
    });
}

}  // namespace Kestrova::Controller
