#include "engine/physics/src/Broadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>

namespace engine::detail {
namespace {

// How far around a held box nothing else may be. A box that leaves it is looked at again:
// wider means fewer looks, narrower means holding near more of the course.
constexpr btScalar HOLD_REACH = btScalar(1.0);
// Steps before a box that could not be held is looked at again.
constexpr long long RETRY_STEPS = 8;

// Bullet's tree keeps each stage's proxies in a list linked through links[0] (previous) and
// links[1] (next), the newest first.
void ListAppend(btDbvtProxy* item, btDbvtProxy*& list)
{
    item->links[0] = nullptr;
    item->links[1] = list;
    if (list) list->links[0] = item;
    list = item;
}

void ListRemove(btDbvtProxy* item, btDbvtProxy*& list)
{
    if (item->links[0])
        item->links[0]->links[1] = item->links[1];
    else
        list = item->links[1];
    if (item->links[1]) item->links[1]->links[0] = item->links[0];
}

struct FindsALeaf : btDbvt::ICollide {
    const btDbvtNode* except = nullptr;
    bool found = false;
    void Process(const btDbvtNode* n) override { found = found || n != except; }
};

btDbvtVolume Widened(btDbvtVolume v, btScalar by)
{
    v.Expand(btVector3(by, by, by));
    return v;
}

}  // namespace

auto Broadphase::Find(const btBroadphaseProxy* p) -> Held*
{
    for (Held& h : m_Held)
        if (h.proxy == p) return &h;
    return nullptr;
}

bool Broadphase::IsHeld(const btBroadphaseProxy* proxy) const
{
    if (m_HeldCount == 0) return false;
    for (const Held& h : m_Held)
        if (h.proxy == proxy) return h.held;
    return false;
}

int Broadphase::HeldCount() const
{
    return m_HeldCount;
}

void Broadphase::SetHolding(bool on, bool checked)
{
    if (!on) PlaceHeldBoxes();
    m_Holding = on;
    m_Checking = on && checked;
}

btBroadphaseProxy* Broadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax, int shapeType,
                                           void* userPtr, int collisionFilterGroup, int collisionFilterMask,
                                           btDispatcher* dispatcher)
{
    // A new leaf goes in with exactly its box.
    if (m_HeldCount > 0) LetGoNear(btDbvtVolume::FromMM(aabbMin, aabbMax), nullptr);
    return btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr, collisionFilterGroup,
                                         collisionFilterMask, dispatcher);
}

void Broadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher)
{
    // Held or not, its leaf leaves the tree, and a held box names no pair.
    if (Held* h = Find(proxy)) {
        if (h->held) --m_HeldCount;
        *h = m_Held.back();
        m_Held.pop_back();
    }
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

void Broadphase::KeepBox(btBroadphaseProxy* absproxy, btDispatcher* dispatcher)
{
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    if (proxy->stage == STAGECOUNT)
        setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher);
    else
        btDbvtBroadphase::setAabb(proxy, proxy->m_aabbMin, proxy->m_aabbMax, dispatcher);
}

void Broadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax, btBroadphaseAabbCallback& callback)
{
    PlaceHeldBoxes();
    btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
}

void Broadphase::calculateOverlappingPairs(btDispatcher* dispatcher)
{
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    ++m_Collides;
}

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher)
{
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    constexpr int KIND = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                         btCollisionObject::CF_NO_CONTACT_RESPONSE;
    constexpr int STATIC_TRIGGER = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const int flags = static_cast<const btCollisionObject*>(proxy->m_clientObject)->getCollisionFlags();
    if ((flags & KIND) == STATIC_TRIGGER && m_Holding) return MoveTrigger(*proxy, aabbMin, aabbMax, dispatcher);
    if (m_HeldCount > 0 && (m_prediction != 0 || MayReachAHeldBox(aabbMin, aabbMax)))
        LetGoNear(Reach(*proxy, aabbMin, aabbMax), proxy);
    btDbvtBroadphase::setAabb(proxy, aabbMin, aabbMax, dispatcher);
}

