// Force modes, drag and angular limits against their closed-form answers.

#include "engine/physics/PhysicsFixture.h"

#include <cmath>

namespace physics_test {
namespace {

// Drives single bodies with forces, impulses, torques, drag and constraints and compares the
// motion with formulas worked out by hand. Some tests advance by fixed steps and others by frames,
// where a frame may run no step at all, so forces have to wait and add up until the next one.
// Expected values are built from the two constants below, and tolerances are tight enough to tell
// one integration rule from another.
constexpr float G = 9.81f;
// Has to equal the engine's fixed step, as the expected values are computed from it. The jump test
// checks this by asserting 50 steps in one second.
constexpr float DT = 0.02f;

class ForceModeTest : public PhysicsTest {};

TEST_F(ForceModeTest, JumpImpulseFollowsTheBallisticArc)
{
    // The character: 1.12 kg, sliding only in y/z and only pitching.
    SceneObject* player = Make("Player", Vec3(0.0f));
    Capsule(player, 0.3f, 1.0f);
    RigidBody* rb = Body(player, 1.12f);
    rb->SetConstraints(FREEZE_POSITION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z);

    // Divided by the mass of 1.12 this gives 12.5 m/s up and about 2.36 m/s forward, so after one
    // second the height is 12.5 - 4.905 = 7.595 m.
    const Vec3 impulse(0.0f, 14.0f, 2.64f);
    rb->AddForce(impulse, EForceMode::IMPULSE);
    const Vec3 v0 = impulse / 1.12f;
    EXPECT_NEAR(rb->Velocity().y, v0.y, 1e-5f) << "an impulse acts at once";
    EXPECT_NEAR(rb->Velocity().z, v0.z, 1e-5f);

    float worst = 0;
    for (int frame = 0; frame < 60; ++frame) {
        world.RunHeadlessFrame();
        // Time comes from the step count and not from the frame number: 60 frames hold only 50
        // steps, so in some frames the body does not move.
        float t = static_cast<float>(Physics().StepCount()) * DT;
        Vec3 p = player->GetTransform().Position();
        worst = std::max({worst, std::fabs(p.y - (v0.y * t - G * t * t / 2)), std::fabs(p.z - v0.z * t)});
        EXPECT_FLOAT_EQ(p.x, 0.0f);
    }
    ASSERT_EQ(Physics().StepCount(), 50) << "one second of game time is fifty fixed steps";
    Vec3 p = player->GetTransform().Position();
    EXPECT_NEAR(p.y, v0.y - G / 2, 0.01f);
    EXPECT_NEAR(p.z, v0.z, 0.01f);
    // Moving each step with the velocity reached at its end would put the body G * DT / 2 * t too
    // low, about 0.1 m after one second, ten times this limit.
    EXPECT_LT(worst, 0.01f) << "the arc is followed at every step, not only at the end";
    EXPECT_NEAR(rb->Velocity().y, v0.y - G, 1e-3f);
}

struct ModeCase {
    const char* name;
    EForceMode mode;
    float mass;
    float amount;
    float atOnce;        // velocity change before any step
    float afterOneStep;  // velocity change after one fixed step
};

TEST_F(ForceModeTest, EachModeChangesVelocityByItsRule)
{
    // With mass 2 and amount 5, one step of force gives 5 * 0.02 / 2 = 0.05 m/s and acceleration,
    // which ignores mass, gives 0.1. Impulse divides by mass for 2.5 at once, and velocity change
    // applies the full 5.
    const ModeCase cases[] = {
        {"force", EForceMode::FORCE, 2.0f, 5.0f, 0.0f, 5.0f * DT / 2.0f},
        {"acceleration", EForceMode::ACCELERATION, 2.0f, 5.0f, 0.0f, 5.0f * DT},
        {"impulse", EForceMode::IMPULSE, 2.0f, 5.0f, 2.5f, 2.5f},
        {"velocity change", EForceMode::VELOCITY_CHANGE, 2.0f, 5.0f, 5.0f, 5.0f},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer difference is the case's index; it places the balls 20 m apart along z, so
        // they cannot touch while they move along x.
        SceneObject* o = Make(c.name, Vec3(0, 0, 20.0f * static_cast<float>(&c - cases)));
        Sphere(o, 0.5f);
        RigidBody* rb = Body(o, c.mass, false);
        Steps(1);
        rb->AddForce(Vec3(c.amount, 0, 0), c.mode);
        EXPECT_NEAR(rb->Velocity().x, c.atOnce, 1e-6f);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.afterOneStep, 1e-6f);
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.afterOneStep, 1e-6f) << "a force acts over one step only";
    }
}

