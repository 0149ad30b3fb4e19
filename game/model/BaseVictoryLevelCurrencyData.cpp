/*
 * Tests a level against a range that is open below and closed above.
 */
#include "model/BaseVictoryLevelCurrencyData.h"
#include "engine/core/ReflectJson.h"

bool BaseVictoryLevelCurrencyData::Contains(int level) const
{
    // With minLevel 5 and maxLevel 10, levels 6 to 10 match and 5 does not, so adjoining rows can
    // share a bound.
    return minLevel < level && (maxLevel < 0 || maxLevel >= level);
}

void BaseVictoryLevelCurrencyData::Describe(engine::Fields<BaseVictoryLevelCurrencyData>& f)
{
    f.Field("minLevel", &BaseVictoryLevelCurrencyData::minLevel)
        .Field("maxLevel", &BaseVictoryLevelCurrencyData::maxLevel)
        .Field("earnedValue", &BaseVictoryLevelCurrencyData::earnedValue);
}
