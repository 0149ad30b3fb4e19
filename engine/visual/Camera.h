#pragma once
// The eye the scene is seen through. A camera looks along its object's forward axis (+z)
// with a vertical field of view, and clears to a background before the scene is drawn: a
// plain sky colour, or a two-colour gradient from the horizon to the zenith of the screen,
// which suits the bright look of the game. The main camera is the active, enabled camera on
// the object tagged "MainCamera".
//
// Screen points are pixels with the origin at the bottom-left of the game area and y up,
// like engine::Input; the z of a screen point is the distance in front of the camera along
// its forward axis. The aspect is the screen's (engine::Screen), so the conversions hold
// headless as well as in the window.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/visual/Ray.h"

namespace engine {

enum class ECameraBackground { SKY = 0, GRADIENT = 1 };

template <>
struct EnumNames<ECameraBackground> {
    static std::vector<std::string> Get() { return {"SKY", "GRADIENT"}; }
};

class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    ECameraBackground background = ECameraBackground::GRADIENT;
    Color skyColor{0.53f, 0.81f, 0.98f, 1.0f};
    Color gradientTop{0.36f, 0.66f, 0.98f, 1.0f};
    Color gradientBottom{0.82f, 0.93f, 1.0f, 1.0f};

    static void Describe(Fields<Camera>& f);

    // The active camera on the object tagged "MainCamera", or nullptr.
    static Camera* Main();

    // Screen width over height.
    static float Aspect();
    // Field of view and clip planes brought into a usable range (a content typo such as a
    // zero near plane must not produce a degenerate projection).
    float SafeFieldOfView() const;
    float SafeNearClip() const;
    float SafeFarClip() const;

    // World to camera space (x right, y up, z forward), ignoring the object's scale.
    Mat4 WorldToCameraMatrix() const;

    // World point to (x, y) screen pixels and z distance along the forward axis.
    Vec3 WorldToScreenPoint(const Vec3& world) const;
    // Screen pixels (x, y) and distance z in front of the camera to a world point.
    Vec3 ScreenToWorldPoint(const Vec3& screen) const;
    // The ray from the camera through a screen point, starting on the near plane.
    Ray ScreenPointToRay(Vec2 screen) const;
    // Viewport coordinates: (0, 0) bottom-left to (1, 1) top-right.
    Vec3 WorldToViewportPoint(const Vec3& world) const;
    Vec3 ViewportToWorldPoint(const Vec3& viewport) const;
};

}  // namespace engine
