#pragma once
// The player's profile: coins, the level to play next, the play counter, the upgrade
// levels, the chosen skin and the progress towards the next free skin. Every value sits
// in a plain field with an observable beside it, and every change is written to the save
// at once, so there is no save step and nothing to lose on a crash. Screens subscribe to
// the observables only as a signal and read the value from the property.
//
// The play and level counters have no observable: nothing on screen follows them.
//
// The profile loads itself when it is created, each value through its setter, so a first
// launch writes all ten defaults to the save.

#include "engine/core/Component.h"
#include "engine/reactive/ReactiveProperty.h"

#include <cstdint>

namespace Kestrova::Model {

class Player : public engine::Component {
public:
    void Awake() override;

    int LevelBall() const { return levelBall; }
    void SetLevelBall(int value);
    int LevelPower() const { return levelPower; }
    void SetLevelPower(int value);
    int LevelHp() const { return levelHp; }
    void SetLevelHp(int value);
    int LevelSpeed() const { return levelSpeed; }
    void SetLevelSpeed(int value);
    int LevelEarning() const { return levelEarning; }
    void SetLevelEarning(int value);
    std::int64_t Money() const { return money; }
    void SetMoney(std::int64_t value);
    // 1 plus the number of finished plays, won or lost.
    int PlayCount() const { return playCount; }
    void SetPlayCount(int value);
    // The level to play next, from 1.
    int LevelCount() const { return levelCount; }
    void SetLevelCount(int value);
    int PlayerSkinID() const { return playerSkinID; }
    void SetPlayerSkinID(int value);
    // 1.0 or more means a skin is due.
    float SkinUnlockCountDown() const { return skinUnlockCountDown; }
    void SetSkinUnlockCountDown(float value);

    engine::ReactiveProperty<int> ObservableLevelBall{1};
    engine::ReactiveProperty<int> ObservableLevelPower{1};
    engine::ReactiveProperty<int> ObservableLevelHp{1};
    engine::ReactiveProperty<int> ObservableLevelSpeed{1};
    engine::ReactiveProperty<int> ObservableLevelEarning{1};
    engine::ReactiveProperty<std::int64_t> ObservableMoney{0};
    engine::ReactiveProperty<int> ObservablePlayerSkinID{1};
    engine::ReactiveProperty<float> ObservableSkinUnlockCountDown{0.0f};

private:
    void LoadProfile();

    int levelBall = 1;
    int levelPower = 1;
    int levelHp = 1;
    int levelSpeed = 1;
    int levelEarning = 1;
    std::int64_t money = 0;
    int playCount = 1;
    int levelCount = 1;
    int playerSkinID = 1;
    float skinUnlockCountDown = 0.0f;
    // Set when the run was started at a level of its own (--level without --save-level).
    bool levelCountThisRunOnly = false;
};

}  // namespace Kestrova::Model
