/*
 * Picks one of two reward tables by the A/B switches and asks it for the coins of a won level. The
 * flip table is keyed by the objectives manager's count, the level table by the profile's level
 * counter, and only the table in use has to be set.
 */
#include "model/VictoryCurrencyData.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"
#include "manager/AbTestManager.h"
#include "manager/ObjectivesManager.h"
#include "manager/PlayerDataManager.h"

namespace {

// Falls back to the type name, so the log line still names something when the resource has no
// path.
std::string AssetName(const engine::Resource& r) { return r.FilePath().empty() ? "VictoryCurrencyData" : r.FilePath(); }

}  // namespace

bool VictoryCurrencyData::RewardsByObjectives()
{
    using Kestrova::Manager::AbTestManager;
    return AbTestManager::isSetNumberOfFlipsAsAGoal_AB || AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB;
}

int VictoryCurrencyData::GetVictoryCurrencyValue() const
{
    if (RewardsByObjectives()) {
        if (!m_FlipVictoryCurrencyData) {
            engine::EngineErrorF("{}: m_FlipVictoryCurrencyData is not set; a won level pays 0 coins", AssetName(*this));
            return 0;
        }
        auto* objectives = Kestrova::Manager::ObjectivesManager::Instance();
        if (!objectives) engine::EngineError("VictoryCurrencyData: the scene has no ObjectivesManager; counting 0 objectives");
        // Without a manager the table is still asked, for 0 objectives, so element 0 is paid,
        // which need not be 0 coins.
        return m_FlipVictoryCurrencyData->GetEarnedValueByCompletedObjectives(
            objectives ? objectives->GetCompletedObjectiveCount() : 0);
    }
    if (!m_BaseVictoryCurrencyData) {
        engine::EngineErrorF("{}: m_BaseVictoryCurrencyData is not set; a won level pays 0 coins", AssetName(*this));
        return 0;
    }
    auto* profile = Kestrova::Manager::PlayerDataManager::Instance();
    // Without a profile the reward is looked up as for level 1, the counter's lowest value.
    const int level = profile && profile->Player() ? profile->Player()->LevelCount() : 1;
    return m_BaseVictoryCurrencyData->GetEarnedCurrencyByLevel(level);
}

void VictoryCurrencyData::Describe(engine::Fields<VictoryCurrencyData>& f)
{
    f.Field("m_FlipVictoryCurrencyData", &VictoryCurrencyData::m_FlipVictoryCurrencyData)
        .Field("m_BaseVictoryCurrencyData", &VictoryCurrencyData::m_BaseVictoryCurrencyData);
}
