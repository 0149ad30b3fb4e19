#pragma once
// What a won level pays. Two tables answer it: by the flip-count objectives reached, when
// the stages set flip goals (one of the two flip-goal A/B switches is on), or else by the
// level number. The level counter has already moved on when the reward is asked for, so
// winning level 4 looks up level 5. Authored content, read only.

#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"
#include "model/BaseVictoryCurrencyData.h"
#include "model/FlipVictoryCurrencyData.h"

#include <memory>

class VictoryCurrencyData : public engine::Resource {
public:
    std::shared_ptr<const FlipVictoryCurrencyData> m_FlipVictoryCurrencyData;
    std::shared_ptr<const BaseVictoryCurrencyData> m_BaseVictoryCurrencyData;

    // The reward of the level just won, from the objectives manager's count of reached
    // objectives or the profile's level counter. A table that is not set is reported and
    // pays 0.
    int GetVictoryCurrencyValue() const;

    // The choice on its own: flip goals in play, or the level table.
    static bool RewardsByObjectives();

    static void Describe(engine::Fields<VictoryCurrencyData>& f);
};
