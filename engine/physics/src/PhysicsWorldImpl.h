#pragma once
// What the physics world keeps behind its components, shared by the files of the layer:
//   ColliderSync.cpp    colliders: their shapes, static objects, which body they belong to,
//                       waking what touches an object that moves or leaves
//   BodySync.cpp        bodies: building them, their properties, order, poses and velocities
//                       pushed before a step
//   Joints.cpp          constraints between bodies
//   StepAndContacts.cpp the step itself, the contacts it found, poses pulled back
//   PhysicsWorld.cpp    registration, queries, rays and debug drawing

#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/src/BulletMath.h"
#include "engine/physics/src/BulletWorld.h"
#include "engine/physics/src/ContactTracker.h"
#include "engine/physics/src/DebugDrawer.h"
#include "engine/physics/src/JointFactory.h"
#include "engine/physics/src/Proxies.h"
#include "engine/physics/src/ShapeFactory.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace detail {

// Solid pairs closer than this count as touching; triggers need a real overlap.
inline constexpr float TOUCH_DISTANCE = 0.01f;
inline constexpr float SLEEP_LINEAR = 0.1f;
inline constexpr float SLEEP_ANGULAR = 0.1f;
inline constexpr float MAX_RAY_LENGTH = 1.0e4f;

inline std::string PathOf(const SceneObject& o)
{
    std::vector<const SceneObject*> chain;
    for (const SceneObject* p = &o; p; p = p->Parent()) chain.push_back(p);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty()) path += '/';
        path += (*it)->Name();
    }
    return path;
}

// Drag is a decay rate: v(t) = v0·e^(-drag·t). Bullet damps by (1 - d)^dt per step.
inline btScalar DampingFor(float drag)
{
    if (!(drag > 0)) return 0;
    return btScalar(1) - std::exp(-btScalar(drag));
}

inline btTransform ObjectPose(const Transform& t)
{
    return ToBt(t.Position(), t.Rotation());
}

inline btTransform ColliderPose(const Collider& c)
{
    const Transform& t = c.GetTransform();
    return ToBt(t.TransformPoint(c.Center()), t.Rotation());
}

inline bool NearlyEqual(const btTransform& a, const btTransform& b)
{
    if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-12)) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1) < btScalar(1e-9);
}

// Within rounding of no move and no turn. A pose worked out from two world poses carries a
// turn of about 1e-7 where there is none, which a test of the quaternions' dot product (1e-9)
// cannot tell from a real one; the turn's own size can (under 2e-6 rad here).
inline bool IsIdentity(const btTransform& t)
{
    const btQuaternion q = t.getRotation();
    return t.getOrigin().length2() <= btScalar(1e-12) && q.x() * q.x() + q.y() * q.y() + q.z() * q.z() <= btScalar(1e-12);
}

template <typename P>
inline void InsertBySerial(std::vector<std::unique_ptr<P>>& list, std::unique_ptr<P> p)
{
    auto at = std::upper_bound(list.begin(), list.end(), p->serial,
                               [](uint64_t s, const std::unique_ptr<P>& q) { return s < q->serial; });
    list.insert(at, std::move(p));
}

template <typename P>
inline void EraseProxy(std::vector<std::unique_ptr<P>>& list, P* p)
{
    std::erase_if(list, [p](const std::unique_ptr<P>& q) { return q.get() == p; });
}

// Keeps a rotation turning only about the axes left free, measured from the orientation the
// body had when it was last placed by code. With one free axis the result is an exact
// rotation about it: a body that only pitches reads yaw and roll of exactly 0 or 180.
inline Quat ProjectRotation(const Quat& q, const Quat& reference, uint32_t freeze)
{
    bool freeAxis[3] = {!(freeze & FREEZE_ROTATION_X), !(freeze & FREEZE_ROTATION_Y), !(freeze & FREEZE_ROTATION_Z)};
    int freeCount = int(freeAxis[0]) + int(freeAxis[1]) + int(freeAxis[2]);
    if (freeCount == 3 || freeCount == 2) return q;
    if (freeCount == 0) return reference;
    Quat delta = q * glm::conjugate(reference);
    for (int i = 0; i < 3; ++i)
        if (!freeAxis[i]) delta[i] = 0.0f;
    float n = std::sqrt(delta.w * delta.w + delta.x * delta.x + delta.y * delta.y + delta.z * delta.z);
    if (n < 1e-12f) return reference;
    delta = Quat(delta.w / n, delta.x / n, delta.y / n, delta.z / n);
    return delta * reference;
}

