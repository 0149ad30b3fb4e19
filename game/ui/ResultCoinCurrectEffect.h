#pragma once
// Coins flying into the money counter: each coin bursts out to a random spot around the
// effect and then falls into the money icon, where it disappears. All coins of one call
// start in the same frame. The coin is an object template instantiated under the effect's
// own object; the result screen and the skin screen each author one of these.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Reflect.h"

#include <memory>

namespace engine {
class SceneObject;
}

namespace Kestrova::UI {

class ResultCoinCurrectEffect : public engine::Component {
public:
    static constexpr float BURST_SECONDS = 0.35f;
    static constexpr float BURST_JITTER_SECONDS = 0.1f;
    static constexpr float FALL_SECONDS = 0.55f;
    // Burst spots are uniform over a disc of radius BURST_RADIUS × √3.
    static constexpr float BURST_RADIUS = 50.0f;
    static constexpr float BURST_AREA = 3.0f;

    // The money icon the coins fly to.
    engine::Ref<engine::SceneObject> CurrentCoinTransform;
    // The coin; its root may be authored inactive, each copy is activated.
    std::shared_ptr<const engine::ObjectTemplate> coin;

    static void Describe(engine::Fields<ResultCoinCurrectEffect>& f);

    // Launches coinNum coins; nothing for 0 or less.
    void ShowCorrectEffect(int coinNum);
};

}  // namespace Kestrova::UI
