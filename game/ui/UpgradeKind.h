#pragma once
// The three upgrades of the top menu and what sets them apart: which level of the profile
// they raise, up to which level coins may buy it, which particle effect celebrates a level
// and which scene objects hold the coin button and its video companion.

#include "model/Player.h"

namespace Kestrova::UI {

struct UpgradeKind {
    int (Model::Player::*level)() const;
    void (Model::Player::*setLevel)(int);
    engine::ReactiveProperty<int> Model::Player::*observable;
    // The highest level from which coins may still buy one more.
    int buyLimit;
    const char* particle;
    const char* videoButtonName;
    // Power tops out: from MAX_LEVEL on its button reads "Lv. Max".
    bool isPower;
    // Speed raises the hit points, shown in "current_player_hp".
    bool isSpeed;

    static constexpr int MAX_LEVEL_POWER = 18;
    static constexpr int LAST_BUYABLE = 998;
    static constexpr int TOP_LEVEL = 999;

    static const UpgradeKind POWER;
    static const UpgradeKind SPEED;
    static const UpgradeKind EARNING;

    static constexpr const char* CURRENT_PLAYER_HP = "current_player_hp";

    // Plays the effect named by particle, when the scene has it.
    void PlayParticle() const;
    // The speed upgrade's line "current_player_hp" shows the hit points of the level now.
    static void ShowCurrentPlayerHp();
};

}  // namespace Kestrova::UI
