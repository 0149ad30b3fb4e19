#pragma once
// Pairs with a trigger only need to know whether the two shapes overlap, never how deep or
// where: Bullet's general convex test finds the penetration depth of overlapping shapes
// with EPA, most of the cost of a trigger pair that overlaps for many steps (a body inside
// the goal). The dispatcher gives such pairs a test that runs GJK alone and reports one
// point with a small negative distance while the shapes overlap, on the same shapes and
// margins the general test uses. Pairs Bullet tests by a cheap dedicated routine (boxes and
// spheres, two capsules), compounds (whose children come back here one by one), and pairs
// that respond to contact keep Bullet's own algorithms.

#include <btBulletCollisionCommon.h>

namespace engine::detail {

class TriggerDispatcher : public btCollisionDispatcher {
public:
    using btCollisionDispatcher::btCollisionDispatcher;

    btCollisionAlgorithm* findAlgorithm(const btCollisionObjectWrapper* body0Wrap,
                                        const btCollisionObjectWrapper* body1Wrap, btPersistentManifold* sharedManifold,
                                        ebtDispatcherQueryType queryType) override;
};

// Whether two convex shapes in these poses overlap, margins included.
bool ConvexShapesOverlap(const btConvexShape& a, const btTransform& poseA, const btConvexShape& b,
                         const btTransform& poseB);

}  // namespace engine::detail
