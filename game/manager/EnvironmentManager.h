#pragma once
// Chooses and builds the course of the current level. Levels come seven to a zone, and the
// five zone backgrounds repeat in a cycle (level 36 is back in zone 1); the stage is picked
// from one of three authored lists by the A/B switches, and levels past the end of the
// list start it again from its first stage. Each main-scene visit works both out afresh
// from the player's level counter, before the first frame: first the zone (its background
// is built, then EventOnZoneInitialisation), then the stage (built and stored as
// CurrentStage, then EventOnStageInitialisation), so a subscriber of the stage event can
// read the path at once.
//
// Both events are static: the player controller and the objectives subscribe before the
// manager exists.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflect.h"
#include "manager/EnvironmentZoneData.h"
#include "util/Singleton.h"

#include <memory>
#include <vector>

class Level;

namespace Kestrova::Manager {

class EnvironmentManager : public Util::Singleton<EnvironmentManager> {
public:
    static constexpr int LEVELS_IN_ZONE = 7;
    static constexpr int ZONE_COUNT = 5;
    static constexpr const char* ZONE_PATH_PREFIX = "Prefabs/Zones/Zone_";

    inline static engine::StaticEvent<EnvironmentZoneData> EventOnZoneInitialisation;
    inline static engine::StaticEvent<> EventOnStageInitialisation;

    using StageList = std::vector<std::shared_ptr<const engine::ObjectTemplate>>;
    StageList levelListControl;
    StageList levelListABFull;
    StageList levelListABSelection;

    static void Describe(engine::Fields<EnvironmentManager>& f);

    void Start() override;

    // Builds the zone and the stage again, as at start.
    void Initialize();
    void CheckGameZone();
    void SetCurrentGameZone(int zoneId);
    void SetGameStage();

    ::Level* CurrentStage() const { return m_CurrentStage.Get(); }
    engine::SceneObject* CurrentZoneBackground() const { return m_CurrentZoneBackground.Get(); }

    // The rules, on their own: zone and stage-in-zone of a level, and the list entry (from
    // 1) that a level plays in a list of listSize stages (0 for an empty list).
    static EnvironmentZoneData ZoneOf(int level);
    static int StageNumberOf(int level, int listSize);
    // The list the A/B switches choose.
    const StageList& ChosenList() const;

private:
    static int CurrentLevel();

    engine::Ref<engine::SceneObject> m_CurrentZoneBackground;
    engine::Ref<::Level> m_CurrentStage;
};

}  // namespace Kestrova::Manager
