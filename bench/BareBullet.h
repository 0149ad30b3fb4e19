#pragma once
// The bare-Bullet half of the physics benchmarks: a dynamics world set up as the engine's
// layer sets up its own (averaged friction and restitution, the same gravity and solver
// settings), so the only difference the pair measures is the layer itself.

#include <btBulletDynamicsCommon.h>

namespace bench {

inline btScalar AverageFriction(const btCollisionObject* a, const btCollisionObject* b)
{
    return (a->getFriction() + b->getFriction()) * btScalar(0.5);
}
inline btScalar AverageRestitution(const btCollisionObject* a, const btCollisionObject* b)
{
    return (a->getRestitution() + b->getRestitution()) * btScalar(0.5);
}

struct BareBulletWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};

    BareBulletWorld()
    {
        gCalculateCombinedFrictionCallback = &AverageFriction;
        gCalculateCombinedRestitutionCallback = &AverageRestitution;
        world.setGravity(btVector3(0, -9.81f, 0));
        world.setForceUpdateAllAabbs(false);
        world.getSolverInfo().m_splitImpulsePenetrationThreshold = 0;
    }
};

}  // namespace bench
