#pragma once
// How the character came down on the goal: clean and upright (PERFECT), upright enough
// (SAFE), teetering on the edge (GIRIGIRI, "by a hair"), or not at all (FAIL).

#include "engine/core/Reflect.h"

#include <cstdint>
#include <string>
#include <vector>

enum class ELandingType : std::int32_t { PERFECT = 0, SAFE = 1, GIRIGIRI = 2, FAIL = 3 };

template <>
struct engine::EnumNames<ELandingType> {
    static std::vector<std::string> Get() { return {"PERFECT", "SAFE", "GIRIGIRI", "FAIL"}; }
};
