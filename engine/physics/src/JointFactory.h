#pragma once
// Builds the Bullet constraint for a joint from its kind, limits and the two frames it ties
// together, each given in its body's centre-of-mass frame.

#include "engine/physics/Joint.h"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace engine::detail {

class JointFactory {
public:
    // The joint frame's rotation in the own object's frame, from the authored axes: a hinge
    // turns about the frame's z axis; a cone-twist twists about x and swings about y (the
    // swing axis) and z.
    static btQuaternion FrameRotation(const Vec3& axis, const JointSettings& settings);
    // b null: the joint holds a to the world at frameB.
    static std::unique_ptr<btTypedConstraint> Create(const JointSettings& settings, btRigidBody& a, btRigidBody* b,
                                                     const btTransform& frameA, const btTransform& frameB);
};

}  // namespace engine::detail
