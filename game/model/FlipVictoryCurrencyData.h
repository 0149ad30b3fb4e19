#pragma once
// The reward of a won level by the flip-count objectives reached: element n of the table
// is what a level pays when n of its objectives were reached. A stage sets one or two
// objectives, so only the first two or three elements are ever paid; counts past the end
// pay the last element. Authored content, read only; the table must not be empty.

#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"

#include <vector>

class FlipVictoryCurrencyData : public engine::Resource {
public:
    std::vector<int> m_FlipCountEarnedValues;

    // Element n, n clamped to the table. An empty table is reported once and pays 0.
    int GetEarnedValueByCompletedObjectives(int completedObjectiveCount) const;

    static void Describe(engine::Fields<FlipVictoryCurrencyData>& f);

private:
    mutable bool m_ReportedEmpty = false;
};