bool Broadphase::MayReachAHeldBox(const btVector3& aabbMin, const btVector3& aabbMax) const
{
    const btVector3& lo = m_AllReach.Mins();
    const btVector3& hi = m_AllReach.Maxs();
    return aabbMin.x() <= hi.x() && aabbMax.x() >= lo.x() && aabbMin.y() <= hi.y() && aabbMax.y() >= lo.y() &&
           aabbMin.z() <= hi.z() && aabbMax.z() >= lo.z();
}

void Broadphase::MoveTrigger(btDbvtProxy& p, const btVector3& aabbMin, const btVector3& aabbMax,
                             btDispatcher* dispatcher)
{
    Held* h = Find(&p);
    if (h && h->held && MoveHeld(*h, aabbMin, aabbMax)) return;
    // Into the tree as Bullet's own update puts it there.
    if (!h) {
        h = &m_Held.emplace_back();
        h->proxy = &p;
    }
    if (m_HeldCount > 0) LetGoNear(Reach(p, aabbMin, aabbMax), &p);
    btDbvtBroadphase::setAabb(&p, aabbMin, aabbMax, dispatcher);
    if (m_Collides >= h->nextTry) TryToHold(*h);
}

bool Broadphase::AnyLeafIn(const btDbvtVolume& region, const btDbvtNode* except) const
{
    FindsALeaf finds;
    finds.except = except;
    for (const btDbvt& set : m_sets) {
        set.collideTV(set.m_root, region, finds);
        if (finds.found) return true;
    }
    return false;
}

bool Broadphase::AnyPairWith(const btBroadphaseProxy* p)
{
    const btBroadphasePairArray& pairs = m_paircache->getOverlappingPairArray();
    for (int i = 0, n = pairs.size(); i < n; ++i)
        if (pairs[i].m_pProxy0 == p || pairs[i].m_pProxy1 == p) return true;
    return false;
}

// Right after Bullet's own update, when the leaf is what the tree holds.
void Broadphase::TryToHold(Held& h)
{
    h.nextTry = m_Collides + RETRY_STEPS;
    const btDbvtProxy& p = *h.proxy;
    if (p.stage == STAGECOUNT || AnyPairWith(&p)) return;
    if (Hold(h, p.leaf->volume)) {
        h.held = true;
        ++m_HeldCount;
    }
}

// Gives the box a region around leaf, if nothing else is in it.
bool Broadphase::Hold(Held& h, const btDbvtVolume& leaf)
{
    const btDbvtVolume region = Widened(leaf, HOLD_REACH);
    for (const Held& other : m_Held)
        if (other.held && &other != &h && Intersect(other.region, region)) return false;
    if (AnyLeafIn(region, h.proxy->leaf)) return false;
    h.leaf = leaf;
    h.region = region;
    // A little wider than the tree's margin, so that rounding never lets a box slip by.
    h.reach = Widened(region, gDbvtMargin * btScalar(1.01) + btScalar(1e-4));
    if (m_HeldCount == 0 || (m_HeldCount == 1 && h.held))
        m_AllReach = h.reach;
    else
        Merge(m_AllReach, h.reach, m_AllReach);
    return true;
}

// What btDbvtBroadphase::setAabb does to a proxy in the dynamic set, with the tree's search
// for new pairs known to find nothing. False, and let go, when it must go into the tree.
bool Broadphase::MoveHeld(Held& h, const btVector3& aabbMin, const btVector3& aabbMax)
{
    btDbvtProxy& p = *h.proxy;
    if (p.stage == STAGECOUNT) {
        // Left still for a step, the tree moved it to the fixed set with exactly its box, as
        // it would have: from there Bullet's own update takes it. Moved in the last step, it
        // would still be in the dynamic set.
        if (h.movedAt >= m_Collides - 1) ++m_Mismatches;
        h.held = false;
        --m_HeldCount;
        return false;
    }
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    bool refit = true;  // a jump refits too: the leaf takes the box as it is
    if (Intersect(h.leaf, box)) {
        if (h.leaf.Contain(box)) {
            refit = false;
        } else {
            box.Expand(btVector3(gDbvtMargin, gDbvtMargin, gDbvtMargin));
            if (m_prediction != 0) {
                const btVector3 delta = aabbMin - p.m_aabbMin;
                btVector3 velocity(((p.m_aabbMax - p.m_aabbMin) / 2) * m_prediction);
                for (int i = 0; i < 3; ++i)
                    if (delta[i] < 0) velocity[i] = -velocity[i];
                box.SignedExpand(velocity);
            }
        }
    }
    if (refit && !h.region.Contain(box)) {
        if (!Hold(h, box)) {
            LetGo(h);
            h.nextTry = m_Collides + RETRY_STEPS;
            return false;
        }
        // The real leaf follows, so that only a box in the new region can find it.
        if (!m_Checking) m_sets[0].update(p.leaf, box);
    }
    if (m_Checking) return CheckMove(h, aabbMin, aabbMax, refit ? box : h.leaf, refit);
    ++m_updates_call;
    if (refit) {
        h.leaf = box;
        ++m_updates_done;
        m_needcleanup = true;
    }
    h.movedAt = m_Collides;
    ListRemove(&p, m_stageRoots[p.stage]);
    p.m_aabbMin = aabbMin;
    p.m_aabbMax = aabbMax;
    p.stage = m_stageCurrent;
    ListAppend(&p, m_stageRoots[m_stageCurrent]);
    return true;
}

