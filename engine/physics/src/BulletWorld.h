#pragma once
// The Bullet objects one physics world needs, configured the way the game expects: pairs are
// filtered by our contact rules (a pair matters only if one side has a body; two solids only
// if one of them is dynamic), touching materials average their friction and bounciness,
// overlaps are pushed apart without adding energy, trigger pairs are tested for overlap only
// (TriggerOverlap.h), and bounding boxes are refreshed only for moving objects.

#include "engine/physics/src/TriggerOverlap.h"

#include <btBulletDynamicsCommon.h>

#include <memory>

namespace engine::detail {

// Exposes the contacts Bullet predicts for fast bodies, which are not real touches.
//
// Bullet keeps those predicted contacts from the end of one step until the start of the
// next, outside the pair cache, so removing an object does not release them: a fast body
// removed between steps (a scene unloaded right after a ragdoll flew) would leave a manifold
// naming freed memory in the dispatcher. Removal here releases them with the object.
class DynamicsWorld : public btDiscreteDynamicsWorld {
public:
    using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
    const btAlignedObjectArray<btPersistentManifold*>& PredictiveManifolds() const { return m_predictiveManifolds; }

    void removeRigidBody(btRigidBody* body) override;
    void removeCollisionObject(btCollisionObject* object) override;

private:
    void ReleasePredictiveContactsOf(const btCollisionObject* object);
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

private:
    std::unique_ptr<btDefaultCollisionConfiguration> m_Config;
    std::unique_ptr<TriggerDispatcher> m_Dispatcher;
    std::unique_ptr<btDbvtBroadphase> m_Broadphase;
    std::unique_ptr<btSequentialImpulseConstraintSolver> m_Solver;
    std::unique_ptr<DynamicsWorld> m_World;
    PairFilter m_Filter;
};

}  // namespace engine::detail
