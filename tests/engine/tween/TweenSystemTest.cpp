// The tween system inside real frames of a world: its place in the frame order, game and
// real clocks under a time scale, linked objects, destroyed targets and killing by target.

#include "engine/core/Component.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::EEase;
using engine::Tween;
using engine::Vec3;

// Frames are the watchdog: no scenario here needs more than this.
constexpr int FRAME_BUDGET = 2000;

struct DelayCase {
    const char* name;
    bool realTime;
    int frames;  // headless frames of 1/60 s until a 0.7 s call fires at time scale 0.1
};

class DelayedCallUnderTimeScale : public testing::TestWithParam<DelayCase> {};

TEST_P(DelayedCallUnderTimeScale, FiresAfterTheExpectedFrames)
{
    const DelayCase& c = GetParam();
    engine::World world;
    engine::Time::SetTimeScale(0.1f);
    int firedAt = 0, frame = 0, calls = 0;
    Tween::DelayedCall(0.7f, [&] { firedAt = frame, ++calls; }, c.realTime);
    while (firedAt == 0 && frame < FRAME_BUDGET) {
        ++frame;
        world.RunHeadlessFrame();
    }
    EXPECT_EQ(firedAt, c.frames);
    for (int i = 0; i < 10; ++i) world.RunHeadlessFrame();
    EXPECT_EQ(calls, 1);
}

INSTANTIATE_TEST_SUITE_P(Clocks, DelayedCallUnderTimeScale,
                         testing::Values(DelayCase{"RealTime", true, 42}, DelayCase{"GameTime", false, 420}),
                         [](const auto& info) { return std::string(info.param.name); });

// Reads a value in Update and LateUpdate: tweens run between the two.
class Watcher : public engine::Component {
public:
    const float* value = nullptr;
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("update " + std::to_string(*value)); }
    void LateUpdate() override { log->push_back("late " + std::to_string(*value)); }
};

TEST(TweenSystem, RunsAfterUpdateBeforeLateUpdateWithDelayedCallsFirst)
{
    engine::World world;
    std::vector<std::string> log;
    float v = 0;
    auto* w = world.CreateObject("Watcher")->AddComponent<Watcher>();
    w->value = &v;
    w->log = &log;
    Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.0f).OnComplete([&] { log.push_back("tween"); });
    Tween::DelayedCall(0, [&] { log.push_back("call"); });
    world.RunHeadlessFrame();
    EXPECT_EQ(log, (std::vector<std::string>{"update 0.000000", "call", "tween", "late 1.000000"}));
}

class LinkedTweenTest : public testing::Test {
protected:
    engine::World world;
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) world.RunHeadlessFrame();
    }
};

TEST_F(LinkedTweenTest, TweenBoundToAnObjectStopsWhenItIsDestroyed)
{
    auto* owner = world.CreateObject("Owner");
    float v = 0;
    bool completed = false;
    auto t = Tween::To([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                 .SetEase(EEase::LINEAR)
                 .SetLink(owner)
                 .OnComplete([&] { completed = true; });
    Frames(6);
    world.Destroy(owner);
    const float before = v;
    Frames(1);  // still plays: destruction comes at the end of the frame
    EXPECT_GT(v, before);
    const float atDestruction = v;
    Frames(120);
    EXPECT_EQ(v, atDestruction);
    EXPECT_FALSE(t.IsActive());
    EXPECT_FALSE(completed);
}

TEST_F(LinkedTweenTest, TransformTweensLetGoOfADestroyedObject)
{
    auto* obj = world.CreateObject("Mover");
    auto move = Tween::Move(obj->GetTransform(), Vec3(1, 2, 3), 1);
    auto punch = Tween::PunchScale(obj->GetTransform(), Vec3(0.2f), 1);
    auto seq = Tween::Sequence();
    seq.Append(Tween::Rotate(obj->GetTransform(), Vec3(0, 90, 0), 1));
    Frames(3);
    world.Destroy(obj);
    Frames(3);  // under AddressSanitizer a write to the freed transform would show here
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(punch.IsActive());
    EXPECT_EQ(world.GetSystem<engine::TweenSystem>()->ActiveCount(), 1u);  // the sequence plays on, empty-handed
}

TEST_F(LinkedTweenTest, KillByTargetStopsOnlyThatTargetsTweens)
{
    auto* a = world.CreateObject("A");
    auto* b = world.CreateObject("B");
    auto& ta = a->GetTransform();
    auto& tb = b->GetTransform();
    Tween::MoveX(ta, 1, 1);
    Tween::Scale(ta, 2.0f, 1);
    auto seq = Tween::Sequence();
    seq.Append(Tween::MoveY(ta, 1, 1)).Join(Tween::MoveY(tb, 1, 1));
    auto keep = Tween::MoveX(tb, 1, 1);
    Frames(1);

    EXPECT_EQ(Tween::Kill(ta), 3);  // two on their own, one inside the sequence
    EXPECT_TRUE(keep.IsActive());
    EXPECT_TRUE(seq.IsActive());
    const Vec3 frozen = ta.Position();
    Frames(90);
    EXPECT_EQ(ta.Position(), frozen);
    EXPECT_EQ(tb.Position(), Vec3(1, 1, 0));
    EXPECT_EQ(Tween::Kill(ta), 0);
}

TEST_F(LinkedTweenTest, KillByObjectIdOrCustomTarget)
{
    auto* obj = world.CreateObject("Panel");
    float alpha = 1;
    int completed = 0;
    // What a UI fade will look like: a getter/setter tween targeting the widget.
    Tween::To([&] { return alpha; }, [&](float x) { alpha = x; }, 0.0f, 1.0f).SetTarget(obj).SetLink(obj);
    Tween::MoveX(obj->GetTransform(), 3, 1);
    Tween::DelayedCall(5, [&] { ++completed; }).SetId("hint");
    Tween::DelayedCall(5, [&] { ++completed; }).SetId("other");
    Frames(1);
    EXPECT_EQ(Tween::Kill(obj), 2);  // the object and its transform
    EXPECT_EQ(Tween::Kill("hint", /*complete*/ true), 1);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(world.GetSystem<engine::TweenSystem>()->ActiveCount(), 1u);
}

}  // namespace
