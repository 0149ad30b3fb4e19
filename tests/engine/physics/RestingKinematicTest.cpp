// Objects that do not move are left out of the simulation's per-step work: kinematic bodies
// that stop (a sliding trampoline after its first contact) rest until code moves them again
// or a dynamic body comes near, and static colliders stay asleep when a neighbour moves or
// leaves. What they do for the bodies around them must not change while they rest.

#include "engine/physics/PhysicsFixture.h"

namespace physics_test {
namespace {

class RestingKinematicTest : public PhysicsTest {
protected:
    // A kinematic platform 2 m wide with its top at y = 0, slid 0.3 m along x and then left
    // still for three seconds, long enough to rest.
    SceneObject* StoppedPlatform(const Vec3& at = Vec3(0.0f))
    {
        SceneObject* p = Make("Platform", at + Vec3(-0.3f, -0.15f, 0));
        Box(p, Vec3(2.0f, 0.3f, 2.0f));
        Body(p, 10.0f, false)->SetKinematic(true);
        for (int i = 0; i < 15; ++i) {
            p->GetTransform().Translate(Vec3(0.02f, 0, 0), ESpace::WORLD);
            Steps(1);
        }
        Steps(150);
        return p;
    }
    SceneObject* Ball(const std::string& name, const Vec3& at)
    {
        SceneObject* b = Make(name, at);
        Sphere(b, 0.2f);
        Body(b, 1.0f);
        return b;
    }
};

TEST_F(RestingKinematicTest, WhatLandsOnAStoppedPlatformStaysOnItAndAwakeAsOnAMovingOne)
{
    StoppedPlatform();
    Slab("Floor", -3.0f, 20.0f);
    Steps(1);
    EXPECT_EQ(Physics().AwakeObjectCount(), 0) << "the stopped platform rests";
    SceneObject* onPlatform = Ball("OnPlatform", Vec3(0, 1, 0));
    SceneObject* onFloor = Ball("OnFloor", Vec3(5, -2, 0));
    Steps(300);
    EXPECT_NEAR(onPlatform->GetTransform().Position().y, 0.2f, 0.02f) << "caught by the resting platform";
    EXPECT_TRUE(onFloor->GetComponent<RigidBody>()->IsSleeping()) << "a body at rest on something static sleeps";
    EXPECT_FALSE(onPlatform->GetComponent<RigidBody>()->IsSleeping())
        << "a kinematic body keeps what touches it awake, moving or not";
}

TEST_F(RestingKinematicTest, AStoppedPlatformMovedAgainByCodeTakesItsNewPlaceAndPushes)
{
    SceneObject* platform = StoppedPlatform();
    Slab("Floor", -3.0f, 20.0f);
    // Teleported under a falling ball: its box must follow, or the ball falls through.
    platform->GetTransform().SetPosition(Vec3(6, -0.15f, 0));
    SceneObject* caught = Ball("Caught", Vec3(6, 1, 0));
    Steps(100);
    EXPECT_NEAR(caught->GetTransform().Position().y, 0.2f, 0.02f);
    // Left to rest again, then slid into a ball lying on the floor beside it.
    Steps(150);
    SceneObject* hit = Ball("Hit", Vec3(7.6f, -2.8f, 0));
    platform->GetTransform().SetPosition(Vec3(6, -2.8f, 0));
    Steps(150);
    const float before = hit->GetTransform().Position().x;
    for (int i = 0; i < 30; ++i) {
        platform->GetTransform().Translate(Vec3(0.03f, 0, 0), ESpace::WORLD);
        Steps(1);
    }
    EXPECT_GT(hit->GetTransform().Position().x, before + 0.5f) << "pushed by the platform's velocity";
}

TEST_F(RestingKinematicTest, StaticCollidersStayAsleepWhenABodyOnThemLeavesOrANeighbourMoves)
{
    Slab("Floor", 0.0f, 20.0f);
    SceneObject* post = Make("Post", Vec3(3, 0.5f, 0));
    Box(post, Vec3(0.5f, 1.0f, 0.5f));
    SceneObject* leaving = Ball("Leaving", Vec3(0, 0.2f, 0));
    SceneObject* staying = Ball("Staying", Vec3(3.45f, 0.2f, 0));
    Steps(200);
    ASSERT_EQ(Physics().AwakeObjectCount(), 0) << "both balls asleep";
    world.Destroy(leaving);
    post->GetTransform().Translate(Vec3(0, 0, 0.01f), ESpace::WORLD);
    Steps(1);
    EXPECT_FALSE(staying->GetComponent<RigidBody>()->IsSleeping()) << "woken by the post it touches";
    EXPECT_EQ(Physics().AwakeObjectCount(), 1) << "only the woken ball: neither the floor nor the post";
}

// Bodies asleep long enough that the simulation no longer predicts their motion.
TEST_F(RestingKinematicTest, ASleepingBodyStruckOrSentOffMovesAsAnAwakeOneWould)
{
    Slab("Floor", 0.0f, 40.0f);
    SceneObject* struck = Ball("Struck", Vec3(0, 0.2f, 0));
    SceneObject* sent = Ball("Sent", Vec3(0, 0.2f, 5));
    Steps(200);
    ASSERT_EQ(Physics().AwakeObjectCount(), 0);
    SceneObject* striker = Ball("Striker", Vec3(-3, 0.2f, 0));
    striker->GetComponent<RigidBody>()->SetVelocity(Vec3(4, 0, 0));
    sent->GetComponent<RigidBody>()->SetVelocity(Vec3(2, 0, 0));
    Steps(100);
    EXPECT_GT(struck->GetTransform().Position().x, 0.1f) << "woken by the blow and sent on";
    // Sliding turns into rolling at 5/7 of the speed.
    EXPECT_NEAR(sent->GetTransform().Position().x, 2 * 2.0f * 5 / 7, 0.3f) << "two seconds at about 2 m/s";
    EXPECT_NEAR(sent->GetTransform().Position().y, 0.2f, 0.01f);
}

// The island passes list the dynamic bodies once, and again only after objects came or went
// (a removal moves the world's last object into the freed place; a kinematic body made dynamic
// goes out and comes back in as another kind).
TEST_F(RestingKinematicTest, BodiesSleepAndWakeByTheirIslandsAfterOthersCameAndWent)
{
    Slab("Floor", 0.0f, 40.0f);
    SceneObject* gone = Ball("Gone", Vec3(-6, 0.2f, 0));
    SceneObject* lower = Make("Lower", Vec3(0, 0.25f, 0));
    Box(lower, Vec3(0.5f));
    Body(lower, 1.0f);
    SceneObject* upper = Make("Upper", Vec3(0, 0.75f, 0));
    Box(upper, Vec3(0.5f));
    Body(upper, 1.0f);
    SceneObject* apart = Ball("Apart", Vec3(6, 0.2f, 0));
    SceneObject* turned = Make("Turned", Vec3(0, 0.25f, 6));
    Box(turned, Vec3(0.5f));
    Body(turned, 1.0f)->SetKinematic(true);
    Steps(200);
    ASSERT_EQ(Physics().AwakeObjectCount(), 0);

    world.Destroy(gone);
    SceneObject* late = Ball("Late", Vec3(-6, 0.2f, 5));
    turned->GetComponent<RigidBody>()->SetKinematic(false);
    Steps(200);
    EXPECT_EQ(Physics().AwakeObjectCount(), 0) << "the body come late and the one made dynamic fall asleep too";

    lower->GetComponent<RigidBody>()->WakeUp();
    Steps(1);
    EXPECT_FALSE(upper->GetComponent<RigidBody>()->IsSleeping()) << "woken with the body it rests on";
    for (SceneObject* o : {apart, late, turned})
        EXPECT_TRUE(o->GetComponent<RigidBody>()->IsSleeping()) << o->Name() << " is in an island of its own";
}

TEST_F(RestingKinematicTest, TriggersOfARestingBodyReportWhatPassesThroughThem)
{
    SceneObject* gate = Make("Gate", Vec3(0, 0, 0));
    Box(gate, Vec3(2.0f, 0.5f, 2.0f), true);
    Record(gate);
    Body(gate, 1.0f, false)->SetKinematic(true);
    Slab("Floor", -3.0f, 20.0f);
    Steps(150);
    Ball("Ball", Vec3(0, 2, 0));
    Steps(150);
    EXPECT_EQ(log.Count("Gate TriggerEnter Ball"), 1) << log.All();
    EXPECT_EQ(log.Count("Gate TriggerExit Ball"), 1) << log.All();
}

}  // namespace
}  // namespace physics_test
