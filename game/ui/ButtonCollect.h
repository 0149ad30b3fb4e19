#pragma once
// The plain collect button of a won level, and the retry button of a lost one. A win pays
// the reward once into the money and sends the coins flying; a loss pays nothing. Either
// way the screen then leaves for the next scene, after an interstitial unless one was
// already shown before the result screen.

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "ui/ButtonBase.h"
#include "ui/ResultCoinCurrectEffect.h"

#include <cstdint>

namespace Kestrova::UI {

class ButtonCollect : public ButtonBase {
public:
    static constexpr int COIN_COUNT = 8;
    static constexpr double LEAVE_DELAY_WON = 1.2;
    static constexpr double LEAVE_DELAY_LOST = 0.01;

    engine::Ref<ResultCoinCurrectEffect> resultCoinCurrectEffect;

    static void Describe(engine::Fields<ButtonCollect>& f);

    void Awake() override;

    std::int64_t CapturedReward() const { return m_Reward; }

private:
    void OnClick();
    engine::Task Leave();

    // The reward waiting when the button was created.
    std::int64_t m_Reward = 0;
};

}  // namespace Kestrova::UI
