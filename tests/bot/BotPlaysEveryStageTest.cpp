// Every stage of the three stage lists must be winnable: the reference bot plays each one
// through the touch input from the start platform to the result screen and must win it with
// a perfect or safe landing and at least one flip fewer than the stage has path points. A
// stage it cannot win is to be re-authored, not skipped.
//
// Each list is chosen as the game chooses it, by its A/B switches, and each stage by the level
// counter; the cases are read from the main scene, so a stage added to a list is played too.

#include "Bot.h"
#include "GameTypes.h"
#include "controller/PlayerController.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHaptics.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"
#include "manager/AbTestManager.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <memory>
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
    std::ifstream file(std::string(SPRINGLINE_CONTENT_DIR) + "/Scenes/MainScene.json");
    nlohmann::json scene = nlohmann::json::parse(file, nullptr, false);
    if (scene.is_discarded()) return out;
    for (auto& object : scene["objects"])
        for (auto& component : object.value("components", nlohmann::json::array()))
            if (component.value("type", "") == "EnvironmentManager")
                for (const char* list : {"levelListControl", "levelListABFull", "levelListABSelection"}) {
                    int level = 0;
                    for (auto& stage : component.value(list, nlohmann::json::array()))
                        out.push_back({list, ++level, stage.get<std::string>()});
                }
    return out;
}

class BotPlaysEveryStage : public ::testing::TestWithParam<StageCase> {
protected:
    void SetUp() override
    {
        engine::InitEngine(SPRINGLINE_CONTENT_DIR);
        Kestrova::RegisterGameTypes();
        engine::Audio::UseBackend("null");
        m_Store = std::make_unique<engine::PrefsStore>(m_Data / "prefs.sqlite");
        EncryptedPrefs::UseStore(m_Store.get());
        engine::Platform::SetPublisher(std::make_shared<engine::ScriptedPublisherService>());
        engine::Platform::SetHaptics(std::make_shared<engine::ScriptedHaptics>());
        engine::Input::Reset();
        engine::Random::Seed(11);
        engine::Time::SetTimeScale(1.0f);
        Kestrova::Util::AppUtil::ResetAll();
        AbTestManager::Initialize();
    }
    void TearDown() override
    {
        AbTestManager::Initialize();
        engine::Input::Reset();
        engine::Time::SetTimeScale(1.0f);
        engine::Platform::Reset();
        EncryptedPrefs::UseStore(nullptr);
        EncryptedPrefs::Enc::ResetSecret();
    }

    springline_test::TempFolder m_Data;
    std::unique_ptr<engine::PrefsStore> m_Store;
};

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
    // Two minutes of play is far more than any stage takes.
    for (int frame = 0; frame < 60 * 120 && bot.Levels().empty(); ++frame) {
        bot.BeforeFrame(world);
        world.RunHeadlessFrame();
        engine::Platform::Publisher().Tick(1.0 / 60.0);
        bot.AfterFrame(world);
    }
    ASSERT_EQ(bot.Levels().size(), 1u) << c.stage << ": the level did not end";
    const app::BotLevelRecord& r = bot.Levels().front();
    SCOPED_TRACE(c.stage + ": " + r.Line());
    EXPECT_EQ(r.level, c.level);
    EXPECT_TRUE(r.won);
    EXPECT_TRUE(r.landing == "PERFECT" || r.landing == "SAFE") << r.landing;
    EXPECT_GE(r.flips, r.pathPoints - 1);
}

INSTANTIATE_TEST_SUITE_P(Lists, BotPlaysEveryStage, ::testing::ValuesIn(CasesFromMainScene()),
                         [](const ::testing::TestParamInfo<StageCase>& info) {
                             std::string stage = info.param.stage.substr(info.param.stage.rfind('/') + 1);
                             return info.param.list.substr(9) + "_" + std::to_string(info.param.level) + "_" + stage;
                         });

}  // namespace
