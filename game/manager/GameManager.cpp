/*
 * Carries a level from scene creation to its result dialog. Awake clears the static AppUtil flags
 * and subscribes to the level start; Start then brings up the adverts and the main menu. EndGame
 * takes the outcome from those same flags, not from the game state, so whoever calls it must have
 * set them first. It leaves the state as it is, and hands the reward to MoneyManager before the
 * result dialog opens.
 */
#include "manager/GameManager.h"
#include "localization/Localize.h"
#include "views/MainMenuView.h"

#include "controller/PlayerController.h"
#include "dialogs/DialogId.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Canvas.h"
#include "manager/AbTestManager.h"
#include "manager/DialogManager.h"
#include "manager/MoneyManager.h"
#include "manager/PlayerDataManager.h"
#include "engine/prefs/PrefsStore.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/Saturating.h"

#include <string>

namespace Kestrova::Manager {

using Util::AppUtil;

void GameManager::Awake()
{
    Singleton::Awake();
    // An object already being destroyed must neither reset the shared flags and log setting nor
    // subscribe to the static event.
    if (GetSceneObject().IsDestroying()) return;
    engine::Log::SetEnabled(false);
    engine::Time::SetTargetFrameRate(TARGET_FRAME_RATE);
    LoadLocalization();
    // These flags are static and outlast the scene, so without the reset the previous level's
    // outcome would carry over into this one.
    AppUtil::IS_PLAYING = false;
    AppUtil::IS_GOALED = false;
    AppUtil::IS_PLAYER_WON = false;
    AppUtil::IS_HIT_HEAD = false;
    m_LevelStartSubscription = Controller::PlayerController::EventOnLevelStart.Subscribe([this] { OnLevelStart(); });
}

void GameManager::Start()
{
    auto& publisher = engine::Platform::Publisher();
    publisher.ShowBanner();
    if (!AbTestManager::isNoCrossPromo_AB) publisher.ShowCrossPromo();
    ShowMainMenuView();
}

// The event is static and its handler captures this object; left subscribed, it would be called on
// a destroyed manager at the next level start.
void GameManager::OnDestroy() { m_LevelStartSubscription.Dispose(); }

void GameManager::SetCurrentGameState(EGameState state)
{
    // Stored before the event is raised, so a subscriber that reads CurrentGameState sees the new
    // value.
    m_CurrentGameState = state;
    EventOnGameStatedChanged.Raise(state);
}

void GameManager::OnLevelStart() { SetCurrentGameState(EGameState::INGAME); }

float GameManager::FailureScore(bool isHitHead, bool isGoaled)
{
    if (isHitHead && !isGoaled) return SCORE_HIT_HEAD_ON_COURSE;
    if (isHitHead && isGoaled) return SCORE_HIT_HEAD_ON_GOAL;
    // Reached whenever the head was not hit, whatever isGoaled says.
    return SCORE_OTHER_FAILURE;
}

// Keeps no record of having run: a second call would count another play and, after a win, move the
// level counter again. Without player data it returns before reporting, saving or showing
// anything.
void GameManager::EndGame(int flipCount)
{
    engine::Log::Info("AppUtil.IS_GAMEOVER");
    auto* data = PlayerDataManager::Required();
    if (!data) return;
    Model::Player& player = *data->Player();
    auto& publisher = engine::Platform::Publisher();
    // The counters of one level's end, and what the result screen writes as it comes up (the
    // skin countdown), reach the save together or not at all: one synced commit a level.
    engine::PrefsStore::Transaction levelEnd(EncryptedPrefs::Store());
    player.SetPlayCount(Util::SaturatingAdd(player.PlayCount(), 1));
    if (AppUtil::IS_PLAYER_WON) {
        engine::Log::Info("クリア");
        // The report must come before the counter moves: winning level 5 reports "5" with the flip
        // count as its score, and only then does the counter become 6.
        publisher.GameFinished(true, static_cast<float>(flipCount), std::to_string(player.LevelCount()));
        player.SetLevelCount(Util::SaturatingAdd(player.LevelCount(), 1));
        PayVictoryReward();
    } else {
        engine::Log::Info("失敗");
        publisher.GameFinished(false, FailureScore(AppUtil::IS_HIT_HEAD, AppUtil::IS_GOALED),
                               std::to_string(player.LevelCount()));
    }
    if (AbTestManager::IsInterstitialBeforeResult_AB) {
        // The game may not come back from an advert: the counters are saved before it.
        levelEnd.Commit();
        publisher.ShowInterstitial();
    }

    auto* dialogs = DialogManager::Required();
    engine::SceneObject* dialog = dialogs ? dialogs->Show(Dialogs::DialogId::ResultDialog) : nullptr;
    // Placed after Show, so the dialog's opening writes join the transaction, and before the null
    // check, so the counters are saved even when no dialog could be opened.
    levelEnd.Commit();
    if (!dialog) return;
    if (auto* canvas = dialog->GetComponentInChildren<engine::Canvas>(true)) {
        canvas->renderMode = engine::ERenderMode::SCREEN_SPACE_OVERLAY;
        canvas->planeDistance = 0.1f;
    }
}

// The localisation table is loaded here once it exists (Localize.Instance.LoadDictionary).
void GameManager::LoadLocalization() { Localize::Instance().LoadDictionary(); }

void GameManager::ShowMainMenuView()
{
    // Without a menu view in the scene this quietly does nothing.
    if (MainMenuView* view = MainMenuView::Instance()) view->Show("GameManager");
}

// The reward waits in MoneyManager until the result screen pays it.
void GameManager::PayVictoryReward()
{
    if (auto* money = MoneyManager::Instance()) money->OnVictory();
    else engine::EngineError("GameManager: the main scene has no MoneyManager; the won level pays nothing");
}

}  // namespace Kestrova::Manager
