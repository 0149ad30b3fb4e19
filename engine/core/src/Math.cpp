#include "engine/core/Math.h"

#include <cmath>

namespace engine {

float WrapDegrees(float degrees)
{
    double d = std::fmod(static_cast<double>(degrees), 360.0);
    if (d < 0) d += 360.0;
    float f = static_cast<float>(d);
    return f >= 360.0f ? 0.0f : f;
}

Quat AngleAxis(float degrees, const Vec3& axis)
{
    return glm::angleAxis(degrees * DEG2RAD, glm::normalize(axis));
}

Quat QuatFromEuler(const Vec3& e)
{
    Quat qy = glm::angleAxis(e.y * DEG2RAD, Vec3(0, 1, 0));
    Quat qx = glm::angleAxis(e.x * DEG2RAD, Vec3(1, 0, 0));
    Quat qz = glm::angleAxis(e.z * DEG2RAD, Vec3(0, 0, 1));
    return qy * qx * qz;
}

namespace {

float Degrees(double radians)
{
    // Exactly pi must read exactly 180: the game compares yaw against 180.
    return static_cast<float>(radians * (180.0 / 3.14159265358979323846));
}

}  // namespace

Vec3 EulerFromQuat(const Quat& qIn)
{
    // Matrix elements of R = Ry Rx Rz computed in double from the quaternion.
    const double w = qIn.w, x = qIn.x, y = qIn.y, z = qIn.z;
    const double n = w * w + x * x + y * y + z * z;
    const double s = n > 0 ? 2.0 / n : 0.0;
    const double m00 = 1 - s * (y * y + z * z);
    const double m02 = s * (x * z + w * y);
    const double m10 = s * (x * y + w * z);
    const double m11 = 1 - s * (x * x + z * z);
    const double m12 = s * (y * z - w * x);
    const double m20 = s * (x * z - w * y);
    const double m22 = 1 - s * (x * x + y * y);

    double sp = -m12;
    if (sp > 1) sp = 1;
    if (sp < -1) sp = -1;
    double pitch = std::asin(sp);
    double yaw, roll;
    if (std::abs(sp) > 0.9999999) {
        // Looking straight up or down: yaw and roll share one axis; put it all in yaw.
        yaw = std::atan2(-m20, m00);
        roll = 0;
    } else {
        yaw = std::atan2(m02, m22);
        roll = std::atan2(m10, m11);
    }
    return {WrapDegrees(Degrees(pitch)), WrapDegrees(Degrees(yaw)), WrapDegrees(Degrees(roll))};
}

}  // namespace engine
