/*
 * Spins a coin until the player touches it, then hides it and plays the sparkles. isCorrected is
 * the one state: it stops the spin and blocks a second collection.
 */
#include "controller/CoinController.h"
#include "engine/core/ReflectJson.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"

#include <fmt/format.h>

void CoinController::Describe(engine::Fields<CoinController>& f)
{
    f.Field("CoinObject", &CoinController::CoinObject);
}

void CoinController::Start() { isCorrected = false; }

namespace {
// Transform::Rotate about the own axes, the rotation worked out once.
const engine::Quat SPIN = engine::QuatFromEuler({0.0f, CoinController::SPIN_DEGREES_PER_FRAME, 0.0f});
}  // namespace

void CoinController::Update()
{
    if (isCorrected) return;
    if (auto* coin = CoinObject.Get()) coin->GetTransform().Spin(SPIN);
}

void CoinController::OnTriggerEnter(engine::Collider& other)
{
    // Logged before the tag check, so colliders other than the player show up too.
    engine::Log::Info(fmt::format("ぶつかったのは{}", other.GetSceneObject().Name()));
    if (other.GetSceneObject().CompareTag("Player")) Corrected();
}

void CoinController::Corrected()
{
    if (isCorrected) return;
    isCorrected = true;
    if (auto* coin = CoinObject.Get()) coin->SetActive(false);
    // The particle system is looked up on this component's own object, not on CoinObject.
    if (auto* sparkles = GetSceneObject().GetComponent<engine::ParticleSystem>()) sparkles->Play();
}
