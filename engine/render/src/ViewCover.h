#pragma once
// Whether a few opaque boxes (the ground, the backdrop walls) show at every pixel of the view,
// so nothing behind them (the background gradient) can: the renderer then leaves the
// background out instead of depth-testing it at every pixel only to lose. The answer is
// conservative: true only when it is certain, false when unsure.

#include "engine/core/Math.h"

#include <vector>

namespace engine::render {

struct ViewRays {
    Vec3 eye{0.0f};
    Vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};  // orthonormal
    float tanHalfFovY = 0.577f, aspect = 1.0f;            // aspect: width over height
    float nearClip = 0.3f, farClip = 1000.0f;
    int width = 1, height = 1;                            // pixels
};

// boxes: model matrices of unit cubes (-0.5 to 0.5 on each axis) drawn opaque, with their
// back faces culled and the depth test on.
bool BoxesCoverView(const std::vector<Mat4>& boxes, const ViewRays& view);

}  // namespace engine::render
