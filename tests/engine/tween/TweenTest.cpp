// Tweens stepped by hand: transform targets, generic values, relative moves, delays,
// loops, clocks, handles and callbacks that reshape the tween list while it is stepped.

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

namespace {

using engine::EEase;
using engine::Transform;
using engine::Tween;
using engine::Vec3;

// Drives the tween system by calling its Step directly instead of running world frames, so each
// test picks the exact seconds that pass. Tweens are started through the static Tween factories,
// which are given no world, and the returned handles are then chained, queried, paused or killed.
// Results are read back from a transform or from locals that the getter and setter lambdas capture
// by reference. Most checks use a linear ease, so that an expected value is simply start plus
// share of the distance. Exact comparisons mark the places where a tween has to land on its end
// value without rounding error, and the rest allow a small tolerance.
void ExpectVec(const Vec3& actual, const Vec3& expected, float tol = 1e-5f)
{
    EXPECT_NEAR(actual.x, expected.x, tol);
    EXPECT_NEAR(actual.y, expected.y, tol);
    EXPECT_NEAR(actual.z, expected.z, tol);
}

// Member order matters here: the system, the object and its transform are all taken from the world
// during initialisation, so the world has to be declared first.
class TweenTest : public testing::Test {
protected:
    engine::World world;
    engine::TweenSystem& tweens = world.EnsureSystem<engine::TweenSystem>();
    engine::SceneObject* obj = world.CreateObject("Mover");
    Transform& tr = obj->GetTransform();

