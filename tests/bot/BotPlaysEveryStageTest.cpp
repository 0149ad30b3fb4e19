// Every stage of the three stage lists must be winnable: the reference bot plays each one
// through the touch input from the start platform to the result screen and must win it with
// a perfect or safe landing and at least one flip fewer than the stage has path points. A
// stage it cannot win is to be re-authored, not skipped.
//
// Each list is chosen as the game chooses it, by its A/B switches, and each stage by the level
// counter; the cases are read from the main scene, so a stage added to a list is played too.

#include "BotScenario.h"
#include "engine/core/World.h"
#include "manager/AbTestManager.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Kestrova::Manager::AbTestManager;

struct StageCase {
    std::string list;   // the EnvironmentManager field
    int level = 0;      // 1-based position in the list
    std::string stage;  // template path, for the report
};

std::vector<StageCase> CasesFromMainScene()
{
    std::vector<StageCase> out;
    for (const auto& [list, stages] : bot_test::MainSceneStageLists())
        for (size_t i = 0; i < stages.size(); ++i) out.push_back({list, static_cast<int>(i) + 1, stages[i]});
    return out;
}

class BotPlaysEveryStage : public bot_test::BotScenario<StageCase> {};

TEST_P(BotPlaysEveryStage, WinsWithAGoodLandingAndTheFlipsThePathAllows)
{
    const StageCase& c = GetParam();
    // The switches pick the list the way the stage choice does.
    AbTestManager::EnableNewGimmicksInLevel_AB = c.list == "levelListABFull";
    AbTestManager::EnableNewGimmicksInLevelSelection_AB = c.list == "levelListABSelection";
    EncryptedPrefs::SaveInt(Kestrova::Util::Constants::KEY::LEVEL_COUNT, c.level);

    engine::World world;
    app::Bot bot;
    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    const app::BotLevelRecord* r = bot_test::ExpectOneGoodWin(world, bot, c.stage, c.level);
    ASSERT_NE(r, nullptr);
    EXPECT_GE(r->flips, r->pathPoints - 1) << c.stage << ": " << r->Line();
}

INSTANTIATE_TEST_SUITE_P(Lists, BotPlaysEveryStage, ::testing::ValuesIn(CasesFromMainScene()),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                             std::string stage = info.param.stage.substr(info.param.stage.rfind('/') + 1);
                             return info.param.list.substr(9) + "_" + std::to_string(info.param.level) + "_" + stage;
                         });

}  // namespace
