// The goal landing: the classes from the pitch and the ranges, what each class does with the
// character, and how each outcome ends the level.

#include "FlipFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/visual/Camera.h"

#include "controller/LandingsData.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "manager/GameManager.h"

using namespace flip_test;
using Kestrova::Manager::GameManager;

namespace {

// ---------------------------------------------------------------- classification

struct ClassCase {
    const char* name;
    // Degrees as pitch, yaw and roll, in the order the landing data reads them.
    engine::Vec3 euler;
    ELandingType expected;
};

// Needs no scene or save, so it stands on the plain parameter base and not on FlipFixture.
class Classification : public ::testing::TestWithParam<ClassCase> {};

// The overlaps make the order visible: 7 lies in the first perfect and safe ranges and must give
// PERFECT, 28 lies in safe and narrow and must give SAFE. 75 is in no range and fails. A yaw of
// 180 means the body has gone past the vertical, so it fails even when the pitch alone would pass,
// while a roll of 180 changes nothing.
TEST_P(Classification, FirstMatchingClassInTheOrderPerfectSafeNarrow)
{
    // Overlapping on purpose: 5 to 10 is both perfect and safe, 25 to 30 both safe and narrow.
    LandingsData data;
    // Pitch runs from 0 to 360, so a band around upright takes two ranges: five degrees to the
    // other side of 0 reads as 355.
    data.m_PerfectLandings = {{0, 10}, {350, 360}};
    data.m_SafeLandings = {{5, 30}, {330, 350}};
    data.m_GirigiriLandings = {{25, 60}, {290, 330}};
    EXPECT_EQ(data.GetLandingType(GetParam().euler), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Pitches, Classification,
    ::testing::Values(ClassCase{"Upright", {0, 0, 0}, ELandingType::PERFECT},
                      ClassCase{"PerfectEdgeIncluded", {10, 0, 0}, ELandingType::PERFECT},
                      ClassCase{"PerfectAndSafeOverlap", {7, 0, 0}, ELandingType::PERFECT},
                      ClassCase{"LeaningBack", {355, 0, 0}, ELandingType::PERFECT},
                      ClassCase{"Safe", {20, 0, 0}, ELandingType::SAFE},
                      ClassCase{"SafeAndNarrowOverlap", {28, 0, 0}, ELandingType::SAFE},
                      ClassCase{"SafeBack", {340, 0, 0}, ELandingType::SAFE},
                      ClassCase{"Narrow", {45, 0, 0}, ELandingType::GIRIGIRI},
                      ClassCase{"NarrowBack", {300, 0, 0}, ELandingType::GIRIGIRI},
                      ClassCase{"OutsideEveryRange", {75, 0, 0}, ELandingType::FAIL},
                      ClassCase{"UpsideDownWithAPerfectPitch", {0, 180, 180}, ELandingType::FAIL},
                      ClassCase{"UpsideDownWithASafePitch", {20, 180, 0}, ELandingType::FAIL},
                      ClassCase{"RollIsNotLookedAt", {0, 0, 180}, ELandingType::PERFECT}),
    [](const auto& info) { return std::string(info.param.name); });

// The same upright angles are PERFECT in the table above, so the failure here comes from the
// missing ranges alone.
TEST(ClassificationEmpty, NoRangesMeansEveryLandingFails)
{
    LandingsData none;
    EXPECT_EQ(none.GetLandingType({0, 0, 0}), ELandingType::FAIL);
}

// ---------------------------------------------------------------- landings in a level

TEST_F(FlipFixture, SafeLandingLeaningBackUsesTheBackPoseAndStopsShortOfTheGoal)
{
    // Chosen before the level is loaded, because LoadMain picks the Control configuration when
    // none is set.
    UseCohort("StrictLanding");  // perfect to 5, safe from 5 to 20
    SetLevel(3);
    StartLevel();
    // Set right before the landing call with no frame between, so the class is decided from
    // exactly 10 degrees, inside 5 to 20.
    Pitch(10);
    EXPECT_EQ(Probe().GoalLanding(), ELandingType::SAFE);
    EXPECT_TRUE(Probe().IsLanded());
    // Kinematic, so gravity and contacts no longer move the body while it is brought to its
    // landing place.
    EXPECT_TRUE(Probe().Body()->IsKinematic());
    EXPECT_FALSE(AppUtil::IS_PERFECT_LANDED);
    // A second of frames lets the move to the landing place finish before the position is read.
    Frames(60);
    EXPECT_EQ(Probe().Animator()->CurrentPoseName(), "SafeLandingBack");
    engine::Vec3 p = CharacterTransform().Position();
    EXPECT_NEAR(p.z, Probe().GoalPosZ() - 0.9f, 1e-3f);
    EXPECT_NEAR(p.y, Probe().GoalPosY() + 1.2f, 1e-3f);
    EXPECT_NEAR(CharacterTransform().EulerAngles().x, 0.0f, 1e-3f);
    // FramesUntilEnd gives back the whole budget when the level never ends, so the comparison is
    // strict. Passing it also means a GameFinished call was recorded, which makes the pointer from
    // Finished() valid below.
    ASSERT_LT(FramesUntilEnd(120), 120);
    EXPECT_TRUE(Finished()->won);
    EXPECT_TRUE(AppUtil::IS_GOALED);
}

TEST_F(FlipFixture, PerfectLandingIsRememberedIntoTheNextLevel)
{
    SetLevel(3);
    StartLevel();
    Pitch(0);
    ASSERT_EQ(Probe().GoalLanding(), ELandingType::PERFECT);
    Frames(61);
    EXPECT_EQ(Probe().Animator()->CurrentPoseName(), "PerfectLanding");
    // A perfect landing stops 0.25 short of the goal's z, against 0.9 for the safe landing above.
    EXPECT_NEAR(CharacterTransform().Position().z, Probe().GoalPosZ() - 0.25f, 1e-3f);
    ASSERT_LT(FramesUntilEnd(120), 120);
    EXPECT_TRUE(Finished()->won);
    // Winning level 3 moves the saved count on to 4, so the load below opens the next level.
    EXPECT_EQ(Profile().LevelCount(), 4);

    // Loaded again within the same test, so the static flags carry over as they do between two
    // levels. The goal flag has to be cleared on the way, the perfect flag has to survive.
    LoadMain();
    Frames(30);
    EXPECT_TRUE(AppUtil::IS_PERFECT_LANDED) << "the next level starts with the flag of the last landing";
    EXPECT_FALSE(AppUtil::IS_GOALED);
}

TEST_F(FlipFixture, NarrowLandingTeetersThenFallsWhenItTipsOutOfItsBand)
{
    SetLevel(3);
    StartLevel();
    // On the goal platform, leaning forwards.
    CharacterTransform().SetPosition({0.0f, Probe().GoalPosY() + 1.0f, Probe().GoalPosZ() - 2.0f});
    Pitch(35);
    ASSERT_EQ(Probe().GoalLanding(), ELandingType::GIRIGIRI);
    EXPECT_TRUE(Probe().IsGirigiriLanded());
    EXPECT_FALSE(Probe().Body()->IsKinematic()) << "the wobble is left to physics";
    // Held in its band the character keeps teetering and the level does not end.
    // The test holds the pose; physics would tip the body further each step.
    auto hold = [&](float pitch) {
        Pitch(pitch);
        // Setting the rotation does not remove the spin gathered in the frame before, which would
        // go on turning the body during the next step.
        Probe().Body()->SetAngularVelocity(engine::Vec3(0.0f));
    };
    // A second and a half inside the band, long enough for a fall or an early end of the level to
    // show.
    for (int i = 0; i < 90; ++i) {
        hold(35);
        Frames(1);
    }
    EXPECT_TRUE(Controller().isAlive);
    EXPECT_EQ(m_Publisher->CountOf("GameFinished"), 0u);

    // Drifting out of the band, a degree a frame: it falls as soon as it reads below 30.
    float fellAt = 0;
    // The pitch is noted before its frame runs, so fellAt ends as the last pitch held while the
    // character was still alive. 35 down to 30 must survive and 29 is the first reading below the
    // edge. The limit of 28 allows one more frame for the fall to be noticed.
    for (float pitch = 35; pitch >= 25 && Controller().isAlive; pitch -= 1) {
        hold(pitch);
        fellAt = pitch;
        Frames(1);
    }
    EXPECT_FALSE(Controller().isAlive);
    EXPECT_LT(fellAt, 30.0f);
    EXPECT_GE(fellAt, 28.0f);
    ASSERT_LT(FramesUntilEnd(120), 120);
    EXPECT_FALSE(Finished()->won);
    // The fall came from losing balance and not from a blow to the head, and this flag is what
    // sets the two failure scores apart.
    EXPECT_FALSE(AppUtil::IS_HIT_HEAD);
    EXPECT_FLOAT_EQ(Finished()->score, GameManager::SCORE_OTHER_FAILURE);
}

// A failed landing still counts as having reached the goal, so IS_GOALED is true although the
// level is lost. Together with the head hit it leads to the score for the goal, where the
// trampoline miss below gets the one for the course.
TEST_F(FlipFixture, FailedGoalLandingBreaksTheNeckOnTheGoal)
{
    SetLevel(3);
    StartLevel();
    Pitch(120);  // past the vertical: read as yaw 180
    ASSERT_EQ(Probe().GoalLanding(), ELandingType::FAIL);
    EXPECT_TRUE(AppUtil::IS_GOALED);
    EXPECT_TRUE(AppUtil::IS_HIT_HEAD);
    EXPECT_FALSE(Controller().isAlive);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), PlayerController::FAIL_TIME_SCALE);
    ASSERT_LT(FramesUntilEnd(200), 200);
    EXPECT_FALSE(Finished()->won);
    EXPECT_FLOAT_EQ(Finished()->score, GameManager::SCORE_HIT_HEAD_ON_GOAL);
}

