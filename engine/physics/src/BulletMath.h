#pragma once
// Conversions between the engine's GLM types and Bullet's, kept in one place so the rest of
// the physics sources read in engine terms.

#include "engine/core/Math.h"

#include <LinearMath/btTransform.h>

namespace engine::detail {

inline btVector3 ToBt(const Vec3& v)
{
    return {v.x, v.y, v.z};
}
inline Vec3 ToVec(const btVector3& v)
{
    return {v.x(), v.y(), v.z()};
}
inline btQuaternion ToBt(const Quat& q)
{
    return {q.x, q.y, q.z, q.w};
}
inline Quat ToQuat(const btQuaternion& q)
{
    return {q.w(), q.x(), q.y(), q.z()};
}
inline btTransform ToBt(const Vec3& p, const Quat& q)
{
    return btTransform(ToBt(q), ToBt(p));
}
inline Quat RotationOf(const btTransform& t)
{
    return ToQuat(t.getRotation());
}

}  // namespace engine::detail
