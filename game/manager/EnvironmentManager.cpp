/*
 * Turns the player's level number into scene objects. ZoneOf and StageNumberOf are plain
 * arithmetic on that number; CheckGameZone and SetGameStage use them to replace the background and
 * the stage held from the previous build. The A/B switches are read at build time, so they must be
 * set before Start, and a later change shows only after Initialize builds again.
 */
#include "manager/EnvironmentManager.h"
#include "engine/core/ReflectJson.h"

#include "controller/Level.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "manager/AbTestManager.h"
#include "manager/PlayerDataManager.h"

#include <cmath>
#include <fmt/format.h>
#include <string>

namespace Kestrova::Manager {

void EnvironmentManager::Describe(engine::Fields<EnvironmentManager>& f)
{
    f.Field("levelListControl", &EnvironmentManager::levelListControl)
        .Field("levelListABFull", &EnvironmentManager::levelListABFull)
        .Field("levelListABSelection", &EnvironmentManager::levelListABSelection);
}

void EnvironmentManager::Start()
{
    CheckGameZone();
    SetGameStage();
}

void EnvironmentManager::Initialize()
{
    CheckGameZone();
    SetGameStage();
}

int EnvironmentManager::CurrentLevel()
{
    auto* data = PlayerDataManager::Required();
    // Without player data the scene is still built, as for level 1.
    return data ? data->Player()->LevelCount() : 1;
}

EnvironmentZoneData EnvironmentManager::ZoneOf(int level)
{
    // Rounding up puts levels 1 to 7 in zone 1 and level 8 in zone 2. The division has to be in
    // floats, since an integer one would drop the fraction before the rounding.
    int zone = static_cast<int>(std::ceil(static_cast<float>(level) / static_cast<float>(LEVELS_IN_ZONE)));
    if (zone > ZONE_COUNT) {
        // Level 36 gives zone 6, which wraps to 1. Level 70 gives zone 10, whose remainder 0
        // stands for the last zone, 5.
        zone %= ZONE_COUNT;
        if (zone == 0) zone = ZONE_COUNT;
    }
    int stage = level % LEVELS_IN_ZONE;
    // Level 14 leaves remainder 0 and is the seventh stage of its zone; level 15 leaves 1 and
    // starts the next.
    if (stage == 0) stage = LEVELS_IN_ZONE;
    return EnvironmentZoneData(zone, ZONE_COUNT, stage, LEVELS_IN_ZONE);
}

int EnvironmentManager::StageNumberOf(int level, int listSize)
{
    if (listSize <= 0) return 0;  // no stage at all (reported by the content check)
    if (level <= listSize) return level;
    // With a list of 30 stages, level 31 plays stage 1 and level 60, remainder 0, plays stage 30.
    int n = level % listSize;
    return n == 0 ? listSize : n;
}

void EnvironmentManager::CheckGameZone()
{
    int level = CurrentLevel();
    float l = static_cast<float>(level);
    EnvironmentZoneData data = ZoneOf(level);
    engine::Log::Info(fmt::format("StageId {}", l));
    engine::Log::Info(fmt::format("LevelsInZone {}", l / static_cast<float>(LEVELS_IN_ZONE)));
    // This logs the zone before wrapping: level 36 logs 6, while data.zoneID is 1.
    engine::Log::Info(fmt::format("ZoneID {}",
                                  static_cast<int>(std::ceil(l / static_cast<float>(LEVELS_IN_ZONE)))));
    SetCurrentGameZone(data.zoneID);
    EventOnZoneInitialisation.Raise(data);
}

void EnvironmentManager::SetCurrentGameZone(int zoneId)
{
    auto& world = engine::World::Current();
    // The old background goes before the new template is loaded, so a missing template leaves no
    // background at all.
    if (auto* old = m_CurrentZoneBackground.Get()) world.Destroy(old);
    m_CurrentZoneBackground.Reset();
    auto tpl = engine::Resources::Load<engine::ObjectTemplate>(ZONE_PATH_PREFIX + std::to_string(zoneId));
    if (!tpl) return;
    engine::SceneObject* zone = world.Instantiate(tpl);
    m_CurrentZoneBackground = zone;
    // Level 10 falls in zone 2 and alone gets this shifted background; level 45, also zone 2,
    // keeps the template's position.
    if (zone && CurrentLevel() == 10 && zoneId == 2 && AbTestManager::EnableNewGimmicksInLevel_AB)
        zone->GetTransform().SetPosition({0.0f, 0.0f, 15.0f});
}

const EnvironmentManager::StageList& EnvironmentManager::ChosenList() const
{
    // The full list wins when both switches are on.
    if (AbTestManager::EnableNewGimmicksInLevel_AB) return levelListABFull;
    if (AbTestManager::EnableNewGimmicksInLevelSelection_AB) return levelListABSelection;
    return levelListControl;
}

void EnvironmentManager::SetGameStage()
{
    const StageList& list = ChosenList();
    auto& world = engine::World::Current();
    // Returning here leaves the standing stage untouched, whereas a null template further down is
    // noticed only after the old stage is gone. Neither case raises the stage event.
    if (list.empty()) {
        engine::EngineError("EnvironmentManager: the chosen stage list is empty; no stage is built");
        return;
    }
    int number = StageNumberOf(CurrentLevel(), static_cast<int>(list.size()));
    if (auto* old = m_CurrentStage.Get()) world.Destroy(&old->GetSceneObject());
    m_CurrentStage.Reset();
    const auto& tpl = list[static_cast<size_t>(number - 1)];
    if (!tpl) {
        engine::EngineErrorF("EnvironmentManager: stage {} of the chosen list has no template", number);
        return;
    }
    engine::SceneObject* stage = world.Instantiate(tpl);
    if (!stage) return;
    m_CurrentStage = stage->GetComponent<::Level>();
    // The event is still raised after this error, so a subscriber must be ready for a null
    // CurrentStage.
    if (!m_CurrentStage)
        engine::EngineErrorF("EnvironmentManager: stage template \"{}\" has no Level on its root", tpl->Path());
    EventOnStageInitialisation.Raise();
}

}  // namespace Kestrova::Manager
