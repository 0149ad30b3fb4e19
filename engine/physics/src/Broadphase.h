#pragma once
// Bullet's tree broadphase, except that a static trigger moved by code (a swinging pendulum's
// head) is not put back into the tree at every step while nothing else is near it.
//
// Moving a box in the tree costs a removal, an insertion and a search of both trees for new
// pairs, and a static trigger can only ever pair with something that comes near. So while no
// other leaf lies within a margin around such a trigger, and no pair names it, its box is
// "held": each move is worked out as Bullet's own update would work it out (the leaf volume
// the tree would give it, the stage it would be in, the flags and counters that update sets),
// but the tree keeps the leaf where it was when the hold began (it follows only when the box
// leaves its margin). What Bullet would have found for it is known without a search: nothing,
// since nothing is near. Only the tree's inner shape comes out otherwise, as it does with any
// other order of insertions.
//
// The leaf is put where Bullet would have it before anything could tell the difference:
// before another box is created or moved into the margin (so that box's own search finds it
// exactly as it would have), when the trigger moves out of its margin and something is near
// its new place, and before a ray or a debug picture (PlaceHeldBoxes). The continuous
// collision sweeps of fast bodies look at the tree too, but they never report an object
// without contact response, which is why only triggers are held.
//
// Rays (and the sweeps of fast bodies) walk the dynamic set as Bullet does, but meet the fixed
// set's leaves through an index by z: a ray's walk of a tree reaches exactly the leaves whose own
// box it meets (a parent's box holds its children's, and the float test is monotone in the box),
// in the order of the walk, so the index hands the same leaves to the callback in the same order
// without testing the boxes on the way down. It is made again whenever the fixed set changes.

#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>

#include <vector>

namespace engine::detail {

class Broadphase : public btDbvtBroadphase {
public:
    using btDbvtBroadphase::btDbvtBroadphase;

    btBroadphaseProxy* createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType, void* userPtr,
                                   int collisionFilterGroup, int collisionFilterMask, btDispatcher* dispatcher) override;
    void destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) override;
    void setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin, const btVector3& aabbMax,
                 btDispatcher* dispatcher) override;
    void aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback) override;
    void calculateOverlappingPairs(btDispatcher* dispatcher) override;
    void rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                 const btVector3& aabbMin = btVector3(0, 0, 0), const btVector3& aabbMax = btVector3(0, 0, 0)) override;

    // Hands over a proxy's box as it stands (a resting body kept where an awake one is kept).
    // In the dynamic set its leaf already holds the box, so the tree neither moves the leaf
    // nor looks for pairs, and no held box needs to be in place for it.
    void KeepBox(btBroadphaseProxy* proxy, btDispatcher* dispatcher);
    // Puts every held box where Bullet's tree would have it; a ray or anything else that
    // reads the tree outside a step calls this first.
    void PlaceHeldBoxes();
    // Whether the proxy's box is held: nothing is near it, so nothing touches it either.
    bool IsHeld(const btBroadphaseProxy* proxy) const;
    int HeldCount() const;
    // Off: every box goes into the tree at once, as Bullet's own broadphase does it. Checked:
    // every held move is also handed to Bullet's own update, which must come out the same.
    void SetHolding(bool on, bool checked = false);
    long long CheckedMoves() const { return m_Checked; }
    long long Mismatches() const { return m_Mismatches; }

private:
    struct Held {
        btDbvtProxy* proxy = nullptr;
        bool held = false;
        btDbvtVolume leaf;    // while held: the leaf volume Bullet's tree would give it
        btDbvtVolume region;  // while held: no other leaf and no other held region in it
        btDbvtVolume reach;   // the region widened by the tree's margin
        long long nextTry = 0;
        long long movedAt = 0;  // the tree's steps when it last moved held
    };

    Held* Find(const btBroadphaseProxy* p);
    bool MayReachAHeldBox(const btVector3& aabbMin, const btVector3& aabbMax) const;
    void MoveTrigger(btDbvtProxy& p, const btVector3& aabbMin, const btVector3& aabbMax, btDispatcher* dispatcher);
    void TryToHold(Held& h);
    bool Hold(Held& h, const btDbvtVolume& leaf);
    bool MoveHeld(Held& h, const btVector3& aabbMin, const btVector3& aabbMax);
    btDbvtVolume Reach(const btDbvtProxy& p, const btVector3& aabbMin, const btVector3& aabbMax) const;
    void LetGoNear(const btDbvtVolume& box, const btDbvtProxy* except);
    bool CheckMove(Held& h, const btVector3& aabbMin, const btVector3& aabbMax, const btDbvtVolume& leaf, bool refit);
    void LetGo(Held& h);
    void JoinReaches();
    bool AnyLeafIn(const btDbvtVolume& region, const btDbvtNode* except) const;
    bool AnyPairWith(const btBroadphaseProxy* p);

    // A leaf of the fixed set: its extent in z, and its place in the order a ray's walk of the
    // set meets the leaves.
    struct FixedLeaf {
        btVector3 mins;  // the leaf's volume
        btVector3 maxs;
        int order;
        const btDbvtNode* node;
    };
    void IndexFixedSet();
    void RayTestFixedSet(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                         const btVector3& aabbMin, const btVector3& aabbMax);
    std::vector<FixedLeaf> m_FixedShort;  // no longer than m_FixedSpan in z, by their lowest z
    std::vector<FixedLeaf> m_FixedLong;   // the others
    btScalar m_FixedSpan = 0;
    std::vector<const btDbvtNode*> m_RayWalk;
    std::vector<std::pair<int, const btDbvtNode*>> m_RayHits;
    long long m_FixedChanges = 0;    // counts every change to the fixed set
    long long m_FixedIndexed = -1;   // m_FixedChanges when the index was made

    std::vector<Held> m_Held;  // static triggers moved since they were made, held or not
    int m_HeldCount = 0;
    btDbvtVolume m_AllReach;  // around every held box's reach
    long long m_Collides = 0;
    bool m_Holding = true;
    bool m_Checking = false;
    long long m_Checked = 0;
    long long m_Mismatches = 0;
};

}  // namespace engine::detail