    // Game and real time alike.
    void Step(float dt, int times = 1)
    {
        // The first argument is the game clock's step and the second the real clock's. Passing the
        // same value makes a tween advance equally whichever clock it follows.
        for (int i = 0; i < times; ++i) tweens.Step(dt, dt);
    }
};

TEST_F(TweenTest, MoveFollowsTheDefaultEaseAndLandsExactlyOnTheEnd)
{
    int completed = 0;
    auto t = Tween::Move(tr, Vec3(4, 0, 0), 1.0f).OnComplete([&] { ++completed; });
    Step(0.25f);
    EXPECT_FLOAT_EQ(tr.Position().x, 4 * 0.4375f);  // out-quad at a quarter
    Step(0.25f);
    // Out-quad at half time is 1 - 0.5 * 0.5 = 0.75, and 0.75 of 4 is 3.
    EXPECT_FLOAT_EQ(tr.Position().x, 3.0f);
    EXPECT_TRUE(t.IsActive());
    Step(0.5f);
    // Compared without tolerance: the last update has to write the end value itself, not a sum
    // that comes close to it.
    EXPECT_EQ(tr.Position(), Vec3(4, 0, 0));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(tweens.ActiveCount(), 0u);
    // One more step after the end shows that the completion callback is not run a second time.
    Step(0.5f);
    EXPECT_EQ(completed, 1);
}

// One row of the table below. The make function starts a one-second tween and read fetches the
// property it drives, in world or local space. The mid and end values are complete vectors, so a
// tween that disturbs a component it should leave alone fails too.
struct TargetCase {
    const char* name;
    std::function<Tween(Transform&)> make;
    std::function<Vec3(const Transform&)> read;
    Vec3 mid;
    Vec3 end;
};

// The object sits at local (1, 2, 3) under a parent at (10, 0, 0): world (11, 2, 3).
const TargetCase TARGETS[] = {
    {"Move", [](Transform& t) { return Tween::Move(t, Vec3(21, 2, 3), 1); },
     [](const Transform& t) { return t.Position(); }, {16, 2, 3}, {21, 2, 3}},
    {"LocalMove", [](Transform& t) { return Tween::LocalMove(t, Vec3(3, 2, 3), 1); },
     [](const Transform& t) { return t.LocalPosition(); }, {2, 2, 3}, {3, 2, 3}},
    {"MoveY", [](Transform& t) { return Tween::MoveY(t, 12, 1); }, [](const Transform& t) { return t.Position(); },
     {11, 7, 3}, {11, 12, 3}},
    {"MoveX", [](Transform& t) { return Tween::MoveX(t, 1, 1); }, [](const Transform& t) { return t.Position(); },
     {6, 2, 3}, {1, 2, 3}},
    {"LocalMoveZ", [](Transform& t) { return Tween::LocalMoveZ(t, -1, 1); },
     [](const Transform& t) { return t.LocalPosition(); }, {1, 2, 1}, {1, 2, -1}},
    {"ScaleVector", [](Transform& t) { return Tween::Scale(t, Vec3(3, 1, 1), 1); },
     [](const Transform& t) { return t.LocalScale(); }, {2, 1, 1}, {3, 1, 1}},
    {"ScaleUniform", [](Transform& t) { return Tween::Scale(t, 2.0f, 1); },
     [](const Transform& t) { return t.LocalScale(); }, {1.5f, 1.5f, 1.5f}, {2, 2, 2}},
};

TEST_F(TweenTest, TransformTargetsReachMidpointAndEnd)
{
    // Each row gets a new parent and child, because the previous row left its own child moved or
    // scaled.
    for (const auto& c : TARGETS) {
        SCOPED_TRACE(c.name);
        auto* parent = world.CreateObject("Parent");
        parent->GetTransform().SetPosition(Vec3(10, 0, 0));
        auto* child = world.CreateObject("Child", parent);
        child->GetTransform().SetLocalPosition(Vec3(1, 2, 3));
        Transform& t = child->GetTransform();
        // The ease is overridden so that half the time means half the way: MoveY goes from world y
        // 2 to 12 and must read 7 in between. The handle is dropped at once, and the tween plays
        // on without it.
        c.make(t).SetEase(EEase::LINEAR);
        Step(0.5f);
        ExpectVec(c.read(t), c.mid);
        Step(0.5f);
        ExpectVec(c.read(t), c.end);
    }
}

// Each single-axis tween may write its own component and no other. If it wrote back a whole
// position remembered from its start, the two would undo each other.
TEST_F(TweenTest, SingleAxisMovesOnDifferentAxesRunTogether)
{
    Tween::MoveX(tr, 2, 1).SetEase(EEase::LINEAR);
    Tween::MoveY(tr, 4, 0.5f).SetEase(EEase::LINEAR);
    Step(0.25f);
    // A quarter second is a quarter of the x move, 2 * 0.25 = 0.5, but half of the shorter y move,
    // 4 * 0.5 = 2.
    ExpectVec(tr.Position(), {0.5f, 2, 0});
    // This step is longer than the 0.25 s the y move has left, and y must stop at 4 instead of
    // running past it.
    Step(0.75f);
    ExpectVec(tr.Position(), {2, 4, 0});
}

TEST_F(TweenTest, RelativeMoveOffsetsFromWhereTheTweenStarts)
{
    tr.SetPosition(Vec3(1, 2, 3));
    Tween::Move(tr, Vec3(1, 0, -3), 1).SetRelative();
    Step(1);
    // The end is start plus offset: (1, 2, 3) + (1, 0, -3) = (2, 2, 0).
    EXPECT_EQ(tr.Position(), Vec3(2, 2, 0));

    // The start is read when the delay is over, so a move during the delay counts.
    Tween::Move(tr, Vec3(0, 5, 0), 1).SetRelative().SetDelay(0.5f);
    // Half of the delay passes before the object is moved by hand. Had the start been read at
    // creation, the result would be (2, 7, 0) and not (10, 5, 0).
    Step(0.25f);
    tr.SetPosition(Vec3(10, 0, 0));
    Step(0.25f);
    Step(1);
    ExpectVec(tr.Position(), {10, 5, 0});
}

TEST_F(TweenTest, ZeroLengthTweenSetsItsEndValueOnItsFirstUpdate)
{
    int completed = 0;
    tr.SetPosition(Vec3(1, 1, 1));
    auto t = Tween::Move(tr, Vec3(0, 2, 0), 0).SetRelative().OnComplete([&] { ++completed; });
    // Creating the tween does not apply it, even with no length: it stays active until a step
    // reaches it.
    EXPECT_TRUE(t.IsActive());
    Step(0);  // even a step of no time
    // Still relative to the start: (1, 1, 1) + (0, 2, 0).
    EXPECT_EQ(tr.Position(), Vec3(1, 3, 1));
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, DelayHoldsTheValueThenPlaysTheRestOfTheStep)
{
    Tween::MoveX(tr, 8, 1).SetEase(EEase::LINEAR).SetDelay(0.5f);
    // Together the two steps make 0.75 s. The 0.5 s delay ends inside the second one, and the
    // remaining 0.25 s must go into the move, giving 8 * 0.25 = 2.
    Step(0.25f);
    EXPECT_EQ(tr.Position().x, 0);
    Step(0.5f);  // 0.25 s into the move
    EXPECT_FLOAT_EQ(tr.Position().x, 2);
}

TEST_F(TweenTest, LoopsRestartOrYoyoAndCompleteAfterTheLast)
{
    struct Case {
        engine::ELoopType type;
        int loops;
        float at;
        float expectedAt;
        float expectedEnd;
    };
    // All rows go from 0 to 1 in one-second loops. At 1.25 s a restarting tween is a quarter into
    // its second pass and reads 0.25, while a yoyo is on its way back and reads 1 - 0.25 = 0.75.
    // An even number of yoyo loops therefore ends at the start value, an odd number at the end
    // value.
    const Case cases[] = {
        {engine::ELoopType::RESTART, 3, 1.25f, 0.25f, 1.0f},
        {engine::ELoopType::YOYO, 2, 1.25f, 0.75f, 0.0f},
        {engine::ELoopType::YOYO, 3, 2.25f, 0.25f, 1.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loops);
        float v = 0;
        int completed = 0;
        auto t = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                     .SetEase(EEase::LINEAR)
                     .SetLoops(c.loops, c.type)
                     .OnComplete([&] { ++completed; });
        // The plain call counts every loop, and passing false gives the length of a single one.
        EXPECT_FLOAT_EQ(t.Duration(), static_cast<float>(c.loops));
        EXPECT_FLOAT_EQ(t.Duration(false), 1.0f);
        // A single step crosses one or two loop boundaries, so the time left over has to carry
        // into the following loop.
        Step(c.at);
        EXPECT_NEAR(v, c.expectedAt, 1e-5f);
        EXPECT_EQ(completed, 0);
        Step(c.loops - c.at);
        EXPECT_FLOAT_EQ(v, c.expectedEnd);
        EXPECT_EQ(completed, 1);
    }
}

TEST_F(TweenTest, EndlessLoopsNeverComplete)
{
    float v = 0;
    bool completed = false;
    auto t = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.5f)
                 .SetLoops(-1, engine::ELoopType::YOYO)
                 .OnComplete([&] { completed = true; });
    // About 100 s in small steps, which is some 200 loops of half a second.
    Step(1.0f / 60, 6000);
    EXPECT_TRUE(t.IsActive());
    EXPECT_FALSE(completed);
    EXPECT_TRUE(std::isinf(t.Duration()));
    t.Complete();  // ends with the loop it is in
    EXPECT_TRUE(completed);
    EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, RealTimeTweensIgnoreTheGameClock)
{
    float game = 0, real = 0;
    Tween::To([&] { return game; }, [&](float x) { game = x; }, 1.0f, 1.0f).SetEase(EEase::LINEAR);
    Tween::To([&] { return real; }, [&](float x) { real = x; }, 1.0f, 1.0f).SetEase(EEase::LINEAR).SetUpdate(true);
    // The two clocks are given different steps here, so the fixture's helper cannot be used. The
    // tween marked with SetUpdate(true) takes the second argument and gets halfway, and the other
    // takes the first and stays put.
    tweens.Step(0.0f, 0.5f);  // time scale 0
    EXPECT_EQ(game, 0.0f);
    EXPECT_FLOAT_EQ(real, 0.5f);
}

