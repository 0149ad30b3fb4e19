#pragma once
// Lines drawn over the 3D picture: collider outlines and other tool drawings. Whoever draws
// sets the whole list for the frame (so nothing piles up where no renderer runs); the
// renderer draws it after the scene's blended pass, before the screen UI, and leaves it.

#include "engine/core/Math.h"

#include <vector>

namespace engine {

struct DebugLine {
    Vec3 from, to;
    Color color;
};

class DebugLines {
public:
    static void Set(std::vector<DebugLine> lines);
    static const std::vector<DebugLine>& Current();
    static void Clear();
};

}  // namespace engine
