/*
 * Drives the zone panel from two events. The zone announcement sets both zone pictures and creates
 * one marker per level, and the level start switches the whole object off. Awake takes out the
 * subscriptions and OnDestroy gives them up, so the handlers can run at any point in between. The
 * picture paths come from static helpers that depend on nothing but their arguments and the shared
 * prefix.
 */
#include "views/EnvironmentView.h"
#include "engine/core/ReflectJson.h"

#include "controller/PlayerController.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/ui/Image.h"
#include "manager/EnvironmentManager.h"
#include "views/HudSupport.h"
#include "views/ZoneLevelProgress.h"

void EnvironmentView::Describe(engine::Fields<EnvironmentView>& f)
{
    f.Field("m_ZoneLevelProgressPrefab", &EnvironmentView::m_ZoneLevelProgressPrefab)
        .Field("m_ZoneProgressGaugeCurrentZoneImage", &EnvironmentView::m_ZoneProgressGaugeCurrentZoneImage)
        .Field("m_ZoneProgressGaugeNextZoneImage", &EnvironmentView::m_ZoneProgressGaugeNextZoneImage)
        .Field("m_ZoneLevelProgressParent", &EnvironmentView::m_ZoneLevelProgressParent);
}

void EnvironmentView::Awake()
{
    using Kestrova::Manager::EnvironmentManager;
    using Kestrova::Manager::EnvironmentZoneData;
    m_ZoneSubscription = EnvironmentManager::EventOnZoneInitialisation.Subscribe(
        [this](EnvironmentZoneData data) { OnZoneInitialisation(data); });
    m_LevelStartSubscription =
        Kestrova::Controller::PlayerController::EventOnLevelStart.Subscribe([this] { OnLevelStart(); });
}

void EnvironmentView::OnDestroy()
{
    // Both callbacks capture this, so they have to be gone before the component is; otherwise a
    // later event would call into a dead object.
    m_ZoneSubscription.Dispose();
    m_LevelStartSubscription.Dispose();
}

std::string EnvironmentView::ZonePicturePath(int zoneID) { return ZONE_PICTURE_PREFIX + std::to_string(zoneID); }

std::string EnvironmentView::NextZonePicturePath(int zoneID, int zoneCount)
{
    // Zone ids count from 1, so the last zone wraps to 1 rather than 0: with 5 zones, zone 3 leads
    // to 4 and zone 5 to 1.
    return ZonePicturePath(zoneID == zoneCount ? 1 : zoneID + 1);
}

void EnvironmentView::OnZoneInitialisation(const Kestrova::Manager::EnvironmentZoneData& data)
{
    if (auto* current = m_ZoneProgressGaugeCurrentZoneImage.Get()) {
        current->SetSprite("");
        current->SetSprite(ZonePicturePath(data.zoneID));
    }
    if (auto* next = m_ZoneProgressGaugeNextZoneImage.Get()) {
        next->SetSprite("");
        next->SetSprite(NextZonePicturePath(data.zoneID, data.zoneCount));
    }

    // The pictures are already set by now, so a zone without levels still shows them and merely
    // gets no markers.
    if (data.levelsInZone < 1) return;
    if (!m_ZoneLevelProgressPrefab || !m_ZoneLevelProgressParent) {
        engine::EngineErrorF("{}: the zone panel needs m_ZoneLevelProgressPrefab and m_ZoneLevelProgressParent",
                             GetSceneObject().Name());
        return;
    }
    std::vector<engine::SceneObject*> row;
    // Counts from 1 because the number is handed to the marker as its level within the zone, to be
    // set against currentStageId.
    for (int i = 1; i <= data.levelsInZone; ++i) {
        engine::SceneObject* marker =
            engine::World::Current().Instantiate(m_ZoneLevelProgressPrefab, m_ZoneLevelProgressParent.Get());
        auto* progress = marker ? marker->GetComponent<ZoneLevelProgress>() : nullptr;
        if (!progress) {
            engine::EngineErrorF("{}: the level-marker template carries no ZoneLevelProgress", GetSceneObject().Name());
            // A marker without the component is of no use, so it is removed before giving up.
            // Markers made earlier in the loop stay, but the row is not laid out.
            if (marker) engine::World::Current().Destroy(marker);
            return;
        }
        progress->Initialize(i, data.currentStageId);
        m_ZoneLevelProgresses.emplace_back(progress);
        row.push_back(marker);
    }
    // Spread once at the end, since the column width depends on how many markers there are.
    HudSupport::SpreadInRow(row);
}

void EnvironmentView::OnLevelStart() { GetSceneObject().SetActive(false); }
