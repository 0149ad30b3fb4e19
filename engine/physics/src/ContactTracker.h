#pragma once
// Turns the touching and overlapping pairs found in one step into entry and exit events by
// comparing them with the pairs of the previous step, then calls the behaviour components
// of both sides. Pairs are keyed by the colliders' creation serials, never by address, so
// the order of callbacks is the same on every run.

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

#include <LinearMath/btVector3.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <vector>

namespace engine::detail {

struct ColliderProxy;

struct ContactEvent {
    enum class EKind { COLLISION_EXIT, TRIGGER_EXIT, COLLISION_ENTER, TRIGGER_ENTER };
    EKind kind;
    Collider* a;
    Collider* b;
    std::weak_ptr<LifeToken> lifeA, lifeB;
    RigidBody* bodyA;
    RigidBody* bodyB;
    std::weak_ptr<LifeToken> bodyLifeA, bodyLifeB;
    Vec3 velocityA{0.0f}, velocityB{0.0f};
    // World points with the normal pointing from b towards a.
    std::vector<ContactPoint> points;
};

class ContactTracker {
public:
    void Begin();
    // One touching point between two colliders; normalOnB points from b towards a.
    void Add(ColliderProxy* a, ColliderProxy* b, bool trigger, const btVector3& onA, const btVector3& onB,
             const btVector3& normalOnB, float distance);
    // Compares with the previous step and appends the events (exits first, then entries,
    // each in serial order).
    void Finish(std::vector<ContactEvent>& events);
    // A collider left the world: its pairs end without callbacks.
    void Forget(uint64_t serial);
    size_t PairCount() const { return m_Previous.size(); }

    // Calls the hooks for each event on both sides, skipping sides whose collider has gone.
    static void Dispatch(const std::vector<ContactEvent>& events);

private:
    struct Key {
        uint64_t a, b;
        bool trigger;
        bool operator==(const Key&) const = default;
        bool operator<(const Key& o) const { return std::tie(a, b, trigger) < std::tie(o.a, o.b, o.trigger); }
    };
    struct Sample {
        Key key;
        ColliderProxy* a;
        ColliderProxy* b;
        btVector3 onA, onB, normalOnB;
        float distance;
        uint32_t order;  // insertion order, so sorting keeps Bullet's point order within a pair
    };
    struct Pair {
        Key key;
        ColliderProxy* a;
        ColliderProxy* b;
    };
    ContactEvent MakeEvent(ContactEvent::EKind kind, ColliderProxy* a, ColliderProxy* b) const;

    std::vector<Sample> m_Samples;
    std::vector<Pair> m_Current;
    std::vector<Pair> m_Previous;
    std::vector<ContactEvent> m_Entries;
};

}  // namespace engine::detail
