#pragma once
// How the character came down on the goal: clean and upright (PERFECT), upright enough
// (SAFE), teetering on the edge (GIRIGIRI, "by a hair"), or not at all (FAIL).

#include "engine/core/Reflect.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

enum class ELandingType : std::int32_t { PERFECT = 0, SAFE = 1, GIRIGIRI = 2, FAIL = 3 };

inline constexpr const char* LANDING_NAMES[] = {"PERFECT", "SAFE", "GIRIGIRI", "FAIL"};
inline constexpr const char* LANDING_WORDS[] = {"perfect", "safe", "narrow", "failed"};

// The name in content and in the level lines; "NONE" for a value that is no landing.
inline const char* LandingName(ELandingType t)
{
    const auto i = static_cast<std::size_t>(t);
    return i < std::size(LANDING_NAMES) ? LANDING_NAMES[i] : "NONE";
}

// The word a person reads (the debug overlay, the balancing notes); "?" for no landing.
inline const char* LandingWord(ELandingType t)
{
    const auto i = static_cast<std::size_t>(t);
    return i < std::size(LANDING_WORDS) ? LANDING_WORDS[i] : "?";
}

template <>
struct engine::EnumNames<ELandingType> {
    static std::vector<std::string> Get() { return {std::begin(LANDING_NAMES), std::end(LANDING_NAMES)}; }
};
