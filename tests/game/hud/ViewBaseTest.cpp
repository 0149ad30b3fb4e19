// The menu and in-play overlays: hidden on creation, fading linearly with the game state
// in game time, locked while they fade, popping in again when shown while up; the level
// label of the menu and the cross-promotion hidden by the in-play overlay.

#include "HudFixture.h"

#include "engine/core/Time.h"
#include "engine/ui/Text.h"
#include "manager/GameManager.h"
#include "views/InGameView.h"
#include "views/MainMenuView.h"

#include <gtest/gtest.h>

using Kestrova::Manager::EGameState;
using Kestrova::Manager::GameManager;
using springline_test::HudFixture;

namespace {

class Views : public HudFixture {
protected:
    void SetUp() override
    {
        HudFixture::SetUp();
        MakeProfile(12);
        MakeHud();
    }
    engine::CanvasGroup& Menu() { return Get<engine::CanvasGroup>("MainMenuView"); }
    engine::CanvasGroup& Play() { return Get<engine::CanvasGroup>("InGameView"); }
};

}  // namespace

TEST_F(Views, BothStartHiddenAndLocked)
{
    for (engine::CanvasGroup* g : {&Menu(), &Play()}) {
        EXPECT_EQ(g->alpha, 0.0f);
        EXPECT_FALSE(g->interactable);
        EXPECT_FALSE(g->blocksRaycasts);
    }
    EXPECT_FALSE(MainMenuView::Instance()->IsVisible());
    EXPECT_FALSE(InGameView::Instance()->IsVisible());
}

// The authored fades: the menu comes in over 0.3 s and leaves over 0.25 s, the in-play
// overlay comes and goes over 0.25 s. Frames of 1/64 s make the quarter points exact.
TEST_F(Views, TheStateFadesOneOutAndTheOtherInLinearlyAndUnlocksAtTheEnd)
{
    MainMenuView::Instance()->Show();
    Frames(20);  // 0.3125 s: the menu is fully up
    EXPECT_EQ(Menu().alpha, 1.0f);
    EXPECT_TRUE(Menu().interactable);
    EXPECT_TRUE(Menu().blocksRaycasts);

    GameManager::EventOnGameStatedChanged.Raise(EGameState::INGAME);
    EXPECT_FALSE(Menu().interactable) << "a fading view takes no touches";
    EXPECT_FALSE(Menu().blocksRaycasts);
    Frames(8);  // 0.125 s: half of both fades
    EXPECT_FLOAT_EQ(Menu().alpha, 0.5f);
    EXPECT_FLOAT_EQ(Play().alpha, 0.5f);
    EXPECT_FALSE(Play().interactable);
    Frames(8);
    EXPECT_EQ(Menu().alpha, 0.0f);
    EXPECT_EQ(Play().alpha, 1.0f);
    EXPECT_FALSE(Menu().interactable);
    EXPECT_FALSE(Menu().blocksRaycasts);
    EXPECT_TRUE(Play().interactable);
    EXPECT_TRUE(Play().blocksRaycasts);
    EXPECT_FALSE(MainMenuView::Instance()->InTransition());
}

TEST_F(Views, ShownWhileUpItFadesInAgainFromNothing)
{
    GameManager::EventOnGameStatedChanged.Raise(EGameState::INGAME);
    Frames(20);
    ASSERT_EQ(Play().alpha, 1.0f);

    GameManager::EventOnGameStatedChanged.Raise(EGameState::INGAME);
    Frames(1);
    EXPECT_FLOAT_EQ(Play().alpha, 1.0f / 16.0f) << "one frame into a 0.25 s fade that restarted at 0";
    EXPECT_FALSE(Play().interactable);
    Frames(15);
    EXPECT_EQ(Play().alpha, 1.0f);
}

TEST_F(Views, HidingAHiddenViewStartsNothing)
{
    GameManager::EventOnGameStatedChanged.Raise(EGameState::FAILURE);
    EXPECT_FALSE(InGameView::Instance()->InTransition());
    EXPECT_FALSE(MainMenuView::Instance()->InTransition());
    Frames(4);
    EXPECT_EQ(Play().alpha, 0.0f);
}

TEST_F(Views, FadesRunInGameTimeSoSlowMotionSlowsThem)
{
    engine::Time::SetTimeScale(0.5f);
    GameManager::EventOnGameStatedChanged.Raise(EGameState::INGAME);
    Frames(16);  // 0.25 s of real time is 0.125 s of game time
    EXPECT_FLOAT_EQ(Play().alpha, 0.5f);
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(Views, OnlyTheInGameViewHidesTheCrossPromotion)
{
    MainMenuView::Instance()->Show("GameManager");
    EXPECT_EQ(m_Publisher->CountOf("HideCrossPromo"), 0u);
    GameManager::EventOnGameStatedChanged.Raise(EGameState::INGAME);
    EXPECT_EQ(m_Publisher->CountOf("HideCrossPromo"), 1u);
}

TEST_F(Views, TheMenuShowsTheLevelAfterTheLocalisedWord)
{
    EXPECT_EQ(Get<engine::Text>("MainMenuView/LevelPlate/LevelText").text, Localize::Instance().Get("UI_Level") + "12");
    EXPECT_EQ(MainMenuView::LevelLabel(7), Localize::Instance().Get("UI_Level") + "7");
}
