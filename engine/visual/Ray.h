#pragma once
// A half-line from an origin along a unit direction, as a camera casts it through a screen
// point and a physics query follows it.

#include "engine/core/Math.h"

namespace engine {

struct Ray {
    Vec3 origin{0.0f};
    Vec3 direction{0.0f, 0.0f, 1.0f};

    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
