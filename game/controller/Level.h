#pragma once
// A stage: the root of a course template. It lists the points the character aims its
// jumps at, in course order: the first trampoline it jumps to from the start platform,
// every later bounce target (and one point for each diving point and pipe exit along the
// way), and last the goal platform. The goal's landing effect is reached through the stage,
// since the goal platform is the last point of the path.

#include "controller/ELandingType.h"
#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

#include <vector>

namespace engine {
class SceneObject;
}

class LevelGoal;

class Level : public engine::Component {
public:
    std::vector<engine::Ref<engine::SceneObject>> m_TrampolinePath;

    static void Describe(engine::Fields<Level>& f);

    void Awake() override;
    void OnDestroy() override;

    // Passes a goal landing on to the goal's LevelGoal (on the last path point or above it).
    void OnPlayerLanding(ELandingType landingType);
    // The LevelGoal of the last path point, on it or on one of its ancestors; null if none.
    LevelGoal* FindGoal() const;

private:
    engine::Subscription m_LandingSubscription;
};
