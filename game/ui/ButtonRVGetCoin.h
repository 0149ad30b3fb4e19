#pragma once
// The skin screen's video button: a rewarded video watched to the end gives 500 coins at
// once. The purchase button's shortage marker follows at once; the coin counter follows
// 1.2 s later, after 32 coins have flown to it. After a reward the button stays off until
// the publisher next reports a loaded video.

#include "engine/core/Coroutine.h"
#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "ui/ButtonBase.h"

namespace Kestrova::Dialogs {
class SkinSelectDialog;
}

namespace Kestrova::UI {

class ButtonGetSkinRandomly;
class ResultCoinCurrectEffect;

class ButtonRVGetCoin : public ButtonBase {
public:
    static constexpr int REWARD_COINS = 500;
    static constexpr int FLYING_COINS = 32;
    static constexpr float COINS_FLY_AFTER = 0.3f;
    static constexpr float COUNTER_AFTER_COINS = 0.9f;

    engine::Ref<ResultCoinCurrectEffect> CoinEffect;
    engine::Ref<Dialogs::SkinSelectDialog> SkinSelectDialog;
    engine::Ref<ButtonGetSkinRandomly> buttonGetSkinRandomly;

    static void Describe(engine::Fields<ButtonRVGetCoin>& f);

    void Awake() override;
    void Start() override;

    void OnClickButtonRVGetCoin();
    void GetCoin(bool callback);
    void ReadyNextRV(bool callback);

private:
    engine::Task GetCoinEffect();
    void SubscribeReadyNextRV();

    engine::Subscription m_VideoLoaded;
};

}  // namespace Kestrova::UI
