/*
 * Launches a batch of coins as tweens. ShowCorrectEffect checks its inputs, reads the icon's
 * position, then gives each coin a sequence of two moves, out to a random spot and on to the icon,
 * which destroys the coin when it completes. The sequences are only set up in the loop, and the
 * coins fly after the call.
 */
#include "ui/ResultCoinCurrectEffect.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

#include <cmath>
#include <numbers>

namespace Kestrova::UI {

void ResultCoinCurrectEffect::Describe(engine::Fields<ResultCoinCurrectEffect>& f)
{
    f.Field("CurrentCoinTransform", &ResultCoinCurrectEffect::CurrentCoinTransform)
        .Field("coin", &ResultCoinCurrectEffect::coin);
}

void ResultCoinCurrectEffect::ShowCorrectEffect(int coinNum)
{
    if (coinNum <= 0) return;
    if (!coin) {
        engine::EngineErrorF("ResultCoinCurrectEffect on \"{}\": no coin template; no coins fly", GetSceneObject().Name());
        return;
    }
    engine::SceneObject* icon = CurrentCoinTransform.Get();
    if (!icon) {
        engine::EngineErrorF("ResultCoinCurrectEffect on \"{}\": CurrentCoinTransform is not set; no coins fly",
                             GetSceneObject().Name());
        return;
    }
    // UI objects take their positions from layout; lay the icon out so its position is
    // where it is drawn.
    engine::RectTransform::FrameOf(*icon);
    // Read once for the whole batch: the coins head for where the icon is at launch, even if it
    // moves later.
    const engine::Vec3 target = icon->GetTransform().Position();

    auto& world = engine::World::Current();
    for (int i = 0; i < coinNum; ++i) {
        engine::SceneObject* c = world.Instantiate(coin, &GetSceneObject());
        if (!c) return;
        c->SetActive(true);
        engine::RectTransform::FrameOf(*c);
        engine::Transform& t = c->GetTransform();
        const engine::Vec3 p = t.LocalPosition();

        // The square root evens out the density; a plain random radius would crowd coins at the
        // centre. A draw of 0.75 gives 0.866 × 50 = 43.3, and the largest, 3, about 86.6.
        const float r = std::sqrt(engine::Random::Range(0.0f, BURST_AREA)) * BURST_RADIUS;
        const float theta = engine::Random::Range(-std::numbers::pi_v<float>, std::numbers::pi_v<float>);
        // Between 0.25 and 0.45 seconds; with the fixed fall of 0.55 a coin takes 0.8 to 1.0, so
        // coins that start together arrive spread out.
        const float burst = BURST_SECONDS + engine::Random::Range(-BURST_JITTER_SECONDS, BURST_JITTER_SECONDS);
        const engine::Vec3 spot(p.x + r * std::cos(theta), p.y + r * std::sin(theta), p.z);

        engine::Ref<engine::SceneObject> self = c;
        // The burst is an offset from the coin's local position, while the fall uses the icon's
        // world position, as the icon need not share the coin's parent.
        engine::Tween::Sequence()
            .Append(engine::Tween::LocalMove(t, spot, burst).SetEase(engine::EEase::OUT_EXPO))
            .Append(engine::Tween::Move(t, target, FALL_SECONDS).SetEase(engine::EEase::IN_QUAD))
            .OnComplete([self] {
                if (auto* o = self.Get()) engine::World::Current().Destroy(o);
            })
            .SetLink(c);
    }
}

}  // namespace Kestrova::UI
