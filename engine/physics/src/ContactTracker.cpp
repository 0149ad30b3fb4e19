/*
 * Turns the contact points of a physics step into enter and exit events for pairs of colliders,
 * then delivers them to components. A step runs from Begin, through Carry or Collect for a
 * manifold and Add for the points of a collected one, to Finish, which compares them with the
 * pairs kept from earlier steps. Each kept pair names the source slot that reported it; the slot's
 * step, generation and pair count let an unchanged manifold keep its pairs without its points
 * being read again. Dispatch checks life tokens as it goes, because callbacks may destroy what
 * later events name.
 */
#include "engine/physics/src/ContactTracker.h"

#include "engine/core/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/src/BulletMath.h"
#include "engine/physics/src/Proxies.h"

#include <algorithm>

namespace engine::detail {
namespace {

// Limits the points of one enter event over all runs of its pair: two runs of 3 points give 3 + 1.
// Exit events carry no points.
constexpr size_t MAX_POINTS = 4;

// A token that is gone and one still held but marked dead both count as not alive.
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
        // The life test must come before the pointer is used. The state below is read only now,
        // since an earlier callback may have disabled a component or its object.
        if (!Alive(lives[i])) continue;
        Component* c = comps[i];
        if (!c->IsAwake() || !c->Enabled() || !c->Owner()->ActiveInHierarchy()) continue;
        fn(*c);
    }
}

