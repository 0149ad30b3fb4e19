#pragma once
// The level's referee in one visit of the main scene. On creation it sets the run up for
// play (the diagnostic log off, 60 frames a second, the level flags cleared) and starts in
// MAINMENU; the first jump of the character moves it to INGAME. EndGame closes the level:
// it counts the play, reports the outcome to the publisher, moves the level counter on a
// win and opens the result dialog.
//
// The state setter announces every assignment, also one that does not change the value,
// so a view that subscribes late can be brought in line by assigning the state again.

#include "engine/core/Event.h"
#include "engine/core/Reflect.h"
#include "manager/EGameState.h"
#include "util/Singleton.h"

namespace Kestrova::Manager {

class GameManager : public Util::Singleton<GameManager> {
public:
    inline static engine::StaticEvent<EGameState> EventOnGameStatedChanged;

    static constexpr int TARGET_FRAME_RATE = 60;
    // Analytics scores of a lost level.
    static constexpr float SCORE_HIT_HEAD_ON_COURSE = 1.0f;
    static constexpr float SCORE_HIT_HEAD_ON_GOAL = 2.0f;
    static constexpr float SCORE_OTHER_FAILURE = 1.001f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    EGameState CurrentGameState() const { return m_CurrentGameState; }
    void ChangeGameState(EGameState newState) { SetCurrentGameState(newState); }

    // Ends the level; called once per level by the goal or the failure sequence.
    void EndGame(int flipCount);

    // The score a lost level reports, from the flags the failure left behind.
    static float FailureScore(bool isHitHead, bool isGoaled);

private:
    void SetCurrentGameState(EGameState state);
    void OnLevelStart();

    // Steps that belong to screens and services built elsewhere in the game; each is the
    // one place its call goes.
    void LoadLocalization();
    void ShowMainMenuView();
    void PayVictoryReward();

    EGameState m_CurrentGameState = EGameState::MAINMENU;
    engine::Subscription m_LevelStartSubscription;
};

}  // namespace Kestrova::Manager
