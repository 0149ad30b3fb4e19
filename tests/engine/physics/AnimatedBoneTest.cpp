// Bodies that detect no collisions: an animated bone kept out of the simulation until it is
// handed to the physics, and a dynamic body that falls through everything.

#include "engine/physics/PhysicsFixture.h"

#include "engine/physics/ConeTwistJoint.h"

namespace physics_test {
namespace {

struct Arm {
    SceneObject* upper = nullptr;
    SceneObject* lower = nullptr;
    RigidBody* upperBody = nullptr;
    RigidBody* lowerBody = nullptr;
    ConeTwistJoint* joint = nullptr;
};

class AnimatedBoneTest : public PhysicsTest {
protected:
    // An upper bone and a lower bone hanging from it on a cone-twist joint, both kinematic
    // and with trigger colliders, the way an animated character's skin is built.
    Arm BuildArm(bool detect, const Vec3& at = Vec3(0, 2, 0))
    {
        Arm a;
        a.upper = Make("Upper", at);
        Box(a.upper, Vec3(0.2f, 0.5f, 0.2f), true);
        a.upperBody = Body(a.upper, 2, false);
        a.upperBody->SetKinematic(true);
        a.lower = Make("Lower", at, a.upper);
        a.lower->GetTransform().SetLocalPosition(Vec3(0, -0.5f, 0));
        Capsule(a.lower, 0.05f, 0.5f, ECapsuleDirection::Y_AXIS, true);
        a.lowerBody = Body(a.lower, 1, false);
        a.lowerBody->SetKinematic(true);
        a.joint = a.lower->AddComponent<ConeTwistJoint>();
        a.joint->SetConnectedBody(a.upperBody);
        a.joint->SetAnchor(Vec3(0, 0.25f, 0));
        a.joint->SetAxis(Vec3(0, 1, 0));
        a.upperBody->SetDetectCollisions(detect);
        a.lowerBody->SetDetectCollisions(detect);
        return a;
    }
    static void GoLimp(const Arm& a)
    {
        for (RigidBody* b : {a.upperBody, a.lowerBody}) {
            b->SetKinematic(false);
            b->SetUseGravity(true);
            b->SetDetectCollisions(true);
        }
        for (auto* c : a.upper->GetComponentsInChildren<Collider>()) c->SetTrigger(false);
    }
};

TEST_F(AnimatedBoneTest, BonesOutOfTheSimulationKeepTheJointFramesOfTheirFirstStep)
{
    SceneObject* zone = Make("Zone", Vec3(0, 2, 0));
    Box(zone, Vec3(3, 3, 3), true);
    Record(zone);
    Arm arm = BuildArm(false);
    Steps(1);
    EXPECT_EQ(Physics().SimulatedObjectCount(), 1) << "only the zone is simulated";
    EXPECT_FALSE(arm.joint->IsActiveInSimulation());
    EXPECT_LT(glm::distance(arm.joint->WorldAnchor(), arm.joint->ConnectedWorldAnchor()), 1e-4f)
        << "frames taken at once";
    const Vec3 capturedOnUpper = arm.upper->GetTransform().InverseTransformPoint(arm.joint->ConnectedWorldAnchor());

    // The animation bends the arm and carries it off; nothing is posed in the simulation.
    arm.lower->GetTransform().SetLocalRotation(AngleAxis(50, Vec3(0, 0, 1)));
    arm.lower->GetTransform().SetLocalPosition(Vec3(0.1f, -0.45f, 0));
    arm.upper->GetTransform().SetPosition(Vec3(0.5f, 2.5f, 0));
    Steps(3);
    EXPECT_TRUE(log.lines.empty()) << "a bone that detects nothing overlaps nothing:\n" << log.All();
    EXPECT_GT(glm::distance(arm.joint->WorldAnchor(), arm.joint->ConnectedWorldAnchor()), 0.05f)
        << "the animated pose is not the captured one";

    // Handed to the physics in the animated pose, with the frames of the first step.
    GoLimp(arm);
    const Vec3 upperAtLimp = arm.upper->GetTransform().Position();
    Steps(1);
    EXPECT_TRUE(arm.joint->IsActiveInSimulation());
    EXPECT_EQ(Physics().SimulatedObjectCount(), 3);
    EXPECT_LT(glm::distance(arm.upper->GetTransform().InverseTransformPoint(arm.joint->ConnectedWorldAnchor()),
                            capturedOnUpper),
              1e-4f)
        << "not taken again when the bones join the simulation";
    EXPECT_LT(glm::distance(arm.upper->GetTransform().Position(), upperAtLimp), 0.05f) << "starts from the animated pose";
    EXPECT_EQ(log.Count("Zone CollisionEnter Upper"), 0) << "the zone is a trigger";
    EXPECT_EQ(log.Count("Zone TriggerEnter Upper"), 1) << log.All();
}

// Two arms side by side, one kept out of the simulation while animated and one in it with
// trigger colliders (as bones were before): after going limp they fall the same way.
TEST_F(AnimatedBoneTest, TheLimpFallIsTheSameWhetherTheBonesWereOutOrIn)
{
    const Vec3 apart(0, 0, 10);
    Arm out = BuildArm(false);
    Arm in = BuildArm(true, Vec3(0, 2, 0) + apart);
    Steps(1);
    for (const Arm& a : {out, in}) a.lower->GetTransform().SetLocalRotation(AngleAxis(30, Vec3(1, 0, 0)));
    Steps(2);
    GoLimp(out);
    GoLimp(in);
    for (int i = 0; i < 40; ++i) {
        Steps(1);
        ASSERT_LT(glm::distance(out.lower->GetTransform().Position() + apart, in.lower->GetTransform().Position()),
                  1e-3f)
            << "step " << i;
        ASSERT_LT(glm::distance(out.joint->WorldAnchor() + apart, in.joint->WorldAnchor()), 1e-3f) << "step " << i;
    }
    EXPECT_LT(out.lower->GetTransform().Position().y, 1.0f) << "it fell";
}

TEST_F(AnimatedBoneTest, ADynamicBodyThatDetectsNothingFallsThroughTheSlab)
{
    Slab();
    SceneObject* ball = Make("Ball", Vec3(0, 1, 0));
    Sphere(ball, 0.25f);
    Record(ball);
    RigidBody* body = Body(ball, 1);
    body->SetDetectCollisions(false);
    Steps(50);
    EXPECT_LT(ball->GetTransform().Position().y, -1.0f);
    EXPECT_TRUE(log.lines.empty()) << log.All();

    // Detecting again, it lands on a slab below.
    Slab("Lower", -4.0f);
    body->SetDetectCollisions(true);
    Steps(100);
    EXPECT_NEAR(ball->GetTransform().Position().y, -3.75f, 0.05f);
    EXPECT_EQ(log.Count("Ball CollisionEnter Lower"), 1) << log.All();
}

}  // namespace
}  // namespace physics_test