TEST_F(TweenTest, RotationModesTakeTheShortWayOrTheWholeWay)
{
    struct Case {
        const char* name;
        engine::ERotateMode mode;
        Vec3 start;
        Vec3 to;
        bool relative;
        float at;
        float yawAt;
        float yawEnd;
    };
    // From 0 to 270 the short way is 90 degrees backwards, so its middle is -45, read as 315; the
    // whole way has its middle at 135. Relative targets are added to the start: 30 + 90 = 120,
    // with 75 halfway. Two full turns are 90 degrees along after an eighth of the time and finish
    // in the orientation they began with.
    const Case cases[] = {
        {"fast goes back through 315", engine::ERotateMode::FAST, {0, 0, 0}, {0, 270, 0}, false, 0.5f, 315, 270},
        {"beyond goes forward through 135", engine::ERotateMode::FAST_BEYOND_360, {0, 0, 0}, {0, 270, 0}, false,
         0.5f, 135, 270},
        {"relative fast", engine::ERotateMode::FAST, {0, 30, 0}, {0, 90, 0}, true, 0.5f, 75, 120},
        {"relative two turns", engine::ERotateMode::FAST_BEYOND_360, {0, 0, 0}, {0, 720, 0}, true, 0.125f, 90, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tr.SetEulerAngles(c.start);
        Tween::Rotate(tr, c.to, 1, c.mode).SetEase(EEase::LINEAR).SetRelative(c.relative);
        Step(c.at);
        EXPECT_NEAR(tr.EulerAngles().y, c.yawAt, 1e-3f);
        Step(1);
        // Compare orientations: 0 and 360 read the same.
        const engine::Quat expected = engine::QuatFromEuler(Vec3(0, c.yawEnd, 0));
        // A quaternion and its negative are the same rotation, so the dot product of equal
        // orientations may be 1 or -1. Hence the absolute value.
        EXPECT_NEAR(std::abs(glm::dot(tr.Rotation(), expected)), 1.0f, 1e-6f);
    }
}

// The short way keeps part of its arithmetic from one frame to the next: every frame must
// still be exactly the slerp of the two ends, the long way round, ends that nearly meet and
// eases that overshoot included.
TEST_F(TweenTest, ShortWayRotationIsTheSlerpOfItsEndsBitForBit)
{
    struct Case {
        const char* name;
        Vec3 start;
        Vec3 to;
        EEase ease;
    };
    const Case cases[] = {
        {"a pendulum's swing", {0, 0, 45}, {0, 0, -45}, EEase::IN_OUT_QUAD},
        {"round the far side", {0, 10, 0}, {0, 250, 0}, EEase::LINEAR},
        {"ends that nearly meet", {0, 30, 0}, {0, 30.001f, 0}, EEase::OUT_QUAD},
        {"past the end and back", {20, -35, 5}, {-60, 120, 80}, EEase::OUT_BACK},
    };
    // These give 42 steps, enough to show drift in anything carried over between frames.
    const float dt = 1.0f / 60.0f, duration = 0.7f;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tr.SetEulerAngles(c.start);
        // The start is read before the tween exists. The object has no parent, so this world
        // rotation is also the local one compared below.
        const engine::Quat from = tr.Rotation(), to = engine::QuatFromEuler(c.to);
        Tween::Rotate(tr, c.to, duration).SetEase(c.ease);
        // The tween's own clock: a double sum of the float steps, against the float duration.
        double position = 0;
        for (int frame = 1; position < duration; ++frame) {
            Step(dt);
            position += dt;
            // Adding up float steps can fall a hair short of the duration. Anything within a
            // millionth of a second counts as the end, otherwise the loop would expect one more
            // frame.
            if (position + 1e-6 >= duration) position = duration;
            const float eased = engine::Evaluate(c.ease, static_cast<float>(std::clamp(position / duration, 0.0, 1.0)));
            // At exactly 1 the end rotation is taken as it is, since slerp could round it to
            // different bits. OUT_BACK exceeds 1 on its way, and slerp then extrapolates past the
            // end.
            const engine::Quat expected = glm::normalize(eased == 1.0f ? to : glm::slerp(from, to, eased));
            // Exact equality on purpose. ASSERT stops at the first differing frame, which the
            // message names.
            ASSERT_EQ(tr.LocalRotation(), expected) << "frame " << frame;
        }
    }
}

