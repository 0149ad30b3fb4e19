/*
 * Turns a count of reached objectives into coins by indexing a table, with the index clamped so
 * that no count reads outside it.
 */
#include "model/FlipVictoryCurrencyData.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"

#include <algorithm>

int FlipVictoryCurrencyData::GetEarnedValueByCompletedObjectives(int completedObjectiveCount) const
{
    if (m_FlipCountEarnedValues.empty()) {
        // The flag is mutable so that this const lookup can report once per object, not at every
        // call.
        if (!m_ReportedEmpty)
            engine::EngineErrorF("{}: m_FlipCountEarnedValues is empty; a won level pays 0 coins",
                                 FilePath().empty() ? "FlipVictoryCurrencyData" : FilePath());
        m_ReportedEmpty = true;
        return 0;
    }
    const int last = static_cast<int>(m_FlipCountEarnedValues.size()) - 1;
    // With three elements last is 2: a count of 5 pays element 2, a negative count element 0.
    return m_FlipCountEarnedValues[static_cast<size_t>(std::clamp(completedObjectiveCount, 0, last))];
}

void FlipVictoryCurrencyData::Describe(engine::Fields<FlipVictoryCurrencyData>& f)
{
    f.Field("m_FlipCountEarnedValues", &FlipVictoryCurrencyData::m_FlipCountEarnedValues);
}
