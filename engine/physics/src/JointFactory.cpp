/*
 * Turns authored joint axes into a rotation for the joint's frame, and settings into a Bullet
 * constraint. Both functions branch on the joint kind and must agree, as Bullet gives the frame's
 * axes a different meaning for each.
 */
#include "engine/physics/src/JointFactory.h"

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

Vec3 Perpendicular(const Vec3& axis)
{
    // An axis near y would leave almost nothing after the projection below, and (0, 1, 0) itself
    // would normalize a zero vector; x is the reference then.
    Vec3 ref = std::fabs(axis.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
    return glm::normalize(ref - glm::dot(ref, axis) * axis);
}

btQuaternion FromColumns(const Vec3& x, const Vec3& y, const Vec3& z)
{
    // btMatrix3x3 takes its values row by row, so the columns are interleaved.
    btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btQuaternion q;
    m.getRotation(q);
    return q;
}

}  // namespace

btQuaternion JointFactory::FrameRotation(const Vec3& authoredAxis, const JointSettings& settings)
{
    Vec3 axis = glm::length(authoredAxis) < 1e-6f ? Vec3(1, 0, 0) : glm::normalize(authoredAxis);
    if (settings.kind == JointSettings::EKind::HINGE) {
        Vec3 y = Perpendicular(axis);
        return FromColumns(glm::cross(y, axis), y, axis);
    }
    // Only the part square to the twist axis counts: (1, 1, 0) against x leaves (0, 1, 0). A
    // parallel swing axis leaves nothing and gets a substitute.
    Vec3 s = settings.swingAxis - glm::dot(settings.swingAxis, axis) * axis;
    s = glm::length(s) < 1e-6f ? Perpendicular(axis) : glm::normalize(s);
    return FromColumns(axis, s, glm::cross(axis, s));
}

std::unique_ptr<btTypedConstraint> JointFactory::Create(const JointSettings& settings, btRigidBody& a, btRigidBody* b,
                                                        const btTransform& frameA, const btTransform& frameB)
{
    if (settings.kind == JointSettings::EKind::HINGE) {
        auto h = b ? std::make_unique<btHingeConstraint>(a, *b, frameA, frameB, false)
                   : std::make_unique<btHingeConstraint>(a, frameA, false);
        // Without this call the hinge turns freely.
        if (settings.useLimits) h->setLimit(settings.minLimit * DEG2RAD, settings.maxLimit * DEG2RAD);
        return h;
    }
    auto ct = b ? std::make_unique<btConeTwistConstraint>(a, *b, frameA, frameB)
                : std::make_unique<btConeTwistConstraint>(a, frameA);
    // Bullet's swing span 1 is about the frame's z, span 2 about y (the swing axis).
    ct->setLimit(std::max(0.0f, settings.swing2) * DEG2RAD, std::max(0.0f, settings.swing1) * DEG2RAD,
                 std::max(0.0f, settings.twist) * DEG2RAD);
    return ct;
}

}  // namespace engine::detail
