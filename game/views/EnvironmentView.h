#pragma once
// The zone panel of the menu: the picture of the zone being played and of the zone that
// follows it (after the last zone the first comes back), and one marker for each level of
// the zone, so the player sees how far the zone has come. It is built when the environment
// announces the zone and goes away for the rest of the visit once the level starts.

#include "engine/core/Event.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflect.h"
#include "manager/EnvironmentZoneData.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

class ZoneLevelProgress;

class EnvironmentView : public engine::Component {
public:
    static constexpr const char* ZONE_PICTURE_PREFIX = "Images/ZoneProgressGaugeCurrentZone";

    // Carries a ZoneLevelProgress on its root.
    std::shared_ptr<const engine::ObjectTemplate> m_ZoneLevelProgressPrefab;
    engine::Ref<engine::Image> m_ZoneProgressGaugeCurrentZoneImage;
    engine::Ref<engine::Image> m_ZoneProgressGaugeNextZoneImage;
    engine::Ref<engine::SceneObject> m_ZoneLevelProgressParent;

    static void Describe(engine::Fields<EnvironmentView>& f);

    void Awake() override;
    void OnDestroy() override;

    const std::vector<engine::Ref<ZoneLevelProgress>>& ZoneLevelProgresses() const { return m_ZoneLevelProgresses; }

    // Resource paths of the pictures of a zone and of the zone after it.
    static std::string ZonePicturePath(int zoneID);
    static std::string NextZonePicturePath(int zoneID, int zoneCount);

private:
    void OnZoneInitialisation(const Kestrova::Manager::EnvironmentZoneData& data);
    void OnLevelStart();

    std::vector<engine::Ref<ZoneLevelProgress>> m_ZoneLevelProgresses;
    engine::Subscription m_ZoneSubscription;
    engine::Subscription m_LevelStartSubscription;
};