TEST_F(FlipFixture, MissOnATrampolineEndsTheLevelAboutOneAndAHalfSecondsOfRealTimeLater)
{
    SetLevel(3);
    StartLevel();
    int failed = 0;
    auto sub = PlayerController::EventOnLevelFailed.Subscribe([&] { ++failed; });
    Pitch(180);  // head first
    // Taken before the contact, so the slow motion that follows is measured in full. Real time is
    // used because scaled time would hide the slowing.
    double start = engine::Time::RealtimeSinceStartup();
    Probe().TrampolineContact();
    ASSERT_FALSE(Controller().isAlive);
    // The returned count is not needed, as the check on Finished() below stops the test if the
    // level did not end.
    FramesUntilEnd(300);
    ASSERT_NE(Finished(), nullptr);
    // The stages add up to 0.2 + 0.5 + 0.75 = 1.45 s, or 87 frames at 60 a second. The tolerance
    // of two and a half frames is there because waits can end only on a frame.
    double realSeconds = engine::Time::RealtimeSinceStartup() - start;
    // 0.2 s (0.02 s slowed), 0.5 s of remaining slow motion (0.05 s), then 0.75 s at speed.
    EXPECT_NEAR(realSeconds, 1.45, 2.5 / 60.0);
    EXPECT_EQ(failed, 1);
    EXPECT_FLOAT_EQ(Finished()->score, GameManager::SCORE_HIT_HEAD_ON_COURSE);
}

