/*
 * Brings Bullet's bodies up to date with the RigidBody components. SyncStructure acts on dirty
 * flags: colliders first, then bodies, then the walking order, then joints, which refer to the
 * bodies. SyncPoses and PushVelocities walk that order and use each body's rb, so they need
 * SyncStructure to have run; PushVelocities also records the transform SyncPoses set. Bullet puts
 * a body's origin at its centre of mass, so body poses go through comFrame, while triggers follow
 * the object's pose directly.
 */
#include "engine/physics/src/PhysicsWorldImpl.h"

namespace engine {

void PhysicsWorld::Impl::RemoveBodyFromWorld(BodyProxy& b)
{
    // Comes before the early return, so a body that is not in the world marks the structure too.
    MarkStructureDirty();
    if (!b.inWorld) return;
    // Bullet constraints hold references to their bodies, so they go before the body does.
    for (auto& j : joints)
        if (j->a == &b || j->b == &b) RemoveConstraint(*j, true);
    if (b.outside) {
        // Its colliders were not looked at while it was out: look again before it is rebuilt.
        for (ColliderProxy* c : b.solids) c->resolveDirty = c->shapeDirty = true;
        for (ColliderProxy* c : b.triggers) c->resolveDirty = c->shapeDirty = true;
    } else {
        // Only a body that was really added is taken out; an outside one never entered Bullet's
        // world.
        WakeAndRemove(b.rb.get(), true);
    }
    for (ColliderProxy* t : b.triggers) RemoveObject(*t);
    b.inWorld = false;
    b.outside = false;
    b.dirty = true;
}

// Returns 1 for a mass of 0, -3, NaN or infinity, since Bullet takes mass 0 as immovable. The
// warned flag keeps the error to one per proxy, however often the body is rebuilt.
float PhysicsWorld::Impl::SaneMass(BodyProxy& b)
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

void PhysicsWorld::Impl::ApplyProperties(BodyProxy& b)
{
    RigidBody& rc = *b.component;
    btRigidBody& rb = *b.rb;
    rb.setDamping(DampingFor(rc.Drag()), DampingFor(rc.AngularDrag()));
    // The share of spin left after Bullet's damping over one step: a damping of 0.5 over 0.02 s
    // leaves 0.5^0.02, about 0.986. PushVelocities divides the speed limit by it.
    b.angularDampingPerStep =
        static_cast<float>(std::pow(1 - DampingFor(rc.AngularDrag()), Time::FixedDeltaTime()));
    b.invMass = 1.0f / SaneMass(b);
    rb.setGravity(rc.UseGravity() && !b.kinematic ? ToBt(Physics::Gravity()) : btVector3(0, 0, 0));
    // RebuildBody sorts solids by serial, so with several colliders the lowest serial alone
    // decides friction and bounciness.
    const ColliderProxy* material = !b.solids.empty() ? b.solids.front() : nullptr;
    rb.setFriction(material ? material->component->Friction() : 0.6f);
    rb.setRestitution(material ? material->component->Bounciness() : 0.0f);
    rb.setSleepingThresholds(SLEEP_LINEAR, SLEEP_ANGULAR);
    // Bullet's plain setActivationState cannot leave DISABLE_DEACTIVATION, hence the forced calls.
    // The second branch touches only bodies in that state, so changing the drag of a sleeping body
    // does not wake it here.
    if (b.kinematic || !rc.CanSleep())
        rb.forceActivationState(DISABLE_DEACTIVATION);
    else if (rb.getActivationState() == DISABLE_DEACTIVATION)
        rb.forceActivationState(ACTIVE_TAG);
    b.propsDirty = false;
}

int PhysicsWorld::Impl::DepthOf(const SceneObject& o) const
{
    int d = 0;
    for (const SceneObject* p = o.Parent(); p; p = p->Parent()) ++d;
    return d;
}

void PhysicsWorld::Impl::RebuildBody(BodyProxy& b)
{
    RemoveBodyFromWorld(b);
    RigidBody& rc = *b.component;
    const Transform& t = rc.GetTransform();
    btTransform pose = ObjectPose(t);

    int depth = DepthOf(rc.GetSceneObject());
    // Reparenting changes the depth, and with it the body's place in the parents-first order.
    if (depth != b.depth) orderDirty = true;
    b.depth = depth;

    // Shapes and parts, solids apart from triggers.
    std::vector<ColliderProxy*> attached = b.solids;
    // Solids and triggers are pooled and split again below, so a collider that switched kind ends
    // up in the right list.
    attached.insert(attached.end(), b.triggers.begin(), b.triggers.end());
    // Sorting by serial makes child order and choice of material independent of the order in which
    // colliders were attached.
    std::sort(attached.begin(), attached.end(),
              [](const ColliderProxy* x, const ColliderProxy* y) { return x->serial < y->serial; });
    b.solids.clear();
    b.triggers.clear();
    std::vector<ShapeFactory::Part> parts;
    for (ColliderProxy* c : attached) {
        BuildShape(*c);
        // Collider pose relative to the scene object, not to the centre of mass: an unrotated
        // object at x = 5 with a collider at x = 7 gives x = 2.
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
    b.comFrameInverse = b.comFrame.inverse();
    b.principalInertia = frame.principal;

    // One shape sitting exactly on the centre of mass needs no compound; that also keeps
    // continuous collision detection, which Bullet only does for convex shapes.
    btCollisionShape* shape = nullptr;
    // Follows the compound's child order, so a child index also finds its collider; a lone shape
    // is entry 0.
    b.children.clear();
    std::unique_ptr<btCompoundShape> compound;
    if (b.solids.size() == 1 && IsIdentity(b.comFrameInverse * b.solids[0]->localToBody)) {
        shape = b.solids[0]->shape.get();
        b.children.push_back(b.solids[0]);
    } else {
        // Bullet's bounding tree over the children is switched on from nine solids; up to eight
        // are tested without one.
        compound = std::make_unique<btCompoundShape>(b.solids.size() > 8);
        for (ColliderProxy* c : b.solids) {
            compound->addChildShape(b.comFrameInverse * c->localToBody, c->shape.get());
            b.children.push_back(c);
        }
        shape = compound.get();
    }

    // Bullet reads a zero moment as infinite inertia, so each moment is at least a millionth of
    // the mass: 0.00001 for 10 kg.
    btVector3 inertia = ToBt(glm::max(b.principalInertia, Vec3(1e-6f * mass)));
    if (!b.rb) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        b.rb = std::make_unique<btRigidBody>(info);
    } else {
        b.rb->setCollisionShape(shape);
    }
    // The previous compound is freed here, after rb has been given its new shape, so rb never
    // points at a freed one.
    b.compound = std::move(compound);
    btRigidBody& rb = *b.rb;

    // Both flags are cleared first so a formerly kinematic body can become dynamic. They are
    // written back after setMassProps, which changes the static flag itself.
    int flags =
        rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
    if (b.kinematic) {
        rb.setMassProps(0, btVector3(0, 0, 0));
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT;
    } else {
        rb.setMassProps(mass, inertia);
    }
    rb.setCollisionFlags(flags);
    // Disabling world gravity stops addRigidBody from replacing the body's own gravity, which
    // ApplyProperties sets.
    bool rotationFrozen = (b.freeze & FREEZE_ROTATION) != 0;
    // Gyroscopic terms would feed spin into the frozen axes.
    rb.setFlags(BT_DISABLE_WORLD_GRAVITY | (rotationFrozen ? 0 : BT_ENABLE_GYROSCOPIC_FORCE_IMPLICIT_BODY));
    // A frozen axis gets factor 0 and a free one 1: FREEZE_POSITION_Y alone gives (1, 0, 1).
    b.linearFactor = btVector3(b.freeze & FREEZE_POSITION_X ? 0 : 1, b.freeze & FREEZE_POSITION_Y ? 0 : 1,
                               b.freeze & FREEZE_POSITION_Z ? 0 : 1);
    b.angularFactor = btVector3(b.freeze & FREEZE_ROTATION_X ? 0 : 1, b.freeze & FREEZE_ROTATION_Y ? 0 : 1,
                                b.freeze & FREEZE_ROTATION_Z ? 0 : 1);
    rb.setLinearFactor(b.linearFactor);
    rb.setAngularFactor(b.angularFactor);

    // With a smallest half extent of 0.5 m, moving more than 0.25 m in a step triggers a sweep
    // with a 0.45 m sphere. A threshold of 0 turns the sweep off.
    if (!b.kinematic && b.compound == nullptr && b.solids.size() == 1) {
        float e = b.solids[0]->minHalfExtent;
        rb.setCcdMotionThreshold(0.5f * e);
        rb.setCcdSweptSphereRadius(0.9f * e);
    } else {
        rb.setCcdMotionThreshold(0);
    }

    // Also recomputes the world inverse inertia from the new mass properties, which InverseInertia
    // reads below.
    rb.setCenterOfMassTransform(pose * b.comFrame);
    b.owner = {nullptr, &b};
    rb.setUserPointer(&b.owner);
    rb.setLinearVelocity(b.kinematic ? btVector3(0, 0, 0) : Mask(ToBt(rc.m_Velocity), b.linearFactor));
    rb.setAngularVelocity(b.kinematic ? btVector3(0, 0, 0) : Mask(ToBt(rc.m_AngularVelocity), b.angularFactor));
    // A body that detects nothing still moves (and holds its joints) when it is dynamic, but
    // pairs with nothing; one without a solid collider has nothing to pair with.
    const bool detect = rc.DetectCollisions();
    b.outside = b.kinematic && !detect;
    const int mask = detect && !b.solids.empty() ? int(btBroadphaseProxy::AllFilter) : 0;
    if (!b.outside) World().addRigidBody(&rb, btBroadphaseProxy::DefaultFilter, mask);
    rb.forceActivationState(ACTIVE_TAG);
    rb.setDeactivationTime(0);
    ApplyProperties(b);

    for (ColliderProxy* c : b.triggers) {
        c->owner = {c, &b};
        if (b.outside) continue;
        auto obj = std::make_unique<btCollisionObject>();
        obj->setCollisionShape(c->shape.get());
        obj->setWorldTransform(pose * c->localToBody);
        obj->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        obj->setUserPointer(&c->owner);
        obj->forceActivationState(DISABLE_DEACTIVATION);
        World().addCollisionObject(obj.get(), btBroadphaseProxy::DefaultFilter,
                                   detect ? int(btBroadphaseProxy::AllFilter) : 0);
        c->object = std::move(obj);
    }

    b.freezeReference = t.Rotation();
    // Recording the version keeps SyncPoses from taking this same pose for a new write by code.
    b.version = t.WorldVersion();
    b.stillForAStep = false;
    b.resting = false;
    b.inWorld = true;
    b.dirty = false;

    // These impulses had to wait for an inertia. The result goes into the component's velocity,
    // which PushVelocities hands to Bullet.
    if (!b.kinematic && rc.m_PendingAngularImpulse != Vec3(0.0f)) {
        rc.m_AngularVelocity += InverseInertia(b, rc.m_PendingAngularImpulse);
        rc.m_PendingAngularImpulse = Vec3(0.0f);
    }
    // Joints without a constraint are retried as well, as they may have been waiting for this
    // body.
    for (auto& j : joints)
        if (j->a == &b || j->b == &b || !j->constraint) j->dirty = true;
}

// Masks before and after the tensor: a tilted body's tensor couples axes, so torque about a free
// axis could otherwise turn a frozen one. Kinematic or unbuilt bodies yield zero.
Vec3 PhysicsWorld::Impl::InverseInertia(const BodyProxy& b, const Vec3& torque) const
{
    if (b.kinematic || !b.rb) return Vec3(0.0f);
    btVector3 tq = Mask(ToBt(torque), b.angularFactor);
    return ToVec(Mask(b.rb->getInvInertiaTensorWorld() * tq, b.angularFactor));
}

// Puts parents before children; the stable sort keeps equal depths in the order of bodies. The
// list holds raw pointers, so it must be refilled after a body is destroyed and before it is
// walked.
void PhysicsWorld::Impl::SortOrder()
{
    order.clear();
    for (auto& b : bodies) order.push_back(b.get());
    std::stable_sort(order.begin(), order.end(),
                     [](const BodyProxy* x, const BodyProxy* y) { return x->depth < y->depth; });
    orderDirty = false;
    // Bodies came or went: parents no longer written against are let go with them.
    parentInverses.clear();
}

void PhysicsWorld::Impl::SyncStructure()
{
    SyncColliders();
    for (auto& b : bodies) {
        if (b->dirty)
            RebuildBody(*b);
        else if (b->propsDirty)
            ApplyProperties(*b);
    }
    if (orderDirty) SortOrder();
    for (auto& j : joints)
        if (j->dirty) RebuildJoint(*j);
    // Cleared last, because each RebuildBody marks the structure dirty again on its way through
    // RemoveBodyFromWorld.
    structureDirty = false;
}

void PhysicsWorld::Impl::SyncPoses()
{
    for (BodyProxy* b : order) {
        if (b->outside) continue;
        RigidBody& rc = *b->component;
        const Transform& t = rc.GetTransform();
        btRigidBody& rb = *b->rb;
        uint64_t v = t.WorldVersion();
        if (b->kinematic) {
            const bool still = v == b->version;
            // Resting takes two unchanged passes. After the last move, the first pass writes the
            // same pose again so Bullet derives zero velocity; the second lets the body rest,
            // unless a dynamic neighbour was noted in the current tick.
            if (still && b->stillForAStep && b->dynamicNeighbourTick != bullet.World().Ticks()) {
                // ApplyProperties can reactivate a resting body, so its real state is checked
                // besides the flag.
                if (!b->resting || rb.isActive()) SetResting(*b, true);
                continue;
            }
            b->stillForAStep = still;
            if (b->resting) SetResting(*b, false);
            // Bullet derives the kinematic velocity from this move.
            btTransform pose = ObjectPose(t);
            rb.setWorldTransform(pose * b->comFrame);
            b->version = v;
            for (ColliderProxy* c : b->triggers) c->object->setWorldTransform(pose * c->localToBody);
        } else if (v != b->version) {
            // A teleport: velocities stay as they are, a sleeping body is woken, and the written
            // rotation becomes the new freeze reference.
            btTransform pose = ObjectPose(t);
            rb.setCenterOfMassTransform(pose * b->comFrame);
            rb.activate(true);
            b->version = v;
            b->freezeReference = t.Rotation();
            for (ColliderProxy* c : b->triggers) c->object->setWorldTransform(pose * c->localToBody);
        }
    }
}

// A kinematic body whose pose stays as it is needs nothing from Bullet until it moves or a
// dynamic body comes near it.
void PhysicsWorld::Impl::SetResting(BodyProxy& b, bool rest)
{
    const int state = rest ? ISLAND_SLEEPING : DISABLE_DEACTIVATION;
    b.rb->forceActivationState(state);
    for (ColliderProxy* c : b.triggers)
        if (c->object) c->object->forceActivationState(state);
    b.resting = rest;
}

void PhysicsWorld::Impl::PushVelocities(float dt)
{
    for (BodyProxy* b : order) {
        if (b->kinematic) continue;
        RigidBody& rc = *b->component;
        btRigidBody& rb = *b->rb;
        const Vec3 zero(0.0f);
        // Asleep at the last push and since, without velocity, and nothing for it (every
        // force, torque and velocity write sets m_Woken): pushing again would write what the
        // body holds already.
        if (!b->wasActive && !rc.m_Woken && !rb.isActive() && rc.m_Velocity == zero && rc.m_AngularVelocity == zero)
            continue;
        bool forces = rc.m_PendingForce != zero || rc.m_PendingAcceleration != zero;
        bool torques = rc.m_PendingTorque != zero || rc.m_PendingAngularAcceleration != zero;
        Vec3 v = rc.m_Velocity;
        Vec3 w = rc.m_AngularVelocity;
        // For example, 10 N on 2 kg over 0.02 s adds 0.1 m/s.
        if (forces) v = rc.ApplyFreezeLinear(v + (rc.m_PendingForce * b->invMass + rc.m_PendingAcceleration) * dt);
        if (torques)
            w = rc.ApplyFreezeAngular(
                w + (InverseInertia(*b, rc.m_PendingTorque) + rc.m_PendingAngularAcceleration) * dt);
        // Bullet damps before it turns the body: allow for that, so a body held at the
        // limit turns at exactly the maximum speed and reads it afterwards.
        float maxSpeed = std::max(0.0f, rc.MaxAngularVelocity()) / b->angularDampingPerStep;
        float speed2 = glm::dot(w, w);
        // A limit of 7 with a damping factor of 0.999 allows about 7.007 here, which damping
        // brings back to 7. A limit of 0 gives zero spin without dividing by zero.
        if (speed2 > maxSpeed * maxSpeed) w *= maxSpeed / std::sqrt(speed2);
        if (forces || torques || rc.m_Woken) {
            // Cleared once used, or the same force would act again in the next step.
            rc.m_PendingForce = rc.m_PendingAcceleration = rc.m_PendingTorque = rc.m_PendingAngularAcceleration =
                zero;
            rc.m_Woken = false;
            rb.activate(true);
        }
        rb.setLinearVelocity(ToBt(v));
        rb.setAngularVelocity(ToBt(w));
        // Kept from before the solver runs, since contacts change the velocity during the step.
        b->preStepVelocity = v;
        b->preStepTransform = rb.getWorldTransform();
        b->wasActive = rb.isActive();
        b->inContact = !b->wasActive;  // a sleeping body does not fall
    }
}

}  // namespace engine
