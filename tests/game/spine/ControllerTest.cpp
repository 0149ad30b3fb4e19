// The player controller in the real main scene: impulses as the body receives them, the
// fever jump's skip, trampoline contacts by orientation, obstacles, fans, tunnels, pipes
// and the camera.

#include "SpineFixture.h"

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Resources.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/visual/Camera.h"

#include <cmath>

using namespace springline_test;
using Kestrova::Controller::PlayerController;
using Kestrova::Manager::AbTestManager;
using Kestrova::Util::AppUtil;
using engine::Vec3;

namespace {

// Dividing an impulse by this gives the change in velocity, so an impulse of 14 is 12.5. It has to
// agree with the mass of the character's body, or the velocity checks below all fail.
constexpr float MASS = 1.12f;

// The cases drive the controller in two ways: through input and frames, as a player would, or by
// calling one of its steps directly through Probe() and checking the body before another frame can
// change it.
class ControllerTest : public SpineFixture {
protected:
    // Loads the level and starts it from the platform; the character is in the air and in
    // play when this returns.
    void StartLevel(int level)
    {
        // The level is set before the scene is loaded. The jump starts at the release, but
        // IS_PLAYING is set at the end of the frame that follows, hence the single frame.
        SetLevel(level);
        LoadMain();
        Press();
        Release();
        Frames(1);
        // A failed ASSERT in a helper returns from the helper only; the case that called it goes
        // on.
        ASSERT_TRUE(AppUtil::IS_PLAYING);
    }
    // Runs frames until the physics has taken one more step.
    void OneStep()
    {
        auto* physics = m_World->GetSystem<engine::PhysicsWorld>();
        ASSERT_NE(physics, nullptr);
        long long before = physics->StepCount();
        // A frame lasts 1/60 s and a physics step 0.02 s, so at normal speed some frames take no
        // step and none needs two. The loop stops at the first step, and the check after it makes
        // sure there was exactly one, which the force calculations rely on.
        for (int i = 0; i < 4 && physics->StepCount() == before; ++i) Frames(1);
        ASSERT_EQ(physics->StepCount(), before + 1);
    }
    // The tag is what tells the controller how to react. Callers hand the collider to
    // OnTriggerEnter() themselves and place the volume far from the character, so that physics
    // does not report the same contact as well. The world owns the object.
    engine::SceneObject* MakeTrigger(const char* tag, Vec3 at)
    {
        auto* o = m_World->CreateObject(std::string(tag) + "Volume");
        o->SetTag(tag);
        o->GetTransform().SetPosition(at);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->SetTrigger(true);
        return o;
    }
    Vec3 PointPosition(int index) { return Path()[static_cast<size_t>(index)]->GetTransform().Position(); }
};

TEST_F(ControllerTest, FirstJumpAndBounceGiveTheBodyTheirImpulses)
{
    SetLevel(1);
    LoadMain();
    // The position is taken before the jump, because the impulse depends on the height and
    // distance from the take-off point to the first path point.
    Vec3 from = Character().GetTransform().Position();
    Vec3 d = PointPosition(0) - from;
    Press();
    Release();
    Vec3 first = PlayerController::FirstJumpImpulse(14.0f, 0.44f, d.y, d.z);
    // No frame has run since the release, so gravity has not acted yet and the velocity is the
    // impulse divided by the mass.
    EXPECT_NEAR(Probe().Body()->Velocity().y, first.y / MASS, 1e-4f);
    EXPECT_NEAR(Probe().Body()->Velocity().z, first.z / MASS, 1e-4f);
    Frames(1);

    // Level 1's path is two trampolines and the goal: from the second one, the goal.
    Probe().BoundIndex() = 1;
    Vec3 here = Character().GetTransform().Position();
    Vec3 toGoal = PointPosition(2) - here;
    // Bound() first moves the index on, from 1 to 2, and then aims at that point. Point 2 is the
    // last one, hence the true passed as the goal argument below.
    Probe().Bound();
    Vec3 expected = PlayerController::BoundImpulse(14.0f, 0.44f, 1.1f, 13.96f, toGoal.y, toGoal.z, true);
    EXPECT_EQ(Probe().BoundIndex(), 2);
    EXPECT_NEAR(Probe().Body()->Velocity().y, expected.y / MASS, 1e-4f);
    EXPECT_NEAR(Probe().Body()->Velocity().z, expected.z / MASS, 1e-4f);
    EXPECT_TRUE(Probe().IsBoundToForward());
}

TEST_F(ControllerTest, ASecondReleaseBeforePlayDoesNotStartTheLevelAgain)
{
    SetLevel(2);
    LoadMain();
    int starts = 0;
    auto sub = PlayerController::EventOnLevelStart.Subscribe([&] { ++starts; });
    Press();
    Release();
    Vec3 v = Probe().Body()->Velocity();
    // A finger lifted in the very next frame, before IS_PLAYING is set at its end.
    engine::Input::SetTouches({engine::Touch{1, engine::ETouchPhase::ENDED, {270, 480}}});
    Frames(1);
    engine::Input::SetTouches({});
    EXPECT_TRUE(AppUtil::IS_PLAYING);
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(m_Publisher->CountOf("GameStarted"), 1u);
    // Gravity changes y during the frame but leaves z alone, so z shows whether a second jump was
    // given.
    EXPECT_NEAR(Probe().Body()->Velocity().z, v.z, 1e-4f);
}

// With five points, a fever bounce from index 0 goes to 3, passing over two. From 2 or 3 it goes
// to 4, the goal, since the aim cannot run past the end. If the point at 3 is the very object just
// bounced on, the aim falls back to the next point, 1.
struct FeverCase {
    const char* name;
    int boundIndexBefore;  // BoundIndex before the bounce
    bool sameObject;       // the point just bounced on is the point the skip would aim at
    int expectedIndex;
};

class FeverSkipTest : public ControllerTest, public ::testing::WithParamInterface<FeverCase> {};

TEST_P(FeverSkipTest, TheFeverJumpPassesOverPathPoints)
{
    const auto& c = GetParam();
    StartLevel(6);  // five path points: four trampolines and the goal
    // This has to be a reference: the swap below must change the path the controller itself reads.
    auto& path = Kestrova::Manager::EnvironmentManager::Instance()->CurrentStage()->m_TrampolinePath;
    ASSERT_EQ(path.size(), 5u);
    if (c.sameObject) path[3] = path[0];
    Probe().BoundIndex() = c.boundIndexBefore;
    Probe().IsFever() = true;
    Probe().Gauge() = 1.0f;
    Vec3 here = Character().GetTransform().Position();
    Probe().Bound();
    EXPECT_EQ(Probe().BoundIndex(), c.expectedIndex);

    // The fever jump: 1.3 times the vertical impulse; at the goal its divisors as well.
    Vec3 d = path[static_cast<size_t>(c.expectedIndex)]->GetTransform().Position() - here;
    bool toGoal = c.expectedIndex == 4;
    float F = 1.3f;
    // The fever factor multiplies the base impulse, 14 to 18.2, and the last constant, 13.96 to
    // about 18.15, but divides the height factor, 0.44 to about 0.34. The 1.1 stays as it is.
    Vec3 f = PlayerController::BoundImpulse(14.0f * F, 0.44f / F, 1.1f, F * 13.96f, d.y, d.z, toGoal);
    EXPECT_NEAR(Probe().Body()->Velocity().y, f.y / MASS, 1e-3f);
    EXPECT_NEAR(Probe().Body()->Velocity().z, f.z / MASS, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Table, FeverSkipTest,
                         ::testing::Values(FeverCase{"ThreeOrMoreLeftSkipsTwo", 0, false, 3},
                                           FeverCase{"TwoLeftAimsAtTheGoal", 2, false, 4},
                                           FeverCase{"OneLeftIsTheGoal", 3, false, 4},
                                           FeverCase{"SameObjectKeepsTheAim", 0, true, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, WithoutFeverTheBounceAimsAtTheNextPoint)
{
    StartLevel(6);
    Probe().BoundIndex() = 0;
    Probe().Bound();
    EXPECT_EQ(Probe().BoundIndex(), 1);
    // The character is already moving when Bound() is called, so this equality holds only if the
    // old velocity is dropped before the impulse is given. No frame has run since, so the position
    // read here is still the one the bounce started from.
    EXPECT_NEAR(Probe().Body()->Velocity().y * MASS,
                14.0f + 0.44f * (PointPosition(1).y - Character().GetTransform().Position().y), 1e-3f);
}

// The row names give the pitch as it reads once the body is upside down, not the angle set here:
// 170 about x reads as 10, 150 as 30, 120 as 60, and 210 as -30, which is 330.
struct ContactCase {
    const char* name;
    float pitchAboutX;  // the body's rotation about x, degrees
    bool easierLanding;
    bool bounces;
};

class TrampolineContactTest : public ControllerTest, public ::testing::WithParamInterface<ContactCase> {};

TEST_P(TrampolineContactTest, OrientationDecidesMissOrBounce)
{
    const auto& c = GetParam();
    StartLevel(3);
    AbTestManager::IsEasierLandingToTrampoline_AB = c.easierLanding;
    // The contact is called straight after the rotation is set, with no frame between, so physics
    // cannot turn the body away from the angle under test.
    Character().GetTransform().SetRotation(engine::AngleAxis(c.pitchAboutX, Vec3(1, 0, 0)));
    Probe().TrampolineContact();
    if (c.bounces) {
        EXPECT_TRUE(Controller().isAlive);
        EXPECT_EQ(Probe().BoundIndex(), 1);
        EXPECT_FALSE(AppUtil::IS_HIT_HEAD);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    } else {
        EXPECT_FALSE(Controller().isAlive);
        // A miss leaves the aim on the same point, while a bounce moves it from 0 to 1.
        EXPECT_EQ(Probe().BoundIndex(), 0);
        EXPECT_TRUE(AppUtil::IS_HIT_HEAD);
        EXPECT_FLOAT_EQ(engine::Time::TimeScale(), PlayerController::FAIL_TIME_SCALE);
    }
}

// The easier landing turns a pitch of 30 from a miss into a bounce, but a pitch of 10 remains a
// miss even with it on. The exact limits lie between these angles and are not fixed by the table.
INSTANTIATE_TEST_SUITE_P(
    Table, TrampolineContactTest,
    ::testing::Values(ContactCase{"UpsideDownPitch10IsAMiss", 170, true, false},
                      ContactCase{"UpsideDownPitch30IsANearMissThatBounces", 150, true, true},
                      ContactCase{"NearMissIsAMissWithoutTheEasierSwitch", 150, false, false},
                      ContactCase{"UpsideDownPitch330IsANearMiss", 210, true, true},
                      ContactCase{"UpsideDownPitch60Bounces", 120, false, true},
                      ContactCase{"UprightPitch30Bounces", 30, false, true},
                      ContactCase{"LeaningBackBounces", 330, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ControllerTest, ObstaclesHurtOnlyAStretchedCharacter)
{
    StartLevel(13);
    engine::Collider& obstacle =
        *MakeTrigger("Obstacle", Character().GetTransform().Position() + Vec3(0, 0, 30))->GetComponent<engine::Collider>();

    // The harmless contact has to come first, since the second one ends the character's life. No
    // frame runs in between, so the velocity can be compared exactly.
    Probe().IsHolding() = true;
    Vec3 v = Probe().Body()->Velocity();
    Controller().OnTriggerEnter(obstacle);
    EXPECT_TRUE(Controller().isAlive);
    EXPECT_EQ(Probe().Body()->Velocity(), v);

    Probe().IsHolding() = false;
    Controller().OnTriggerEnter(obstacle);
    EXPECT_FALSE(Controller().isAlive);
    EXPECT_EQ(Probe().Body()->Velocity(), Vec3(0.0f));
    // Failing on an obstacle must not count as a hit on the head, unlike a missed trampoline,
    // though both slow time down.
    EXPECT_FALSE(AppUtil::IS_HIT_HEAD);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);

    // The slow motion lasts 0.7 s of real time: 42 frames.
    Frames(41);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);
    // 41 frames are 0.683 s, still inside the 0.7 s. These two bring it to 43 frames or 0.717 s,
    // one frame past the end so that rounding does not matter.
    Frames(2);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
}

TEST_F(ControllerTest, FanLiftActsOnTheNextPhysicsStep)
{
    StartLevel(5);
    struct Case {
        float vy, lift;
    };
    // The lift depends on the vertical speed: 70 while falling at 3, 90 while rising at 5, and
    // none at 6. The small forward push of 2 is there in all three cases.
    for (Case c : {Case{-3, 70}, Case{5, 90}, Case{6, 0}}) {
        Probe().Body()->SetVelocity({0, c.vy, 1});
        Probe().IsInFanAir() = false;  // only the one push of this case
        Probe().FanStep();
        OneStep();
        float dv = Probe().Body()->Velocity().y - c.vy;
        // Force over mass, less gravity, for one step of 0.02 s. For a lift of 70 that is (62.5 -
        // 9.81) * 0.02, about 1.05; with no lift only gravity is left, about -0.20.
        EXPECT_NEAR(dv, (c.lift / MASS - 9.81f) * 0.02f, 1e-3f) << "vy " << c.vy;
        EXPECT_NEAR(Probe().Body()->Velocity().z - 1.0f, 2.0f / MASS * 0.02f, 1e-3f);
    }
}

TEST_F(ControllerTest, TunnelBouncesAlternateBackwardsThenForwards)
{
    StartLevel(12);
    Probe().Tunnel();
    EXPECT_TRUE(Probe().TunnelBoundDirection());
    OneStep();
    // 600 / 1.12 * 0.02 is about 10.71, here towards -z. The character was already flying, so the
    // match also shows that Tunnel() drops the velocity it had.
    EXPECT_NEAR(Probe().Body()->Velocity().z, -600.0f / MASS * 0.02f, 1e-3f);
    EXPECT_NEAR(Probe().Body()->Velocity().y, (542.0f / MASS - 9.81f) * 0.02f, 1e-3f);
    Probe().Tunnel();
    EXPECT_FALSE(Probe().TunnelBoundDirection());
    OneStep();
    // Had the backward speed been kept, the two pushes would cancel to about 0; the expected value
    // is the full 10.71 forwards.
    EXPECT_NEAR(Probe().Body()->Velocity().z, 600.0f / MASS * 0.02f, 1e-3f);
}

TEST_F(ControllerTest, APipeCarriesTheCharacterRoundItsCentre)
{
    StartLevel(10);
    engine::SceneObject* centre = m_World->FindWithTag("PipeCenterPoint");
    ASSERT_NE(centre, nullptr);
    // Put the character at the pipe's mouth as it enters.
    Vec3 c = centre->GetTransform().Position();
    // Above and behind the centre by the same amount, which gives a radius of about 3.11 that the
    // ride has to keep.
    Character().GetTransform().SetPosition(c + Vec3(0, 2.2f, -2.2f));
    Probe().PipeEnter();
    auto* capsule = Character().GetComponent<engine::CapsuleCollider>();
    EXPECT_TRUE(Probe().IsInPipe());
    // In the pipe the controller moves the character itself: a kinematic body is not moved by
    // forces, and a trigger capsule does not collide with the pipe's walls.
    EXPECT_TRUE(Probe().Body()->IsKinematic());
    EXPECT_TRUE(capsule->IsTrigger());

    Vec3 start = Character().GetTransform().Position() - c;
    Frames(30);  // half a second of travel: 70 degrees about -x
    Vec3 now = Character().GetTransform().Position() - c;
    EXPECT_NEAR(glm::length(now), glm::length(start), 1e-3f);
    // 70 degrees in half a second is 140 a second, or about 2.3 a frame, so the tolerance of 1
    // would catch a single frame too many or too few. The arc cosine has no sign, which is why the
    // direction is checked separately by height.
    float turned = std::acos(glm::dot(glm::normalize(now), glm::normalize(start))) * engine::RAD2DEG;
    EXPECT_NEAR(turned, 70.0f, 1.0f);
    // About -x the back of the loop goes down first: the character has come lower.
    EXPECT_LT(now.y, start.y);

    // Leaving the pipe moves the aim one point on, as a bounce would.
    int index = Probe().BoundIndex();
    Probe().PipeExit();
    EXPECT_FALSE(Probe().IsInPipe());
    EXPECT_FALSE(Probe().Body()->IsKinematic());
    EXPECT_EQ(Probe().BoundIndex(), index + 1);
    Frames(1);
    Vec3 e = Character().GetTransform().EulerAngles();
    EXPECT_NEAR(e.x, 0.0f, 1e-3f);
    EXPECT_TRUE(capsule->IsTrigger());
    // With the frame above this makes 13 frames, about 0.217 s, just past the 0.2 s for which the
    // capsule stays a trigger after the exit.
    Frames(12);  // 0.2 s of real time
    EXPECT_FALSE(capsule->IsTrigger());
}

// On a stage with two pipes, going into either one turns the character round that pipe's own
// centre, not round the first centre point of the scene.
TEST_F(ControllerTest, EachPipeTurnsTheCharacterRoundItsOwnCentre)
{
    StartLevel(10);
    engine::SceneObject* first = m_World->FindWithTag("PipeEnter")->Parent();
    ASSERT_NE(first, nullptr);
    engine::SceneObject* second =
        m_World->Instantiate(engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Course/Pipe"), first->Parent());
    // Twelve up and forty ahead keeps the two pipes' volumes well apart, so neither takes part in
    // the other's ride.
    second->GetTransform().SetPosition(first->GetTransform().Position() + Vec3(0, 12, 40));
    for (engine::SceneObject* pipe : {first, second}) {
        const Vec3 centre = pipe->FindChild("Center")->GetTransform().Position();
        engine::SceneObject* entry = pipe->FindChild("PipeEnter");
        Character().GetTransform().SetPosition(entry->GetTransform().Position());
        // The contact is handed over directly with this pipe's own entry collider, from which the
        // controller has to find the right centre.
        Controller().OnTriggerEnter(*entry->GetComponent<engine::Collider>());
        ASSERT_TRUE(Probe().IsInPipe()) << pipe->Name();
        EXPECT_EQ(Probe().PipeCentre(), centre) << pipe->Name();
        const float radius = glm::length(Character().GetTransform().Position() - centre);
        // Twenty frames turn the character by about 47 degrees. Round the wrong centre, the
        // distance to this one would not stay the same.
        Frames(20);
        EXPECT_NEAR(glm::length(Character().GetTransform().Position() - centre), radius, 1e-3f) << pipe->Name();
        Probe().PipeExit();
        // Waits out the 0.2 s after an exit, so that the capsule is solid again before the second
        // pipe is entered.
        Frames(13);
    }
}

TEST_F(ControllerTest, ADivingPointMovesTheAimOnePointOn)
{
    StartLevel(8);
    int index = Probe().BoundIndex();
    // The volume lies 60 below the origin, out of the character's way, so the index moves by this
    // one call alone.
    Controller().OnTriggerEnter(*MakeTrigger("DivingPoint", Vec3(0, -60, 0))->GetComponent<engine::Collider>());
    EXPECT_EQ(Probe().BoundIndex(), index + 1);
}

TEST_F(ControllerTest, TheCameraKeepsItsOffsetUntilAWonGoal)
{
    StartLevel(2);
    auto* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    Vec3 offset = Probe().CameraAdjuster();
    // A zero offset would put the camera inside the character and make the follow check below mean
    // little.
    EXPECT_GT(glm::length(offset), 1.0f);
    Frames(3);
    EXPECT_NEAR(glm::length(camera->GetTransform().Position() - (Character().GetTransform().Position() + offset)), 0.0f,
                1e-3f);

    // Goaled and won: the goal sequence moves the camera, the follow stops.
    AppUtil::IS_GOALED = true;
    AppUtil::IS_PLAYER_WON = true;
    Vec3 held = camera->GetTransform().Position();
    Frames(5);
    // The flags are set by hand, so no goal sequence is expected to move the camera. The character
    // is still in flight during these frames, and a camera that went on following would have
    // moved.
    EXPECT_EQ(camera->GetTransform().Position(), held);

    // Lost: limp, the camera follows the chest.
    AppUtil::IS_PLAYER_WON = false;
    auto* chest = m_World->CreateObject("Chest");
    chest->GetTransform().SetPosition({0, -3, 40});
    auto* chestBody = chest->AddComponent<engine::RigidBody>();
    // Kinematic, so the chest stays exactly where it was put and does not fall.
    chestBody->SetKinematic(true);
    Probe().SetChest(chestBody);
    Controller().isAlive = false;
    Probe().Follow();
    EXPECT_NEAR(glm::length(camera->GetTransform().Position() - (Vec3(0, -3, 40) + offset)), 0.0f, 1e-3f);
}

TEST_F(ControllerTest, TheHoldToFlipHintShowsOnTheHintLevelOnly)
{
    for (int level : {5, 6}) {
        // The first world is destroyed before the second is made, so the two never exist side by
        // side.
        m_World.reset();
        m_World = std::make_unique<engine::World>();
        StartLevel(level);
        // Half a second is 30 frames; one more makes sure the fade has reached its end before the
        // alpha is compared.
        Frames(31);  // the half-second fade
        auto* hint = Controller().TutorialHoldToFlip.Get();
        ASSERT_NE(hint, nullptr);
        EXPECT_FLOAT_EQ(hint->alpha, level == 6 ? 1.0f : 0.0f) << "level " << level;
    }
}

TEST_F(ControllerTest, LevelOneOnboardingEnablesTheFlipAtTheFirstBounce)
{
    // The switch is a static flag and has to be off before the level starts, since it decides
    // which onboarding is used.
    AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB = false;
    StartLevel(1);
    EXPECT_FALSE(Probe().EnableFlip());
    // Holding does nothing yet.
    Press();
    EXPECT_FALSE(Probe().IsHolding());
    Release();
    // Time is slowed by hand here, so that the check for 1 below shows the speed being brought
    // back after the first bounce.
    engine::Time::SetTimeScale(0.5f);
    Probe().Bound();
    EXPECT_TRUE(Probe().EnableFlip());
    // 40 frames are 0.667 s of real time, and half of that is 0.333 s of game time, a little over
    // the 0.3 s needed.
    Frames(40);  // 0.3 s of game time at half speed
    EXPECT_FLOAT_EQ(Controller().TutorialHoldToFlip->alpha, 1.0f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    // The same press that did nothing before the bounce now counts as holding.
    Press();
    EXPECT_TRUE(Probe().IsHolding());
}

}  // namespace
