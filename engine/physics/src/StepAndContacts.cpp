#include "engine/physics/src/PhysicsWorldImpl.h"

namespace engine {

ColliderProxy* PhysicsWorld::Impl::ColliderOf(const ObjectOwner& o, int index) const
{
    if (o.collider) return o.collider;
    if (!o.body) return nullptr;
    const auto& ch = o.body->children;
    if (o.body->compound) return index >= 0 && size_t(index) < ch.size() ? ch[size_t(index)] : nullptr;
    return ch.empty() ? nullptr : ch.front();
}

// Bullet keeps old points in a manifold while its shapes still overlap, and for a deep
// overlap they go stale: a trigger would report its exit late. Trigger manifolds start
// each step empty, so what the step finds is exactly what overlaps now. Pairs that will
// not be looked at (both sides asleep) keep theirs.
void PhysicsWorld::Impl::ClearTriggerManifolds()
{
    touchingValid = false;  // the step changes every manifold
    btCollisionDispatcher& disp = bullet.Dispatcher();
    for (int i = 0, n = disp.getNumManifolds(); i < n; ++i) {
        btPersistentManifold* m = disp.getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btCollisionObject* a = m->getBody0();
        const btCollisionObject* b = m->getBody1();
        if (!a->isActive() && !b->isActive()) continue;
        if (IsTriggerObject(a) || IsTriggerObject(b)) m->clearManifold();
    }
}

namespace {

// Whether Bullet looked at an object's manifolds in the step: it skips a pair when both
// objects are asleep as the step begins. A body may have gone to sleep, or been woken by
// its island, by the time the contacts are read.
bool AwakeWhenStepBegan(const btCollisionObject& object, const ObjectOwner& owner)
{
    if (owner.body && !owner.collider && !owner.body->kinematic) return owner.body->wasActive;
    return object.isActive();
}

}  // namespace

// Touches and overlaps of the step, from the manifolds Bullet keeps for the solver. A
// manifold Bullet did not look at holds the points it held last step: its pairs are
// carried over rather than read again.
void PhysicsWorld::Impl::CollectContacts()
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
        if (!AwakeWhenStepBegan(*m->getBody0(), *oa) && !AwakeWhenStepBegan(*m->getBody1(), *ob) &&
            contacts.Carry(size_t(i), m))
            continue;
        contacts.Collect(size_t(i), m);
        bool trigger = IsTriggerObject(m->getBody0()) || IsTriggerObject(m->getBody1());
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
            contacts.Add(ca, cb, trigger, pt);
        }
    }
}

// Triggers that a body carries take up the pose the step gave it.
void PhysicsWorld::Impl::FollowTriggers()
{
    for (BodyProxy* b : order) {
        if (b->triggers.empty() || b->kinematic) continue;
        btTransform pose = b->rb->getWorldTransform() * b->comFrameInverse;
        for (ColliderProxy* c : b->triggers)
            if (c->object) c->object->setWorldTransform(pose * c->localToBody);
    }
}

Transform::ParentInverse* PhysicsWorld::Impl::ParentInverseOf(BodyProxy& b)
{
    const Transform* parent = b.component->GetTransform().Parent();
    if (!parent) return nullptr;
    if (b.parentInverseSlot < parentInverses.size() && parentInverses[b.parentInverseSlot].parent == parent)
        return &parentInverses[b.parentInverseSlot].inverse;
    // A slot names its parent only to be found: the inverse it holds is checked against the
    // parent's matrix itself, so a slot whose transform went and whose address came back
    // with another is still right.
    size_t slot = 0;
    while (slot < parentInverses.size() && parentInverses[slot].parent != parent) ++slot;
    if (slot == parentInverses.size()) parentInverses.push_back({parent, {}});
    b.parentInverseSlot = slot;
    return &parentInverses[slot].inverse;
}

void PhysicsWorld::Impl::PullBodies(float dt)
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

        btTransform obj = com * b->comFrameInverse;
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
        b->version = rc.GetTransform().SetWorldPoseFromSimulation(ToVec(obj.getOrigin()), q, ParentInverseOf(*b));
    }
}

// One fixed step, in order: the structure and the poses code changed (ColliderSync.cpp,
// BodySync.cpp, Joints.cpp), the velocities and forces, Bullet's step, then the contacts it
// found, the poses written back and the callbacks (this file).
void PhysicsWorld::Impl::Step(float dt)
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

}  // namespace engine
