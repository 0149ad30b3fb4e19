#pragma once
// One marker of the zone panel: a level of the current zone. The level being played wears
// the current look, the levels already passed the passed look, and the levels still to
// come neither (only the marker's own base shows).

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class SceneObject;
}

class ZoneLevelProgress : public engine::Component {
public:
    engine::Ref<engine::SceneObject> m_CurrentLevelProgress;
    engine::Ref<engine::SceneObject> m_PassedLevelProgress;
    // The marker's level within the zone, from 1.
    int m_ID = 0;

    static void Describe(engine::Fields<ZoneLevelProgress>& f);

    // Takes the marker's place in the zone and shows its look for the stage being played.
    void Initialize(int id, int stageLevel);
    void SetStatus(int stageLevel);

    bool ShowsCurrent() const;
    bool ShowsPassed() const;
};
