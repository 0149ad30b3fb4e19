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

namespace physics_test {
namespace {

// Waking what touches an object that moves or leaves looks the neighbours up in one table
// built per step: a scene of N resting bodies taken down, or N colliders moved by code, in
// one frame costs one pass over the contacts, not one per object (which made large scenes
// cost the square of their size).
class TouchScanTest : public PhysicsTest {};

TEST_F(TouchScanTest, ManyObjectsLeavingOrMovingInOneFrameScanTheContactsOnce)
{
    Slab("Ground", 0.0f, 200.0f);
    SceneObject* field = Make("Field", Vec3(0.0f));
    std::vector<SceneObject*> markers;
    for (int i = 0; i < 100; ++i) {
        SceneObject* crate = Make("Crate", Vec3(float(i % 10) * 2.0f - 10, 0.4f, float(i / 10) * 2.0f - 10), field);
        Box(crate, Vec3(0.5f, 0.5f, 0.5f));
        Body(crate, 1.0f);
        SceneObject* marker = Make("Marker", Vec3(float(i) * 3.0f, 5.0f, 50.0f));
        Box(marker, Vec3(0.5f, 0.5f, 0.5f));
        markers.push_back(marker);
    }
    Steps(120);  // resting, asleep

    long long before = Physics().TouchScanCount();
    for (SceneObject* m : markers) m->GetTransform().Translate(Vec3(0, 0.1f, 0));
    Steps(1);
    EXPECT_LE(Physics().TouchScanCount() - before, 1);

    before = Physics().TouchScanCount();
    world.Destroy(field);
    Steps(1);
    EXPECT_LE(Physics().TouchScanCount() - before, 1);
    EXPECT_EQ(Physics().BodyCount(), 0);
    EXPECT_EQ(Physics().StaleContactCount(), 0);
}

}  // namespace
}  // namespace physics_test
