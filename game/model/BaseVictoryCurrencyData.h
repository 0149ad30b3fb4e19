#pragma once
// The reward of a won level by the level number: a list of level ranges, each with its
// coins, read top to bottom, and a fallback amount for a level that no range covers.
// Authored content, read only.

#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "model/BaseVictoryLevelCurrencyData.h"

#include <vector>

class BaseVictoryCurrencyData : public engine::Resource {
public:
    int m_BaseEarnedValue = 0;
    std::vector<BaseVictoryLevelCurrencyData> m_BaseVictoryLevelCurrencyDatas;

    // The coins of the first range that holds level, else m_BaseEarnedValue.
    int GetEarnedCurrencyByLevel(int level) const;

    static void Describe(engine::Fields<BaseVictoryCurrencyData>& f);
};
