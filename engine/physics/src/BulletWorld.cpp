#include "engine/physics/src/BulletWorld.h"

#include "engine/physics/src/Proxies.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

namespace engine::detail {
namespace {

btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}

btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

}  // namespace

void DynamicsWorld::removeRigidBody(btRigidBody* body)
{
    ReleasePredictiveContactsOf(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object)
{
    ReleasePredictiveContactsOf(object);
    btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void DynamicsWorld::ReleasePredictiveContactsOf(const btCollisionObject* object)
{
    // Compacted in place, so the contacts that stay keep their order.
    int kept = 0;
    for (int i = 0; i < m_predictiveManifolds.size(); ++i) {
        btPersistentManifold* m = m_predictiveManifolds[i];
        if (m->getBody0() == object || m->getBody1() == object)
            m_dispatcher1->releaseManifold(m);
        else
            m_predictiveManifolds[kept++] = m;
    }
    m_predictiveManifolds.resize(kept);
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const
{
    auto* a =
        static_cast<const ObjectOwner*>(static_cast<btCollisionObject*>(proxy0->m_clientObject)->getUserPointer());
    auto* b =
        static_cast<const ObjectOwner*>(static_cast<btCollisionObject*>(proxy1->m_clientObject)->getUserPointer());
    // Bullet leaves the group and mask test to a filter that is set.
    if (!(proxy0->m_collisionFilterGroup & proxy1->m_collisionFilterMask) ||
        !(proxy1->m_collisionFilterGroup & proxy0->m_collisionFilterMask))
        return false;
    if (!a || !b) return true;
    if (a->body && a->body == b->body) return false;  // a body against its own triggers
    if (!a->body && !b->body) return false;           // static against static
    bool trigger = (a->collider && a->collider->trigger) || (b->collider && b->collider->trigger);
    if (trigger) return true;
    bool dynamicA = a->body && !a->body->kinematic;
    bool dynamicB = b->body && !b->body->kinematic;
    return dynamicA || dynamicB;
}

namespace {
// Bullet's own pools hold 4096 contact manifolds and 4096 pair algorithms, about 4 MB made and
// cleared with every world, which is a seventh of a level played headless (a world a level)
// for pools a level fills to a few dozen. Past the pool Bullet takes each one from the heap.
btDefaultCollisionConstructionInfo PoolSizes()
{
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}
}  // namespace

BulletWorld::BulletWorld()
{
    gCalculateCombinedFrictionCallback = &AverageFriction;
    gCalculateCombinedRestitutionCallback = &AverageRestitution;
    m_Config = std::make_unique<btDefaultCollisionConfiguration>(PoolSizes());
    m_Dispatcher = std::make_unique<TriggerDispatcher>(m_Config.get());
    m_Broadphase = std::make_unique<btDbvtBroadphase>();
    m_Solver = std::make_unique<btSequentialImpulseConstraintSolver>();
    m_World = std::make_unique<DynamicsWorld>(m_Dispatcher.get(), m_Broadphase.get(), m_Solver.get(), m_Config.get());
    m_World->setGravity(btVector3(0, btScalar(-9.81), 0));
    m_World->setForceUpdateAllAabbs(false);
    // Push overlapping bodies apart by position only: Bullet's default turns shallow overlaps
    // into extra velocity, which makes landings bounce higher than their bounciness says.
    m_World->getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    m_World->getPairCache()->setOverlapFilterCallback(&m_Filter);
}

BulletWorld::~BulletWorld()
{
    // The world must go before the parts it was built from.
    m_World.reset();
    m_Solver.reset();
    m_Broadphase.reset();
    m_Dispatcher.reset();
    m_Config.reset();
}

}  // namespace engine::detail
