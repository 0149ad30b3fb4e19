#pragma once
// A main scene as the result screen sees it: the dialog, scene and profile managers, the
// money and objectives managers on the real reward tables, the real result-dialog and coin
// templates and the real localisation table, a clean save in a temp folder, the scripted
// publisher service and the engine's error lines captured. FinishLevel ends a level the way
// the game manager does (counters, reward, dialog), and buttons are pressed through the
// engine's pointer path. Every scene load is recorded by name.

#include "engine/anim/Anim.h"
#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "support/LogRecorder.h"
#include "engine/prefs/PrefsStore.h"
#include "support/TempFolder.h"
#include "engine/tween/Tween.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Text.h"
#include "engine/ui/Ui.h"
#include "engine/ui/UiTesting.h"
#include "GameTypes.h"
#include "dialogs/ResultDialog.h"
#include "localization/Localize.h"
#include "manager/AbTestManager.h"
#include "manager/DialogManager.h"
#include "manager/MoneyManager.h"
#include "manager/ObjectivesManager.h"
#include "manager/PlayerDataManager.h"
#include "support/GameSession.h"
#include "support/TempContent.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace springline_test {

namespace result {

using Kestrova::Dialogs::DialogId;
using Kestrova::Dialogs::ResultDialog;
using Kestrova::Manager::AbTestManager;
using Kestrova::Manager::MoneyManager;
using Kestrova::Util::AppUtil;

// The main scene of these tests. Its managers come back with every load of "MainScene";
// the three that survive loads keep the first copy.
inline const char* const MAIN_SCENE = R"({"objects": [
    {"name": "SceneManager", "components": [{"type": "SceneManager"}]},
    {"name": "DialogManager", "components": [{"type": "DialogManager"}]},
    {"name": "PlayerDataManager", "components": [{"type": "Player"}, {"type": "PlayerDataManager"}]},
    {"name": "MoneyManager", "components": [{"type": "MoneyManager", "m_VictoryCurrencyData": "Rewards/VictoryCurrencyData"}]},
    {"name": "ObjectivesManager", "components": [{"type": "ObjectivesManager"}]}
    %EXTRA%]})";

struct LevelEnd {
    bool won = true;
    bool perfect = false;
    bool hitHead = false;
    bool goaled = true;
};

class ResultFixture : public ::testing::Test {
protected:
    // Objects added to the main scene (a JSON list of objects with a leading comma).
    virtual std::string ExtraSceneObjects() const { return ""; }
    virtual void WriteExtraContent() {}

    void SetUp() override
    {
        namespace fs = std::filesystem;
        const fs::path from = fs::path(SPRINGLINE_CONTENT_DIR) / "Resources";
        for (const char* dir : {"Prefabs/Dialogs", "Prefabs/UI", "Rewards"}) {
            fs::create_directories(m_Content.Root() / "Resources" / dir);
            fs::copy(from / dir, m_Content.Root() / "Resources" / dir,
                     fs::copy_options::recursive | fs::copy_options::overwrite_existing);
        }
        fs::copy_file(from / "Localize.tsv", m_Content.Root() / "Resources" / "Localize.tsv",
                      fs::copy_options::overwrite_existing);
        std::string scene = MAIN_SCENE;
        scene.replace(scene.find("%EXTRA%"), 7, ExtraSceneObjects());
        m_Content.Scene("MainScene", scene);
        m_Content.Scene("UnlockedNewSkinScene", R"({"objects": [{"name": "NewSkinOffer"}]})");
        WriteExtraContent();

        m_Session.Begin(m_Data.Path(), m_Content.Root());
        m_Store = m_Session.store.get();
        m_Publisher = m_Session.publisher;
        engine::DeviceInfo::SetLanguageOverride("en");
        AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB = true;  // the build's value

        m_World = std::make_unique<engine::World>();
        m_World->EnsureSystem<engine::EventSystem>();
        m_SceneLoads = m_World->SceneLoaded().Subscribe([this](const std::string& name) { m_Loaded.push_back(name); });
        ASSERT_TRUE(m_World->LoadSceneNow("MainScene"));
        m_Loaded.clear();
        m_World->RunHeadlessFrame();
    }

