#pragma once
// The Bullet objects one physics world needs, configured the way the game expects: pairs are
// filtered by our contact rules (a pair matters only if one side has a body; two solids only
// if one of them is dynamic), touching materials average their friction and bounciness,
// overlaps are pushed apart without adding energy, trigger pairs are tested for overlap only
// (TriggerOverlap.h), bounding boxes are refreshed only for moving objects, and a static
// trigger moved by code keeps its place in the broadphase's tree while nothing is near it
// (Broadphase.h).

#include "engine/physics/src/Broadphase.h"
#include "engine/physics/src/TriggerOverlap.h"

#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>
#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace engine::detail {

// Exposes the contacts Bullet predicts for fast bodies, which are not real touches.
//
// Bullet keeps those predicted contacts from the end of one step until the start of the
// next, outside the pair cache, so removing an object does not release them: a fast body
// removed between steps (a scene unloaded right after a ragdoll flew) would leave a manifold
// naming freed memory in the dispatcher. Removal here releases them with the object.
//
// A body asleep with no velocity is not damped and predicted again each step (Bullet does so
// for every body, asleep or not): its prediction would come out as the one it already holds.
//
// A kinematic body that has stopped may rest (Bullet's ISLAND_SLEEPING, set by the layer):
// Bullet then neither derives its velocity from its pose nor recomputes its box each step.
// Nothing else may tell it apart from one kept awake: its velocity is the one Bullet last
// derived from two equal poses (the value it would derive again), its box is handed to the
// broadphase as it stands each step (so the broadphase keeps it where an awake one is kept),
// and before the islands are built a resting body that shares a manifold with a dynamic body
// is woken, since an awake kinematic body wakes what it touches.
//
// Static objects (the layer's static colliders) are asleep from the moment they are added and
// nothing wakes them (the layer's wake-ups pass them over, and Bullet's islands activate them
// only by force, which it never uses on them): the box pass walks only the other objects.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    DynamicsWorld(btDispatcher* dispatcher, Broadphase* broadphase, btConstraintSolver* solver,
                  btCollisionConfiguration* config);
    const btAlignedObjectArray<btPersistentManifold*>& PredictiveManifolds() const { return m_predictiveManifolds; }

    void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                            int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override;
    void addRigidBody(btRigidBody* body) override;
    void addRigidBody(btRigidBody* body, int group, int mask) override;
    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* object) override;
    void updateAabbs() override;

    // Counts the additions and removals of objects: the world's array of objects (its order
    // and each one's kind, which the layer sets only while an object is out) is what it was
    // while this stays the same.
    uint64_t ObjectsSerial() const { return m_ObjectsSerial; }

    // Steps whose islands have been built; a kinematic body's BodyProxy::dynamicNeighbourTick
    // equals it when the last of them found it sharing a manifold with a dynamic body.
    long long Ticks() const { return m_Ticks; }

protected:
    void predictUnconstraintMotion(btScalar timeStep) override;
    void saveKinematicState(btScalar timeStep) override;
    void calculateSimulationIslands() override;

private:
    void ReleasePredictiveContactsOf(const btCollisionObject* object);
    void NoteDynamicNeighbour(const btCollisionObject* kinematic, const btCollisionObject* other);

    Broadphase& m_Tree;
    std::vector<btRigidBody*> m_Kinematic;  // the kinematic bodies in the world
    long long m_Ticks = 0;
    uint64_t m_ObjectsSerial = 1;
    // The objects that are not static, in the order of the world's array, as of m_UnfixedAt.
    std::vector<btCollisionObject*> m_Unfixed;
    uint64_t m_UnfixedAt = 0;
};

// Bullet's island passes walk every object at each step, though only a dynamic body joins an
// island: a static or kinematic object is given the island tag -1, the companion -2 and a hit
// fraction of 1 every time, values it then keeps (nothing else writes them). After objects
// came or went the first step runs Bullet's own passes, which settle the new ones; until the
// next change the passes walk the dynamic bodies alone, writing what Bullet's loops write.
class IslandManager : public btSimulationIslandManager {
public:
    explicit IslandManager(const DynamicsWorld& world) : m_World(world) {}

    void updateActivationState(btCollisionWorld* world, btDispatcher* dispatcher) override;
    void storeIslandActivationState(btCollisionWorld* world) override;

private:
    const DynamicsWorld& m_World;
    std::vector<int> m_Members;  // places in the world's array of the objects that join islands
    uint64_t m_MembersAt = 0;    // the world's ObjectsSerial() they were listed at
    bool m_Settling = false;     // this step runs Bullet's own passes
};

class PairFilter : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

class BulletWorld {
public:
    BulletWorld();
    ~BulletWorld();
    BulletWorld(const BulletWorld&) = delete;
    BulletWorld& operator=(const BulletWorld&) = delete;

    DynamicsWorld& World() { return *m_World; }
    btCollisionDispatcher& Dispatcher() { return *m_Dispatcher; }
    Broadphase& Tree() { return *m_Broadphase; }

private:
    std::unique_ptr<btDefaultCollisionConfiguration> m_Config;
    std::unique_ptr<TriggerDispatcher> m_Dispatcher;
    std::unique_ptr<Broadphase> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<DynamicsWorld> m_World;
    PairFilter m_Filter;
};

}  // namespace engine::detail