TEST_F(TweenTest, LocalRotateWorksInTheParentFrame)
{
    auto* parent = world.CreateObject("Parent");
    parent->GetTransform().SetEulerAngles(Vec3(0, 90, 0));
    auto* child = world.CreateObject("Child", parent);
    Tween::LocalRotate(child->GetTransform(), Vec3(0, 0, 45), 1);
    Step(1);
    ExpectVec(child->GetTransform().LocalEulerAngles(), {0, 0, 45}, 1e-3f);
    // The parent's 90 degrees of yaw come on top of the local roll, which shows that the target
    // was not taken as a world rotation.
    ExpectVec(child->GetTransform().EulerAngles(), {0, 90, 45}, 1e-3f);
}

TEST_F(TweenTest, GetterSetterTweensCarryFloatsColoursAndQuaternions)
{
    float fov = 60;
    auto fovTween = Tween::To([&] { return fov; }, [&](float v) { fov = v; }, 40, 0.5f);  // an int end converts
    engine::Color colour{1, 1, 1, 1};
    Tween::To([&] { return colour; }, [&](const engine::Color& c) { colour = c; }, engine::Color{0, 0.5f, 1, 0}, 1)
        .SetEase(EEase::LINEAR);
    engine::Quat q{1, 0, 0, 0};
    const engine::Quat turned = engine::AngleAxis(90, Vec3(0, 1, 0));
    Tween::To([&] { return q; }, [&](const engine::Quat& v) { q = v; }, turned, 1).SetEase(EEase::LINEAR);
    // Ends the half-second fov tween and leaves the two one-second tweens in the middle. Green
    // goes from 1 to 0.5 and reads 0.75, alpha goes from 1 to 0 and reads 0.5, and the quaternion
    // has turned 45 of its 90 degrees.
    Step(0.5f);
    EXPECT_EQ(fov, 40.0f);
    EXPECT_FALSE(fovTween.IsActive());
    EXPECT_NEAR(colour.r, 0.5f, 1e-6f);
    EXPECT_NEAR(colour.g, 0.75f, 1e-6f);
    EXPECT_NEAR(colour.a, 0.5f, 1e-6f);
    EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 1e-3f);
    Step(0.5f);
    EXPECT_EQ(colour, (engine::Color{0, 0.5f, 1, 0}));
    EXPECT_EQ(q, turned);
}

