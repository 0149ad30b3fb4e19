// Punches sampled finely over their whole run: they swing both ways about the rest value
// (as far as the elasticity lets them), never past the punch vector, and end at rest.

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <vector>

#include <algorithm>
#include <cmath>

namespace {

using engine::Quat;
using engine::Transform;
using engine::Tween;
using engine::Vec3;

enum class EChannel { POSITION, ROTATION, SCALE };

struct PunchCase {
    const char* name;
    EChannel channel;
    Vec3 punch;
    float duration;
    int vibrato;
    float elasticity;
    engine::EEase ease;
};

const PunchCase PUNCH_CASES[] = {
    {"scale, game default", EChannel::SCALE, Vec3(0.2f), 0.3f, 10, 1.0f, engine::DEFAULT_EASE},
    {"scale, no backswing", EChannel::SCALE, Vec3(0.5f, 0.25f, 0), 0.5f, 10, 0.0f, engine::EEase::LINEAR},
    {"position, soft", EChannel::POSITION, Vec3(0, 1, -2), 1.0f, 6, 0.5f, engine::EEase::LINEAR},
    {"position, overshooting ease", EChannel::POSITION, Vec3(1, 0, 0), 0.4f, 20, 1.0f, engine::EEase::OUT_BACK},
    {"position, few swings", EChannel::POSITION, Vec3(0, 0.3f, 0), 0.1f, 1, 1.0f, engine::EEase::LINEAR},
    {"rotation", EChannel::ROTATION, Vec3(0, 0, 30), 0.6f, 10, 1.0f, engine::EEase::LINEAR},
};

class PunchTest : public testing::TestWithParam<PunchCase> {
protected:
    engine::World world;
    engine::TweenSystem& tweens = world.EnsureSystem<engine::TweenSystem>();
};

// Offset from rest along the punch: per axis for position and scale, the turned angle in
// degrees (signed by the axis) for rotation.
Vec3 Offset(const PunchCase& c, const Transform& t, const Vec3& restVec, const Quat& restRot)
{
    switch (c.channel) {
    case EChannel::POSITION: return t.LocalPosition() - restVec;
    case EChannel::SCALE: return t.LocalScale() - restVec;
    case EChannel::ROTATION: {
        const Quat delta = glm::inverse(restRot) * t.LocalRotation();
        return glm::degrees(glm::eulerAngles(delta));
    }
    }
    return {};
}

TEST_P(PunchTest, SwingsBothWaysWithinTheAmplitudeAndEndsAtRest)
{
    const PunchCase& c = GetParam();
    auto* obj = world.CreateObject("Punched");
    Transform& t = obj->GetTransform();
    t.SetLocalPosition(Vec3(1, 2, 3));
    t.SetLocalScale(Vec3(2, 2, 2));
    t.SetLocalEulerAngles(Vec3(0, 30, 0));
    const Vec3 restVec = c.channel == EChannel::SCALE ? t.LocalScale() : t.LocalPosition();
    const Quat restRot = t.LocalRotation();

    Tween tw;
    switch (c.channel) {
    case EChannel::POSITION: tw = Tween::PunchPosition(t, c.punch, c.duration, c.vibrato, c.elasticity); break;
    case EChannel::ROTATION: tw = Tween::PunchRotation(t, c.punch, c.duration, c.vibrato, c.elasticity); break;
    case EChannel::SCALE: tw = Tween::PunchScale(t, c.punch, c.duration, c.vibrato, c.elasticity); break;
    }
    tw.SetEase(c.ease);

    // Largest share of the punch reached forwards and backwards, on the punch's main axis.
    int axis = 0;
    for (int i = 1; i < 3; ++i)
        if (std::abs(c.punch[i]) > std::abs(c.punch[axis])) axis = i;
    float forward = 0, backward = 0;
    // The peak of every swing, forwards and backwards, in the order they come.
    std::vector<float> forwardPeaks, backwardPeaks;
    float peak = 0;
    int sign = 0;
    auto closeSwing = [&] {
        if (sign > 0) forwardPeaks.push_back(peak);
        if (sign < 0) backwardPeaks.push_back(peak);
        peak = 0;
    };
    const float dt = 1.0f / 2000;
    for (int i = 0; tw.IsActive() && i < 100000; ++i) {
        tweens.Step(dt, dt);
        const Vec3 off = Offset(c, t, restVec, restRot);
        for (int k = 0; k < 3; ++k) ASSERT_LE(std::abs(off[k]), std::abs(c.punch[k]) + 1e-4f) << "axis " << k;
        const float share = off[axis] / c.punch[axis];
        forward = std::max(forward, share);
        backward = std::min(backward, share);
        const int now = share > 1e-4f ? 1 : share < -1e-4f ? -1 : 0;
        if (now != sign) {
            closeSwing();
            sign = now;
        }
        peak = std::max(peak, std::abs(share));
    }
    closeSwing();
    ASSERT_FALSE(tw.IsActive());

    // Swing by swing the punch dies down: each swing smaller than the last one the same way.
    ASSERT_GE(forwardPeaks.size() + backwardPeaks.size(), 2u);
    for (size_t i = 1; i < forwardPeaks.size(); ++i)
        EXPECT_LT(forwardPeaks[i], forwardPeaks[i - 1] - 1e-3f) << "forward swing " << i;
    for (size_t i = 1; i < backwardPeaks.size(); ++i)
        EXPECT_LT(backwardPeaks[i], backwardPeaks[i - 1] - 1e-3f) << "backward swing " << i;
    if (c.elasticity >= 1.0f && !backwardPeaks.empty()) {
        EXPECT_LT(backwardPeaks[0], forwardPeaks[0]) << "the first backswing is smaller than the first swing";
    }

    EXPECT_GT(forward, 0.95f) << "the first swing reaches the punch";
    if (c.elasticity > 0) {
        EXPECT_LT(backward, -0.3f * c.elasticity) << "it swings back past rest";
    } else {
        EXPECT_GE(backward, -1e-6f) << "without elasticity it never passes rest";
    }

    // Exactly at rest, not merely near it (a rotation to within rounding: the transform
    // normalises what it is given).
    if (c.channel == EChannel::ROTATION) {
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(t.LocalRotation()[k], restRot[k], 1e-6f);
    } else {
        EXPECT_EQ(c.channel == EChannel::SCALE ? t.LocalScale() : t.LocalPosition(), restVec);
    }
    // The other channels are untouched.
    if (c.channel != EChannel::POSITION) {
        EXPECT_EQ(t.LocalPosition(), Vec3(1, 2, 3));
    }
    if (c.channel != EChannel::SCALE) {
        EXPECT_EQ(t.LocalScale(), Vec3(2, 2, 2));
    }
}

INSTANTIATE_TEST_SUITE_P(Punches, PunchTest, testing::ValuesIn(PUNCH_CASES));

TEST(Punch, SwingsAboutTheValueItStartsFromAfterADelay)
{
    engine::World world;
    auto& tweens = world.EnsureSystem<engine::TweenSystem>();
    Transform& t = world.CreateObject("Punched")->GetTransform();
    Tween::PunchPosition(t, Vec3(0, 1, 0), 0.3f).SetDelay(0.2f);
    tweens.Step(0.1f, 0.1f);
    t.SetLocalPosition(Vec3(5, 0, 0));
    for (int i = 0; i < 60; ++i) {
        tweens.Step(0.01f, 0.01f);
        EXPECT_EQ(t.LocalPosition().x, 5.0f);
        EXPECT_LE(std::abs(t.LocalPosition().y), 1.0f + 1e-6f);
    }
    EXPECT_EQ(t.LocalPosition(), Vec3(5, 0, 0));
}

}  // namespace
