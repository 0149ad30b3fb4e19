#include "engine/physics/src/BulletWorld.h"

#include "engine/physics/src/Proxies.h"

#include <BulletCollision/CollisionDispatch/btManifoldResult.h>

#include <bit>
#include <cstdint>
#include <new>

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

bool IsStatic(const btCollisionObject* object)
{
    return object->isStaticObject() && !object->isKinematicObject();
}

}  // namespace

DynamicsWorld::DynamicsWorld(btDispatcher* dispatcher, Broadphase* broadphase, btConstraintSolver* solver,
                             btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), m_Tree(*broadphase)
{
    // Ours in place of the one Bullet made, released by Bullet's destructor as its own would be.
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = new (btAlignedAlloc(sizeof(IslandManager), 16)) IslandManager(*this);
}

void DynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask)
{
    ++m_ObjectsSerial;
    btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void DynamicsWorld::addRigidBody(btRigidBody* body)
{
    ++m_ObjectsSerial;
    btDiscreteDynamicsWorld::addRigidBody(body);
    if (body->isKinematicObject()) m_Kinematic.push_back(body);
}

void DynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask)
{
    ++m_ObjectsSerial;
    btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
    if (body->isKinematicObject()) m_Kinematic.push_back(body);
}

void DynamicsWorld::removeRigidBody(btRigidBody* body)
{
    ++m_ObjectsSerial;
    ReleasePredictiveContactsOf(body);
    std::erase(m_Kinematic, body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
}

namespace {

// On a body's user index 2: its last prediction was made asleep and without velocity.
constexpr int PREDICTED_STILL = 1;

bool IsPositiveZero(const btVector3& v)
{
    return std::bit_cast<uint32_t>(v.x()) == 0 && std::bit_cast<uint32_t>(v.y()) == 0 &&
           std::bit_cast<uint32_t>(v.z()) == 0;
}

}  // namespace

// As Bullet's own, but a body asleep without velocity since its last prediction keeps it: a
// sleeping body does not move (whatever moves one wakes it), and with no velocity neither
// damping nor the prediction from the same pose changes anything.
void DynamicsWorld::predictUnconstraintMotion(btScalar timeStep)
{
    for (int i = 0, n = m_nonStaticRigidBodies.size(); i < n; ++i) {
        btRigidBody* body = m_nonStaticRigidBodies[i];
        if (body->isStaticOrKinematicObject()) continue;
        const bool still = !body->isActive() && IsPositiveZero(body->getLinearVelocity()) &&
                           IsPositiveZero(body->getAngularVelocity());
        if (still && body->getUserIndex2() == PREDICTED_STILL) continue;
        body->applyDamping(timeStep);
        body->predictIntegratedTransform(timeStep, body->getInterpolationWorldTransform());
        body->setUserIndex2(still ? PREDICTED_STILL : 0);
    }
}

// As Bullet's own loop over every object, which only ever finds the kinematic bodies.
void DynamicsWorld::saveKinematicState(btScalar timeStep)
{
    for (btRigidBody* body : m_Kinematic)
        if (body->getActivationState() != ISLAND_SLEEPING && body->isKinematicObject())
            body->saveKinematicState(timeStep);
}

void DynamicsWorld::updateAabbs()
{
    if (m_UnfixedAt != m_ObjectsSerial) {
        m_Unfixed.clear();
        for (int i = 0, n = m_collisionObjects.size(); i < n; ++i)
            if (!IsStatic(m_collisionObjects[i])) m_Unfixed.push_back(m_collisionObjects[i]);
        m_UnfixedAt = m_ObjectsSerial;
    }
    for (btCollisionObject* object : m_Unfixed) {
        if (object->isActive()) {
            updateSingleAabb(object);
        } else if (object->isKinematicObject()) {
            // A resting kinematic object: the box it has, handed over as an awake one's is.
            btBroadphaseProxy* proxy = object->getBroadphaseHandle();
            if (proxy) m_Tree.KeepBox(proxy, m_dispatcher1);
        }
    }
}

void DynamicsWorld::calculateSimulationIslands()
{
    ++m_Ticks;
    if (!m_Kinematic.empty()) {
        for (int i = 0, n = m_dispatcher1->getNumManifolds(); i < n; ++i) {
            const btPersistentManifold* m = m_dispatcher1->getManifoldByIndexInternal(i);
            NoteDynamicNeighbour(m->getBody0(), m->getBody1());
            NoteDynamicNeighbour(m->getBody1(), m->getBody0());
        }
    }
    btDiscreteDynamicsWorld::calculateSimulationIslands();
}

// Bullet's islands let an awake kinematic object with contact response wake whatever shares a
// manifold with it (points or none); activating a static or kinematic object does nothing.
void DynamicsWorld::NoteDynamicNeighbour(const btCollisionObject* kinematic, const btCollisionObject* other)
{
    if (!kinematic->isKinematicObject() || !kinematic->hasContactResponse() || other->isStaticOrKinematicObject())
        return;
    auto* owner = static_cast<const ObjectOwner*>(kinematic->getUserPointer());
    if (!owner || !owner->body) return;
    owner->body->dynamicNeighbourTick = m_Ticks;
    if (kinematic->getActivationState() == ISLAND_SLEEPING)
        const_cast<btCollisionObject*>(kinematic)->forceActivationState(DISABLE_DEACTIVATION);
}

void DynamicsWorld::removeCollisionObject(btCollisionObject* object)
{
    ++m_ObjectsSerial;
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

void IslandManager::updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher)
{
    m_Settling = m_MembersAt != m_World.ObjectsSerial();
    if (m_Settling) {
        btSimulationIslandManager::updateActivationState(world, dispatcher);
        const btCollisionObjectArray& objects = world->getCollisionObjectArray();
        m_Members.clear();
        for (int i = 0, n = objects.size(); i < n; ++i)
            if (!objects[i]->isStaticOrKinematicObject()) m_Members.push_back(i);
        m_MembersAt = m_World.ObjectsSerial();
        return;
    }
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    int index = 0;
    for (int i : m_Members) {
        btCollisionObject* object = objects[i];
        object->setIslandTag(index++);
        object->setCompanionId(-1);
        object->setHitFraction(btScalar(1));
    }
    initUnionFind(index);
    findUnions(dispatcher, world);
}

void IslandManager::storeIslandActivationState(btCollisionWorld* world)
{
    if (m_Settling) {
        btSimulationIslandManager::storeIslandActivationState(world);
        return;
    }
    btCollisionObjectArray& objects = world->getCollisionObjectArray();
    btUnionFind& unions = getUnionFind();
    int index = 0;
    for (int i : m_Members) {
        btCollisionObject* object = objects[i];
        object->setIslandTag(unions.find(index));
        // Where the island passes find the object again.
        unions.getElement(index).m_sz = i;
        object->setCompanionId(-1);
        ++index;
    }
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
    m_Broadphase = std::make_unique<Broadphase>();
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
