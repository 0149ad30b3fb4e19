// Every skin plays a full level: the reference bot wins a few different stages in each of
// the twelve skins, from the start platform to the result screen. The stages are the first
// of the list the game plays, the first with a pipe, and the last, read from the main scene;
// a skin that flew, landed or bounced differently from the others would lose one of them.

#include "BotScenario.h"
#include "controller/PlayerController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "manager/AbTestManager.h"
#include "manager/PlayerSkinManager.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Kestrova::Manager::AbTestManager;
using Kestrova::Manager::PlayerSkinManager;

struct SkinStage {
    int skin = 1;
    int level = 1;
    std::string stage;
};

// The list the build plays (the selection list, as its switches are set).
std::vector<SkinStage> Cases()
{
    const std::vector<std::string> stages = bot_test::MainSceneStageLists()["levelListABSelection"];
    if (stages.empty()) return {};
    std::vector<int> levels{1};
    for (size_t i = 0; i < stages.size(); ++i) {
        std::ifstream stage(std::string(SPRINGLINE_CONTENT_DIR) + "/Resources/" + stages[i] + ".json");
        std::string text((std::istreambuf_iterator<char>(stage)), std::istreambuf_iterator<char>());
        if (text.find("\"Pipe\"") != std::string::npos || text.find("Prefabs/Course/Pipe") != std::string::npos) {
            levels.push_back(static_cast<int>(i) + 1);
            break;
        }
    }
    levels.push_back(static_cast<int>(stages.size()));
    std::vector<SkinStage> out;
    for (int skin = 1; skin <= PlayerSkinManager::SKIN_COUNT; ++skin)
        for (int level : levels) out.push_back({skin, level, stages[static_cast<size_t>(level - 1)]});
    return out;
}

class BotWinsInEverySkin : public bot_test::BotScenario<SkinStage> {};

TEST_P(BotWinsInEverySkin, FromTheStartPlatformToAGoodLanding)
{
    const SkinStage& c = GetParam();
    using Kestrova::Util::Constants::KEY;
    EncryptedPrefs::SaveInt(KEY::LEVEL_COUNT, c.level);
    // A save that owns a skin owns the starter skin too (the first level grants it, and wears it).
    EncryptedPrefs::SaveBool(PlayerSkinManager::OwnershipKey(1), true);
    EncryptedPrefs::SaveBool(PlayerSkinManager::OwnershipKey(c.skin), true);
    EncryptedPrefs::SaveInt(KEY::CURRENT_PLAYER_SKIN, c.skin);

    engine::World world;
    app::Bot bot;
    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    world.RunHeadlessFrame();
    auto* controller = world.FindObjectOfType<Kestrova::Controller::PlayerController>();
    ASSERT_NE(controller, nullptr);
    ASSERT_NE(world.Find(fmt::format("Skin_{:02}", c.skin)), nullptr) << "the character wears skin " << c.skin;
    ASSERT_NE(world.FindWithTag("PlayerRigidBodySpine"), nullptr);

    bot_test::ExpectOneGoodWin(world, bot, c.stage, c.level);
}

INSTANTIATE_TEST_SUITE_P(Skins, BotWinsInEverySkin, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<SkinStage>& info) {
                             return fmt::format("Skin{:02}_Level{}", info.param.skin, info.param.level);
                         });

}  // namespace

namespace {

// With the new-skin offer switched on, the third won level leads to it; the bot declines it
// and plays on, and declining stores nothing.
TEST_F(BotWinsInEverySkin, DeclinesTheNewSkinOfferAndPlaysOn)
{
    AbTestManager::ShowUnlockSkinPopUp_AB = true;
    engine::World world;
    std::vector<std::string> loads;
    auto trace = world.SceneLoaded().Subscribe([&](const std::string& name) { loads.push_back(name); });
    app::Bot bot;
    ASSERT_TRUE(world.LoadSceneNow("MainScene"));
    bot_test::PlayUntil(world, bot, 60 * 120 * 4, [&] { return bot.CompletedLevels() >= 4; });
    AbTestManager::ShowUnlockSkinPopUp_AB = false;
    EXPECT_EQ(bot.CompletedLevels(), 4);
    EXPECT_EQ(std::count(loads.begin(), loads.end(), "UnlockedNewSkinScene"), 1);
    for (int n = 2; n <= PlayerSkinManager::SKIN_COUNT; ++n) EXPECT_FALSE(PlayerSkinManager::CheckSkinPosession(n)) << n;
}

}  // namespace
