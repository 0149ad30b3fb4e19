#pragma once
// What the bot's scenarios share: a game session on a fresh save with the bot's random seed
// and the A/B switches at their start values, the stage lists of the shipped main scene, and
// levels played by the reference bot frame by frame as the headless game runs them.

#include "Bot.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "manager/AbTestManager.h"
#include "support/GameSession.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace bot_test {

// The stage templates of every list of the main scene's EnvironmentManager, by field name
// ("levelListControl", ...); empty when the scene cannot be read.
inline std::map<std::string, std::vector<std::string>> MainSceneStageLists()
{
    std::map<std::string, std::vector<std::string>> lists;
    std::ifstream file(std::string(SPRINGLINE_CONTENT_DIR) + "/Scenes/MainScene.json");
    nlohmann::json scene = nlohmann::json::parse(file, nullptr, false);
    if (scene.is_discarded()) return lists;
    for (auto& object : scene["objects"])
        for (auto& component : object.value("components", nlohmann::json::array()))
            if (component.value("type", "") == "EnvironmentManager")
                for (const char* list : {"levelListControl", "levelListABFull", "levelListABSelection"})
                    for (auto& stage : component.value(list, nlohmann::json::array()))
                        lists[list].push_back(stage.get<std::string>());
    return lists;
}

// Runs headless frames with the bot until done() or until `maxFrames` frames have passed.
template <typename Done>
void PlayUntil(engine::World& world, app::Bot& bot, int maxFrames, Done done)
{
    for (int frame = 0; frame < maxFrames && !done(); ++frame) {
        bot.BeforeFrame(world);
        world.RunHeadlessFrame();
        engine::Platform::Publisher().Tick(1.0 / 60.0);
        bot.AfterFrame(world);
    }
}

// Plays one level (two minutes of play at most, far more than any stage takes) and checks
// that it ended as level `level`, won with a perfect or safe landing. The record, or null
// when no level ended.
inline const app::BotLevelRecord* ExpectOneGoodWin(engine::World& world, app::Bot& bot, const std::string& stage,
                                                   int level)
{
    PlayUntil(world, bot, 60 * 120, [&] { return !bot.Levels().empty(); });
    EXPECT_EQ(bot.Levels().size(), 1u) << stage << ": the level did not end";
    if (bot.Levels().size() != 1) return nullptr;
    const app::BotLevelRecord& r = bot.Levels().front();
    EXPECT_EQ(r.level, level) << stage << ": " << r.Line();
    EXPECT_TRUE(r.won) << stage << ": " << r.Line();
    EXPECT_TRUE(r.landing == "PERFECT" || r.landing == "SAFE") << stage << ": " << r.Line();
    return &r;
}

template <typename Param>
class BotScenario : public ::testing::TestWithParam<Param> {
protected:
    void SetUp() override
    {
        m_Session.Begin(m_Data.Path());
        engine::Random::Seed(11);
        Kestrova::Manager::AbTestManager::Initialize();
    }
    void TearDown() override
    {
        Kestrova::Manager::AbTestManager::Initialize();
        m_Session.End();
    }

    springline_test::TempFolder m_Data;
    testing_support::GameSession m_Session;
};

}  // namespace bot_test
