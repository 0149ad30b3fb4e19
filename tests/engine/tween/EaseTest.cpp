// Easing curves against values worked out by hand from the textbook definitions: the out
// curves as 1 - in(1 - t), the in-out curves as in(2t) / 2 mirrored, so a slip in the
// engine's direct formulas shows up as a mismatch here.

#include "engine/tween/Ease.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <set>
#include <string>

namespace {

using engine::EEase;

struct EaseCase {
    EEase ease;
    std::array<double, 5> at;  // t = 0, 0.25, 0.5, 0.75, 1
};

const EaseCase CASES[] = {
    {EEase::LINEAR, {0.0, 0.25, 0.5, 0.75, 1.0}},
    {EEase::IN_QUAD, {0.0, 0.0625, 0.25, 0.5625, 1.0}},
    {EEase::OUT_QUAD, {0.0, 0.4375, 0.75, 0.9375, 1.0}},
    {EEase::IN_OUT_QUAD, {0.0, 0.125, 0.5, 0.875, 1.0}},
    {EEase::IN_CUBIC, {0.0, 0.015625, 0.125, 0.421875, 1.0}},
    {EEase::OUT_CUBIC, {0.0, 0.578125, 0.875, 0.984375, 1.0}},
    {EEase::IN_OUT_CUBIC, {0.0, 0.0625, 0.5, 0.9375, 1.0}},
    {EEase::IN_QUART, {0.0, 0.00390625, 0.0625, 0.31640625, 1.0}},
    {EEase::OUT_QUART, {0.0, 0.68359375, 0.9375, 0.99609375, 1.0}},
    {EEase::IN_OUT_QUART, {0.0, 0.03125, 0.5, 0.96875, 1.0}},
    {EEase::IN_EXPO, {0.0, 0.00552427173, 0.03125, 0.176776695, 1.0}},
    {EEase::OUT_EXPO, {0.0, 0.823223305, 0.96875, 0.994475728, 1.0}},
    {EEase::IN_OUT_EXPO, {0.0, 0.015625, 0.5, 0.984375, 1.0}},
    {EEase::IN_SINE, {0.0, 0.0761204675, 0.292893219, 0.617316568, 1.0}},
    {EEase::OUT_SINE, {0.0, 0.382683432, 0.707106781, 0.923879533, 1.0}},
    {EEase::IN_OUT_SINE, {0.0, 0.146446609, 0.5, 0.853553391, 1.0}},
    {EEase::OUT_BOUNCE, {0.0, 0.47265625, 0.765625, 0.97265625, 1.0}},
    {EEase::OUT_BACK, {0.0, 0.817409688, 1.0876975, 1.06413656, 1.0}},
};

class EaseValues : public testing::TestWithParam<EaseCase> {};

TEST_P(EaseValues, MatchesHandComputedTable)
{
    const EaseCase& c = GetParam();
    const float ts[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(engine::Evaluate(c.ease, ts[i]), c.at[i], 2e-6) << "t = " << ts[i];
    // A finished tween must land exactly on its end value, not a rounding away.
    EXPECT_EQ(engine::Evaluate(c.ease, 1.0f), 1.0f);
}

INSTANTIATE_TEST_SUITE_P(AllCurves, EaseValues, testing::ValuesIn(CASES), [](const auto& info) {
    return engine::EaseNames()[static_cast<size_t>(info.param.ease)];
});

TEST(Ease, TableCoversEveryCurveOnce)
{
    std::set<EEase> seen;
    for (const auto& c : CASES) seen.insert(c.ease);
    EXPECT_EQ(seen.size(), std::size(CASES));
    EXPECT_EQ(seen.size(), engine::EaseNames().size());
}

TEST(Ease, ProgressOutsideTheUnitRangeIsClamped)
{
    EXPECT_EQ(engine::Evaluate(EEase::OUT_BACK, -0.5f), engine::Evaluate(EEase::OUT_BACK, 0.0f));
    EXPECT_EQ(engine::Evaluate(EEase::IN_EXPO, 3.0f), 1.0f);
    EXPECT_EQ(engine::Evaluate(EEase::LINEAR, std::nanf("")), 0.0f);
}

TEST(Ease, UnknownValueEasesAsTheDefault)
{
    // A content file can carry an integer past the enumeration.
    const auto bad = static_cast<EEase>(99);
    EXPECT_EQ(engine::Evaluate(bad, 0.25f), engine::Evaluate(engine::DEFAULT_EASE, 0.25f));
    EXPECT_EQ(engine::DEFAULT_EASE, EEase::OUT_QUAD);
}

TEST(Ease, NamesFollowTheEnumeration)
{
    const auto& names = engine::EaseNames();
    EXPECT_EQ(names[static_cast<size_t>(EEase::LINEAR)], "LINEAR");
    EXPECT_EQ(names[static_cast<size_t>(EEase::IN_OUT_EXPO)], "IN_OUT_EXPO");
    EXPECT_EQ(names[static_cast<size_t>(EEase::OUT_BACK)], "OUT_BACK");
}

}  // namespace