TEST_F(TweenTest, HandlesStaySafeAfterTheTweenIsGone)
{
    Tween none;
    EXPECT_FALSE(none.IsActive());
    // A default handle refers to no tween, yet the whole chain must run through, each setter
    // returning a handle for the next call.
    none.SetEase(EEase::IN_QUAD).SetDelay(1).OnComplete([] {}).Kill();

    auto t = Tween::MoveX(tr, 1, 0.1f);
    // Copying a handle does not copy the tween: both refer to the same one and both go inactive
    // when it ends.
    Tween copy = t;
    EXPECT_TRUE(copy == t);
    EXPECT_FALSE(copy == none);
    Step(1);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(copy.IsPlaying());
    EXPECT_EQ(t.Duration(), 0.0f);
    t.SetLoops(3).SetRelative().Complete();  // no effect, no crash
    t.Kill(true);
    // Neither the late setters nor the late Complete and Kill may move the transform from where
    // the finished tween left it.
    EXPECT_EQ(tr.Position().x, 1.0f);
}

TEST_F(TweenTest, KillStopsWhereItIsAndKillCompleteJumpsToTheEnd)
{
    int completed = 0;
    auto a = Tween::MoveX(tr, 4, 1).SetEase(EEase::LINEAR).OnComplete([&] { ++completed; });
    Step(0.25f);
    a.Kill();
    Step(1);
    // Killed a quarter of the way to 4, x stays at 1 through the following step, and the callback
    // is not run.
    EXPECT_FLOAT_EQ(tr.Position().x, 1);
    EXPECT_EQ(completed, 0);

    auto b = Tween::MoveY(tr, 4, 1).OnComplete([&] { ++completed; });
    // No step has been made since this tween was created, so Kill(true) must reach the end value
    // and run the callback within the call itself.
    b.Kill(true);
    EXPECT_EQ(tr.Position().y, 4);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(b.IsActive());
}

