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
#include <functional>
#include <cmath>

namespace engine {

using namespace detail;

namespace {

// Solid pairs closer than this count as touching; triggers need a real overlap.
constexpr float TOUCH_DISTANCE = 0.01f;
constexpr float SLEEP_LINEAR = 0.1f;
constexpr float SLEEP_ANGULAR = 0.1f;
constexpr float MAX_RAY_LENGTH = 1.0e4f;

std::string PathOf(const SceneObject& o)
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
btScalar DampingFor(float drag)
{
    if (!(drag > 0)) return 0;
    return btScalar(1) - std::exp(-btScalar(drag));
}

btTransform ObjectPose(const Transform& t)
{
    return ToBt(t.Position(), t.Rotation());
}

btTransform ColliderPose(const Collider& c)
{
    const Transform& t = c.GetTransform();
    return ToBt(t.TransformPoint(c.Center()), t.Rotation());
}

bool NearlyEqual(const btTransform& a, const btTransform& b)
{
    if ((a.getOrigin() - b.getOrigin()).length2() > btScalar(1e-12)) return false;
    btQuaternion qa = a.getRotation(), qb = b.getRotation();
    return std::fabs(std::fabs(qa.dot(qb)) - 1) < btScalar(1e-9);
}

bool IsIdentity(const btTransform& t)
{
    return NearlyEqual(t, btTransform::getIdentity());
}

template <typename P>
void InsertBySerial(std::vector<std::unique_ptr<P>>& list, std::unique_ptr<P> p)
{
    auto at = std::upper_bound(list.begin(), list.end(), p->serial,
                               [](uint64_t s, const std::unique_ptr<P>& q) { return s < q->serial; });
    list.insert(at, std::move(p));
}

template <typename P>
void EraseProxy(std::vector<std::unique_ptr<P>>& list, P* p)
{
    std::erase_if(list, [p](const std::unique_ptr<P>& q) { return q.get() == p; });
}

// Keeps a rotation turning only about the axes left free, measured from the orientation the
// body had when it was last placed by code. With one free axis the result is an exact
// rotation about it: a body that only pitches reads yaw and roll of exactly 0 or 180.
Quat ProjectRotation(const Quat& q, const Quat& reference, uint32_t freeze)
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

btVector3 Mask(const btVector3& v, const btVector3& factor)
{
    return v * factor;
}

}  // namespace

// ---------------------------------------------------------------------------------------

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

    btDiscreteDynamicsWorld& World() { return bullet.World(); }

    // ---- colliders ----

    BodyProxy* ResolveBody(const ColliderProxy& c) const
    {
        for (const SceneObject* o = c.component->Owner(); o; o = o->Parent())
            for (auto& comp : o->Components())
                if (auto* rb = dynamic_cast<RigidBody*>(comp.get()); rb && rb->m_Proxy) return rb->m_Proxy;
        return nullptr;
    }

    // Who touches whom: the pairs of objects whose manifolds hold points, both ways round,
    // sorted by the first. Built from the manifolds on first need after a step (only a step
    // changes them), and kept up to date as objects leave, so waking the neighbours of an
    // object costs a lookup instead of a pass over every manifold.
    using TouchPair = std::pair<const btCollisionObject*, const btCollisionObject*>;
    std::vector<TouchPair> touching;
    bool touchingValid = false;
    long long touchScans = 0;

    static bool ByFirst(const TouchPair& x, const TouchPair& y)
    {
        return std::less<const btCollisionObject*>()(x.first, y.first);
    }