TEST_F(ForceModeTest, ForcesAddedInFramesWithoutAStepAddUp)
{
    SceneObject* o = Make("Ball", Vec3(0.0f));
    Sphere(o, 0.5f);
    RigidBody* rb = Body(o, 4.0f, false);
    const Vec3 force(0, 0, 10.0f);

    rb->AddForce(force);
    // Half a step of time runs no step, so the force must be kept and not lost with the frame. The
    // second half completes the step, which uses both: 2 * 10 * 0.02 / 4 = 0.1 m/s.
    world.RunFrame(DT / 2);
    ASSERT_EQ(Physics().StepCount(), 0);
    EXPECT_EQ(rb->Velocity().z, 0.0f);
    rb->AddForce(force);
    world.RunFrame(DT / 2);
    ASSERT_EQ(Physics().StepCount(), 1);
    EXPECT_NEAR(rb->Velocity().z, 2 * 10.0f * DT / 4.0f, 1e-6f);

    // Torques accumulate the same way.
    Steps(1);
    Vec3 inertia = rb->InertiaTensor();
    rb->AddTorque(Vec3(0, 0.5f, 0));
    world.RunFrame(DT / 2);
    rb->AddTorque(Vec3(0, 0.5f, 0));
    world.RunFrame(DT / 2);
    // The two torques of 0.5 act as 1.0 over one step, and the default angular drag of 0.05
    // already damps the result within that step.
    float expected = 1.0f * DT / inertia.y * std::exp(-0.05f * DT);
    EXPECT_NEAR(rb->AngularVelocity().y, expected, 1e-5f);
}

TEST_F(ForceModeTest, LinearDragIsAnExponentialDecay)
{
    SceneObject* o = Make("Puck", Vec3(0.0f));
    Sphere(o, 0.5f);
    RigidBody* rb = Body(o, 1.0f, false);
    rb->SetDrag(0.5f);
    rb->SetVelocity(Vec3(4, 0, 0));
    Steps(50);
    // The tolerance separates true exponential decay from a plain factor of 1 - 0.5 * DT per step:
    // after 50 steps that would give 2.420 instead of 2.426.
    EXPECT_NEAR(rb->Velocity().x, 4.0f * std::exp(-0.5f), 1e-4f);
    // x(t) = v0 (1 - e^(-c t)) / c, up to the first-order error of a 0.02 s step.
    EXPECT_NEAR(o->GetTransform().Position().x, 4.0f * (1 - std::exp(-0.5f)) / 0.5f, 0.02f);
}

