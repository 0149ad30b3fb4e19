// Turns are counted from the pitch alone, the fever gauge moves a fixed step a frame, and a
// full gauge gives exactly one fever jump.

#include "FlipFixture.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/ui/CanvasGroup.h"

#include <vector>

using namespace flip_test;

namespace {

// Checks turn counting and the fever gauge by writing a pitch, gauge value or hold flag through
// the probe and calling the step method directly, so the expected numbers follow from the calls
// and not from frame timing. What a step does is read back twice: from the character's state and
// from its static events, which the tests subscribe to before stepping. The saved level has to be
// written before the scene is loaded, so SetLevel comes first in each test. The last test instead
// plays real frames with a touch held, to see the same spin come out of input and physics.
struct FlipCase {
    // Becomes the last part of the test's name, so it must be unique in the list and hold only
    // letters, digits and underscores.
    const char* name;
    std::vector<float> turns;  // pitch (rotation about x, degrees) visited frame after frame
    // Expected both as the final count and as the number of events raised.
    int flips;
};

// Degrees from `from` to `to` in steps of `step`, both ends included.
std::vector<float> Sweep(float from, float to, float step)
{
    std::vector<float> out;
    // The sign of the step must match the direction, or the result is empty, and a step of 0 is
    // not allowed. The 1e-3 margin keeps the end value when float sums overshoot it slightly. The
    // end is reached only if the step divides the range: Sweep(0, 360, 8.02f) stops at 44 * 8.02 =
    // 352.88.
    if (step > 0)
        for (float a = from; a <= to + 1e-3f; a += step) out.push_back(a);
    else
        for (float a = from; a >= to - 1e-3f; a += step) out.push_back(a);
    return out;
}

std::vector<float> Join(std::vector<float> a, const std::vector<float>& b)
{
    // The first list is taken by value, so the caller's list is untouched. Two sweeps that share
    // an end visit that pitch twice, as 290 is in the case that stops past the band.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

class FlipCounting : public FlipFixture, public ::testing::WithParamInterface<FlipCase> {};

// No frame runs between setting the pitch and counting, so physics cannot alter the sequence. The
// cases pin down where the count falls: after the band, a sweep ending at 340 gives 0 while one
// going on to 345 gives 1.
TEST_P(FlipCounting, CountsATurnOnlyAfterTheHeadHasPointedBackwards)
{
    SetLevel(3);
    LoadMain();
    int raised = 0;
    auto sub = PlayerController::EventOnFlipCountUpdated.Subscribe([&](int) { ++raised; });
    for (float theta : GetParam().turns) {
        Pitch(theta);
        Probe().CountFlip();
    }
    EXPECT_EQ(Probe().FlipCount(), GetParam().flips);
    // Catches a count that changes without its event, or an event raised more than once for a
    // turn.
    EXPECT_EQ(raised, GetParam().flips);
}

// The spin at full speed moves 8 degrees a physics step; the slow sweeps visit every degree.
INSTANTIATE_TEST_SUITE_P(
    Turns, FlipCounting,
    ::testing::Values(
        FlipCase{"FullTurnAtSpinSpeed", Sweep(0, 360, 8.02f), 1},
        FlipCase{"FullTurnCountsWhenPitchIsBackAt345", Join(Sweep(0, 272, 1), {300, 330, 345}), 1},
        FlipCase{"TurnThatStopsShortOf270", Sweep(0, 262, 1), 0},
        FlipCase{"TurnThatStopsJustPastTheBand", Join(Sweep(0, 290, 1), Sweep(290, 340, 1)), 0},
        FlipCase{"TwoTurns", Sweep(0, 720, 8.02f), 2},
        FlipCase{"BandTwiceBeforeTheCountIsOne", Join(Join(Sweep(200, 274, 1), Sweep(274, 250, -1)), Sweep(250, 350, 1)), 1},
        FlipCase{"BackwardsThroughTheBandFromUpright", Sweep(360, 250, -1), 0},
        FlipCase{"UpsideDownAfterTheBandCountsToo", Join(Sweep(260, 280, 1), {180}), 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlipFixture, TheFirstFlipOfLevelOnePausesTheGameWithTheOldOnboarding)
{
    SetLevel(1);
    LoadMain();
    // Set after loading, because LoadMain may run AbTestManager::Initialize.
    Kestrova::Manager::AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB = false;
    // Starts as true so that the check below proves CountUp cleared it.
    Probe().EnableFlip() = true;
    Probe().CountUp();
    EXPECT_FALSE(Probe().EnableFlip());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.005f);
    EXPECT_FLOAT_EQ(Controller().TutorialHoldToFlip.Get()->alpha, 1.0f);

    // The second flip, or any flip with the switch on, leaves the game running.
    engine::Time::SetTimeScale(1.0f);
    // The switch is still false here, so it is the earlier flip alone that keeps the pause from
    // coming back.
    Probe().EnableFlip() = true;
    Probe().CountUp();
    EXPECT_TRUE(Probe().EnableFlip());
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    // The switch is static and outlives the fixture, so it is set up again for the tests that
    // follow.
    Kestrova::Manager::AbTestManager::Initialize();
}

// Holding adds 0.004 a frame, so an empty gauge needs 1 / 0.004 = 250 frames. The loop goes on for
// 50 more to show that a full gauge does not start fever again.
TEST_F(FlipFixture, HoldingFromEmptyStartsFeverOnThe250thFrame)
{
    SetLevel(3);
    LoadMain();
    int started = 0, startFrame = -1;
    auto sub = PlayerController::EventOnFeverStart.Subscribe([&] { ++started; });
    Probe().SetGauge(0.0f);
    Probe().IsHolding() = true;
    for (int frame = 1; frame <= 300; ++frame) {
        Probe().IncreaseFever();
        if (started == 1 && startFrame < 0) startFrame = frame;
    }
    EXPECT_EQ(startFrame, 250);
    EXPECT_EQ(started, 1);
    EXPECT_TRUE(Probe().IsFever());
    EXPECT_FLOAT_EQ(Controller().FeverGauge(), 1.0f);
}

TEST_F(FlipFixture, TenFramesWithoutHoldingDrainTheGaugeNeverBelowZero)
{
    SetLevel(3);
    LoadMain();
    struct Case {
        float start, after;
    };
    for (Case c : {Case{0.5f, 0.4625f}, Case{0.0375f, 0.0f}, Case{0.02f, 0.0f}, Case{0.0f, 0.0f}}) {
        Probe().SetGauge(c.start);
        std::vector<float> seen;
        // Subscribed after SetGauge, so the starting value is not among the 20 expected. The
        // callback writes to seen by reference, which is why seen is declared first and destroyed
        // last.
        auto sub = PlayerController::EventOnFeverUpdated.Subscribe([&](float v) { seen.push_back(v); });
        Probe().IsHolding() = false;
        for (int i = 0; i < 10; ++i) Probe().IncreaseFever();
        EXPECT_NEAR(Controller().FeverGauge(), c.after, 1e-5f) << "from " << c.start;
        for (float v : seen) EXPECT_GE(v, 0.0f);
        EXPECT_EQ(seen.size(), 20u) << "two assignments a frame, each raised";
    }
}

TEST_F(FlipFixture, AFullGaugeGivesOneFeverJumpAndTheBounceAfterEndsIt)
{
    SetLevel(3);
    StartLevel();
    int stops = 0;
    auto sub = PlayerController::EventOnFeverStop.Subscribe([&] { ++stops; });
    Probe().IsHolding() = true;
    // One step of 0.004 takes 0.999 past 1, so a single call makes fever ready.
    Probe().SetGauge(0.999f);
    Probe().IncreaseFever();
    ASSERT_TRUE(Probe().IsFever());

    // Ready: the gauge stays full whatever the finger does.
    for (bool holding : {true, false, false}) {
        Probe().IsHolding() = holding;
        Probe().IncreaseFever();
        EXPECT_FLOAT_EQ(Controller().FeverGauge(), 1.0f);
    }
    Probe().Bound();  // the fever jump
    EXPECT_FLOAT_EQ(Controller().FeverGauge(), 0.0f);
    // Fever outlasts the emptied gauge: it covers the jump itself and ends at the next bounce.
    EXPECT_TRUE(Probe().IsFever());
    EXPECT_TRUE(Controller().FeverBoundParticle.Get()->IsPlaying());
    EXPECT_FALSE(Controller().FeverReadyParticle.Get()->IsEmitting());
    for (int i = 0; i < 5; ++i) Probe().IncreaseFever();
    EXPECT_FLOAT_EQ(Controller().FeverGauge(), 0.0f) << "the gauge waits for the next bounce";
    EXPECT_EQ(stops, 0);

    Probe().Bound();  // the bounce after
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(Probe().IsFever());
    Probe().IsHolding() = true;
    Probe().IncreaseFever();
    EXPECT_NEAR(Controller().FeverGauge(), 0.004f, 1e-6f) << "filling again from 0";
}

// Seven radians a second is about 401 degrees, so 60 frames turn the character a little more than
// once. The lower limit of 6.9 shows that the spin really gets up to its cap.
TEST_F(FlipFixture, HoldingInPlaySpinsForwardsNoFasterThanSevenRadiansASecond)
{
    SetLevel(3);
    StartLevel();
    Touch(true);
    float fastest = 0;
    // StartLevel has already played touches and frames, so the count is compared with its value
    // here and not with 0.
    int flipsBefore = Probe().FlipCount();
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        fastest = std::max(fastest, Probe().Body()->AngularVelocity().x);
    }
    EXPECT_GT(fastest, 6.9f);
    EXPECT_LE(fastest, 7.0f + 1e-3f);
    EXPECT_GE(Probe().FlipCount(), flipsBefore + 1) << "a second of spinning is more than a turn";
    // The pose change may still be waiting as a trigger, so either state is accepted.
    EXPECT_TRUE(Probe().Animator()->CurrentPoseName() == "Hold" || Probe().Animator()->IsTriggerSet("Hold"));
    EXPECT_FLOAT_EQ(Probe().Capsule()->Radius(), PlayerController::HOLD_CAPSULE_RADIUS);

    Touch(false);
    // Touch runs a frame itself, so the spin must be gone within the frame of the release.
    EXPECT_EQ(Probe().Body()->AngularVelocity(), engine::Vec3(0.0f));
    Frames(3);
    EXPECT_LT(glm::length(Probe().Body()->AngularVelocity()), 1e-5f) << "the spin stays stopped";
    EXPECT_FLOAT_EQ(Probe().Capsule()->Height(), PlayerController::RELEASE_CAPSULE_HEIGHT);
}

}  // namespace
