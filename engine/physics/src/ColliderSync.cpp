#include "engine/physics/src/PhysicsWorldImpl.h"

namespace engine {

BodyProxy* PhysicsWorld::Impl::ResolveBody(const ColliderProxy& c) const
{
    for (const SceneObject* o = c.component->Owner(); o; o = o->Parent())
        for (auto& comp : o->Components())
            if (auto* rb = Component::As<RigidBody>(comp.get()); rb && rb->m_Proxy) return rb->m_Proxy;
    return nullptr;
}

bool PhysicsWorld::Impl::ByFirst(const TouchPair& x, const TouchPair& y)
{
    return std::less<const btCollisionObject*>()(x.first, y.first);
}

void PhysicsWorld::Impl::BuildTouching()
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

auto PhysicsWorld::Impl::Touching(const btCollisionObject* obj) -> std::pair<std::vector<TouchPair>::iterator, std::vector<TouchPair>::iterator>
{
    return std::equal_range(touching.begin(), touching.end(), TouchPair{obj, nullptr}, ByFirst);
}

// Bodies asleep on something that moves or goes away must notice. A static collider has
// nothing to notice, and activating it would keep it awake for good: Bullet would then
// recompute its box and test its pairs with sleeping bodies every step.
void PhysicsWorld::Impl::WakeTouching(const btCollisionObject* obj)
{
    if (!touchingValid) BuildTouching();
    for (auto [it, end] = Touching(obj); it != end; ++it) {
        const btCollisionObject* other = it->second;
        if (other && !(other->isStaticObject() && !other->isKinematicObject()))
            const_cast<btCollisionObject*>(other)->activate(true);
    }
}

// Wakes what touches obj, then takes obj out of the world.
void PhysicsWorld::Impl::WakeAndRemove(btCollisionObject* obj, bool rigidBody)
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

void PhysicsWorld::Impl::RemoveObject(ColliderProxy& c)
{
    if (c.object) {
        WakeAndRemove(c.object.get(), false);
        c.object.reset();
    }
}

void PhysicsWorld::Impl::Detach(ColliderProxy& c)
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

void PhysicsWorld::Impl::Attach(ColliderProxy& c, BodyProxy& b)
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

void PhysicsWorld::Impl::ReportWarnings(const std::vector<std::string>& warnings, const SceneObject& o, const char* what, bool& warned)
{
    if (warnings.empty() || warned) return;
    warned = true;
    for (auto& w : warnings) EngineErrorF("{} on \"{}\": {}", what, PathOf(o), w);
}

void PhysicsWorld::Impl::BuildShape(ColliderProxy& c)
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

void PhysicsWorld::Impl::BuildStaticObject(ColliderProxy& c)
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

void PhysicsWorld::Impl::SyncCollider(ColliderProxy& c)
{
    const Transform& t = c.component->GetTransform();
    uint64_t v = t.WorldVersion();
    bool moved = v != c.version;
    if (moved) {
        c.version = v;
        // A collider on its body's own object belongs to that body wherever it goes; any other
        // may have moved to another parent, which only a change of the hierarchy does.
        if ((!c.body || c.body->component->Owner() != c.component->Owner()) &&
            c.resolvedAtSerial != Component::HierarchySerial())
            c.resolveDirty = true;
        if (t.LossyScale() != c.scale) c.shapeDirty = true;
    }
    if (c.resolveDirty) {
        c.resolveDirty = false;
        c.resolvedAtSerial = Component::HierarchySerial();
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
            // A child object moved against its body, unless only the body moved.
            const Transform& bodyTransform = b.component->GetTransform();
            const uint64_t against = v - bodyTransform.WorldVersion();
            const long long serial = Component::HierarchySerial();
            if (against == c.versionAgainstBody && serial == c.againstBodyAtSerial) return;
            c.versionAgainstBody = against;
            c.againstBodyAtSerial = serial;
            btTransform rel = ObjectPose(bodyTransform).inverse() * ColliderPose(*c.component);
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
        // A box the broadphase holds back has nothing near it, so nothing touches it.
        if (!bullet.Tree().IsHeld(c.object->getBroadphaseHandle())) WakeTouching(c.object.get());
    }
}

// Most colliders neither move nor change from one step to the next. Once a look at every collider
// has found all of them as they were built (nothing registered, left or changed since, and none
// went to another body meanwhile), the next steps look only at the transforms of those it did not
// pass over, in the same order, and at nothing else: only a registration, a removal or a change
// (MarkStructureDirty) gives a collider something to rebuild or changes which are passed over.
void PhysicsWorld::Impl::SyncColliders()
{
    size_t from = 0;
    if (!collidersChanged) {
        for (WatchedCollider& w : watched) {
            if (w.transform->WorldVersion() == w.version) continue;
            SyncCollider(*w.collider);
            w.version = w.collider->version;
            // It went to another body: the rest are looked at in full, and so are all of them
            // at the next step.
            if (collidersChanged) {
                from = w.at + 1;
                break;
            }
        }
        if (from == 0) return;
    } else {
        collidersChanged = false;
    }
    // The colliders of a body kept out of the simulation are looked at when it comes back
    // (RemoveBodyFromWorld): an animated bone moves every frame.
    for (size_t i = from; i < colliders.size(); ++i) {
        ColliderProxy& c = *colliders[i];
        if (c.body && c.body->outside) continue;
        if (!c.resolveDirty && !c.shapeDirty && c.transform->WorldVersion() == c.version) continue;
        SyncCollider(c);
    }
    watched.clear();
    for (size_t i = 0; i < colliders.size(); ++i) {
        ColliderProxy& c = *colliders[i];
        if (!(c.body && c.body->outside)) watched.push_back({c.transform, c.version, &c, i});
    }
}

}  // namespace engine
