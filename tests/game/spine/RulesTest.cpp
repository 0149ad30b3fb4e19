// The player controller's rules on their own: the jump impulses, the fever skip, the
// trampoline contact classes and the fan's push.

#include "controller/PlayerController.h"

#include <gtest/gtest.h>

namespace {

using Kestrova::Controller::PlayerController;
using engine::Vec3;
using EContact = PlayerController::ETrampolineContact;

// One row of the table: the inputs of an impulse and the y and z it must give. The flag first
// picks FirstJumpImpulse over BoundImpulse, and toGoal is passed on only to BoundImpulse, so it
// changes nothing in a row with first set.
struct ImpulseCase {
    const char* name;
    bool first;
    bool toGoal;
    float Y, Z, dy, dz;
    float fy, fz;
};

class Impulses : public ::testing::TestWithParam<ImpulseCase> {};

TEST_P(Impulses, MatchTheFormula)
{
    const auto& c = GetParam();
    // The 1.1 and 13.96 go into every BoundImpulse call, but only the goal rows divide by them. A
    // plain bounce gives y = Y + Z * dy and z = Z * dz: for BoundUp, 14 + 0.44 * 2 = 14.88 and
    // 0.44 * 9 = 3.96.
    Vec3 f = c.first ? PlayerController::FirstJumpImpulse(c.Y, c.Z, c.dy, c.dz)
                     : PlayerController::BoundImpulse(c.Y, c.Z, 1.1f, 13.96f, c.dy, c.dz, c.toGoal);
    EXPECT_FLOAT_EQ(f.x, 0.0f);
    // The tolerance is absolute, because some expected values are written rounded to four
    // decimals.
    EXPECT_NEAR(f.y, c.fy, 0.005f);
    EXPECT_NEAR(f.z, c.fz, 0.005f);
}

// The lambda turns each row's name into the test's suffix, so names must be unique and hold only
// characters GoogleTest accepts there.
INSTANTIATE_TEST_SUITE_P(
    Table, Impulses,
    ::testing::Values(
        // A first trampoline at the character's height 6 ahead: 14 / 1.8 and 0.44 * 6 * 14 / 7.4.
        ImpulseCase{"FirstJumpLevel", true, false, 14, 0.44f, 0, 6, 7.7778f, 4.9946f},
        ImpulseCase{"FirstJumpDown", true, false, 14, 0.44f, -2, 7, (14 - 0.88f) / 1.8f, 0.44f * 7 * (14 - 0.88f) / 7.4f},
        ImpulseCase{"BoundLevel", false, false, 14, 0.44f, 0, 8, 14, 3.52f},
        ImpulseCase{"BoundUp", false, false, 14, 0.44f, 2, 9, 14.88f, 3.96f},
        ImpulseCase{"BoundBack", false, false, 14, 0.44f, -1, -5, 13.56f, -2.2f},
        // At the goal: Fy / 1.1, then Fz * (Fy before the division) / 13.96.
        ImpulseCase{"GoalLevel", false, true, 14, 0.44f, 0, 9, 14 / 1.1f, 0.44f * 9 * 14 / 13.96f},
        ImpulseCase{"GoalBelow", false, true, 14, 0.44f, -0.9f, 9, (14 - 0.396f) / 1.1f, 0.44f * 9 * (14 - 0.396f) / 13.96f},
        // The fever jump's factors (Y * 1.3, Z / 1.3) keep the product of the bounce.
        ImpulseCase{"Fever", false, false, 18.2f, 0.44f / 1.3f, 0, 10, 18.2f, 3.3846f}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeverSkip, PassesOverUpToTwoPointsButNeverTheGoal)
{
    struct Case {
        int remaining, skip;
    };
    // The expected skip is remaining - 1, held between 0 and 2: 2 remaining skip 1, 9 remaining
    // skip 2, and 0 remaining does not go negative.
    for (Case c : {Case{1, 0}, Case{0, 0}, Case{2, 1}, Case{3, 2}, Case{4, 2}, Case{9, 2}})
        EXPECT_EQ(PlayerController::FeverSkip(c.remaining), c.skip) << "remaining " << c.remaining;
}

TEST(TrampolineContact, UpsideDownLandingsBreakTheNeck)
{
    struct Case {
        Vec3 euler;
        EContact expected;
    };
    // Only yaw and roll at 180 can fail a landing, and then the pitch's distance from 0, wrapping
    // at 360, decides. Up to 20 is MISS, above 20 to 40 is NEAR_MISS, and beyond that BOUND: 339.5
    // is 20.5 away, so NEAR_MISS. A yaw of 179.99 already counts as BOUND.
    const Case cases[] = {
        {{10, 180, 180}, EContact::MISS},       {{0, 180, 180}, EContact::MISS},
        {{20, 180, 180}, EContact::MISS},       {{340, 180, 180}, EContact::MISS},
        {{359.5f, 180, 180}, EContact::MISS},   {{20.5f, 180, 180}, EContact::NEAR_MISS},
        {{30, 180, 180}, EContact::NEAR_MISS},  {{40, 180, 180}, EContact::NEAR_MISS},
        {{320, 180, 180}, EContact::NEAR_MISS}, {{339.5f, 180, 180}, EContact::NEAR_MISS},
        {{40.5f, 180, 180}, EContact::BOUND},   {{300, 180, 180}, EContact::BOUND},
        {{30, 0, 0}, EContact::BOUND},          {{10, 0, 0}, EContact::BOUND},
        {{10, 179.99f, 180}, EContact::BOUND},  {{350, 0, 0}, EContact::BOUND},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PlayerController::ClassifyTrampolineContact(c.euler), c.expected)
            << "pitch " << c.euler.x << " yaw " << c.euler.y;
}

TEST(Fan, LiftAndPushFollowTheSpeed)
{
    struct Case {
        float vy, lift;
    };
    // The lift is 40 + 10 * |vy| and ends above an upward speed of 5: -3 gives 70, 5 still gives
    // 90, 5.01 gives 0. Falling has no such cut-off here, as -10 gives 140.
    for (Case c : {Case{-3, 70}, Case{0, 40}, Case{2, 60}, Case{5, 90}, Case{5.01f, 0}, Case{6, 0}, Case{-10, 140}})
        EXPECT_FLOAT_EQ(PlayerController::FanLift(c.vy), c.lift) << "vy " << c.vy;

    // The flag picks the direction of the push, and the push stops once the speed that way reaches
    // 4.
    EXPECT_FLOAT_EQ(PlayerController::FanPush(true, 3.9f), 2.0f);
    EXPECT_FLOAT_EQ(PlayerController::FanPush(true, 4.0f), 0.0f);
    EXPECT_FLOAT_EQ(PlayerController::FanPush(false, -3.9f), -2.0f);
    EXPECT_FLOAT_EQ(PlayerController::FanPush(false, -4.0f), 0.0f);
}

}  // namespace
