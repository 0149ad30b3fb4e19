#pragma once
// Turns the touching and overlapping pairs found in one step into entry and exit events by
// comparing them with the pairs of the previous step, then calls the behaviour components
// of both sides. Pairs are keyed by the colliders' creation serials, never by address, so
// the order of callbacks is the same on every run.

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

#include <BulletCollision/NarrowPhaseCollision/btManifoldPoint.h>
#include <LinearMath/btVector3.h>

#include <cstdint>
#include <memory>
#include <tuple>
#include <unordered_map>
#include <utility>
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

// Pairs found in a manifold that Bullet did not look at during the step (both objects were
// asleep when it began) are the pairs that manifold gave last step: they are carried over
// whole instead of being taken apart point by point, so resting objects cost nothing here.
class ContactTracker {
public:
    void Begin();
    // The manifold at this index of Bullet's list was not looked at during the step: true
    // when its pairs of the last step still hold. False when they are not known (the list
    // was reordered, or the manifold is new here): the caller then adds its points.
    bool Carry(size_t index, const void* manifold);
    // The points that follow come from the manifold at this index of Bullet's list.
    void Collect(size_t index, const void* manifold);
    // One touching point between two colliders, a on the manifold's first object; its
    // normal points from b towards a. The point is read again only by Finish, in the same
    // step, while the manifold still holds it.
    void Add(ColliderProxy* a, ColliderProxy* b, bool trigger, const btManifoldPoint& point);
    // Compares with the previous step and appends the events (exits first, then entries,
    // each in serial order).
    void Finish(std::vector<ContactEvent>& events);
    // A collider left the world: its pairs end without callbacks.
    void Forget(uint64_t serial);
    size_t PairCount() const { return m_Pairs.size(); }

    // Calls the hooks for each event on both sides, skipping sides whose collider has gone.
    static void Dispatch(const std::vector<ContactEvent>& events);

private:
    struct Key {
        uint64_t a, b;
        bool trigger;
        bool operator==(const Key&) const = default;
        bool operator<(const Key& o) const { return std::tie(a, b, trigger) < std::tie(o.a, o.b, o.trigger); }
    };
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            uint64_t h = (k.a * 0x9E3779B97F4A7C15ull) ^ (k.b + 0x632BE59BD9B4E019ull);
            return size_t((h ^ (h >> 29)) * 2 + uint64_t(k.trigger));
        }
    };
    // Points in a row of one manifold between the same two colliders (a manifold of two
    // one-shape objects gives one run): sorted as runs, they keep Bullet's point order.
    struct Run {
        Key key;
        ColliderProxy* a;
        ColliderProxy* b;
        bool turned;      // a is the manifold's second object
        uint32_t source;  // index of the manifold it came from
        uint32_t first;   // its first point in m_Points, which is also the order runs began in
        uint32_t count;
    };
    // A pair touching after the last step: the manifold it came from, and the step it was
    // last found in that manifold's points.
    struct Pair {
        ColliderProxy* a;
        ColliderProxy* b;
        uint32_t source;
        uint64_t generation;  // of the source when the pair was found there
        uint64_t found;
    };
    // What is known of the manifold at one index of Bullet's list: the step its pairs were
    // last confirmed in, and how many pairs of the tracker came from it.
    struct Source {
        const void* manifold = nullptr;
        uint64_t step = 0;
        uint64_t generation = 0;
        size_t pairs = 0;
    };
    ContactEvent MakeEvent(ContactEvent::EKind kind, ColliderProxy* a, ColliderProxy* b) const;
    bool CarriedNow(const Pair& p) const;
    void CountIn(const Pair& p, int delta);

    uint64_t m_Step = 0;
    uint32_t m_Source = 0;
    size_t m_Carried = 0;  // pairs of carried manifolds this step
    std::vector<Source> m_Sources;
    std::vector<const btManifoldPoint*> m_Points;
    std::vector<Run> m_Runs;
    std::unordered_map<Key, Pair, KeyHash> m_Pairs;
    std::vector<std::pair<Key, Pair>> m_Exits;
    std::vector<ContactEvent> m_Entries;
};

}  // namespace engine::detail