TEST_F(TweenTest, PausedTweenHoldsItsPlace)
{
    auto t = Tween::MoveX(tr, 4, 1).SetEase(EEase::LINEAR);
    Step(0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(tr.Position().x, 1);
    t.Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(tr.Position().x, 2);
    // Paused time does not count: 0.25 s before the pause and 0.25 s after it make 0.5, despite
    // the 0.5 s step in between.
    EXPECT_FLOAT_EQ(t.Elapsed(), 0.5f);
}

TEST_F(TweenTest, CallbacksMayStartAndKillTweensWhileStepping)
{
    std::vector<std::string> log;
    float v = 0, w = 0;
    // Declared ahead of the assignment so that the callback can capture it by reference. The
    // callback first runs during a step, when the handle has been filled in.
    Tween self;
    self = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).OnUpdate([&] {
        log.push_back("update");
        self.Kill();
    });
    Tween::MoveX(tr, 1, 0.1f).OnComplete([&] {
        log.push_back("complete");
        // Starts from the next update, not inside this one.
        Tween::To([&] { return w; }, [&](float x) { w = x; }, 1.0f, 0.0f).OnComplete([&] { log.push_back("chained"); });
        // Called from the completion callback of a tween that is itself being stepped, and just
        // after another was added. The system's list must withstand both changes in the middle of
        // its pass.
        Tween::KillAll();
    });
    // Longer than the 0.1 s move, so its completion callback runs within this one step, after the
    // first tween has updated and killed itself.
    Step(0.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"update", "complete"}));
    EXPECT_EQ(tweens.ActiveCount(), 0u);  // the chained one was killed by KillAll as well
    Step(0.2f);
    EXPECT_EQ(w, 0.0f);
}

TEST_F(TweenTest, BadTimesBecomeZeroWithAnError)
{
    std::vector<std::string> errors;
    int id = engine::Log::AddListener([&](engine::ELogLevel level, std::string_view line) {
        if (level == engine::ELogLevel::ENGINE_ERROR) errors.emplace_back(line);
    });
    auto t = Tween::MoveX(tr, 3, std::numeric_limits<float>::quiet_NaN()).SetDelay(-1);
    // Removed before the assertions, because a failing ASSERT leaves the function at once and the
    // listener holds a reference to the local vector.
    engine::Log::RemoveListener(id);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("duration"), std::string::npos);
    EXPECT_NE(errors[1].find("delay"), std::string::npos);
    // With both times turned to zero, a step of no time is enough to land on the end.
    Step(0);
    EXPECT_EQ(tr.Position().x, 3.0f);
}

// Uses plain TEST and not the fixture, as the fixture would create a world.
TEST(TweenWithoutWorld, FactoriesReturnAnInactiveHandle)
{
    std::vector<std::string> errors;
    int id = engine::Log::AddListener([&](engine::ELogLevel level, std::string_view line) {
        if (level == engine::ELogLevel::ENGINE_ERROR) errors.emplace_back(line);
    });
    float v = 0;
    auto t = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f).SetEase(EEase::LINEAR);
    auto call = Tween::DelayedCall(1, [] {});
    engine::Log::RemoveListener(id);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(call.IsActive());
    EXPECT_EQ(Tween::Kill("anything"), 0);
    // One error for each factory call; SetEase on the inactive handle adds none. Kill runs after
    // the listener is removed, so this count says nothing about its logging.
    EXPECT_EQ(errors.size(), 2u);
}

}  // namespace
