// Fast bodies must not tunnel through thin slabs: at 25 m/s a body covers 0.5 m per step,
// more than the slab is thick. A body turned in the world is one too: its shape's pose
// against the body, worked out from two world poses, is the identity only within rounding.

#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

struct FastCase {
    const char* name;
    float radius;
    float height;
    ECapsuleDirection axis;
    float speed;
    Vec3 turn{0.0f};  // Euler degrees of the body's object
};

class ContinuousCollisionTest : public PhysicsTest, public ::testing::WithParamInterface<FastCase> {};

TEST_P(ContinuousCollisionTest, FastCapsuleNeverPassesThroughAThinSlab)
{
    const FastCase& c = GetParam();
    Slab();
    SceneObject* player = Make("Player", Vec3(0, 2.2f, 0));
    player->GetTransform().SetEulerAngles(c.turn);
    Capsule(player, c.radius, c.height, c.axis);
    RigidBody* rb = Body(player, 1.12f);
    Record(player);
    rb->SetVelocity(Vec3(0, -c.speed, 0));
    float lowest = 1e9f;
    for (int i = 0; i < 60; ++i) {
        Steps(1);
        lowest = std::min(lowest, player->GetTransform().Position().y);
    }
    EXPECT_EQ(log.Count("Player CollisionEnter Slab"), 1) << log.All();
    // The centre never gets below the slab's top face, and the body ends up resting on it.
    EXPECT_GT(lowest, 0.0f);
    EXPECT_GT(player->GetTransform().Position().y, 0.0f);
    EXPECT_LT(std::abs(rb->Velocity().y), 1.0f);
}

const FastCase FAST_CASES[] = {
    {"Ball25", 0.3f, 0.6f, ECapsuleDirection::Y_AXIS, 25.0f},
    {"Upright25", 0.3f, 1.0f, ECapsuleDirection::Y_AXIS, 25.0f},
    {"Lying25", 0.2f, 1.2f, ECapsuleDirection::X_AXIS, 25.0f},
    {"Upright40", 0.3f, 1.0f, ECapsuleDirection::Y_AXIS, 40.0f},
    {"Lying60", 0.2f, 1.2f, ECapsuleDirection::X_AXIS, 60.0f},
    {"LyingTurned60", 0.2f, 1.2f, ECapsuleDirection::X_AXIS, 60.0f, Vec3(0, 48, 0)},
};

INSTANTIATE_TEST_SUITE_P(Cases, ContinuousCollisionTest, ::testing::ValuesIn(FAST_CASES),
                         [](const ::testing::TestParamInfo<FastCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace physics_test