TEST_F(ForceModeTest, TorqueSpinsUpToTheMaximumAndAngularDragSlowsItDown)
{
    SceneObject* o = Make("Flipper", Vec3(0.0f));
    Capsule(o, 0.3f, 1.2f);
    RigidBody* rb = Body(o, 1.12f, false);
    ASSERT_FLOAT_EQ(rb->MaxAngularVelocity(), 7.0f);
    ASSERT_FLOAT_EQ(rb->AngularDrag(), 0.05f);

    const float torque = 0.4f;
    const float ix = rb->InertiaTensor().x;
    ASSERT_GT(ix, 0.0f);
    rb->AddTorque(Vec3(torque, 0, 0));
    Steps(1);
    EXPECT_NEAR(rb->AngularVelocity().x, torque / ix * DT * std::exp(-0.05f * DT), 1e-5f);

    // Held every frame, as the game does while the player holds.
    float last = rb->AngularVelocity().x;
    bool reached = false;
    for (int frame = 0; frame < 600; ++frame) {
        // Frames outnumber steps, so a frame without a step leaves its torque for the next one,
        // and some steps receive twice the amount. The speed limit must hold for those too.
        rb->AddTorque(Vec3(torque, 0, 0));
        world.RunHeadlessFrame();
        float w = glm::length(rb->AngularVelocity());
        EXPECT_LE(w, 7.0f + 1e-4f) << "frame " << frame;
        // At this torque the drag must never win, so the spin may only grow or stay at the limit.
        EXPECT_GE(rb->AngularVelocity().x, last - 1e-5f) << "frame " << frame;
        last = rb->AngularVelocity().x;
        reached = reached || w > 7.0f - 1e-4f;
    }
    ASSERT_TRUE(reached);

    // Released: w(t) = 7 e^(-0.05 t).
    Steps(100);
    // 100 steps are 2 s, which leaves 7 * e^(-0.1), about 6.33 rad/s.
    EXPECT_NEAR(rb->AngularVelocity().x, 7.0f * std::exp(-0.05f * 2.0f), 1e-3f);
}

TEST_F(ForceModeTest, FrozenYawAndRollReadExactlyZeroOr180ThroughAFullTurn)
{
    SceneObject* o = Make("Player", Vec3(0.0f));
    Capsule(o, 0.3f, 1.0f);
    // An off-centre part makes the inertia lopsided, the worst case for spill into yaw.
    SceneObject* pack = Make("Pack", Vec3(0.2f, 0.3f, -0.25f), o);
    Box(pack, Vec3(0.3f, 0.4f, 0.2f));
    RigidBody* rb = Body(o, 1.12f, false);
    rb->SetConstraints(FREEZE_POSITION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z);
    // The y and z parts go against the constraints on purpose, as does the torque in each step;
    // both must have no effect.
    rb->SetAngularVelocity(Vec3(5.0f, 2.0f, -3.0f));

    bool sawUpright = false, sawFlipped = false;
    float turned = 0;
    Quat previous = o->GetTransform().Rotation();
    for (int step = 0; step < 80; ++step) {
        rb->AddTorque(Vec3(1.0f, 0.7f, -0.4f));
        Steps(1);
        Quat q = o->GetTransform().Rotation();
        Vec3 e = o->GetTransform().EulerAngles();
        // Past a quarter turn about x, the same rotation reads as a folded-back pitch with yaw and
        // roll at 180: a turn of 120 degrees becomes (60, 180, 180). The comparison is exact, so
        // rounding spill into a frozen axis fails.
        ASSERT_TRUE(e.y == 0.0f || e.y == 180.0f) << "step " << step << " yaw " << e.y;
        ASSERT_TRUE(e.z == 0.0f || e.z == 180.0f) << "step " << step << " roll " << e.z;
        EXPECT_EQ(rb->AngularVelocity().y, 0.0f);
        EXPECT_EQ(rb->AngularVelocity().z, 0.0f);
        (e.y == 0.0f ? sawUpright : sawFlipped) = true;
        float a = glm::angle(q * glm::conjugate(previous));
        // A quaternion and its negative are the same rotation, so the angle between two steps can
        // come out as the long way round. Taking the shorter way turns 6.2 into about 0.08 and
        // keeps the sum true.
        turned += a > PI ? 2 * PI - a : a;
        previous = q;
    }
    EXPECT_GT(turned, 2 * PI) << "a full turn about x";
    EXPECT_TRUE(sawUpright);
    EXPECT_TRUE(sawFlipped);
}

}  // namespace
}  // namespace physics_test
