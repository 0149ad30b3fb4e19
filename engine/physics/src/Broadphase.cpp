#include "engine/physics/src/Broadphase.h"

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>

#include <algorithm>
#include <cmath>

namespace engine::detail {
namespace {

// How far around a held box nothing else may be. A box that leaves it is looked at again:
// wider means fewer looks, narrower means holding near more of the course.
constexpr btScalar HOLD_REACH = btScalar(1.0);
// Steps before a box that could not be held is looked at again.
constexpr long long RETRY_STEPS = 8;
// Fixed leaves longer than this in z are looked at for every ray; the others by their place in z.
constexpr btScalar FIXED_SPAN = btScalar(8.0);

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
    if (static_cast<btDbvtProxy*>(proxy)->stage == STAGECOUNT) ++m_FixedChanges;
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
    // Leaves come into the fixed set here (they never leave it here), and its optimisation
    // passes move its leaves; each pass turns the optimisation path.
    const int leaves = m_sets[1].m_leaves;
    const unsigned path = m_sets[1].m_opath;
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    if (m_sets[1].m_leaves != leaves || m_sets[1].m_opath != path) ++m_FixedChanges;
    ++m_Collides;
}

namespace {

struct RayTester : btDbvt::ICollide {
    explicit RayTester(btBroadphaseRayCallback& c) : callback(c) {}
    btBroadphaseRayCallback& callback;
    void Process(const btDbvtNode* leaf) override { callback.process(static_cast<btDbvtProxy*>(leaf->data)); }
};

}  // namespace

void Broadphase::rayTest(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                         const btVector3& aabbMin, const btVector3& aabbMax)
{
    RayTester tester(rayCallback);
    m_sets[0].rayTestInternal(m_sets[0].m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse, rayCallback.m_signs,
                              rayCallback.m_lambda_max, aabbMin, aabbMax, m_rayTestStacks[0], tester);
    if (!m_sets[1].m_root) return;
    if (m_FixedIndexed != m_FixedChanges) IndexFixedSet();
    RayTestFixedSet(rayFrom, rayTo, rayCallback, aabbMin, aabbMax);
}

// The leaves in the order btDbvt::rayTestInternal meets them: from a stack, the second child
// taken first.
void Broadphase::IndexFixedSet()
{
    m_FixedShort.clear();
    m_FixedLong.clear();
    m_RayWalk.clear();
    m_RayWalk.push_back(m_sets[1].m_root);
    int order = 0;
    while (!m_RayWalk.empty()) {
        const btDbvtNode* node = m_RayWalk.back();
        m_RayWalk.pop_back();
        if (node->isinternal()) {
            m_RayWalk.push_back(node->childs[0]);
            m_RayWalk.push_back(node->childs[1]);
            continue;
        }
        const FixedLeaf leaf{node->volume.Mins(), node->volume.Maxs(), order++, node};
        (leaf.maxs.z() - leaf.mins.z() <= FIXED_SPAN ? m_FixedShort : m_FixedLong).push_back(leaf);
    }
    std::sort(m_FixedShort.begin(), m_FixedShort.end(),
              [](const FixedLeaf& a, const FixedLeaf& b) { return a.mins.z() < b.mins.z(); });
    m_FixedSpan = 0;
    for (const FixedLeaf& leaf : m_FixedShort) m_FixedSpan = std::max(m_FixedSpan, leaf.maxs.z() - leaf.mins.z());
    m_FixedIndexed = m_FixedChanges;
}

void Broadphase::RayTestFixedSet(const btVector3& rayFrom, const btVector3& rayTo, btBroadphaseRayCallback& rayCallback,
                                 const btVector3& aabbMin, const btVector3& aabbMax)
{
    // The box around the ray, widened far beyond the rounding of the box test, in the terms of
    // a leaf's own box: no leaf outside it can meet the ray.
    btVector3 low, high;
    for (int i = 0; i < 3; ++i) {
        const btScalar a = std::min(rayFrom[i], rayTo[i]), b = std::max(rayFrom[i], rayTo[i]);
        const btScalar slack = btScalar(0.01) + btScalar(1e-5) * (std::fabs(a) + std::fabs(b) + std::fabs(aabbMin[i]) +
                                                                  std::fabs(aabbMax[i]));
        low[i] = a - slack + aabbMin[i];
        high[i] = b + slack + aabbMax[i];
    }
    // A ray that is not a number anywhere is left to the walk itself.
    for (int i = 0; i < 3; ++i)
        if (!(low[i] <= high[i])) {
            RayTester tester(rayCallback);
            m_sets[1].rayTestInternal(m_sets[1].m_root, rayFrom, rayTo, rayCallback.m_rayDirectionInverse,
                                      rayCallback.m_signs, rayCallback.m_lambda_max, aabbMin, aabbMax,
                                      m_rayTestStacks[0], tester);
            return;
        }
    // Then each leaf's own test, exactly as the walk makes it.
    const btScalar lambdaMax = rayCallback.m_lambda_max;
    m_RayHits.clear();
    auto meets = [&](const FixedLeaf& leaf) {
        if (leaf.maxs.x() < low.x() || leaf.mins.x() > high.x() || leaf.maxs.y() < low.y() ||
            leaf.mins.y() > high.y() || leaf.maxs.z() < low.z())
            return;
        btVector3 bounds[2];
        bounds[0] = leaf.mins - aabbMax;
        bounds[1] = leaf.maxs - aabbMin;
        btScalar tmin = 1.f, lambdaMin = 0.f;
        if (btRayAabb2(rayFrom, rayCallback.m_rayDirectionInverse, rayCallback.m_signs, bounds, tmin, lambdaMin,
                       lambdaMax))
            m_RayHits.push_back({leaf.order, leaf.node});
    };
    for (const FixedLeaf& leaf : m_FixedLong)
        if (leaf.mins.z() <= high.z()) meets(leaf);
    // A short leaf that reaches up to low.z starts no lower than low.z less the longest span.
    auto it = std::lower_bound(m_FixedShort.begin(), m_FixedShort.end(), low.z() - m_FixedSpan,
                               [](const FixedLeaf& leaf, btScalar z) { return leaf.mins.z() < z; });
    for (; it != m_FixedShort.end() && it->mins.z() <= high.z(); ++it) meets(*it);
    // In the walk's order (a few at most).
    for (size_t i = 1; i < m_RayHits.size(); ++i)
        for (size_t j = i; j > 0 && m_RayHits[j].first < m_RayHits[j - 1].first; --j)
            std::swap(m_RayHits[j], m_RayHits[j - 1]);
    for (const auto& hit : m_RayHits) rayCallback.process(static_cast<btDbvtProxy*>(hit.second->data));
}

void Broadphase::setAabb(btBroadphaseProxy* absproxy, const btVector3& aabbMin, const btVector3& aabbMax,
                         btDispatcher* dispatcher)
{
    auto* proxy = static_cast<btDbvtProxy*>(absproxy);
    constexpr int KIND = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_KINEMATIC_OBJECT |
                         btCollisionObject::CF_NO_CONTACT_RESPONSE;
    constexpr int STATIC_TRIGGER = btCollisionObject::CF_STATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE;
    if (proxy->stage == STAGECOUNT) ++m_FixedChanges;  // it leaves the fixed set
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