// Hands the move to Bullet's own update as well, which must come out the same: the leaf, the
// counters and the flags it sets, and no pair found.
bool Broadphase::CheckMove(Held& h, const btVector3& aabbMin, const btVector3& aabbMax, const btDbvtVolume& leaf,
                           bool refit)
{
    btDbvtProxy& p = *h.proxy;
    const int newPairs = m_newpairs;
    const int pairs = m_paircache->getNumOverlappingPairs();
    const unsigned calls = m_updates_call, done = m_updates_done;
    const bool cleanup = m_needcleanup;
    m_needcleanup = false;
    btDbvtBroadphase::setAabb(&p, aabbMin, aabbMax, nullptr);
    const bool refitByBullet = m_needcleanup;
    m_needcleanup = cleanup || refitByBullet;
    const bool same = p.leaf->volume.Mins() == leaf.Mins() && p.leaf->volume.Maxs() == leaf.Maxs() &&
                      newPairs == m_newpairs && pairs == m_paircache->getNumOverlappingPairs() &&
                      calls + 1 == m_updates_call && done + (refit ? 1u : 0u) == m_updates_done &&
                      p.stage == m_stageCurrent && refitByBullet == refit;
    ++m_Checked;
    if (!same) ++m_Mismatches;
    h.movedAt = m_Collides;
    h.leaf = leaf;
    return true;
}

void Broadphase::LetGo(Held& h)
{
    h.held = false;
    --m_HeldCount;
    btDbvtProxy& p = *h.proxy;
    if (p.stage != STAGECOUNT) m_sets[0].update(p.leaf, h.leaf);
}

// The widest leaf Bullet's update can give the box: the box widened by the tree's margin (which
// every held box's reach already includes) and its velocity prediction. A leaf it keeps was
// looked at when it was made.
btDbvtVolume Broadphase::Reach(const btDbvtProxy& p, const btVector3& aabbMin, const btVector3& aabbMax) const
{
    btDbvtVolume box = btDbvtVolume::FromMM(aabbMin, aabbMax);
    if (m_prediction != 0) box.Expand((((p.m_aabbMax - p.m_aabbMin) / 2) * m_prediction).absolute());
    return box;
}

// Before a leaf is made or moved, a held box in its way is put in place.
void Broadphase::LetGoNear(const btDbvtVolume& box, const btDbvtProxy* except)
{
    bool any = false;
    for (Held& h : m_Held)
        if (h.held && h.proxy != except && Intersect(h.reach, box)) {
            LetGo(h);
            h.nextTry = m_Collides + RETRY_STEPS;
            any = true;
        }
    if (any) JoinReaches();
}

// One box around every held box's reach, so that a leaf far from all of them costs one test.
void Broadphase::JoinReaches()
{
    bool first = true;
    for (const Held& h : m_Held) {
        if (!h.held) continue;
        if (first)
            m_AllReach = h.reach;
        else
            Merge(m_AllReach, h.reach, m_AllReach);
        first = false;
    }
}

void Broadphase::PlaceHeldBoxes()
{
    for (Held& h : m_Held) {
        if (h.held) LetGo(h);
        h.nextTry = m_Collides;
    }
}

}  // namespace engine::detail
