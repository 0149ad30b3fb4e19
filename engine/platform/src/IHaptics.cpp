/*
 * Maps haptic kinds to names for logs and lists them all in enum order; both lean on the
 * enumerators running from 0 without gaps.
 */
#include "engine/platform/IHaptics.h"

namespace engine {
namespace {

constexpr std::array<std::string_view, HAPTIC_TYPE_COUNT> NAMES = {
    "SELECTION",     "SUCCESS",      "WARNING",      "FAILURE",     "LIGHT_IMPACT",
    "MEDIUM_IMPACT", "HEAVY_IMPACT", "RIGID_IMPACT", "SOFT_IMPACT", "NONE",
};
// NONE has to stay the last enumerator, and names follow enum order because the value is the
// index.
static_assert(static_cast<int>(EHapticType::NONE) + 1 == HAPTIC_TYPE_COUNT, "NAMES must list every haptic kind");

}  // namespace

std::string_view HapticTypeName(EHapticType type)
{
    auto i = static_cast<size_t>(type);
    return i < NAMES.size() ? NAMES[i] : "UNKNOWN";
}

const std::array<EHapticType, HAPTIC_TYPE_COUNT>& AllHapticTypes()
{
    static const std::array<EHapticType, HAPTIC_TYPE_COUNT> all = [] {
        std::array<EHapticType, HAPTIC_TYPE_COUNT> a{};
        for (int i = 0; i < HAPTIC_TYPE_COUNT; ++i) a[static_cast<size_t>(i)] = static_cast<EHapticType>(i);
        return a;
    }();
    return all;
}

}  // namespace engine
