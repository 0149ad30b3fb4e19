#pragma once
// What the physics world keeps for each registered component: its Bullet objects, the state
// they were built from, and the flags that say what must be rebuilt before the next step.
// Components hold a pointer to their proxy; Bullet collision objects point back at an
// ObjectOwner so contacts, filters and rays can be traced to colliders.

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {
class Collider;
class RigidBody;
class Joint;
}  // namespace engine

namespace engine::detail {

struct BodyProxy;
struct ColliderProxy;

struct ObjectOwner {
    ColliderProxy* collider = nullptr;  // set on a collider's own object (static or trigger)
    BodyProxy* body = nullptr;          // set on a body's object and on the triggers it carries
};

struct ColliderProxy {
    Collider* component = nullptr;
    const Transform* transform = nullptr;  // the component's, for as long as it lives
    uint64_t serial = 0;
    BodyProxy* body = nullptr;  // resolved body, null for a static collider

    std::unique_ptr<btCollisionShape> shape;
    // Own collision object of a static collider or of a trigger (triggers never join a
    // body's compound: they must not push).
    std::unique_ptr<btCollisionObject> object;
    ObjectOwner owner;
    bool trigger = false;     // as built
    btTransform localToBody;  // pose in the body object's unscaled frame
    float volume = 0;
    Vec3 unitInertia{0.0f};  // principal moments per unit mass, in the shape's frame
    float minHalfExtent = 0;

    uint64_t version = 0;  // owner transform world version last seen
    // On a child object of its body: the world version it had less the body object's, and
    // Component::HierarchySerial(), when its pose against the body was last worked out. The
    // difference grows only with writes to the objects between the two, so while both stay
    // the same, a move of the body alone leaves that pose as it was.
    uint64_t versionAgainstBody = 0;
    long long againstBodyAtSerial = -1;
    Vec3 scale{1.0f};
    bool resolveDirty = true;
    // Component::HierarchySerial() when the body was last resolved: a collider that moves
    // (a swinging pendulum's head) can have changed parents only if the hierarchy changed.
    long long resolvedAtSerial = -1;
    bool shapeDirty = true;
    bool warned = false;
};

struct BodyProxy {
    RigidBody* component = nullptr;
    uint64_t serial = 0;
    int depth = 0;

    std::unique_ptr<btRigidBody> rb;
    std::unique_ptr<btCompoundShape> compound;  // when the body is not one plain shape
    std::vector<ColliderProxy*> solids;         // sorted by serial
    std::vector<ColliderProxy*> triggers;       // sorted by serial
    std::vector<ColliderProxy*> children;       // compound child index -> collider
    ObjectOwner owner;
    btTransform comFrame = btTransform::getIdentity();  // centre-of-mass frame in the object frame
    btTransform comFrameInverse = btTransform::getIdentity();
    Vec3 principalInertia{1.0f};
    bool inWorld = false;    // built and up to date (its Bullet objects may still be left out: see outside)
    bool kinematic = false;  // as built
    // A kinematic body that detects no collisions: built, but neither it nor its triggers are
    // in Bullet's world, and nothing poses it.
    bool outside = false;
    bool dirty = true;
    bool propsDirty = true;
    bool warned = false;

    uint64_t version = 0;  // owner transform world version after the last write-back
    uint32_t freeze = 0;
    Quat freezeReference{1, 0, 0, 0};
    btVector3 linearFactor{1, 1, 1};
    btVector3 angularFactor{1, 1, 1};
    // A kinematic body rests (asleep in Bullet, its triggers too) once its pose has stayed the
    // same over a whole step and no dynamic body shares a manifold with it (BulletWorld.h).
    bool stillForAStep = false;
    bool resting = false;
    long long dynamicNeighbourTick = -1;
    bool inContact = false;
    int joints = 0;                   // constraints acting on the body
    bool wasActive = true;            // awake when the step began
    float angularDampingPerStep = 1;  // what Bullet's angular damping leaves of a spin in one step
    float invMass = 1;
    Vec3 preStepVelocity{0.0f};
    size_t parentInverseSlot = 0;  // PhysicsWorld::Impl::parentInverses, for the pose written back
    btVector3 preStepOrigin{0, 0, 0};
    btTransform preStepTransform = btTransform::getIdentity();
};

struct JointProxy {
    Joint* component = nullptr;
    uint64_t serial = 0;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* a = nullptr;
    BodyProxy* b = nullptr;
    bool dirty = true;
    bool captured = false;
    // The joint frame on the connected body's object (unscaled), or in the world when the
    // joint has no connected body; taken when the joint first comes alive.
    btTransform connectedFrame = btTransform::getIdentity();
    bool warned = false;
};

}  // namespace engine::detail
