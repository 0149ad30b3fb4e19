#pragma once
// Entry points of the physics layer for code that has no body at hand: type registration,
// ray queries and the constants every body shares. Units are metres, kilograms and seconds;
// gravity is (0, -9.81, 0); the simulation advances in fixed steps of 0.02 s of game time.

#include "engine/core/Math.h"

#include <limits>

namespace engine {

class Collider;
class RigidBody;

// Registers RigidBody, BoxCollider, SphereCollider, CapsuleCollider, HingeJoint and
// ConeTwistJoint with their authored fields.
void RegisterPhysicsTypes();

struct RaycastHit {
    Collider* collider = nullptr;
    RigidBody* rigidbody = nullptr;  // the collider's body, null for a static collider
    Vec3 point{0.0f};
    Vec3 normal{0.0f};
    float distance = 0.0f;
};

class Physics {
public:
    static Vec3 Gravity() { return {0.0f, -9.81f, 0.0f}; }

    // First collider hit along the ray within maxDistance, in the current world. Trigger
    // colliders are skipped unless queryTriggers is true.
    static bool Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit,
                        float maxDistance = std::numeric_limits<float>::infinity(), bool queryTriggers = false);
};

}  // namespace engine
