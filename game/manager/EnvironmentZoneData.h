#pragma once
// Where the current level sits in the zones: zone zoneID of zoneCount, and stage
// currentStageId of levelsInZone inside it. The in-game screen draws its zone progress
// from it.

namespace Kestrova::Manager {

struct EnvironmentZoneData {
    int zoneID = 1;
    int zoneCount = 5;
    int currentStageId = 1;
    int levelsInZone = 7;

    EnvironmentZoneData() = default;
    EnvironmentZoneData(int zoneID_, int zoneCount_, int currentStageId_, int levelsInZone_)
        : zoneID(zoneID_), zoneCount(zoneCount_), currentStageId(currentStageId_), levelsInZone(levelsInZone_)
    {
    }
    bool operator==(const EnvironmentZoneData&) const = default;
};

}  // namespace Kestrova::Manager
