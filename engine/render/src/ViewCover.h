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

// Whether a region of the world is hidden behind the same opaque boxes (a hill's lower half in
// the ground, what stands behind a backdrop wall), so the part of a mesh inside it need not be
// drawn. Conservative like the above: true only when every point of the region lies behind a
// face of one box, seen from the eye, at a place the near plane keeps. Made once a view.
class BoxOccluders {
public:
    BoxOccluders() = default;
    BoxOccluders(const std::vector<Mat4>& boxes, const Vec3& eye, const Vec3& forward, float nearClip);

    // The axis-aligned region from lo to hi, in world space.
    bool Hide(const Vec3& lo, const Vec3& hi) const;

private:
    struct Face {
        Mat4 toLocal;
        Vec3 eye;  // in the box's own units
        int axis = 0;
        float side = 1.0f;  // the face at side × 0.5 on its axis, facing the eye
    };
    bool FaceHides(const Face& face, const Vec3 (&corners)[8]) const;
    bool Hides(const Vec3& lo, const Vec3& hi, int splits) const;

    std::vector<Face> m_Faces;
    Vec3 m_Eye{0.0f}, m_Forward{0, 0, 1};
    float m_Near = 0.3f;
};

}  // namespace engine::render
