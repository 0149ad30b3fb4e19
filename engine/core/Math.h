#pragma once
// Vector types and the orientation convention.
//
// A rotation is yaw about y, then pitch about x, then roll about z:
// R = Ry(yaw) * Rx(pitch) * Rz(roll). Euler angles are in degrees, stored as
// (pitch, yaw, roll) in (x, y, z). Read back, pitch lies in [0, 90] or [270, 360) and yaw
// and roll in [0, 360), so a body that pitches past the vertical reads yaw and roll 180.
// Axes: x right, y up, z forward.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace engine {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color&) const = default;
};

constexpr float PI = 3.14159265358979323846f;
constexpr float DEG2RAD = PI / 180.0f;
constexpr float RAD2DEG = 180.0f / PI;

// Degrees (pitch, yaw, roll) -> quaternion, in the convention above.
Quat QuatFromEuler(const Vec3& eulerDegrees);
// Quaternion -> degrees (pitch, yaw, roll), in the ranges above.
Vec3 EulerFromQuat(const Quat& q);
// Wraps an angle in degrees into [0, 360).
float WrapDegrees(float degrees);
Quat AngleAxis(float degrees, const Vec3& axis);

inline Vec3 Right() { return {1, 0, 0}; }
inline Vec3 Up() { return {0, 1, 0}; }
inline Vec3 Forward() { return {0, 0, 1}; }

}  // namespace engine
