#pragma once
// The levels of a run as a spectator sees them, whoever plays: the bot, a replay or a
// person. It watches the game's own signals (the level start, the landing, the flip count,
// the result screen, the next visit of the main scene) and keeps one record per level, so
// a replayed run prints exactly the lines its recording printed.

#include "Bot.h"

#include "engine/core/Event.h"
#include "engine/core/Object.h"

#include <vector>

namespace engine {
class World;
}

namespace Kestrova::Controller {
class PlayerController;
}

namespace app {

class LevelLog {
public:
    LevelLog();

    // After every frame.
    void AfterFrame(engine::World& world);

    // The levels seen so far; the last one becomes complete when the next visit of the main
    // scene is up and its coins are known.
    const std::vector<BotLevelRecord>& Levels() const { return m_Levels; }
    int CompletedLevels() const;

private:
    void OnNewScene();
    void OnLevelStart();

    engine::Ref<Kestrova::Controller::PlayerController> m_Controller;
    std::vector<BotLevelRecord> m_Levels;
    BotLevelRecord m_Current;
    long long m_MoneyAtStart = 0;
    long long m_Frames = 0;
    bool m_Started = false;  // the level under way has begun and not yet reached its result
    engine::Subscription m_StartSub;
    engine::Subscription m_LandingSub;
    engine::Subscription m_FlipSub;
};

}  // namespace app
