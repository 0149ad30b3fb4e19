/*
 * Turns the game's events and a look at the world after each frame into one BotLevelRecord per
 * level. A new player controller clears the record being filled, a level start gives it number,
 * stage and path length, and the landing and flip events update it. The result dialog then closes
 * the record and appends it to the list. Its coins are settled only when the next controller is
 * found, so the newest record stays incomplete until then.
 */
#include "LevelLog.h"

#include "controller/Level.h"
#include "controller/PlayerController.h"
#include "dialogs/DialogId.h"
#include "engine/core/World.h"
#include "manager/DialogManager.h"
#include "manager/EnvironmentManager.h"
#include "manager/PlayerDataManager.h"
#include "model/Player.h"
#include "util/AppUtil.h"

#include <algorithm>

namespace app {

using Kestrova::Controller::PlayerController;
using Kestrova::Util::AppUtil;

namespace {

Kestrova::Model::Player* Profile()
{
    auto* manager = Kestrova::Manager::PlayerDataManager::Instance();
    return manager ? manager->Player() : nullptr;
}

}  // namespace

LevelLog::LevelLog()
{
    m_StartSub = PlayerController::EventOnLevelStart.Subscribe([this] { OnLevelStart(); });
}

int LevelLog::CompletedLevels() const
{
    return static_cast<int>(std::count_if(m_Levels.begin(), m_Levels.end(), [](auto& r) { return r.complete; }));
}

void LevelLog::OnLevelStart()
{
    auto* player = Profile();
    if (!player) return;
    m_Current.level = player->LevelCount();
    // Stage and path length keep their cleared values when there is no environment manager or no
    // current stage.
    if (auto* env = Kestrova::Manager::EnvironmentManager::Instance()) {
        m_Current.stage = Kestrova::Manager::EnvironmentManager::StageNumberOf(
            m_Current.level, static_cast<int>(env->ChosenList().size()));
        if (env->CurrentStage()) m_Current.pathPoints = static_cast<int>(env->CurrentStage()->m_TrampolinePath.size());
    }
    m_Started = true;
    m_Frames = 0;
}

void LevelLog::OnNewScene()
{
    auto* player = Profile();
    const long long money = player ? player->Money() : 0;
    // Only the last record can still be open. Its coins are the change in money between two
    // controllers: 120 at the first and 150 at the second give 30.
    if (!m_Levels.empty() && !m_Levels.back().complete) {
        BotLevelRecord& done = m_Levels.back();
        done.coins = money - m_MoneyAtStart;
        done.complete = true;
        if (player) {
            done.money = money;
            done.levelCounter = player->LevelCount();
            done.playCounter = player->PlayCount();
            done.skinUnlockCountDown = player->SkinUnlockCountDown();
        }
    }
    m_MoneyAtStart = money;
    m_Started = false;
    m_Current = {};
    m_LandingSub = PlayerController::EventOnLanding.Subscribe([this](ELandingType t) { m_Current.landing = LandingName(t); });
    m_FlipSub = PlayerController::EventOnFlipCountUpdated.Subscribe([this](int n) { m_Current.flips = n; });
}

void LevelLog::AfterFrame(engine::World& world)
{
    if (!m_Controller.Get()) {
        if (auto* c = world.FindObjectOfType<PlayerController>()) {
            m_Controller = c;
            OnNewScene();
        }
    }
    if (!m_Started) return;
    ++m_Frames;
    auto* dialogs = Kestrova::Manager::DialogManager::Instance();
    if (dialogs && dialogs->GetDialogCount() > 0 &&
        dialogs->isCurrentDialogId(Kestrova::Dialogs::DialogId::ResultDialog)) {
        m_Current.won = AppUtil::IS_PLAYER_WON;
        m_Current.frames = m_Frames;
        m_Levels.push_back(m_Current);
        // The dialog stays up for many frames; clearing the flag here records the level once.
        m_Started = false;
    }
}

}  // namespace app