    void BuildTouching()
    {
        ++touchScans;
        touching.clear();
        btCollisionDispatcher& disp = bullet.Dispatcher();
        for (int i = 0, n = disp.getNumManifolds(); i < n; ++i) {
            btPersistentManifold* m = disp.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0 || m->getBody0() == m->getBody1()) continue;
            touching.push_back({m->getBody0(), m->getBody1()});
            touching.push_back({m->getBody1(), m->getBody0()});
        }
        std::sort(touching.begin(), touching.end(), ByFirst);
        touchingValid = true;
    }

    std::pair<std::vector<TouchPair>::iterator, std::vector<TouchPair>::iterator> Touching(const btCollisionObject* obj)
    {
        return std::equal_range(touching.begin(), touching.end(), TouchPair{obj, nullptr}, ByFirst);
    }

    // Bodies asleep on something that moves or goes away must notice.
    void WakeTouching(const btCollisionObject* obj)
    {
        if (!touchingValid) BuildTouching();
        for (auto [it, end] = Touching(obj); it != end; ++it)
            if (it->second) const_cast<btCollisionObject*>(it->second)->activate(true);
    }

    // Wakes what touches obj, then takes obj out of the world.
    void WakeAndRemove(btCollisionObject* obj, bool rigidBody)
    {
        WakeTouching(obj);
        for (auto [it, end] = Touching(obj); it != end; ++it) {
            if (!it->second) continue;
            for (auto [jt, jend] = Touching(it->second); jt != jend; ++jt)
                if (jt->second == obj) jt->second = nullptr;
            it->second = nullptr;
        }
        if (rigidBody) World().removeRigidBody(static_cast<btRigidBody*>(obj));
        else World().removeCollisionObject(obj);
    }

    void RemoveObject(ColliderProxy& c)
    {
        if (c.object) {
            WakeAndRemove(c.object.get(), false);
            c.object.reset();
        }
    }

    void Detach(ColliderProxy& c)
    {
        if (!c.body) return;
        BodyProxy& b = *c.body;
        // The body's shape may still point at this collider's shape: take the body out of
        // the world until it is rebuilt.
        RemoveBodyFromWorld(b);
        std::erase(b.solids, &c);
        std::erase(b.triggers, &c);
        std::erase(b.children, &c);
        b.dirty = true;
        c.body = nullptr;
        RemoveObject(c);
    }

    void Attach(ColliderProxy& c, BodyProxy& b)
    {
        // Partitioned into solids and triggers when the body is rebuilt.
        auto& list = b.solids;
        list.insert(
            std::upper_bound(list.begin(), list.end(), &c,
                             [](const ColliderProxy* x, const ColliderProxy* y) { return x->serial < y->serial; }),
            &c);
        c.body = &b;
        b.dirty = true;
        RemoveBodyFromWorld(b);
    }

    void ReportWarnings(const std::vector<std::string>& warnings, const SceneObject& o, const char* what, bool& warned)
    {
        if (warnings.empty() || warned) return;
        warned = true;
        for (auto& w : warnings) EngineErrorF("{} on \"{}\": {}", what, PathOf(o), w);
    }

    void BuildShape(ColliderProxy& c)
    {
        std::vector<std::string> warnings;
        c.scale = c.component->GetTransform().LossyScale();
        BuiltShape built = ShapeFactory::Build(c.component->Geometry(), c.scale, warnings);
        ReportWarnings(warnings, c.component->GetSceneObject(), "collider", c.warned);
        c.shape = std::move(built.shape);
        c.volume = built.volume;
        c.unitInertia = built.unitInertia;
        c.minHalfExtent = built.minHalfExtent;
        c.trigger = c.component->IsTrigger();
    }

    void BuildStaticObject(ColliderProxy& c)
    {
        RemoveObject(c);
        BuildShape(c);
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(c.shape.get());
        obj->setWorldTransform(ColliderPose(*c.component));
        obj->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                               (c.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        obj->setFriction(c.component->Friction());
        obj->setRestitution(c.component->Bounciness());
        c.owner = {&c, nullptr};
        obj->setUserPointer(&c.owner);
        // Static objects never move by themselves: keep them out of the per-step box updates.
        obj->setActivationState(ISLAND_SLEEPING);
        World().addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        c.object = std::move(obj);
    }

    void SyncCollider(ColliderProxy& c)
    {
        const Transform& t = c.component->GetTransform();
        uint64_t v = t.WorldVersion();
        bool moved = v != c.version;
        if (moved) {
            c.version = v;
            c.resolveDirty = true;
            if (t.LossyScale() != c.scale) c.shapeDirty = true;
        }
        if (c.resolveDirty) {
            c.resolveDirty = false;
            BodyProxy* b = ResolveBody(c);
            if (b != c.body) {
                Detach(c);
                RemoveObject(c);
                if (b) Attach(c, *b);
                c.shapeDirty = true;
            }
        }
        if (c.body) {
            BodyProxy& b = *c.body;
            if (c.shapeDirty) {
                c.shapeDirty = false;
                b.dirty = true;
            } else if (moved && !b.dirty && c.component->Owner() != b.component->Owner()) {
                // A child object moved against its body.
                btTransform rel = ObjectPose(b.component->GetTransform()).inverse() * ColliderPose(*c.component);
                if (!NearlyEqual(rel, c.localToBody)) {
                    if (c.trigger)
                        c.localToBody = rel;
                    else
                        b.dirty = true;
                }
            }
        } else if (c.shapeDirty) {
            c.shapeDirty = false;
            BuildStaticObject(c);
        } else if (moved && c.object) {
            c.object->setWorldTransform(ColliderPose(*c.component));
            World().updateSingleAabb(c.object.get());
            WakeTouching(c.object.get());
        }
    }

    // ---- bodies ----

    void RemoveBodyFromWorld(BodyProxy& b)
    {
        structureDirty = true;
        if (!b.inWorld) return;
        for (auto& j : joints)
            if (j->a == &b || j->b == &b) RemoveConstraint(*j, true);
        WakeAndRemove(b.rb.get(), true);
        for (ColliderProxy* t : b.triggers) RemoveObject(*t);
        b.inWorld = false;
        b.dirty = true;
    }

    float SaneMass(BodyProxy& b)
    {
        float m = b.component->Mass();
        if (std::isfinite(m) && m > 0) return m;
        if (!b.warned) {
            b.warned = true;
            EngineErrorF("RigidBody on \"{}\": mass {} is not positive; using 1", PathOf(b.component->GetSceneObject()),
                         m);
        }
        return 1.0f;
    }

    void ApplyProperties(BodyProxy& b)
    {
        RigidBody& rc = *b.component;
        btRigidBody& rb = *b.rb;
        rb.setDamping(DampingFor(rc.Drag()), DampingFor(rc.AngularDrag()));
        b.angularDampingPerStep =
            static_cast<float>(std::pow(1 - DampingFor(rc.AngularDrag()), Time::FixedDeltaTime()));
        b.invMass = 1.0f / SaneMass(b);
        rb.setGravity(rc.UseGravity() && !b.kinematic ? ToBt(Physics::Gravity()) : btVector3(0, 0, 0));
        const ColliderProxy* material = !b.solids.empty() ? b.solids.front() : nullptr;
        rb.setFriction(material ? material->component->Friction() : 0.6f);
        rb.setRestitution(material ? material->component->Bounciness() : 0.0f);
        rb.setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
        if (b.kinematic || !rc.CanSleep())
            rb.forceActivationState(DISABLE_DEACTIVATION);
        else if (rb.getActivationState() == DISABLE_DEACTIVATION)
            rb.forceActivationState(ACTIVE_TAG);
        b.propsDirty = false;
    }

    int DepthOf(const SceneObject& o) const
    {
        int d = 0;
        for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
        return d;
    }

    void RebuildBody(BodyProxy& b)
    {
        RemoveBodyFromWorld(b);
        RigidBody& rc = *b.component;
        const Transform& t = rc.GetTransform();
        btTransform pose = ObjectPose(t);

        int depth = DepthOf(rc.GetSceneObject());
        if (depth != b.depth) orderDirty = true;
        b.depth = depth;

        // Shapes and parts, solids apart from triggers.
        std::vector<ColliderProxy*> attached = b.solids;
        attached.insert(attached.end(), b.triggers.begin(), b.triggers.end());
        std::sort(attached.begin(), attached.end(),
                  [](const ColliderProxy* x, const ColliderProxy* y) { return x->serial < y->serial; });
        b.solids.clear();
        b.triggers.clear();
        std::vector<ShapeFactory::Part> parts;
        for (ColliderProxy* c : attached) {
            BuildShape(*c);
            c->localToBody = pose.inverse() * ColliderPose(*c->component);
            if (c->trigger) {
                b.triggers.push_back(c);
            } else {
                b.solids.push_back(c);
                parts.push_back({c->localToBody, c->volume, c->unitInertia});
            }
        }

        b.kinematic = rc.IsKinematic();
        b.freeze = rc.Constraints();
        float mass = SaneMass(b);
        auto frame = ShapeFactory::Combine(parts, mass, (b.freeze & FREEZE_ROTATION) != 0);
        b.comFrame = frame.comFrame;
        b.principalInertia = frame.principal;

        // One shape sitting exactly on the centre of mass needs no compound; that also keeps
        // continuous collision detection, which Bullet only does for convex shapes.
        btCollisionShape* shape = nullptr;
        b.children.clear();
        std::unique_ptr<btCompoundShape> compound;
        if (b.solids.size() == 1 && IsIdentity(b.comFrame.inverse() * b.solids[0]->localToBody)) {
            shape = b.solids[0]->shape.get();
            b.children.push_back(b.solids[0]);
        } else {
            compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
            for (ColliderProxy* c : b.solids) {
                compound->addChildShape(b.comFrame.inverse() * c->localToBody, c->shape.get());
                b.children.push_back(c);
            }
            shape = compound.get();
        }

        btVector3 inertia = ToBt(glm::max(b.principalInertia, Vec3(1e-6f * mass)));
        if (!b.rb) {
            btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
            b.rb = std::make_unique<btRigidBody>(info);
        } else {
            b.rb->setCollisionShape(shape);
        }
        b.compound = std::move(compound);
        btRigidBody& rb = *b.rb;

        int flags =
            rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
        if (b.kinematic) {
            rb.setMassProps(0, btVector3(0, 0, 0));
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
        } else {
            rb.setMassProps(mass, inertia);
        }
        rb.setCollisionFlags(flags);
        bool rotationFrozen = (b.freeze & FREEZE_ROTATION) != 0;
        // Gyroscopic terms would feed spin into the frozen axes.
        rb.setFlags(BT_DISABLE_WORLD_GRAVITY | (rotationFrozen ? 0 : BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY));
        b.linearFactor = btVector3(b.freeze & FREEZE_POSITION_X ? 0 : 1, b.freeze & FREEZE_POSITION_Y ? 0 : 1,
                                   b.freeze & FREEZE_POSITION_Z ? 0 : 1);
        b.angularFactor = btVector3(b.freeze & FREEZE_ROTATION_X ? 0 : 1, b.freeze & FREEZE_ROTATION_Y ? 0 : 1,
                                    b.freeze & FREEZE_ROTATION_Z ? 0 : 1);
        rb.setLinearFactor(b.linearFactor);
        rb.setAngularFactor(b.angularFactor);

        if (!b.kinematic && b.compound == nullptr && b.solids.size() == 1) {
            float e = b.solids[0]->minHalfExtent;
            rb.setCcdMotionThreshold(0.5f * e);
            rb.setCcdSweptSphereRadius(0.9f * e);
        } else {
            rb.setCcdMotionThreshold(0);
        }

        rb.setCenterOfMassTransform(pose * b.comFrame);
        b.owner = {nullptr, &b};
        rb.setUserPointer(&b.owner);
        rb.setLinearVelocity(b.kinematic ? btVector3(0, 0, 0) : Mask(ToBt(rc.m_Velocity), b.linearFactor));
        rb.setAngularVelocity(b.kinematic ? btVector3(0, 0, 0) : Mask(ToBt(rc.m_AngularVelocity), b.angularFactor));
        World().addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
        rb.forceActivationState(ACTIVE_TAG);
        rb.setDeactivationTime(0);
        ApplyProperties(b);

        for (ColliderProxy* c : b.triggers) {
            auto obj = std::make_unique<btCollisionObject>();
            obj->setCollisionShape(c->shape.get());
            obj->setWorldTransform(pose * c->localToBody);
            obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
            c->owner = {c, &b};
            obj->setUserPointer(&c->owner);
            obj->forceActivationState(DISABLE_DEACTIVATION);
            World().addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
            c->object = std::move(obj);
        }

        b.freezeReference = t.Rotation();
        b.version = t.WorldVersion();
        b.inWorld = true;
        b.dirty = false;

        if (!b.kinematic && rc.m_PendingAngularImpulse != Vec3(0.0f)) {
            rc.m_AngularVelocity += InverseInertia(b, rc.m_PendingAngularImpulse);
            rc.m_PendingAngularImpulse = Vec3(0.0f);
        }
        for (auto& j : joints)
            if (j->a == &b || j->b == &b || !j->constraint) j->dirty = true;
    }

    Vec3 InverseInertia(const BodyProxy& b, const Vec3& torque) const
    {
        if (b.kinematic || !b.rb) return Vec3(0.0f);
        btVector3 tq = Mask(ToBt(torque), b.angularFactor);
        return ToVec(Mask(b.rb->getInvInertiaTensorWorld() * tq, b.angularFactor));
    }

    void SortOrder()
    {
        order.clear();
        for (auto& b : bodies) order.push_back(b.get());
        std::stable_sort(order.begin(), order.end(),
                         [](const BodyProxy* x, const BodyProxy* y) { return x->depth < y->depth; });
        orderDirty = false;
    }

    // ---- joints ----

    void RemoveConstraint(JointProxy& j, bool keepCapture)
    {
        if (j.constraint) {
            World().removeConstraint(j.constraint.get());
            j.constraint.reset();
            if (j.a) --j.a->joints;
            if (j.b) --j.b->joints;
        }
        j.a = j.b = nullptr;
        j.dirty = true;
        if (!keepCapture) j.captured = false;
    }

    void JointWarning(JointProxy& j, const std::string& what)
    {
        if (j.warned) return;
        j.warned = true;
        EngineErrorF("joint on \"{}\": {}", PathOf(j.component->GetSceneObject()), what);
    }

    void RebuildJoint(JointProxy& j)
    {
        RemoveConstraint(j, true);
        j.dirty = false;
        Joint& jc = *j.component;
        // A joint going with its object (its body already on the way out) has nothing to join.
        if (jc.IsDestroying() || jc.GetSceneObject().IsDestroying()) return;
        RigidBody* own = jc.GetSceneObject().GetComponent<RigidBody>();
        BodyProxy* a = own ? own->m_Proxy : nullptr;
        if (!own) {
            JointWarning(j, "needs a RigidBody on its own object; the joint does nothing");
            return;
        }
        if (!a || !a->inWorld) return;  // comes alive with its body
        RigidBody* other = jc.ConnectedBody();
        BodyProxy* b = nullptr;
        if (other) {
            if (other == own) {
                JointWarning(j, "is connected to its own body; the joint does nothing");
                return;
            }
            b = other->m_Proxy;
            if (!b || !b->inWorld) return;  // waits for the connected body
        }

        JointSettings settings = jc.Settings();
        const Transform& ta = jc.GetTransform();
        btTransform objA = ObjectPose(ta);
        btTransform frameInA(JointFactory::FrameRotation(jc.Axis(), settings),
                             objA.inverse() * ToBt(ta.TransformPoint(jc.Anchor())));
        if (!j.captured) {
            btTransform frameWorld = objA * frameInA;
            j.connectedFrame = b ? ObjectPose(b->component->GetTransform()).inverse() * frameWorld : frameWorld;
            j.captured = true;
        }
        btTransform fa = a->comFrame.inverse() * frameInA;
        btTransform fb = b ? b->comFrame.inverse() * j.connectedFrame : j.connectedFrame;

        std::unique_ptr<btTypedConstraint> c =
            JointFactory::Create(settings, *a->rb, b ? b->rb.get() : nullptr, fa, fb);
        World().addConstraint(c.get(), !jc.EnableCollision());
        j.constraint = std::move(c);
        j.a = a;
        j.b = b;
        ++a->joints;
        if (b) ++b->joints;
    }

    // ---- the step ----

    void SyncStructure()
    {
        for (auto& c : colliders) SyncCollider(*c);
        for (auto& b : bodies) {
            if (b->dirty)
                RebuildBody(*b);
            else if (b->propsDirty)
                ApplyProperties(*b);
        }
        if (orderDirty) SortOrder();
        for (auto& j : joints)
            if (j->dirty) RebuildJoint(*j);
        structureDirty = false;
    }

    void SyncPoses()
    {
        for (BodyProxy* b : order) {
            RigidBody& rc = *b->component;
            const Transform& t = rc.GetTransform();
            btRigidBody& rb = *b->rb;
            uint64_t v = t.WorldVersion();
            if (b->kinematic) {
                // Bullet derives the kinematic velocity from this move.
                btTransform pose = ObjectPose(t);
                rb.setWorldTransform(pose * b->comFrame);
                b->version = v;
                for (ColliderProxy* c : b->triggers) c->object->setWorldTransform(pose * c->localToBody);
            } else if (v != b->version) {
                btTransform pose = ObjectPose(t);
                rb.setCenterOfMassTransform(pose * b->comFrame);
                rb.activate(true);
                b->version = v;
                b->freezeReference = t.Rotation();
                for (ColliderProxy* c : b->triggers) c->object->setWorldTransform(pose * c->localToBody);
            }
        }
    }

    void PushVelocities(float dt)
    {
        for (BodyProxy* b : order) {
            if (b->kinematic) continue;
            RigidBody& rc = *b->component;
            btRigidBody& rb = *b->rb;
            const Vec3 zero(0.0f);
            bool forces = rc.m_PendingForce != zero || rc.m_PendingAcceleration != zero;
            bool torques = rc.m_PendingTorque != zero || rc.m_PendingAngularAcceleration != zero;
            Vec3 v = rc.m_Velocity;
            Vec3 w = rc.m_AngularVelocity;
            if (forces) v = rc.ApplyFreezeLinear(v + (rc.m_PendingForce * b->invMass + rc.m_PendingAcceleration) * dt);
            if (torques)
                w = rc.ApplyFreezeAngular(
                    w + (InverseInertia(*b, rc.m_PendingTorque) + rc.m_PendingAngularAcceleration) * dt);
            // Bullet damps before it turns the body: allow for that, so a body held at the
            // limit turns at exactly the maximum speed and reads it afterwards.
            float maxSpeed = std::max(0.0f, rc.MaxAngularVelocity()) / b->angularDampingPerStep;
            float speed2 = glm::dot(w, w);
            if (speed2 > maxSpeed * maxSpeed) w *= maxSpeed / std::sqrt(speed2);
            if (forces || torques || rc.m_Woken) {
                rc.m_PendingForce = rc.m_PendingAcceleration = rc.m_PendingTorque = rc.m_PendingAngularAcceleration =
                    zero;
                rc.m_Woken = false;
                rb.activate(true);
            }
            rb.setLinearVelocity(ToBt(v));
            rb.setAngularVelocity(ToBt(w));
            b->preStepVelocity = v;
            b->preStepTransform = rb.getWorldTransform();
            b->wasActive = rb.isActive();
            b->inContact = !b->wasActive;  // a sleeping body does not fall
        }
    }

    ColliderProxy* ColliderOf(const ObjectOwner& o, int index) const
    {
        if (o.collider) return o.collider;
        if (!o.body) return nullptr;
        const auto& ch = o.body->children;
        if (o.body->compound) return index >= 0 && size_t(index) < ch.size() ? ch[size_t(index)] : nullptr;
        return ch.empty() ? nullptr : ch.front();
    }

    static bool IsTrigger(const ObjectOwner* o) { return o && o->collider && o->collider->trigger; }

    // Bullet keeps old points in a manifold while its shapes still overlap, and for a deep
    // overlap they go stale: a trigger would report its exit late. Trigger manifolds start
    // each step empty, so what the step finds is exactly what overlaps now. Pairs that will
    // not be looked at (both sides asleep) keep theirs.
    void ClearTriggerManifolds()
    {
        touchingValid = false;  // the step changes every manifold
        btCollisionDispatcher& disp = bullet.Dispatcher();
        for (int i = 0, n = disp.getNumManifolds(); i < n; ++i) {
            btPersistentManifold* m = disp.getManifoldByIndexInternal(i);
            if (m->getNumContacts() == 0) continue;
            const btCollisionObject* a = m->getBody0();
            const btCollisionObject* b = m->getBody1();
            if (!a->isActive() && !b->isActive()) continue;
            if (IsTrigger(static_cast<const ObjectOwner*>(a->getUserPointer())) ||
                IsTrigger(static_cast<const ObjectOwner*>(b->getUserPointer())))
                m->clearManifold();
        }
    }

    // Touches and overlaps of the step, from the manifolds Bullet keeps for the solver.
    void CollectContacts()
    {
        btCollisionDispatcher& disp = bullet.Dispatcher();
        const auto& predictive = bullet.World().PredictiveManifolds();
        int n = disp.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            btPersistentManifold* m = disp.getManifoldByIndexInternal(i);
            int np = m->getNumContacts();
            if (np == 0) continue;
            if (predictive.size() && predictive.findLinearSearch(m) < predictive.size()) continue;
            auto* oa = static_cast<const ObjectOwner*>(m->getBody0()->getUserPointer());
            auto* ob = static_cast<const ObjectOwner*>(m->getBody1()->getUserPointer());
            if (!oa || !ob) continue;
            bool trigger = IsTrigger(oa) || IsTrigger(ob);
            float touch = trigger ? 0.0f : TOUCH_DISTANCE;
            for (int k = 0; k < np; ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                if (pt.getDistance() >= touch) continue;
                ColliderProxy* ca = ColliderOf(*oa, pt.m_index0);
                ColliderProxy* cb = ColliderOf(*ob, pt.m_index1);
                if (!ca || !cb) continue;
                if (!trigger) {
                    if (oa->body) oa->body->inContact = true;
                    if (ob->body) ob->body->inContact = true;
                }
                contacts.Add(ca, cb, trigger, pt.getPositionWorldOnA(), pt.getPositionWorldOnB(), pt.m_normalWorldOnB,
                             pt.getDistance());
            }
        }
    }

    // Triggers that a body carries take up the pose the step gave it.
    void FollowTriggers()
    {
        for (BodyProxy* b : order) {
            if (b->triggers.empty() || b->kinematic) continue;
            btTransform pose = b->rb->getWorldTransform() * b->comFrame.inverse();
            for (ColliderProxy* c : b->triggers)
                if (c->object) c->object->setWorldTransform(pose * c->localToBody);
        }
    }

    void PullBodies(float dt)
    {
        const btVector3 g = ToBt(Physics::Gravity());
        for (BodyProxy* b : order) {
            RigidBody& rc = *b->component;
            btRigidBody& rb = *b->rb;
            if (b->kinematic) {
                b->preStepVelocity = ToVec(rb.getLinearVelocity());
                continue;
            }
            // Asleep before and after: nothing moved.
            if (!b->wasActive && !rb.isActive()) continue;
            btTransform& com = rb.getWorldTransform();
            // Bullet's integrator lands dt²·g/2 low per step; in free flight put the body on
            // the exact parabola so jumps follow their closed-form arc. Bodies held by joints
            // or touching something are left to the solver, which would fight the shift.
            if (rc.UseGravity() && !b->inContact && b->joints == 0 && rb.getHitFraction() >= 1)
                com.getOrigin() -= Mask(g, b->linearFactor) * (btScalar(0.5) * dt * dt);
            for (int i = 0; i < 3; ++i)
                if (b->linearFactor[i] == 0) com.getOrigin()[i] = b->preStepTransform.getOrigin()[i];

            btTransform obj = com * b->comFrame.inverse();
            Quat q = RotationOf(obj);
            if (b->freeze & FREEZE_ROTATION) {
                Quat fixed = ProjectRotation(q, b->freezeReference, b->freeze);
                if (fixed != q) {
                    q = fixed;
                    obj.setRotation(ToBt(q));
                    com = obj * b->comFrame;
                    rb.setInterpolationWorldTransform(com);
                    rb.updateInertiaTensor();
                }
            }

            Vec3 v = rc.ApplyFreezeLinear(ToVec(rb.getLinearVelocity()));
            Vec3 w = rc.ApplyFreezeAngular(ToVec(rb.getAngularVelocity()));
            float speed = glm::length(w), maxSpeed = std::max(0.0f, rc.MaxAngularVelocity());
            if (speed > maxSpeed) w *= maxSpeed / speed;
            rc.m_Velocity = v;
            rc.m_AngularVelocity = w;
            b->version = rc.GetTransform().SetWorldPoseFromSimulation(ToVec(obj.getOrigin()), q);
        }
    }

    void Step(float dt)
    {
        SyncStructure();
        SyncPoses();
        PushVelocities(dt);
        ClearTriggerManifolds();
        inStep = true;
        World().stepSimulation(dt, 0);
        inStep = false;
        ++steps;
        contacts.Begin();
        CollectContacts();
        PullBodies(dt);
        FollowTriggers();
        events.clear();
        contacts.Finish(events);
        ContactTracker::Dispatch(events);
    }

    ~Impl()
    {
        for (auto& j : joints) {
            RemoveConstraint(*j, false);
            j->component->m_Proxy = nullptr;
            j->component->m_Physics = nullptr;
        }
        for (auto& b : bodies) {
            RemoveBodyFromWorld(*b);
            b->component->m_Proxy = nullptr;
            b->component->m_Physics = nullptr;
        }
        for (auto& c : colliders) {
            RemoveObject(*c);
            c->component->m_Proxy = nullptr;
            c->component->m_Physics = nullptr;
        }
        joints.clear();
        bodies.clear();
        colliders.clear();
    }
};

