/*
 * Keeps a proxy for each registered collider, body and joint, and answers queries about the Bullet
 * world built from them. Registering and changing only mark what is out of date, taking it out of
 * Bullet where its shape or constraint no longer holds; the rebuilding is left to SyncStructure,
 * which SyncNow, rays and debug drawing call outside a step. Component and proxy point at each
 * other, so the component's side is cleared before the proxy is freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include "engine/physics/src/PhysicsWorldImpl.h"

namespace engine {

PhysicsWorld::Impl::~Impl()
{
    // Joints go first: RemoveConstraint counts down the joints of the bodies it tied, so those
    // proxies must still exist. Clearing the back pointers keeps a component that outlives this
    // world from calling into it.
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
    // Nothing is synced during a step, so a query made then sees the structure as last built.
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
    // findLinearSearch returns size() for an object it does not find. Only addresses are compared;
    // the manifold's objects are not read.
    auto inWorld = [&](const btCollisionObject* o) { return all.findLinearSearch(const_cast<btCollisionObject*>(o)) < all.size(); };
    int n = 0;
    for (int i = 0; i < disp.getNumManifolds(); ++i) {
        const btPersistentManifold* m = disp.getManifoldByIndexInternal(i);
        // A manifold adds 1 whether one or both of its objects have gone.
        n += !inWorld(m->getBody0()) || !inWorld(m->getBody1());
    }
    return n;
}

int PhysicsWorld::SimulatedObjectCount() const
{
    return m_Impl->bullet.World().getNumCollisionObjects();
}

int PhysicsWorld::AwakeObjectCount() const
{
    const btCollisionObjectArray& all = m_Impl->bullet.World().getCollisionObjectArray();
    int n = 0;
    for (int i = 0; i < all.size(); ++i) n += all[i]->isActive();
    return n;
}

int PhysicsWorld::HeldBoxCount() const
{
    return m_Impl->bullet.Tree().HeldCount();
}

void PhysicsWorld::SetHoldingBoxes(EBoxHolding holding)
{
    m_Impl->bullet.Tree().SetHolding(holding != EBoxHolding::OFF, holding == EBoxHolding::CHECKED);
}

long long PhysicsWorld::CheckedHeldMoveCount() const
{
    return m_Impl->bullet.Tree().CheckedMoves();
}

long long PhysicsWorld::HeldBoxMismatchCount() const
{
    return m_Impl->bullet.Tree().Mismatches();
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
    m_Impl->MarkStructureDirty();
    if (c.m_Proxy) return;
    auto p = std::make_unique<ColliderProxy>();
    p->component = &c;
    p->transform = &c.GetTransform();
    p->serial = c.Serial();
    c.m_Proxy = p.get();
    c.m_Physics = this;
    InsertBySerial(m_Impl->colliders, std::move(p));
}

void PhysicsWorld::Unregister(Collider& c)
{
    m_Impl->MarkStructureDirty();
    ColliderProxy* p = c.m_Proxy;
    if (!p) return;
    // The proxy is freed last: the tracker needs its serial, and its body and the Bullet world
    // must let go of it before that.
    m_Impl->contacts.Forget(p->serial);
    m_Impl->Detach(*p);
    m_Impl->RemoveObject(*p);
    c.m_Proxy = nullptr;
    c.m_Physics = nullptr;
    EraseProxy(m_Impl->colliders, p);
}

void PhysicsWorld::Changed(Collider& c)
{
    m_Impl->MarkStructureDirty();
    if (ColliderProxy* p = c.m_Proxy) {
        p->shapeDirty = true;
        // A collider on a body has the whole body taken out, to be built again with the new shape;
        // otherwise only its own object goes.
        if (p->body)
            m_Impl->RemoveBodyFromWorld(*p->body);
        else
            m_Impl->RemoveObject(*p);
    }
}

void PhysicsWorld::Register(RigidBody& b)
{
    m_Impl->MarkStructureDirty();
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
            if (auto* c = Component::As<Collider>(comp.get()); c && c->m_Proxy) c->m_Proxy->resolveDirty = true;
    });
    // RebuildJoint clears dirty even when it gives up for want of a body, so a joint waiting for
    // this one gets another try only by being marked here.
    for (auto& j : m_Impl->joints) j->dirty = true;
}

void PhysicsWorld::Unregister(RigidBody& b)
{
    m_Impl->MarkStructureDirty();
    BodyProxy* p = b.m_Proxy;
    if (!p) return;
    Impl& im = *m_Impl;
    // Captured frames are kept, so a joint whose body is registered again holds the same rest
    // pose.
    for (auto& j : im.joints)
        if (j->a == p || j->b == p) im.RemoveConstraint(*j, true);
    im.RemoveBodyFromWorld(*p);
    std::vector<ColliderProxy*> attached = p->solids;
    attached.insert(attached.end(), p->triggers.begin(), p->triggers.end());
    // These colliders stay registered, so their pointers to the body must be cleared before its
    // proxy is freed; resolveDirty has their body looked up again.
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
    // The order holds bare pointers, so this one must go at once even though sorting can wait.
    std::erase(im.order, p);
}

void PhysicsWorld::Changed(RigidBody& b, bool structural)
{
    m_Impl->MarkStructureDirty();
    if (BodyProxy* p = b.m_Proxy) {
        // A structural change takes the body out until it is rebuilt; a lighter one leaves it in
        // the world and only flags its properties.
        if (structural)
            m_Impl->RemoveBodyFromWorld(*p);
        else
            p->propsDirty = true;
    }
}

void PhysicsWorld::Register(Joint& j)
{
    m_Impl->MarkStructureDirty();
    if (j.m_Proxy) return;
    auto p = std::make_unique<JointProxy>();
    p->component = &j;
    p->serial = m_Impl->nextJointSerial++;
    j.m_Proxy = p.get();
    j.m_Physics = this;
    // Serials only grow, so appending keeps the list sorted.
    m_Impl->joints.push_back(std::move(p));
}

void PhysicsWorld::Unregister(Joint& j)
{
    m_Impl->MarkStructureDirty();
    JointProxy* p = j.m_Proxy;
    if (!p) return;
    m_Impl->RemoveConstraint(*p, false);
    j.m_Proxy = nullptr;
    j.m_Physics = nullptr;
    EraseProxy(m_Impl->joints, p);
}

void PhysicsWorld::Changed(Joint& j, bool recapture)
{
    m_Impl->MarkStructureDirty();
    // The two flags are opposites: recapture true becomes keepCapture false, and the next build
    // takes the connected frame from the poses of that moment.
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
    // An unscaled offset of 2 under a scale of 4 gives 0.5, which scaling turns back into 2. An
    // axis scaled to 0 gives 0 instead of a division by zero.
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
    // A kinematic body never counts as asleep, whatever its activation state in Bullet.
    return p && p->rb && p->inWorld && !p->kinematic && !p->rb->isActive();
}

void PhysicsWorld::WakeUp(RigidBody& b)
{
    // Passing true wakes even static and kinematic objects, which Bullet's activate otherwise
    // passes over.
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
    // The captured frame is relative to the connected object, or to the world without one, so the
    // anchor follows that object as it moves.
    if (RigidBody* other = j.ConnectedBody()) frame = ObjectPose(other->GetTransform()) * frame;
    out = ToVec(frame.getOrigin());
    return true;
}

namespace {

struct RayCallback : btCollisionWorld::RayResultCallback {
    bool queryTriggers = false;
    int childIndex = -1;
    btVector3 normal{0, 1, 0};

    // Replaces Bullet's own test of collision groups and masks, which is not consulted for these
    // rays.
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
        // Lowering the closest fraction shortens the ray for what is still to be tested, so a
        // later hit is a nearer one and may overwrite this.
        m_closestHitFraction = r.m_hitFraction;
        m_collisionObject = r.m_collisionObject;
        // For a compound shape Bullet puts the child's index in m_triangleIndex; a single convex
        // shape brings no shape info, hence -1.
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
    // Written as a negation so that a NaN length is refused too.
    if (!(len > 0) || !std::isfinite(len)) return false;
    if (!m_Impl->inStep) {
        // Objects moved by code are found only by looking at every transform.
        m_Impl->SyncStructure();
        m_Impl->SyncPoses();
        m_Impl->World().updateAabbs();
        m_Impl->bullet.Tree().PlaceHeldBoxes();
    }
    // An infinite or NaN distance means the full MAX_RAY_LENGTH; zero or less is refused below.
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
    // The fraction is of the clamped length: 0.25 on a ray of 40 gives a distance of 10.
    hit.distance = cb.m_closestHitFraction * dist;
    hit.point = origin + dir * hit.distance;
    hit.normal = glm::normalize(ToVec(cb.normal));
    return true;
}

void PhysicsWorld::DebugDraw(const DebugLine& line)
{
    if (!line) return;
    if (!m_Impl->inStep) {
        m_Impl->SyncStructure();
        m_Impl->bullet.Tree().PlaceHeldBoxes();
    }
    // The drawer lives on this stack frame and holds the callback by reference, so Bullet's
    // pointer to it is cleared before returning.
    DebugDrawer drawer(line);
    m_Impl->World().setDebugDrawer(&drawer);
    m_Impl->World().debugDrawWorld();
    m_Impl->World().setDebugDrawer(nullptr);
}

}  // namespace engine
