/*
 * Loops a finger through press, hold, lift and rest. Update advances a clock, PressAt turns it
 * into a press amount from 0 to 1, and that amount drives both offset and scale.
 */
#include "views/TapHoldHint.h"

#include "engine/core/ReflectJson.h"

#include "engine/core/Time.h"
#include "engine/ui/RectTransform.h"

#include <cmath>

namespace Kestrova {

float TapHoldHint::PressAt(float t)
{
    // One cycle lasts 2.1 s. At 1.4 s, taking off 0.25 and 1.1 leaves 0.05 s of the lift, so the
    // result is 1 - 0.05 / 0.25 = 0.8.
    t = std::fmod(t, CycleSeconds());
    if (t < PRESS_SECONDS) return t / PRESS_SECONDS;
    t -= PRESS_SECONDS;
    if (t < HOLD_SECONDS) return 1.0f;
    t -= HOLD_SECONDS;
    if (t < LIFT_SECONDS) return 1.0f - t / LIFT_SECONDS;
    return 0.0f;
}

void TapHoldHint::Start()
{
    if (auto* o = finger.Get())
        if (auto* rect = o->GetComponent<engine::RectTransform>()) m_Rest = rect->anchoredPosition;
}

void TapHoldHint::Update()
{
    engine::SceneObject* o = finger.Get();
    auto* rect = o ? o->GetComponent<engine::RectTransform>() : nullptr;
    if (!rect) return;
    m_Clock = std::fmod(m_Clock + engine::Time::UnscaledDeltaTime(), CycleSeconds());
    const float press = PressAt(m_Clock);
    // Measured from the rest position saved in Start, not from the current one, so the offset
    // cannot build up over frames.
    rect->anchoredPosition = {m_Rest.x, m_Rest.y - PRESS_DEPTH * press};
    const float scale = 1.0f + (PRESSED_SCALE - 1.0f) * press;
    o->GetTransform().SetLocalScale({scale, scale, 1.0f});
}

void TapHoldHint::Describe(engine::Fields<TapHoldHint>& f)
{
    f.Field("finger", &TapHoldHint::finger);
}

}  // namespace Kestrova
