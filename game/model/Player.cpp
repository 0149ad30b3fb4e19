#include "model/Player.h"

#include "LaunchOptions.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <cstdint>
#include <limits>

namespace Kestrova::Model {

using Util::Constants::KEY;

void Player::Awake()
{
    LoadProfile();
}

namespace {
// Subscribers hear of a change before it is saved; they read the field, already set.
template <typename Key>
void SetNotifySave(int& field, engine::ReactiveProperty<int>& observable, const Key& key, int value)
{
    field = value;
    observable.SetValue(value);
    EncryptedPrefs::SaveInt(key, value);
}
}  // namespace

void Player::SetLevelBall(int value) { SetNotifySave(levelBall, ObservableLevelBall, KEY::BALL_LEVEL, value); }

void Player::SetLevelPower(int value) { SetNotifySave(levelPower, ObservableLevelPower, KEY::POWER_LEVEL, value); }

void Player::SetLevelHp(int value) { SetNotifySave(levelHp, ObservableLevelHp, KEY::HP_LEVEL, value); }

void Player::SetLevelSpeed(int value) { SetNotifySave(levelSpeed, ObservableLevelSpeed, KEY::SPEED_LEVEL, value); }

void Player::SetLevelEarning(int value) { SetNotifySave(levelEarning, ObservableLevelEarning, KEY::EARNING_LEVEL, value); }

void Player::SetMoney(std::int64_t value)
{
    money = value;
    ObservableMoney.SetValue(value);
    EncryptedPrefs::SaveString(KEY::CURRENT_MONEY, EncryptedPrefs::IntText(value));
}

void Player::SetPlayCount(int value)
{
    playCount = value;
    EncryptedPrefs::SaveInt(KEY::PLAY_COUNT, value);
}

void Player::SetLevelCount(int value)
{
    levelCount = value;
    if (!levelCountThisRunOnly) EncryptedPrefs::SaveInt(KEY::LEVEL_COUNT, value);
}

void Player::SetPlayerSkinID(int value) { SetNotifySave(playerSkinID, ObservablePlayerSkinID, KEY::CURRENT_PLAYER_SKIN, value); }

void Player::SetSkinUnlockCountDown(float value)
{
    skinUnlockCountDown = value;
    ObservableSkinUnlockCountDown.SetValue(value);
    EncryptedPrefs::SaveFloat(KEY::SKIN_UNLOCK_COUNTDOWN, value);
}

void Player::LoadProfile()
{
    EncryptedPrefs::KeepEntriesWithUnreadableKeys();
    // Every value is range-checked: a level counter of 0 would choose no stage, a negative
    // balance could never be spent back up. A value out of range reads as the nearest one in
    // range, and the stored text is kept before that is written over it. Money is kept as
    // text: a balance that is not a whole number reads as 0, kept the same way.
    constexpr int MAX_INT = std::numeric_limits<int>::max();
    SetMoney(EncryptedPrefs::LoadLong(KEY::CURRENT_MONEY, 0, 0, std::numeric_limits<std::int64_t>::max()));
    SetPlayCount(EncryptedPrefs::LoadInt(KEY::PLAY_COUNT, 1, 1, MAX_INT));
    int level = EncryptedPrefs::LoadInt(KEY::LEVEL_COUNT, 1, 1, MAX_INT);
    const LaunchOptions& launch = LaunchOptions::Current();
    if (launch.startLevel && *launch.startLevel >= 1 && !launch.saveStartLevel) {
        // A start level given for this run: its levels are counted here, not in the save.
        level = *launch.startLevel;
        levelCountThisRunOnly = true;
    }
    SetLevelCount(level);
    SetLevelBall(EncryptedPrefs::LoadInt(KEY::BALL_LEVEL, 1, 1, MAX_INT));
    SetLevelPower(EncryptedPrefs::LoadInt(KEY::POWER_LEVEL, 1, 1, MAX_INT));
    SetLevelHp(EncryptedPrefs::LoadInt(KEY::HP_LEVEL, 1, 1, MAX_INT));
    SetLevelSpeed(EncryptedPrefs::LoadInt(KEY::SPEED_LEVEL, 1, 1, MAX_INT));
    SetLevelEarning(EncryptedPrefs::LoadInt(KEY::EARNING_LEVEL, 1, 1, MAX_INT));
    // A skin number the game does not know shows the built-in figure; the skins decide that.
    SetPlayerSkinID(EncryptedPrefs::LoadInt(KEY::CURRENT_PLAYER_SKIN, 1));
    SetSkinUnlockCountDown(EncryptedPrefs::LoadFloat(KEY::SKIN_UNLOCK_COUNTDOWN, 0.0f, 0.0f,
                                                     std::numeric_limits<float>::max()));
}

}  // namespace Kestrova::Model
