// The HUD in the real main scene: the handlers every view adds to the static events are
// exactly the ones it removes when the scene goes, so a reload of the main scene leaves
// nothing of the old HUD listening, and objectives set after a reload appear only on the
// new bar.

#include "HudFixture.h"

#include "controller/PlayerController.h"
#include "engine/audio/Audio.h"
#include "engine/core/Input.h"
#include "engine/platform/ScriptedHaptics.h"
#include "manager/DialogManager.h"
#include "manager/EnvironmentManager.h"
#include "manager/GameManager.h"
#include "manager/ObjectivesManager.h"
#include "util/AppUtil.h"
#include "views/FlipObjectiveView.h"
#include "views/InGameView.h"
#include "views/MainMenuView.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

using Kestrova::Controller::PlayerController;
using Kestrova::Manager::EnvironmentManager;
using Kestrova::Manager::GameManager;
using Kestrova::Manager::ObjectivesManager;
using springline_test::HudFixture;

namespace {

using Counts = std::map<std::string, long long>;

// Every static event a HUD element listens to, with the number of handlers the HUD of one
// main scene adds to it.
struct Listened {
    const char* name;
    std::function<size_t()> count;
    long long byHud;
};

const std::vector<Listened>& ListenedEvents()
{
    static const std::vector<Listened> events = {
        {"EventOnGameStatedChanged", [] { return GameManager::EventOnGameStatedChanged.SubscriberCount(); }, 2},
        {"EventOnFlipCountUpdated", [] { return PlayerController::EventOnFlipCountUpdated.SubscriberCount(); }, 1},
        {"EventOnZoneInitialisation", [] { return EnvironmentManager::EventOnZoneInitialisation.SubscriberCount(); }, 1},
        {"EventOnLevelStart", [] { return PlayerController::EventOnLevelStart.SubscriberCount(); }, 2},
        {"EventOnFeverUpdated", [] { return PlayerController::EventOnFeverUpdated.SubscriberCount(); }, 1},
        {"EventOnFeverStart", [] { return PlayerController::EventOnFeverStart.SubscriberCount(); }, 1},
        {"EventOnFeverStop", [] { return PlayerController::EventOnFeverStop.SubscriberCount(); }, 1},
        {"EventOnLevelFailed", [] { return PlayerController::EventOnLevelFailed.SubscriberCount(); }, 2},
        {"EventOnLevelComplete", [] { return PlayerController::EventOnLevelComplete.SubscriberCount(); }, 2},
        {"EventOnFlipObjectivesInitialized",
         [] { return ObjectivesManager::EventOnFlipObjectivesInitialized.SubscriberCount(); }, 1},
    };
    return events;
}

Counts CountAll()
{
    Counts c;
    for (const Listened& e : ListenedEvents()) c[e.name] = static_cast<long long>(e.count());
    return c;
}

class HudInMainScene : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        engine::Audio::UseBackend("null");
        engine::Platform::SetHaptics(std::make_shared<engine::ScriptedHaptics>());
        Kestrova::Util::AppUtil::ResetAll();
        Kestrova::Manager::AbTestManager::Initialize();
        engine::Log::SetEnabled(true);
    }
    void TearDown() override
    {
        HudFixture::TearDown();
        engine::Input::Reset();
        engine::Log::SetEnabled(true);
    }
    // As the game reloads it: the dialogs go first, then the scene.
    void LoadMain()
    {
        if (auto* dialogs = Kestrova::Manager::DialogManager::Instance()) dialogs->Clear();
        ASSERT_TRUE(m_World->LoadSceneNow("MainScene"));
        Frames(1);
        m_Hud = m_World->Find("Hud");
        ASSERT_NE(m_Hud, nullptr) << "the main scene's canvas holds the HUD";
    }
};

}  // namespace

TEST_F(HudInMainScene, TheHudRemovesExactlyTheHandlersItAdded)
{
    LoadMain();
    const Counts withHud = CountAll();
    m_World->Destroy(m_Hud);
    Frames(1);
    const Counts without = CountAll();
    for (const Listened& e : ListenedEvents())
        EXPECT_EQ(withHud.at(e.name) - without.at(e.name), e.byHud) << e.name;
}

TEST_F(HudInMainScene, AReloadLeavesNoHandlerOfTheDestroyedViews)
{
    const Counts before = CountAll();
    LoadMain();
    const Counts first = CountAll();
    for (const Listened& e : ListenedEvents())
        EXPECT_GE(first.at(e.name) - before.at(e.name), e.byHud) << e.name << ": the HUD listens";

    for (int reload = 0; reload < 3; ++reload) {
        LoadMain();
        EXPECT_EQ(CountAll(), first) << "after reload " << reload + 1;
    }
    m_World.reset();
    EXPECT_EQ(CountAll(), before) << "nothing of the main scene listens once the world is gone";
}

TEST_F(HudInMainScene, AfterAReloadObjectivesAppearOnlyOnTheNewBar)
{
    LoadMain();
    LoadMain();
    FlipObjectiveList list = {std::make_shared<FlipObjectiveData>(4, false), std::make_shared<FlipObjectiveData>(8, false)};
    ObjectivesManager::EventOnFlipObjectivesInitialized.Raise(list);
    Frames(1);
    engine::SceneObject* bar = m_Hud->FindChild("InGameView/ObjectivesBar/Entries");
    ASSERT_NE(bar, nullptr);
    auto entries = m_World->FindAllWithTag(FlipObjectiveView::ENTRY_TAG);
    EXPECT_EQ(entries.size(), 2u);
    for (engine::SceneObject* e : entries) EXPECT_EQ(e->Parent(), bar);
    EXPECT_EQ(list[0]->EventOnValidation.SubscriberCount(), 1u);
}

// The game manager shows the menu before its first frame (enable the test once
// GameManager::ShowMainMenuView calls MainMenuView::Instance()->Show()); the first jump brings the
// in-play overlay up in its place.
TEST_F(HudInMainScene, TheMenuIsUpBeforeTheFirstJump)
{
    LoadMain();
    Frames(30);
    ASSERT_NE(MainMenuView::Instance(), nullptr);
    EXPECT_TRUE(MainMenuView::Instance()->IsVisible());
    EXPECT_EQ(m_Hud->FindChild("MainMenuView")->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    EXPECT_FALSE(InGameView::Instance()->IsVisible());
}

TEST_F(HudInMainScene, TheFirstJumpBringsTheInGameViewUpAndTheMenuDown)
{
    LoadMain();
    MainMenuView::Instance()->Show();
    Frames(30);
    // The first touch and lift launch the character.
    engine::Input::SetMouseButtonLevel(0, true);
    Frames(3);
    engine::Input::SetMouseButtonLevel(0, false);
    Frames(30);
    ASSERT_EQ(GameManager::Instance()->CurrentGameState(), Kestrova::Manager::EGameState::INGAME);
    EXPECT_FALSE(MainMenuView::Instance()->IsVisible());
    EXPECT_EQ(m_Hud->FindChild("MainMenuView")->GetComponent<engine::CanvasGroup>()->alpha, 0.0f);
    EXPECT_TRUE(InGameView::Instance()->IsVisible());
    EXPECT_EQ(m_Hud->FindChild("InGameView")->GetComponent<engine::CanvasGroup>()->alpha, 1.0f);
    EXPECT_FALSE(m_Hud->FindChild("MainMenuView/ZonePanel")->ActiveSelf());
    EXPECT_EQ(m_Publisher->CountOf("HideCrossPromo"), 1u);
}