// ---------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : m_Impl(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

void PhysicsWorld::OnFixedStep(float dt)
{
    const auto start = std::chrono::steady_clock::now();
    m_Impl->Step(dt);
    m_StepSeconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void PhysicsWorld::SyncNow()
{
    if (m_Impl->inStep || !m_Impl->structureDirty) return;
    m_Impl->SyncStructure();
}

long long PhysicsWorld::StepCount() const
{
    return m_Impl->steps;
}
int PhysicsWorld::BodyCount() const
{
    return static_cast<int>(m_Impl->bodies.size());
}
int PhysicsWorld::ColliderCount() const
{
    return static_cast<int>(m_Impl->colliders.size());
}
int PhysicsWorld::ContactCount() const
{
    return static_cast<int>(m_Impl->contacts.PairCount());
}
double PhysicsWorld::StepSeconds() const
{
    return m_StepSeconds;
}

int PhysicsWorld::StaleContactCount() const
{
    btCollisionDispatcher& disp = m_Impl->bullet.Dispatcher();
    const btCollisionObjectArray& all = m_Impl->World().getCollisionObjectArray();
    auto inWorld = [&](const btCollisionObject* o) { return all.findLinearSearch(const_cast<btCollisionObject*>(o)) < all.size(); };
    int n = 0;
    for (int i = 0; i < disp.getNumManifolds(); ++i) {
        const btPersistentManifold* m = disp.getManifoldByIndexInternal(i);
        n += !inWorld(m->getBody0()) || !inWorld(m->getBody1());
    }
    return n;
}

long long PhysicsWorld::TouchScanCount() const
{
    return m_Impl->touchScans;
}

int PhysicsWorld::ActiveJointCount() const
{
    int n = 0;
    for (auto& j : m_Impl->joints) n += j->constraint != nullptr;
    return n;
}

// ---- registration ----

void PhysicsWorld::Register(Collider& c)
{
    m_Impl->structureDirty = true;
    if (c.m_Proxy) return;
    auto p = std::make_unique<ColliderProxy>();
    p->component = &c;
    p->serial = c.Serial();
    c.m_Proxy = p.get();
    c.m_Physics = this;
    InsertBySerial(m_Impl->colliders, std::move(p));
}

void PhysicsWorld::Unregister(Collider& c)
{
    m_Impl->structureDirty = true;
    ColliderProxy* p = c.m_Proxy;
    if (!p) return;
    m_Impl->contacts.Forget(p->serial);
    m_Impl->Detach(*p);
    m_Impl->RemoveObject(*p);
    c.m_Proxy = nullptr;
    c.m_Physics = nullptr;
    EraseProxy(m_Impl->colliders, p);
}

void PhysicsWorld::Changed(Collider& c)
{
    m_Impl->structureDirty = true;
    if (ColliderProxy* p = c.m_Proxy) {
        p->shapeDirty = true;
        if (p->body)
            m_Impl->RemoveBodyFromWorld(*p->body);
        else
            m_Impl->RemoveObject(*p);
    }
}

void PhysicsWorld::Register(RigidBody& b)
{
    m_Impl->structureDirty = true;
    if (b.m_Proxy) return;
    auto p = std::make_unique<BodyProxy>();
    p->component = &b;
    p->serial = b.m_Serial;
    b.m_Proxy = p.get();
    b.m_Physics = this;
    InsertBySerial(m_Impl->bodies, std::move(p));
    m_Impl->orderDirty = true;
    // Colliders at and below this object may now belong to this body.
    b.GetSceneObject().ForEachInHierarchy([](SceneObject& o) {
        for (auto& comp : o.Components())
            if (auto* c = dynamic_cast<Collider*>(comp.get()); c && c->m_Proxy) c->m_Proxy->resolveDirty = true;
    });
    for (auto& j : m_Impl->joints) j->dirty = true;
}

void PhysicsWorld::Unregister(RigidBody& b)
{
    m_Impl->structureDirty = true;
    BodyProxy* p = b.m_Proxy;
    if (!p) return;
    Impl& im = *m_Impl;
    for (auto& j : im.joints)
        if (j->a == p || j->b == p) im.RemoveConstraint(*j, true);
    im.RemoveBodyFromWorld(*p);
    std::vector<ColliderProxy*> attached = p->solids;
    attached.insert(attached.end(), p->triggers.begin(), p->triggers.end());
    for (ColliderProxy* c : attached) {
        im.RemoveObject(*c);
        c->body = nullptr;
        c->resolveDirty = true;
        c->shapeDirty = true;
    }
    b.m_Proxy = nullptr;
    b.m_Physics = nullptr;
    EraseProxy(im.bodies, p);
    // Sorted again before the order is next walked (every walk follows a sync): a scene
    // unload removes its bodies one by one.
    im.orderDirty = true;
    std::erase(im.order, p);
}

void PhysicsWorld::Changed(RigidBody& b, bool structural)
{
    m_Impl->structureDirty = true;
    if (BodyProxy* p = b.m_Proxy) {
        if (structural)
            m_Impl->RemoveBodyFromWorld(*p);
        else
            p->propsDirty = true;
    }
}

void PhysicsWorld::Register(Joint& j)
{
    m_Impl->structureDirty = true;
    if (j.m_Proxy) return;
    auto p = std::make_unique<JointProxy>();
    p->component = &j;
    p->serial = m_Impl->nextJointSerial++;
    j.m_Proxy = p.get();
    j.m_Physics = this;
    m_Impl->joints.push_back(std::move(p));
}

void PhysicsWorld::Unregister(Joint& j)
{
    m_Impl->structureDirty = true;
    JointProxy* p = j.m_Proxy;
    if (!p) return;
    m_Impl->RemoveConstraint(*p, false);
    j.m_Proxy = nullptr;
    j.m_Physics = nullptr;
    EraseProxy(m_Impl->joints, p);
}

void PhysicsWorld::Changed(Joint& j, bool recapture)
{
    m_Impl->structureDirty = true;
    if (JointProxy* p = j.m_Proxy) m_Impl->RemoveConstraint(*p, !recapture);
}

// ---- queries ----

bool PhysicsWorld::ApplyInverseInertia(const RigidBody& b, const Vec3& torque, Vec3& out)
{
    SyncNow();
    if (!b.m_Proxy || !b.m_Proxy->inWorld) return false;
    out = m_Impl->InverseInertia(*b.m_Proxy, torque);
    return true;
}

Vec3 PhysicsWorld::CenterOfMassLocal(const RigidBody& b)
{
    SyncNow();
    if (!b.m_Proxy) return Vec3(0.0f);
    // The frame is in the unscaled object frame; local points are scaled.
    Vec3 unscaled = ToVec(b.m_Proxy->comFrame.getOrigin());
    Vec3 s = b.GetTransform().LossyScale();
    return Vec3(s.x != 0 ? unscaled.x / s.x : 0, s.y != 0 ? unscaled.y / s.y : 0, s.z != 0 ? unscaled.z / s.z : 0);
}

Vec3 PhysicsWorld::PrincipalInertia(const RigidBody& b)
{
    SyncNow();
    return b.m_Proxy ? b.m_Proxy->principalInertia : Vec3(0.0f);
}

bool PhysicsWorld::IsSleeping(const RigidBody& b) const
{
    const BodyProxy* p = b.m_Proxy;
    return p && p->rb && p->inWorld && !p->kinematic && !p->rb->isActive();
}

void PhysicsWorld::WakeUp(RigidBody& b)
{
    if (BodyProxy* p = b.m_Proxy; p && p->rb && p->inWorld) p->rb->activate(true);
}

RigidBody* PhysicsWorld::AttachedBody(const Collider& c)
{
    SyncNow();
    return c.m_Proxy && c.m_Proxy->body ? c.m_Proxy->body->component : nullptr;
}

bool PhysicsWorld::JointActive(const Joint& j) const
{
    return j.m_Proxy && j.m_Proxy->constraint;
}

bool PhysicsWorld::JointWorldAnchor(const Joint& j, Vec3& out) const
{
    const JointProxy* p = j.m_Proxy;
    if (!p || !p->captured) return false;
    btTransform frame = p->connectedFrame;
    if (RigidBody* other = j.ConnectedBody()) frame = ObjectPose(other->GetTransform()) * frame;
    out = ToVec(frame.getOrigin());
    return true;
}

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
    bool queryTriggers = false;
    int childIndex = -1;
    btVector3 normal{0, 1, 0};

    bool needsCollision(btBroadphaseProxy* proxy) const override
    {
        auto* obj = static_cast<btCollisionObject*>(proxy->m_clientObject);
        auto* owner = static_cast<const ObjectOwner*>(obj->getUserPointer());
        if (!owner) return false;
        if (owner->collider && owner->collider->trigger && !queryTriggers) return false;
        return true;
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override
    {
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        childIndex = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        normal = normalInWorldSpace ? r.m_hitNormalLocal
                                    : m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
        return r.m_hitFraction;
    }
};

}  // namespace

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, RaycastHit& hit, float maxDistance,
                           bool queryTriggers)
{
    float len = glm::length(direction);
    if (!(len > 0) || !std::isfinite(len)) return false;
    if (!m_Impl->inStep) {
        // Objects moved by code are found only by looking at every transform.
        m_Impl->SyncStructure();
        m_Impl->SyncPoses();
        m_Impl->World().updateAabbs();
    }
    float dist = std::isfinite(maxDistance) ? std::min(maxDistance, MAX_RAY_LENGTH) : MAX_RAY_LENGTH;
    if (!(dist > 0)) return false;
    Vec3 dir = direction / len;
    btVector3 from = ToBt(origin), to = ToBt(origin + dir * dist);
    RayCallback cb;
    cb.queryTriggers = queryTriggers;
    m_Impl->World().rayTest(from, to, cb);
    if (!cb.hasHit()) return false;
    auto* owner = static_cast<const ObjectOwner*>(cb.m_collisionObject->getUserPointer());
    ColliderProxy* c = owner ? m_Impl->ColliderOf(*owner, cb.childIndex) : nullptr;
    if (!c) return false;
    hit.collider = c->component;
    hit.rigidbody = c->body ? c->body->component : nullptr;
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToVec(cb.normal));
    return true;
}

void PhysicsWorld::DebugDraw(const DebugLine& line)
{
    if (!line) return;
    if (!m_Impl->inStep) m_Impl->SyncStructure();
    DebugDrawer drawer(line);
    m_Impl->World().setDebugDrawer(&drawer);
    m_Impl->World().debugDrawWorld();
    m_Impl->World().setDebugDrawer(nullptr);
}

}  // namespace engine