TEST_F(FlipFixture, TwoGroundContactsInOneFrameEndTheLevelOnce)
{
    SetLevel(3);
    StartLevel();
    // Read after the level has started, so the difference at the end belongs to this one failure.
    const int plays = Profile().PlayCount();
    engine::SceneObject* ground = m_World->FindWithTag("Ground");
    ASSERT_NE(ground, nullptr);
    engine::Collision hit;
    hit.collider = ground->GetComponentInChildren<engine::Collider>();
    hit.gameObject = ground;
    ASSERT_NE(hit.collider, nullptr);
    // Called twice with no frame between, as when the body touches two ground colliders in the
    // same step. The second call meets a character that has already failed and must not start
    // another ending.
    Controller().OnCollisionEnter(hit);
    Controller().OnCollisionEnter(hit);
    FramesUntilEnd(200);
    // Two more seconds after the end, so that a second, delayed ending would have time to show up
    // in the counts.
    Frames(120);
    EXPECT_EQ(m_Publisher->CountOf("GameFinished"), 1u);
    EXPECT_EQ(Profile().PlayCount(), plays + 1);
}

TEST_F(FlipFixture, ALimpCharacterThatStillReachesTheGoalStartsNoGoalSequence)
{
    SetLevel(3);
    StartLevel();
    int completed = 0, failed = 0, landings = 0;
    auto complete = PlayerController::EventOnLevelComplete.Subscribe([&] { ++completed; });
    auto fail = PlayerController::EventOnLevelFailed.Subscribe([&] { ++failed; });
    auto land = PlayerController::EventOnLanding.Subscribe([&](ELandingType) { ++landings; });
    const int plays = Profile().PlayCount();
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    // Remembered before the failure, to be compared once the goal has been touched.
    const float fov = camera->fieldOfView;
    Probe().Obstacle();
    ASSERT_FALSE(Controller().isAlive);
    // At a tenth of the speed 0.02 s lasts 0.2 s, or 12 frames, so 30 leave room.
    Frames(30);  // the failure is announced after 0.02 s of slow motion
    ASSERT_EQ(failed, 1);
    // The goal's trigger meets the limp body, upright or not: no landing, no goal sequence.
    Pitch(0);
    engine::SceneObject* goal = m_World->FindWithTag("Goal");
    ASSERT_NE(goal, nullptr);
    // Starts with the first box found and is replaced by a trigger if the goal has one. The
    // assertion after the loop rejects a goal without a trigger, so a solid box is never passed
    // on.
    auto* goalTrigger = goal->GetComponentInChildren<engine::BoxCollider>();
    for (auto* c : goal->GetComponentsInChildren<engine::BoxCollider>())
        if (c->IsTrigger()) goalTrigger = c;
    ASSERT_TRUE(goalTrigger && goalTrigger->IsTrigger());
    Controller().OnTriggerEnter(*goalTrigger);
    // An upright pitch would land well if the character were alive, so this FAIL comes from its
    // being limp.
    EXPECT_EQ(Probe().GoalLanding(), ELandingType::FAIL);
    // Four seconds, so that a goal sequence or a second ending started by the touch would have run
    // by now.
    Frames(60 * 4);
    EXPECT_EQ(completed, 0);
    EXPECT_EQ(landings, 0);
    EXPECT_FALSE(AppUtil::IS_GOALED);
    EXPECT_FLOAT_EQ(camera->fieldOfView, fov) << "no goal camera tween";
    EXPECT_EQ(m_Publisher->CountOf("GameFinished"), 1u);
    EXPECT_EQ(Profile().PlayCount(), plays + 1);
    EXPECT_FALSE(Finished()->won);
    // The lost level does not move the saved count on.
    EXPECT_EQ(Profile().LevelCount(), 3);
}

}  // namespace
