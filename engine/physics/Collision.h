#pragma once
// What a body learns when it starts or stops touching something: the other collider, its
// scene object and body, how fast the two approached, and where they touch. One Collision
// is built per side of a touching pair after a physics step, so "other" always means the
// collider that is not the receiver's own.

#include "engine/core/Math.h"

#include <string>
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class SceneObject;

struct ContactPoint {
    Vec3 point{0.0f};
    // Points away from the other collider, towards the receiver (up for a body on the ground).
    Vec3 normal{0.0f, 1.0f, 0.0f};
    // Negative when the shapes overlap.
    float separation = 0.0f;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

struct Collision {
    Collider* collider = nullptr;       // the other collider
    SceneObject* gameObject = nullptr;  // the other collider's scene object
    RigidBody* rigidbody = nullptr;     // the other collider's body, null for a static collider
    // Velocity of the other side relative to the receiver just before the step they met in.
    Vec3 relativeVelocity{0.0f};
    std::vector<ContactPoint> contacts;

    int ContactCount() const { return static_cast<int>(contacts.size()); }
    const ContactPoint& GetContact(int i) const { return contacts[static_cast<size_t>(i)]; }
    // Tag of the other collider's scene object ("Untagged" when there is none).
    const std::string& GetTag() const;
};

}  // namespace engine
