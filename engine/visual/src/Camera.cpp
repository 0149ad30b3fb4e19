/*
 * Maps points between world space, the viewport (0 to 1, y up) and screen pixels, and turns a
 * screen point into a ray. Both directions share one pinhole model: the view matrix, the tangent
 * of half the vertical field of view, and the aspect ratio. In viewport and screen points z is the
 * depth along the camera's forward axis in world units, not a depth buffer value. The authored
 * lens values are read through the Safe getters, so bad content cannot reach the maths.
 */
#include "engine/visual/Camera.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Input.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>

namespace engine {

void Camera::Describe(Fields<Camera>& f)
{
    f.Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("background", &Camera::background)
        .Field("skyColor", &Camera::skyColor)
        .Field("gradientTop", &Camera::gradientTop)
        .Field("gradientBottom", &Camera::gradientBottom);
}

Camera* Camera::Main()
{
    World* world = World::CurrentOrNull();
    if (!world) return nullptr;
    for (SceneObject* o : world->FindAllWithTag("MainCamera")) {
        if (!o->ActiveInHierarchy()) continue;
        for (Camera* c : o->GetComponents<Camera>())
            if (c->Enabled()) return c;
    }
    return nullptr;
}

// A window with no size counts as one pixel, which avoids a division by zero.
float Camera::Aspect()
{
    int w = std::max(1, Screen::Width());
    int h = std::max(1, Screen::Height());
    return static_cast<float>(w) / static_cast<float>(h);
}

float Camera::SafeFieldOfView() const
{
    if (!std::isfinite(fieldOfView)) return 60.0f;
    return std::clamp(fieldOfView, 1.0f, 179.0f);
}

float Camera::SafeNearClip() const
{
    if (!std::isfinite(nearClipPlane) || nearClipPlane < 0.001f) return 0.01f;
    return nearClipPlane;
}

float Camera::SafeFarClip() const
{
    float n = SafeNearClip();
    // The far plane must lie clearly beyond the near one. The fallback scales with it: near 0.01
    // gives 1000, near 5 gives 5000.
    if (!std::isfinite(farClipPlane) || farClipPlane <= n * 1.001f) return std::max(n * 1000.0f, 1000.0f);
    return farClipPlane;
}

Mat4 Camera::WorldToCameraMatrix() const
{
    const Transform& t = GetTransform();
    // The object's scale is left out, so view depth stays in world units.
    Mat4 world = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(glm::normalize(t.Rotation()));
    return glm::inverse(world);
}

Vec3 Camera::WorldToViewportPoint(const Vec3& world) const
{
    Vec3 p = Vec3(WorldToCameraMatrix() * Vec4(world, 1.0f));
    float tanHalf = std::tan(SafeFieldOfView() * DEG2RAD * 0.5f);
    float z = p.z;
    // A point behind the eye projects through it, mirrored, as a pinhole camera would.
    float safeZ = std::fabs(z) < 1e-6f ? 1e-6f : z;
    // With a 90 degree view and aspect 1, view point (2, 0, 4) gives ndcX 0.5 and viewport x 0.75.
    float ndcX = p.x / (safeZ * tanHalf * Aspect());
    float ndcY = p.y / (safeZ * tanHalf);
    // The true z is returned, so a negative value tells callers the point is behind the camera.
    return {(ndcX + 1.0f) * 0.5f, (ndcY + 1.0f) * 0.5f, z};
}

Vec3 Camera::ViewportToWorldPoint(const Vec3& viewport) const
{
    float tanHalf = std::tan(SafeFieldOfView() * DEG2RAD * 0.5f);
    float ndcX = viewport.x * 2.0f - 1.0f;
    float ndcY = viewport.y * 2.0f - 1.0f;
    float z = viewport.z;
    // Undoes the projection: viewport x 0.75 at depth 4 becomes 2 again. At depth 0 every point
    // falls on the camera itself.
    Vec3 local(ndcX * z * tanHalf * Aspect(), ndcY * z * tanHalf, z);
    return Vec3(glm::inverse(WorldToCameraMatrix()) * Vec4(local, 1.0f));
}

Vec3 Camera::WorldToScreenPoint(const Vec3& world) const
{
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * static_cast<float>(Screen::Width()), v.y * static_cast<float>(Screen::Height()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(const Vec3& screen) const
{
    float w = static_cast<float>(std::max(1, Screen::Width()));
    float h = static_cast<float>(std::max(1, Screen::Height()));
    return ViewportToWorldPoint({screen.x / w, screen.y / h, screen.z});
}

Ray Camera::ScreenPointToRay(Vec2 screen) const
{
    Vec3 nearPoint = ScreenToWorldPoint({screen.x, screen.y, SafeNearClip()});
    Vec3 farPoint = ScreenToWorldPoint({screen.x, screen.y, SafeNearClip() + 1.0f});
    // The ray starts on the near plane, not at the eye. The two points differ by one unit of
    // depth, so the difference always has a length to normalise.
    return {nearPoint, glm::normalize(farPoint - nearPoint)};
}

}  // namespace engine
