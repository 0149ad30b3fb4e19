#pragma once
// The top menu's "tap to start" hint: a finger that presses the screen, holds, and lifts,
// over and over, so a first-time player sees that the game is played by holding (a plain tap
// jumps but never flips). Runs in real time, so it moves the same in slow motion.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Math.h"

namespace Kestrova {

class TapHoldHint : public engine::Component {
public:
    static constexpr float PRESS_SECONDS = 0.25f;
    static constexpr float HOLD_SECONDS = 1.1f;
    static constexpr float LIFT_SECONDS = 0.25f;
    static constexpr float REST_SECONDS = 0.5f;
    static constexpr float PRESS_DEPTH = 36.0f;
    static constexpr float PRESSED_SCALE = 0.88f;

    engine::Ref<engine::SceneObject> finger;

    static void Describe(engine::Fields<TapHoldHint>& f);

    void Start() override;
    void Update() override;

    // How far down the finger is at a moment of the cycle, 0 (up) to 1 (pressed).
    static float PressAt(float secondsIntoCycle);
    static float CycleSeconds() { return PRESS_SECONDS + HOLD_SECONDS + LIFT_SECONDS + REST_SECONDS; }

private:
    float m_Clock = 0.0f;
    engine::Vec2 m_Rest{0.0f, 0.0f};
};

}  // namespace Kestrova
