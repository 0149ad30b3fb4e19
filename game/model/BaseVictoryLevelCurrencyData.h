#pragma once
// One row of the reward-by-level table: the coins a won level pays when the level counter
// lies above minLevel and at most maxLevel. A negative maxLevel leaves the range open
// upwards, so the last row of a table can serve every level beyond it.

#include "engine/core/Reflect.h"

struct BaseVictoryLevelCurrencyData {
    int minLevel = 0;
    int maxLevel = 0;
    int earnedValue = 0;

    // minLevel < level, and level <= maxLevel unless maxLevel is negative.
    bool Contains(int level) const;

    static void Describe(engine::Fields<BaseVictoryLevelCurrencyData>& f);
};