// One event as seen by one of its two colliders. The life pointers refer into the event, so a Side
// must not outlive it.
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
    // The body's life is tested before its Owner is read, as the body may have been destroyed
    // since the event was made.
    if (s.selfBody && Alive(*s.selfBodyLife) && s.selfBody->Owner() != s.self->Owner())
        targets[1] = s.selfBody->Owner();

    bool collision = e.kind == ContactEvent::EKind::COLLISION_ENTER || e.kind == ContactEvent::EKind::COLLISION_EXIT;
    Collision c;
    if (collision) {
        c.collider = s.other;
        c.gameObject = s.other->Owner();
        c.rigidbody = s.otherBody && Alive(*s.otherBodyLife) ? s.otherBody : nullptr;
        // Velocity of the other as seen from this side: falling at (0, -3, 0) onto something still
        // gives (0, 3, 0).
        c.relativeVelocity = s.otherVelocity - s.selfVelocity;
        c.contacts.reserve(e.points.size());
        for (const ContactPoint& p : e.points) {
            ContactPoint q = p;
            // The event stores one normal for the pair; the sign is 1 for side a and -1 for side
            // b, so the two sides get opposite normals.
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
    ++m_Step;
    m_Carried = 0;
    m_Points.clear();
    m_Runs.clear();
}

bool ContactTracker::Carry(size_t index, const void* manifold)
{
    if (index >= m_Sources.size()) return false;
    Source& s = m_Sources[index];
    // Only a slot stamped in the previous step with the same manifold can be carried: stamped at
    // step 7, it passes at 8 but not at 9. After false, the manifold has to be collected for its
    // pairs to count.
    if (s.manifold != manifold || s.step + 1 != m_Step) return false;
    s.step = m_Step;
    m_Carried += s.pairs;
    return true;
}

void ContactTracker::Collect(size_t index, const void* manifold)
{
    if (index >= m_Sources.size()) m_Sources.resize(index + 1);
    Source& s = m_Sources[index];
    s.manifold = manifold;
    s.step = m_Step;
    ++s.generation;  // the pairs it held before are no longer its own
    s.pairs = 0;
    m_Source = static_cast<uint32_t>(index);
}

// Keeps the address of the point, not a copy, so the manifold must stay unchanged until Finish.
// Ordering by serial gives a pair one key whichever way round it is reported, and turned remembers
// the swap. Successive points of a pair from one source share a run: four points make one run with
// count 4.
void ContactTracker::Add(ColliderProxy* a, ColliderProxy* b, bool trigger, const btManifoldPoint& point)
{
    if (a == b) return;
    const bool turned = a->serial > b->serial;
    if (turned) std::swap(a, b);
    const Key key{a->serial, b->serial, trigger};
    const auto at = static_cast<uint32_t>(m_Points.size());
    m_Points.push_back(&point);
    if (!m_Runs.empty()) {
        Run& last = m_Runs.back();
        if (last.key == key && last.turned == turned && last.source == m_Source && last.first + last.count == at) {
            ++last.count;
            return;
        }
    }
    m_Runs.push_back({key, a, b, turned, m_Source, at, 1});
}

// True while the pair's slot is stamped for this step and has not been collected anew since the
// pair was recorded.
bool ContactTracker::CarriedNow(const Pair& p) const
{
    const Source& s = m_Sources[p.source];
    return s.step == m_Step && s.generation == p.generation;
}

void ContactTracker::CountIn(const Pair& p, int delta)
{
    Source& s = m_Sources[p.source];
    // Collect already zeroed the count when it raised the generation, so a pair of an older
    // generation must not be subtracted again.
    if (s.generation == p.generation) s.pairs = size_t(std::ptrdiff_t(s.pairs) + delta);
}

// Stores life tokens beside the raw pointers for Dispatch to test later. Velocities are those from
// before the step, not those the contact has already altered.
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
    using EKind = ContactEvent::EKind;
    // Brings all runs of a key together, even from different manifolds, and keeps their points in
    // the order they were added.
    std::sort(m_Runs.begin(), m_Runs.end(),
              [](const Run& x, const Run& y) { return x.key < y.key || (x.key == y.key && x.first < y.first); });

    // The pairs of the points, in serial order: those already touching are found again,
    // the others are entries.
    const size_t before = m_Pairs.size();
    size_t stillTouching = m_Carried;
    m_Entries.clear();
    for (size_t r = 0; r < m_Runs.size();) {
        const Run& first = m_Runs[r];
        const Pair found{first.a, first.b, first.source, m_Sources[first.source].generation, m_Step};
        auto it = m_Pairs.find(first.key);
        if (it != m_Pairs.end()) {
            // Counted once: a pair carried over with its manifold is already among them.
            if (!CarriedNow(it->second)) ++stillTouching;
            // The pair moves to the slot that reported it now: the old slot's count goes down
            // before the record is overwritten, then the new one's goes up.
            CountIn(it->second, -1);
            it->second = found;
            CountIn(found, +1);
            for (++r; r < m_Runs.size() && m_Runs[r].key == first.key; ++r) {
            }
            continue;
        }
        ContactEvent e = MakeEvent(first.key.trigger ? EKind::TRIGGER_ENTER : EKind::COLLISION_ENTER, first.a, first.b);
        for (; r < m_Runs.size() && m_Runs[r].key == first.key; ++r) {
            const Run& run = m_Runs[r];
            for (uint32_t k = 0; k < run.count && e.points.size() < MAX_POINTS; ++k) {
                const btManifoldPoint& pt = *m_Points[run.first + k];
                const btVector3& onA = run.turned ? pt.getPositionWorldOnB() : pt.getPositionWorldOnA();
                const btVector3& onB = run.turned ? pt.getPositionWorldOnA() : pt.getPositionWorldOnB();
                ContactPoint cp;
                cp.point = ToVec((onA + onB) * btScalar(0.5));
                // The stored normal refers to the collider with the lower serial as a, so a
                // swapped pair needs Bullet's normal reversed.
                cp.normal = ToVec(run.turned ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
                cp.separation = pt.getDistance();
                e.points.push_back(cp);
            }
        }
        m_Entries.push_back(std::move(e));
        m_Pairs.emplace(first.key, found);
        CountIn(found, +1);
    }

    // Pairs neither found again nor carried over with their manifold have ended. Only
    // looked for when some are missing, so a step where nothing parts walks no pairs.
    if (stillTouching < before) {
        // With 5 pairs before, 3 carried and 1 found again, 4 < 5 means one has ended. New pairs
        // are already in m_Pairs but bear this step's number, so they are not taken for exits.
        m_Exits.clear();
        for (const auto& [key, pair] : m_Pairs)
            if (pair.found != m_Step && !CarriedNow(pair)) m_Exits.emplace_back(key, pair);
        std::sort(m_Exits.begin(), m_Exits.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
        for (const auto& [key, pair] : m_Exits) {
            events.push_back(MakeEvent(key.trigger ? EKind::TRIGGER_EXIT : EKind::COLLISION_EXIT, pair.a, pair.b));
            CountIn(pair, -1);
            m_Pairs.erase(key);
        }
        m_Exits.clear();
    }
    // Entries go after exits, so a step's endings are heard before its beginnings.
    for (auto& e : m_Entries) events.push_back(std::move(e));
    m_Entries.clear();
}

// Drops the collider's pairs without exit events. It must run before the proxy goes away, because
// Finish reads the proxies of ended pairs. Lowering the slot's count matters too: a carried slot
// that still counted a dropped pair could hide another pair's end.
void ContactTracker::Forget(uint64_t serial)
{
    for (auto it = m_Pairs.begin(); it != m_Pairs.end();) {
        if (it->first.a == serial || it->first.b == serial) {
            CountIn(it->second, -1);
            it = m_Pairs.erase(it);
        } else {
            ++it;
        }
    }
}

void ContactTracker::Dispatch(const std::vector<ContactEvent>& events)
{
    for (const ContactEvent& e : events) {
        for (int side = 0; side < 2; ++side) {
            // Tested again for the second side, since callbacks of the first may have destroyed
            // either collider. The break skips only the rest of this event.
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
