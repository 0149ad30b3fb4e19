#include "engine/platform/LocalHaptics.h"

#include "engine/core/Log.h"

#include <fmt/format.h>

namespace engine {

RumblePulse LocalHaptics::PulseFor(EHapticType type)
{
    // Taps are short and bright (the light motor), outcomes are longer and heavier, so a
    // success and a failure can be told apart without looking.
    switch (type) {
        case EHapticType::SELECTION:
            return {0.0f, 0.25f, 20};
        case EHapticType::SUCCESS:
            return {0.3f, 0.6f, 120};
        case EHapticType::WARNING:
            return {0.5f, 0.5f, 150};
        case EHapticType::FAILURE:
            return {0.8f, 0.4f, 250};
        case EHapticType::LIGHT_IMPACT:
            return {0.15f, 0.3f, 30};
        case EHapticType::MEDIUM_IMPACT:
            return {0.35f, 0.5f, 45};
        case EHapticType::HEAVY_IMPACT:
            return {0.8f, 0.7f, 60};
        case EHapticType::RIGID_IMPACT:
            return {0.2f, 0.9f, 25};
        case EHapticType::SOFT_IMPACT:
            return {0.5f, 0.1f, 80};
        case EHapticType::NONE:
            return {};
    }
    return {};
}

void LocalHaptics::Play(EHapticType type)
{
    if (type == EHapticType::NONE) return;
    Log::Info(fmt::format("haptic {}", HapticTypeName(type)));
    if (m_Rumble) m_Rumble(PulseFor(type));
}

void LocalHaptics::SetRumbleOutput(RumbleOutput output)
{
    m_Rumble = std::move(output);
}

}  // namespace engine
