#pragma once
// Haptics on a desktop: each kind becomes a log line and, when the window layer has a
// gamepad, a rumble pulse. The window layer owns SDL and installs the rumble output; this
// class only decides how strong and how long each kind feels, so every pad feels the same
// kind the same way.

#include "engine/platform/IHaptics.h"

#include <functional>

namespace engine {

// Motor strengths in [0, 1] (low = the heavy motor, high = the light one) and a length.
struct RumblePulse {
    float lowFrequency = 0.0f;
    float highFrequency = 0.0f;
    int durationMs = 0;
};

class LocalHaptics : public IHaptics {
public:
    using RumbleOutput = std::function<void(const RumblePulse&)>;

    // NONE does nothing at all; every other kind logs "haptic <KIND>" and rumbles.
    void Play(EHapticType type) override;

    // Empty output: no pad, log lines only.
    void SetRumbleOutput(RumbleOutput output);

    static RumblePulse PulseFor(EHapticType type);

private:
    RumbleOutput m_Rumble;
};

}  // namespace engine
