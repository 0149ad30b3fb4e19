// A fast body removed between two steps must take every contact Bullet holds for it along,
// including the contacts predicted for its next step: the step after a scene unload (a
// ragdoll still flying when the level was lost) would otherwise read freed memory.

#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class RemovalTest : public PhysicsTest, public ::testing::WithParamInterface<int> {};

TEST_P(RemovalTest, AFastBodyDestroyedBeforeImpactLeavesNoContactBehind)
{
    const int stepsBeforeRemoval = GetParam();
    Slab();
    SceneObject* trigger = Make("Zone", Vec3(0, 0.5f, 0));
    Box(trigger, Vec3(2, 1, 2), true);
    SceneObject* ball = Make("Ball", Vec3(0, 3.0f, 0));
    Sphere(ball, 0.2f);
    Body(ball, 1.0f)->SetVelocity(Vec3(0, -40.0f, 0));
    Steps(stepsBeforeRemoval);
    world.Destroy(ball);
    Steps(1);
    EXPECT_EQ(Physics().StaleContactCount(), 0);
    Steps(3);
    EXPECT_EQ(Physics().StaleContactCount(), 0);
    EXPECT_EQ(Physics().BodyCount(), 0);
}

// 40 m/s covers 0.8 m a step: the ball is predicted to hit the slab in the second or third.
INSTANTIATE_TEST_SUITE_P(Steps, RemovalTest, ::testing::Values(1, 2, 3, 4, 5));

}  // namespace
}  // namespace physics_test
