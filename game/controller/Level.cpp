/*
 * Relays each landing raised by the player controller to the goal at the end of this stage's path.
 * The subscription made in Awake captures this, so OnDestroy has to dispose of it.
 */
#include "controller/Level.h"
#include "engine/core/ReflectJson.h"

#include "controller/LevelGoal.h"
#include "controller/PlayerController.h"
#include "engine/core/SceneObject.h"

void Level::Describe(engine::Fields<Level>& f) { f.Field("m_TrampolinePath", &Level::m_TrampolinePath); }

void Level::Awake()
{
    m_LandingSubscription = Kestrova::Controller::PlayerController::EventOnLanding.Subscribe(
        [this](ELandingType type) { OnPlayerLanding(type); });
}

void Level::OnDestroy() { m_LandingSubscription.Dispose(); }

LevelGoal* Level::FindGoal() const
{
    // An empty path or an unresolved last point gives null, and OnPlayerLanding then drops the
    // landing.
    if (m_TrampolinePath.empty()) return nullptr;
    engine::SceneObject* last = m_TrampolinePath.back().Get();
    if (!last) return nullptr;
    if (auto* goal = last->GetComponent<LevelGoal>()) return goal;
    return last->GetComponentInParent<LevelGoal>();
}

void Level::OnPlayerLanding(ELandingType landingType)
{
    if (LevelGoal* goal = FindGoal()) goal->OnPlayerLanding(landingType);
}
