// The orientation convention: R = Ry(yaw) Rx(pitch) Rz(roll), read back with pitch in
// [0, 90] or [270, 360) and yaw, roll in [0, 360).

#include "engine/core/Math.h"
#include "engine/core/SceneObject.h"

#include <gtest/gtest.h>

namespace {

engine::Vec3 ExpectedForPitchOnly(float theta)
{
    // Pure rotation about x by theta, as the convention reads it back.
    if (theta <= 90.0f) return {theta, 0, 0};
    if (theta < 270.0f) return {engine::WrapDegrees(180.0f - theta), 180, 180};
    return {theta, 0, 0};
}

TEST(Euler, PureRotationAboutXOverAFullTurn)
{
    for (int step = 0; step < 360; ++step) {
        float theta = static_cast<float>(step);
        engine::Quat q = engine::AngleAxis(theta, {1, 0, 0});
        engine::Vec3 e = engine::EulerFromQuat(q);
        engine::Vec3 want = ExpectedForPitchOnly(theta);
        EXPECT_NEAR(e.x, want.x, 2e-3f) << "theta " << theta;
        if (theta == 90.0f || theta == 270.0f) continue;  // straight up or down: yaw and roll share an axis
        // Exactly 0 or exactly 180: game code compares yaw with 180.
        EXPECT_EQ(e.y, want.y) << "theta " << theta;
        EXPECT_EQ(e.z, want.z) << "theta " << theta;
    }
}

TEST(Euler, PitchReadsInItsRanges)
{
    for (int step = 0; step < 720; ++step) {
        engine::Vec3 e = engine::EulerFromQuat(engine::AngleAxis(step * 0.5f, {1, 0, 0}));
        bool inRange = (e.x >= 0 && e.x <= 90.0f + 1e-3f) || (e.x >= 270.0f - 1e-3f && e.x < 360.0f);
        EXPECT_TRUE(inRange) << e.x;
        EXPECT_GE(e.y, 0);
        EXPECT_LT(e.y, 360);
    }
}

TEST(Euler, MixedRotationsRoundTrip)
{
    const engine::Vec3 cases[] = {{10, 20, 30}, {45, 350, 5}, {300, 90, 180}, {80, 200, 359}, {275, 1, 1}, {0, 0, 0}};
    for (const auto& c : cases) {
        engine::Quat q = engine::QuatFromEuler(c);
        engine::Vec3 back = engine::EulerFromQuat(q);
        engine::Quat again = engine::QuatFromEuler(back);
        // Same rotation (q and -q are one rotation).
        EXPECT_NEAR(std::abs(glm::dot(q, again)), 1.0f, 1e-5f) << c.x << "," << c.y << "," << c.z;
        EXPECT_NEAR(back.x, c.x, 1e-3f);
        EXPECT_NEAR(back.y, c.y, 1e-3f);
        EXPECT_NEAR(back.z, c.z, 1e-3f);
    }
}

TEST(Euler, ComposesYawThenPitchThenRoll)
{
    engine::Quat q = engine::QuatFromEuler({90, 90, 0});
    // Pitch 90 tips forward (+z) down to -y; yaw 90 then turns it to... forward stays down.
    engine::Vec3 f = q * engine::Vec3(0, 0, 1);
    EXPECT_NEAR(f.y, -1.0f, 1e-5f);
    engine::Vec3 r = q * engine::Vec3(1, 0, 0);
    // Yaw 90 about y maps x to -z.
    EXPECT_NEAR(r.z, -1.0f, 1e-5f);
}

TEST(Transform, RotateAroundMovesThePositionWithTheRotation)
{
    engine::SceneObject o("o");
    o.GetTransform().SetPosition({1, 0, 0});
    o.GetTransform().RotateAround({0, 0, 0}, {0, 1, 0}, 90);
    EXPECT_NEAR(o.GetTransform().Position().z, -1.0f, 1e-5f);
    EXPECT_NEAR(o.GetTransform().EulerAngles().y, 90.0f, 1e-3f);
}

}  // namespace
