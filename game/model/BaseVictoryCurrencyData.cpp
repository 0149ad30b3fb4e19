/*
 * Looks a level up in an ordered list of ranges and falls back to one flat amount.
 */
#include "model/BaseVictoryCurrencyData.h"
#include "engine/core/ReflectJson.h"

int BaseVictoryCurrencyData::GetEarnedCurrencyByLevel(int level) const
{
    // Rows may overlap, since the first match wins: with (0, 10] above (5, 20], level 7 pays the
    // first row.
    for (const auto& range : m_BaseVictoryLevelCurrencyDatas)
        if (range.Contains(level)) return range.earnedValue;
    return m_BaseEarnedValue;
}

void BaseVictoryCurrencyData::Describe(engine::Fields<BaseVictoryCurrencyData>& f)
{
    f.Field("m_BaseEarnedValue", &BaseVictoryCurrencyData::m_BaseEarnedValue)
        .Field("m_BaseVictoryLevelCurrencyDatas", &BaseVictoryCurrencyData::m_BaseVictoryLevelCurrencyDatas);
}
