#pragma once
// The goal platform's own answer to a perfect landing: its victory particles burst and a
// ring of light spreads out from the platform and fades. Any other landing leaves the goal
// as it is.

#include "controller/ELandingType.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

#include <vector>

namespace engine {
class ParticleSystem;
class SceneObject;
}  // namespace engine

class LevelGoal : public engine::Component {
public:
    // Inactive until a perfect landing; carries a sprite (or a mesh) whose colour fades.
    engine::Ref<engine::SceneObject> m_CircleEffect;
    std::vector<engine::Ref<engine::ParticleSystem>> m_VictoryParticles;

    static constexpr float CIRCLE_START_SCALE = 0.3f;
    static constexpr float CIRCLE_END_SCALE = 4.0f;
    static constexpr float CIRCLE_GROW_SECONDS = 2.0f;
    static constexpr float CIRCLE_FADE_SECONDS = 1.0f;

    static void Describe(engine::Fields<LevelGoal>& f);

    void OnPlayerLanding(ELandingType landingType);
};
