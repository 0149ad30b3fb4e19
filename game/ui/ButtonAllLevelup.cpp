/*
 * Raises the power, speed and earning levels of the current profile, each by the same step and up
 * to the same cap. One helper does the work for all three, reaching the right getter and setter
 * through the member pointers in the UpgradeKind it is given. The combined action sets all three
 * levels first and plays the effects afterwards.
 */
#include "ui/ButtonAllLevelup.h"

#include "engine/core/Log.h"
#include "manager/PlayerDataManager.h"
#include "ui/UpgradeKind.h"

#include <algorithm>
#include <string>

namespace Kestrova::UI {

namespace {
void RaiseBy10(const UpgradeKind& kind, const char* logLine)
{
    auto* profile = Manager::PlayerDataManager::Instance();
    Model::Player* player = profile ? profile->Player() : nullptr;
    if (!player) return;
    // Near the top the step is cut short: with a cap of 999, level 995 goes to 999, not 1005.
    const int level = std::min((player->*kind.level)() + ButtonAllLevelup::STEP, UpgradeKind::TOP_LEVEL);
    (player->*kind.setLevel)(level);
    engine::Log::Info(logLine + std::to_string(level));
}
}  // namespace

void ButtonAllLevelup::LevelupPower()
{
    RaiseBy10(UpgradeKind::POWER, "攻撃力レベルアップ");
}

void ButtonAllLevelup::LevelupSpeed()
{
    RaiseBy10(UpgradeKind::SPEED, "スピードレベルアップ");
}

void ButtonAllLevelup::LevelupEarning()
{
    RaiseBy10(UpgradeKind::EARNING, "報酬レベルアップ");
}

void ButtonAllLevelup::LevelupAll()
{
    LevelupPower();
    LevelupSpeed();
    LevelupEarning();
    UpgradeKind::POWER.PlayParticle();
    UpgradeKind::SPEED.PlayParticle();
    UpgradeKind::EARNING.PlayParticle();
}

}  // namespace Kestrova::UI
