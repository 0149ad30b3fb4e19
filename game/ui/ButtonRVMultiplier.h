#pragma once
// The video button of a won level: after a watched rewarded video it pays the reward times
// the multiplier under the arrow at the moment the video ends (instead of the plain
// reward, not on top of it), stops the arrow there and leaves for the next scene with a
// shower of coins. A video that was not watched to the end frees the result buttons again.

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "ui/ButtonBase.h"
#include "ui/ResultCoinCurrectEffect.h"

#include <cstdint>

namespace engine {
class SceneObject;
}

namespace Kestrova::UI {

class ButtonRVMultiplier : public ButtonBase {
public:
    static constexpr int COIN_COUNT = 32;
    static constexpr double COINS_DELAY = 0.5;
    static constexpr double LEAVE_DELAY = 1.2;

    engine::Ref<ResultCoinCurrectEffect> resultCoinCurrectEffect;
    engine::Ref<engine::SceneObject> ResultArrow;

    // The reward captured on creation, multiplied once the video has been watched.
    std::int64_t EarnedCoin = 0;
    // The arrow found by its tag; its local x picks the multiplier.
    engine::Ref<engine::SceneObject> RVGaugeArrowTransform;

    static void Describe(engine::Fields<ButtonRVMultiplier>& f);

    void Awake() override;

private:
    void OnClick();
    void OnVideoDone(bool success);
    engine::Task Leave();
};

}  // namespace Kestrova::UI
