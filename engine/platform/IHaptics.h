#pragma once
// Haptics: one short vibration of a named kind, the vocabulary mobile haptic engines share.
// The game asks for a kind; what the device makes of it (a phone's taptic pattern, a
// gamepad rumble, a log line) is the implementation's business.

#include <array>
#include <string_view>

namespace engine {

enum class EHapticType {
    SELECTION,
    SUCCESS,
    WARNING,
    FAILURE,
    LIGHT_IMPACT,
    MEDIUM_IMPACT,
    HEAVY_IMPACT,
    RIGID_IMPACT,
    SOFT_IMPACT,
    NONE,
};

inline constexpr int HAPTIC_TYPE_COUNT = 10;

// "LIGHT_IMPACT" and so on, as the enumerators are spelt.
std::string_view HapticTypeName(EHapticType type);

// Every kind, in declaration order (tests and tools iterate it).
const std::array<EHapticType, HAPTIC_TYPE_COUNT>& AllHapticTypes();

class IHaptics {
public:
    virtual ~IHaptics() = default;
    virtual void Play(EHapticType type) = 0;
};

}  // namespace engine
