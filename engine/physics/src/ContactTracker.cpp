#include "engine/physics/src/ContactTracker.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/src/BulletMath.h"
#include "engine/physics/src/Proxies.h"

#include <algorithm>

namespace engine::detail {
namespace {

constexpr size_t MAX_POINTS = 4;

bool Alive(const std::weak_ptr<LifeToken>& life)
{
    auto l = life.lock();
    return l && l->alive;
}

// Calls fn on every live, enabled, awake component of an active object, on a snapshot:
// a callback may add or destroy components.
template <typename Fn>
void ForEachReceiver(SceneObject* object, Fn&& fn)
{
    if (!object || !object->ActiveInHierarchy()) return;
    std::vector<Component*> comps;
    std::vector<std::weak_ptr<LifeToken>> lives;
    for (auto& c : object->Components()) {
        comps.push_back(c.get());
        lives.push_back(c->Life());
    }
    for (size_t i = 0; i < comps.size(); ++i) {
        if (!Alive(lives[i])) continue;
        Component* c = comps[i];
        if (!c->IsAwake() || !c->Enabled() || !c->Owner()->ActiveInHierarchy()) continue;
        fn(*c);
    }
}

struct Side {
    Collider* self;
    RigidBody* selfBody;
    const std::weak_ptr<LifeToken>* selfBodyLife;
    Collider* other;
    RigidBody* otherBody;
    const std::weak_ptr<LifeToken>* otherBodyLife;
    Vec3 selfVelocity, otherVelocity;
    float normalSign;
};

void DispatchSide(const ContactEvent& e, const Side& s)
{
    // The collider's object hears it, and so does the body's object when the collider sits
    // on a child.
    SceneObject* targets[2] = {s.self->Owner(), nullptr};
    if (s.selfBody && Alive(*s.selfBodyLife) && s.selfBody->Owner() != s.self->Owner())
        targets[1] = s.selfBody->Owner();

    bool collision = e.kind == ContactEvent::EKind::COLLISION_ENTER || e.kind == ContactEvent::EKind::COLLISION_EXIT;
    Collision c;
    if (collision) {
        c.collider = s.other;
        c.gameObject = s.other->Owner();
        c.rigidbody = s.otherBody && Alive(*s.otherBodyLife) ? s.otherBody : nullptr;
        c.relativeVelocity = s.otherVelocity - s.selfVelocity;
        c.contacts.reserve(e.points.size());
        for (const ContactPoint& p : e.points) {
            ContactPoint q = p;
            q.normal = p.normal * s.normalSign;
            q.thisCollider = s.self;
            q.otherCollider = s.other;
            c.contacts.push_back(q);
        }
    }
    for (SceneObject* target : targets) {
        if (!target) continue;
        ForEachReceiver(target, [&](Component& comp) {
            switch (e.kind) {
                case ContactEvent::EKind::COLLISION_ENTER:
                    comp.OnCollisionEnter(c);
                    break;
                case ContactEvent::EKind::COLLISION_EXIT:
                    comp.OnCollisionExit(c);
                    break;
                case ContactEvent::EKind::TRIGGER_ENTER:
                    comp.OnTriggerEnter(*s.other);
                    break;
                case ContactEvent::EKind::TRIGGER_EXIT:
                    comp.OnTriggerExit(*s.other);
                    break;
            }
        });
    }
}

}  // namespace

void ContactTracker::Begin()
{
    m_Samples.clear();
}

void ContactTracker::Add(ColliderProxy* a, ColliderProxy* b, bool trigger, const btVector3& onA, const btVector3& onB,
                         const btVector3& normalOnB, float distance)
{
    if (a == b) return;
    auto order = static_cast<uint32_t>(m_Samples.size());
    if (a->serial > b->serial) {
        m_Samples.push_back({{b->serial, a->serial, trigger}, b, a, onB, onA, -normalOnB, distance, order});
    } else {
        m_Samples.push_back({{a->serial, b->serial, trigger}, a, b, onA, onB, normalOnB, distance, order});
    }
}

ContactEvent ContactTracker::MakeEvent(ContactEvent::EKind kind, ColliderProxy* a, ColliderProxy* b) const
{
    ContactEvent e;
    e.kind = kind;
    e.a = a->component;
    e.b = b->component;
    e.lifeA = a->component->Life();
    e.lifeB = b->component->Life();
    e.bodyA = a->body ? a->body->component : nullptr;
    e.bodyB = b->body ? b->body->component : nullptr;
    if (e.bodyA) {
        e.bodyLifeA = e.bodyA->Life();
        e.velocityA = a->body->preStepVelocity;
    }
    if (e.bodyB) {
        e.bodyLifeB = e.bodyB->Life();
        e.velocityB = b->body->preStepVelocity;
    }
    return e;
}

void ContactTracker::Finish(std::vector<ContactEvent>& events)
{
    std::sort(m_Samples.begin(), m_Samples.end(),
              [](const Sample& x, const Sample& y) { return x.key < y.key || (x.key == y.key && x.order < y.order); });
    m_Current.clear();
    for (size_t i = 0; i < m_Samples.size(); ++i)
        if (i == 0 || !(m_Samples[i].key == m_Samples[i - 1].key))
            m_Current.push_back({m_Samples[i].key, m_Samples[i].a, m_Samples[i].b});

    using EKind = ContactEvent::EKind;
    std::vector<ContactEvent>& entries = m_Entries;
    entries.clear();
    size_t i = 0, j = 0, s = 0;
    while (i < m_Current.size() || j < m_Previous.size()) {
        bool takeCurrent = j >= m_Previous.size() || (i < m_Current.size() && m_Current[i].key < m_Previous[j].key);
        bool takePrevious = i >= m_Current.size() || (j < m_Previous.size() && m_Previous[j].key < m_Current[i].key);
        if (takeCurrent) {
            const Pair& p = m_Current[i++];
            ContactEvent e = MakeEvent(p.key.trigger ? EKind::TRIGGER_ENTER : EKind::COLLISION_ENTER, p.a, p.b);
            while (s < m_Samples.size() && m_Samples[s].key < p.key) ++s;
            for (; s < m_Samples.size() && m_Samples[s].key == p.key; ++s) {
                if (e.points.size() >= MAX_POINTS) continue;
                const Sample& smp = m_Samples[s];
                ContactPoint cp;
                cp.point = ToVec((smp.onA + smp.onB) * btScalar(0.5));
                cp.normal = ToVec(smp.normalOnB);
                cp.separation = smp.distance;
                e.points.push_back(cp);
            }
            entries.push_back(std::move(e));
        } else if (takePrevious) {
            const Pair& p = m_Previous[j++];
            events.push_back(MakeEvent(p.key.trigger ? EKind::TRIGGER_EXIT : EKind::COLLISION_EXIT, p.a, p.b));
        } else {
            ++i;
            ++j;
        }
    }
    for (auto& e : entries) events.push_back(std::move(e));
    entries.clear();
    std::swap(m_Previous, m_Current);
}

void ContactTracker::Forget(uint64_t serial)
{
    std::erase_if(m_Previous, [serial](const Pair& p) { return p.key.a == serial || p.key.b == serial; });
}

void ContactTracker::Dispatch(const std::vector<ContactEvent>& events)
{
    for (const ContactEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            if (!Alive(e.lifeA) || !Alive(e.lifeB)) break;
            if (side == 0)
                DispatchSide(e,
                             {e.a, e.bodyA, &e.bodyLifeA, e.b, e.bodyB, &e.bodyLifeB, e.velocityA, e.velocityB, 1.0f});
            else
                DispatchSide(e,
                             {e.b, e.bodyB, &e.bodyLifeB, e.a, e.bodyA, &e.bodyLifeA, e.velocityB, e.velocityA, -1.0f});
        }
    }
}

}  // namespace engine::detail
