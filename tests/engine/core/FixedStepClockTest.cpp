// The fixed-step clock: how many steps a frame runs, the leftover it carries, looking
// ahead without moving, and the world running exactly what its clock announced.

#include "engine/core/FixedStepClock.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Drives FixedStepClock with steady, long, zero and scaled frame times and checks the step count
// and leftover of each frame. Preview is compared with a copy of the clock that is really
// advanced, and a World is then compared with what its own clock previewed. In that last test the
// preview must be taken before the frame runs, because running it moves the clock.
const double SIXTIETH = static_cast<float>(1.0 / 60.0);  // frame times reach the clock as floats

TEST(FixedStepClock, SixtyFramesOfGameTimeRunFiftySteps)
{
    engine::FixedStepClock clock;
    std::vector<int> firstSix;
    int total = 0;
    for (int f = 0; f < 600; ++f) {
        int steps = clock.Advance(SIXTIETH).steps;
        if (f < 6) firstSix.push_back(steps);
        total += steps;
        ASSERT_GE(clock.Leftover(), -1e-9);
        ASSERT_LT(clock.Leftover(), clock.Step());
    }
    // With a step of 0.02 s the first frame, about 0.0167 s, is too short for one. Each of the
    // next five completes a step, and the sixth uses up the leftover at about 0.1 s. Likewise 600
    // frames last 10 s, which is 500 steps.
    EXPECT_EQ(firstSix, (std::vector<int>{0, 1, 1, 1, 1, 1}));
    EXPECT_EQ(total, 500);
}

TEST(FixedStepClock, LongFramesRunSeveralStepsAndPausedFramesNone)
{
    engine::FixedStepClock clock;
    EXPECT_EQ(clock.Advance(0.0).steps, 0);
    auto f = clock.Advance(1.0 / 3.0);
    // A third of a second holds 16.67 steps: 16 run and about 0.0133 s is carried over, too little
    // for the zero-length frame below to run one.
    EXPECT_EQ(f.steps, 16);
    EXPECT_NEAR(f.leftover, 1.0 / 3.0 - 16 * clock.Step(), 1e-12);
    EXPECT_EQ(clock.Advance(0.0).steps, 0);
}

TEST(FixedStepClock, PreviewTellsWhatTheComingFramesRunWithoutMovingTheClock)
{
    for (double dt : {SIXTIETH, SIXTIETH * 0.5, SIXTIETH * 0.2, 1.0 / 30.0, 0.05}) {
        engine::FixedStepClock clock;
        // Seven frames leave a remainder in the clock for each of these frame times, so the
        // preview has to count it in.
        for (int warm = 0; warm < 7; ++warm) clock.Advance(dt);
        for (int ahead = 0; ahead < 4; ++ahead) {
            engine::FixedStepClock copy = clock;
            engine::FixedStepClock::Frame expected;
            // ahead 0 means the very next frame, hence ahead + 1 advances; only the last frame's
            // result is compared, not the sum.
            for (int i = 0; i <= ahead; ++i) expected = copy.Advance(dt);
            auto preview = clock.Preview(dt, ahead);
            EXPECT_EQ(preview.steps, expected.steps) << "dt " << dt << " ahead " << ahead;
            EXPECT_DOUBLE_EQ(preview.leftover, expected.leftover);
        }
        const double before = clock.Leftover();
        clock.Preview(dt, 3);
        EXPECT_EQ(clock.Leftover(), before);
    }
}

class StepCounter : public engine::Component {
public:
    int steps = 0;
    void FixedUpdate() override { ++steps; }
};

TEST(FixedStepClock, TheWorldRunsTheStepsItsClockAnnounced)
{
    engine::World world;
    auto* counter = world.CreateObject("counter")->AddComponent<StepCounter>();
    world.RunHeadlessFrame();  // first-frame hooks
    for (int f = 0; f < 120; ++f) {
        // At scale 0.3 a frame adds only about 0.005 s, so most frames announce no step and the
        // world must then run none.
        engine::Time::SetTimeScale(f < 60 ? 1.0f : 0.3f);
        const int announced = world.FixedClock().Preview(static_cast<float>(SIXTIETH * engine::Time::TimeScale())).steps;
        const int before = counter->steps;
        world.RunHeadlessFrame();
        ASSERT_EQ(counter->steps - before, announced) << "frame " << f;
    }
    engine::Time::SetTimeScale(1.0f);
}

}  // namespace