    void TearDown() override
    {
        m_SceneLoads.Dispose();
        m_World.reset();
        m_Session.End();
    }

    Kestrova::Model::Player& Profile() { return *Kestrova::Manager::PlayerDataManager::Instance()->Player(); }
    Kestrova::Manager::DialogManager& Dialogs() { return *Kestrova::Manager::DialogManager::Instance(); }
    Kestrova::Manager::ObjectivesManager& Objectives() { return *Kestrova::Manager::ObjectivesManager::Instance(); }

    // Ends the level as the game manager does, and shows the result dialog.
    ResultDialog& FinishLevel(LevelEnd end = {})
    {
        AppUtil::IS_PLAYER_WON = end.won;
        AppUtil::IS_PERFECT_LANDED = end.won && end.perfect;
        AppUtil::IS_HIT_HEAD = end.hitHead;
        AppUtil::IS_GOALED = end.goaled;
        auto& player = Profile();
        player.SetPlayCount(player.PlayCount() + 1);
        if (end.won) {
            player.SetLevelCount(player.LevelCount() + 1);
            MoneyManager::Instance()->OnVictory();
        }
        engine::SceneObject* dialog = Dialogs().Show(DialogId::ResultDialog);
        EXPECT_NE(dialog, nullptr);
        return *dialog->GetComponent<ResultDialog>();
    }
    ResultDialog* Dialog()
    {
        engine::SceneObject* d = Dialogs().GetDialog(DialogId::ResultDialog);
        return d ? d->GetComponent<ResultDialog>() : nullptr;
    }

    void Frames(int count)
    {
        for (int i = 0; i < count; ++i) m_World->RunHeadlessFrame();
    }
    // Runs headless frames until at least `seconds` of game time have passed.
    void RunFor(double seconds)
    {
        const double end = engine::Time::TimeSinceStart() + seconds;
        while (engine::Time::TimeSinceStart() < end - 1e-9) m_World->RunHeadlessFrame();
    }
    // Runs until a scene load was recorded (at most `limit` frames); returns its name.
    std::string RunUntilSceneLoad(int limit = 600)
    {
        for (int i = 0; i < limit && m_Loaded.empty(); ++i) m_World->RunHeadlessFrame();
        return m_Loaded.empty() ? std::string() : m_Loaded.back();
    }

    // A tap on an active object by name, through the pointer path (down one frame, up the next).
    bool Tap(const std::string& name) { return engine::ui::ClickObject(name); }
    bool IsShown(const std::string& name) const { return m_World->Find(name) != nullptr; }

    engine::SceneObject& Arrow() { return *Dialog()->ResultArrow.Get(); }
    // Holds the arrow at x, as if its swing were there.
    void PutArrowAt(float x)
    {
        engine::Transform& t = Arrow().GetTransform();
        engine::Tween::Kill(t);
        engine::Vec3 p = t.LocalPosition();
        t.SetLocalPosition({x, p.y, p.z});
    }
    std::string TextOf(const engine::Ref<engine::Text>& text) const { return text ? text->text : "<unset>"; }
    // Live coins flying under the coin effect.
    size_t FlyingCoins() const
    {
        engine::SceneObject* effect = m_World->Find("CoinEffect");
        if (!effect) return 0;
        size_t n = 0;
        for (const auto& c : effect->Children())
            if (!c->IsDestroying() && c->ActiveSelf()) ++n;
        return n;
    }

    testing_support::TempContent m_Content;
    TempFolder m_Data;
    testing_support::LogRecorder m_Log;
    testing_support::GameSession m_Session;
    engine::PrefsStore* m_Store = nullptr;
    std::shared_ptr<engine::ScriptedPublisherService> m_Publisher;
    std::unique_ptr<engine::World> m_World;
    std::vector<std::string> m_Loaded;
    engine::Subscription m_SceneLoads;
};

}  // namespace result

}  // namespace springline_test
