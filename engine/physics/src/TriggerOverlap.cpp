/*
 * Gives pairs that involve a trigger a yes-or-no overlap test in place of Bullet's search for a
 * penetration depth. When Bullet asks the dispatcher for a contact algorithm, findAlgorithm picks
 * the pairs to replace and builds a TriggerOverlapAlgorithm in Bullet's own pool; other pairs go
 * to the base class. On each processCollision the algorithm asks ConvexShapesOverlap and, if the
 * answer is yes, adds one made-up contact to its manifold.
 */
#include "engine/physics/src/TriggerOverlap.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <new>

namespace engine::detail {
namespace {

// Only its sign is read: triggers report shapes that overlap.
constexpr btScalar OVERLAP_DISTANCE = btScalar(-1e-4);

bool IsBoxOrSphere(int type)
{
    return type == BOX_SHAPE_PROXYTYPE || type == SPHERE_SHAPE_PROXYTYPE;
}

// The pairs Bullet gives its general convex test, which finds a depth with EPA.
bool GoesThroughTheDepthSolver(const btCollisionShape& a, const btCollisionShape& b)
{
    // This check also guards processCollision, which casts both shapes to btConvexShape without
    // testing them.
    if (!a.isConvex() || !b.isConvex()) return false;
    int ta = a.getShapeType(), tb = b.getShapeType();
    if (IsBoxOrSphere(ta) && IsBoxOrSphere(tb)) return false;
    // Both must be capsules: a capsule against a box passes this line and gets the replacement
    // test.
    if (ta == CAPSULE_SHAPE_PROXYTYPE && tb == CAPSULE_SHAPE_PROXYTYPE) return false;
    return true;
}

bool IsTriggerObject(const btCollisionObject* o)
{
    return (o->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

class TriggerOverlapAlgorithm : public btActivatingCollisionAlgorithm {
public:
    TriggerOverlapAlgorithm(btPersistentManifold* shared, const btCollisionAlgorithmConstructionInfo& ci,
                            const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b)
        : btActivatingCollisionAlgorithm(ci, a, b), m_Manifold(shared)
    {
        // With no manifold from the caller, the algorithm takes one from the dispatcher and must
        // hand it back in the destructor; a shared one stays the caller's.
        if (!m_Manifold) {
            m_Manifold = m_dispatcher->getNewManifold(a->getCollisionObject(), b->getCollisionObject());
            m_OwnManifold = true;
        }
    }

    ~TriggerOverlapAlgorithm() override
    {
        if (m_OwnManifold && m_Manifold) m_dispatcher->releaseManifold(m_Manifold);
    }

    void processCollision(const btCollisionObjectWrapper* a, const btCollisionObjectWrapper* b, const btDispatcherInfo&,
                          btManifoldResult* out) override
    {
        out->setPersistentManifold(m_Manifold);
        // An owned manifold starts each run empty, so a pair that has separated ends with no
        // contact. A shared one may hold points from other tests and is left as it is.
        if (m_OwnManifold) m_Manifold->clearManifold();
        const auto& shapeA = *static_cast<const btConvexShape*>(a->getCollisionShape());
        const auto& shapeB = *static_cast<const btConvexShape*>(b->getCollisionShape());
        const btTransform& poseA = a->getWorldTransform();
        const btTransform& poseB = b->getWorldTransform();
        if (!ConvexShapesOverlap(shapeA, poseA, shapeB, poseB)) return;
        btVector3 normal = poseA.getOrigin() - poseB.getOrigin();
        // The normal points from B towards A, as Bullet expects. Origins that nearly coincide give
        // no usable direction, so a fixed one avoids dividing by zero.
        normal = normal.length2() > SIMD_EPSILON ? normal.normalized() : btVector3(0, 1, 0);
        out->addContactPoint(normal, poseB.getOrigin(), OVERLAP_DISTANCE);
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override
    {
        // 1 stands for the whole motion being free of impact.
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override
    {
        if (m_Manifold && m_OwnManifold) manifolds.push_back(m_Manifold);
    }

private:
    btPersistentManifold* m_Manifold = nullptr;
    bool m_OwnManifold = false;
};

}  // namespace

bool ConvexShapesOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                         const btTransform& poseB)
{
    // GJK on the shapes' cores: they overlap when the cores do, or lie closer than the
    // margins Bullet rounds them by.
    btGjkEpaSolver2::sResults r;
    btVector3 guess = poseB.getOrigin() - poseA.getOrigin();
    if (guess.length2() < SIMD_EPSILON) guess = btVector3(1, 0, 0);
    // Distance returns true when the cores are apart. With margins of 0.04 each, cores 0.05 apart
    // overlap because 0.05 < 0.08; a gap equal to the sum does not count.
    if (btGjkEpaSolver2::Distance(&a, poseA, &b, poseB, guess, r)) return r.distance < a.getMargin() + b.getMargin();
    // No gap was found. A GJK run that failed to converge has another status and reads as no
    // overlap.
    return r.status == btGjkEpaSolver2::sResults::Penetrating;
}

btCollisionAlgorithm* TriggerDispatcher::findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                                       const btCollisionObjectWrapper* body1Wrap,
                                                       btPersistentManifold* sharedManifold,
                                                       ebtDispatcherQueryType queryType)
{
    if (queryType == BT_CONTACT_POINT_ALGORITHMS &&
        (IsTriggerObject(body0Wrap->getCollisionObject()) || IsTriggerObject(body1Wrap->getCollisionObject())) &&
        GoesThroughTheDepthSolver(*body0Wrap->getCollisionShape(), *body1Wrap->getCollisionShape())) {
        btCollisionAlgorithmConstructionInfo ci;
        // The base class takes m_dispatcher from here, and the algorithm needs it to get and
        // release its manifold.
        ci.m_dispatcher1 = this;
        ci.m_manifold = sharedManifold;
        // The pool's slots are sized for Bullet's largest algorithm, far larger than this one.
        void* mem = allocateCollisionAlgorithm(sizeof(TriggerOverlapAlgorithm));
        return new (mem) TriggerOverlapAlgorithm(sharedManifold, ci, body0Wrap, body1Wrap);
    }
    return btCollisionDispatcher::findAlgorithm(body0Wrap, body1Wrap, sharedManifold, queryType);
}

}  // namespace engine::detail
