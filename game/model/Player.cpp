#include "model/Player.h"

#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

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
    EncryptedPrefs::SaveInt(KEY::LEVEL_COUNT, value);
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
    // Money is kept as text: a balance that is not a whole number reads as 0, and the
    // damaged text is kept before the 0 is written over it.
    SetMoney(EncryptedPrefs::LoadLong(KEY::CURRENT_MONEY, 0));
    SetPlayCount(EncryptedPrefs::LoadInt(KEY::PLAY_COUNT, 1));
    SetLevelCount(EncryptedPrefs::LoadInt(KEY::LEVEL_COUNT, 1));
    SetLevelBall(EncryptedPrefs::LoadInt(KEY::BALL_LEVEL, 1));
    SetLevelPower(EncryptedPrefs::LoadInt(KEY::POWER_LEVEL, 1));
    SetLevelHp(EncryptedPrefs::LoadInt(KEY::HP_LEVEL, 1));
    SetLevelSpeed(EncryptedPrefs::LoadInt(KEY::SPEED_LEVEL, 1));
    SetLevelEarning(EncryptedPrefs::LoadInt(KEY::EARNING_LEVEL, 1));
    SetPlayerSkinID(EncryptedPrefs::LoadInt(KEY::CURRENT_PLAYER_SKIN, 1));
    SetSkinUnlockCountDown(EncryptedPrefs::LoadFloat(KEY::SKIN_UNLOCK_COUNTDOWN, 0.0f));
}

}  // namespace Kestrova::Model