inline btVector3 Mask(const btVector3& v, const btVector3& factor)
{
    return v * factor;
}

}  // namespace detail

using namespace detail;

struct PhysicsWorld::Impl {
    BulletWorld bullet;
    std::vector<std::unique_ptr<ColliderProxy>> colliders;  // by serial
    std::vector<std::unique_ptr<BodyProxy>> bodies;         // by serial
    std::vector<BodyProxy*> order;                          // parents before children
    bool orderDirty = true;
    std::vector<std::unique_ptr<JointProxy>> joints;  // by serial
    uint64_t nextJointSerial = 1;
    ContactTracker contacts;
    std::vector<ContactEvent> events;
    long long steps = 0;
    bool inStep = false;
    // Something registered, left or changed since the structure was last brought up to date.
    bool structureDirty = true;
    // The same since the colliders were last all looked at, or a collider went to another body
    // while they were being looked at (SyncColliders).
    bool collidersChanged = true;
    void MarkStructureDirty() { structureDirty = collidersChanged = true; }

    btDiscreteDynamicsWorld& World() { return bullet.World(); }

    // ---- colliders ----

    BodyProxy* ResolveBody(const ColliderProxy& c) const;

    // Who touches whom: the pairs of objects whose manifolds hold points, both ways round,
    // sorted by the first. Built from the manifolds on first need after a step (only a step
    // changes them), and kept up to date as objects leave, so waking the neighbours of an
    // object costs a lookup instead of a pass over every manifold.
    using TouchPair = std::pair<const btCollisionObject*, const btCollisionObject*>;
    std::vector<TouchPair> touching;
    bool touchingValid = false;
    long long touchScans = 0;
    static bool ByFirst(const TouchPair& x, const TouchPair& y);
    void BuildTouching();
    std::pair<std::vector<TouchPair>::iterator, std::vector<TouchPair>::iterator> Touching(const btCollisionObject* obj);
    void WakeTouching(const btCollisionObject* obj);
    void WakeAndRemove(btCollisionObject* obj, bool rigidBody);
    void RemoveObject(ColliderProxy& c);
    void Detach(ColliderProxy& c);
    void Attach(ColliderProxy& c, BodyProxy& b);
    void ReportWarnings(const std::vector<std::string>& warnings, const SceneObject& o, const char* what, bool& warned);
    void BuildShape(ColliderProxy& c);
    void BuildStaticObject(ColliderProxy& c);
    void SyncCollider(ColliderProxy& c);
    // The colliders the last full look did not pass over (not on a body kept out of the
    // simulation), by serial, with their transform's world version as last seen.
    struct WatchedCollider {
        const Transform* transform;
        uint64_t version;
        ColliderProxy* collider;
        size_t at;  // in colliders
    };
    std::vector<WatchedCollider> watched;
    void SyncColliders();

    // ---- bodies ----

    void RemoveBodyFromWorld(BodyProxy& b);
    float SaneMass(BodyProxy& b);
    void ApplyProperties(BodyProxy& b);
    int DepthOf(const SceneObject& o) const;
    void RebuildBody(BodyProxy& b);
    Vec3 InverseInertia(const BodyProxy& b, const Vec3& torque) const;
    void SortOrder();

    // ---- joints ----

    void RemoveConstraint(JointProxy& j, bool keepCapture);
    void JointWarning(JointProxy& j, const std::string& what);
    void RebuildJoint(JointProxy& j);

    // ---- the step ----

    void SyncStructure();
    void SyncPoses();
    void SetResting(BodyProxy& b, bool rest);
    void PushVelocities(float dt);
    ColliderProxy* ColliderOf(const ObjectOwner& o, int index) const;

    static bool IsTrigger(const ObjectOwner* o) { return o && o->collider && o->collider->trigger; }
    // The same for an object in the world, from its own flags: a trigger's object, and only
    // that, responds to no contact (ColliderSync.cpp, BodySync.cpp).
    static bool IsTriggerObject(const btCollisionObject* o) { return !o->hasContactResponse(); }

    void ClearTriggerManifolds();
    void CollectContacts();
    void FollowTriggers();
    // The inverse of each parent's matrix that poses are written back against, one per parent:
    // the bones of a limb hang from the same one, and a parent that holds still keeps it.
    struct ParentInverseSlot {
        const Transform* parent = nullptr;
        Transform::ParentInverse inverse;
    };
    std::vector<ParentInverseSlot> parentInverses;
    Transform::ParentInverse* ParentInverseOf(BodyProxy& b);
    void PullBodies(float dt);
    void Step(float dt);
    ~Impl();
};

}  // namespace engine
