// Tweens reuse the memory of finished ones. What must hold: a tween made in a recycled block
// plays exactly like a fresh one (nothing of the earlier tween's options or callbacks comes
// with the block), an old handle never reaches the tween that took its place, a tween
// restarted every frame stops taking memory from the heap, and plugins of every size and
// alignment are made, played and destroyed whole.

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPlugin.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/src/TweenPool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace {

using engine::EEase;
using engine::ELoopType;
using engine::Tween;
using engine::TweenPlugin;
namespace tween_pool = engine::tween_pool;

class TweenPoolTest : public testing::Test {
protected:
    engine::World world;
    engine::TweenSystem& tweens = world.EnsureSystem<engine::TweenSystem>();

    void Step(float dt, int times = 1)
    {
        for (int i = 0; i < times; ++i) tweens.Step(dt, dt);
    }
};

// Always the same getter and setter types, so every tween made here has a plugin of the
// same size and takes the blocks the previous one gave back.
Tween FloatTween(float& value, float end, float duration)
{
    float* v = &value;
    return Tween::To([v] { return *v; }, [v](float x) { *v = x; }, end, duration);
}

float OutQuad(float t) { return 1.0f - (1.0f - t) * (1.0f - t); }

TEST_F(TweenPoolTest, ATweenInARecycledBlockPlaysLikeAFreshOne)
{
    float first = 0.0f, second = 0.5f;
    int firstCompleted = 0, firstUpdates = 0;
    auto a = FloatTween(first, 2.0f, 0.5f)
                 .SetEase(EEase::OUT_BACK)
                 .SetDelay(0.3f)
                 .SetLoops(3, ELoopType::YOYO)
                 .SetRelative()
                 .SetUpdate(true)
                 .SetId("first")
                 .SetTarget(&first)
                 .OnComplete([&] { ++firstCompleted; })
                 .OnUpdate([&] { ++firstUpdates; });
    Step(0.4f);
    a.Kill();
    Step(0.0f);  // the system lets go of the killed tween
    a = {};      // and so does the last handle
    const float firstLeft = first;
    const int updatesBefore = firstUpdates;
    const size_t freeBefore = tween_pool::FreeBlocks();
    ASSERT_GE(freeBefore, 2u);

    // From 0.5 to 1: a relative tween would head for 1.5.
    auto b = FloatTween(second, 1.0f, 1.0f);
    EXPECT_EQ(tween_pool::FreeBlocks(), freeBefore - 2) << "the state and the plugin come from the pool";
    EXPECT_FLOAT_EQ(b.Duration(), 1.0f);
    EXPECT_FLOAT_EQ(b.Elapsed(), 0.0f);
    auto expect = [&](float t) { return 0.5f + 0.5f * OutQuad(t); };

    // Game time: real time alone does not move it.
    tweens.Step(0.0f, 0.25f);
    EXPECT_FLOAT_EQ(second, 0.5f);
    // No delay, out-quad.
    Step(0.25f);
    EXPECT_FLOAT_EQ(second, expect(0.25f));
    EXPECT_EQ(Tween::Kill("first"), 0);
    EXPECT_EQ(Tween::Kill(static_cast<const void*>(&first)), 0);
    EXPECT_TRUE(b.IsActive());
    Step(0.5f);
    EXPECT_FLOAT_EQ(second, expect(0.75f));
    Step(0.25f);
    EXPECT_EQ(second, 1.0f);
    EXPECT_FALSE(b.IsActive()) << "one loop only";
    Step(0.5f);
    EXPECT_EQ(second, 1.0f);
    EXPECT_EQ(first, firstLeft);
    EXPECT_EQ(firstCompleted, 0);
    EXPECT_EQ(firstUpdates, updatesBefore);
}

TEST_F(TweenPoolTest, AHandleToAFinishedTweenNeverReachesTheOneAfterIt)
{
    float first = 0.0f, second = 0.0f;
    Tween old = FloatTween(first, 1.0f, 0.1f);
    Step(0.2f);
    ASSERT_FALSE(old.IsActive());

    Tween next = FloatTween(second, 1.0f, 1.0f);
    old.Pause();
    old.Kill(true);
    old.SetEase(EEase::LINEAR).SetLoops(5);
    EXPECT_FALSE(old.IsActive());
    EXPECT_FALSE(old == next);
    EXPECT_TRUE(next.IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(second, OutQuad(0.5f));
    Step(0.5f);
    EXPECT_EQ(second, 1.0f);
    EXPECT_FALSE(next.IsActive());
}

TEST_F(TweenPoolTest, ATweenRestartedEveryFrameStopsTakingMemory)
{
    // As the fever bar does: a new fade towards the same alpha at every change of the gauge,
    // twice a frame, each one running on under the next.
    float alpha = 0.0f;
    auto frame = [&] {
        FloatTween(alpha, 1.0f, 0.1f);
        FloatTween(alpha, 1.0f, 0.1f);
        Step(1.0f / 60.0f);
    };
    for (int i = 0; i < 30; ++i) frame();
    const size_t taken = tween_pool::BlocksTaken();
    for (int i = 0; i < 600; ++i) frame();
    EXPECT_EQ(tween_pool::BlocksTaken(), taken);
    EXPECT_FLOAT_EQ(alpha, 1.0f);
}

// A plugin of a chosen size and alignment that writes through a pointer and counts its
// destructions.
template <size_t PAD, size_t ALIGN>
class alignas(ALIGN) PaddedPlugin final : public TweenPlugin {
public:
    PaddedPlugin(float* value, int* destroyed) : m_Value(value), m_Destroyed(destroyed) { m_Pad[PAD - 1] = 7; }
    ~PaddedPlugin() override { ++*m_Destroyed; }
    void Capture(bool) override { m_Start = *m_Value; }
    void Apply(float eased) override { *m_Value = m_Start + (1.0f - m_Start) * eased + float(m_Pad[PAD - 1] - 7); }

private:
    float* m_Value;
    int* m_Destroyed;
    float m_Start = 0;
    char m_Pad[PAD]{};
};

struct PluginCase {
    const char* name;
    size_t alignment;
    std::function<std::unique_ptr<TweenPlugin>(float*, int*)> make;
};

template <size_t PAD, size_t ALIGN>
PluginCase Case(const char* name)
{
    return {name, ALIGN, [](float* v, int* d) { return std::make_unique<PaddedPlugin<PAD, ALIGN>>(v, d); }};
}

class PluginSizes : public TweenPoolTest, public testing::WithParamInterface<PluginCase> {};

TEST_P(PluginSizes, AreMadePlayedAndDestroyedWhole)
{
    const PluginCase& c = GetParam();
    for (int round = 0; round < 3; ++round) {  // the later rounds take recycled blocks
        float value = 0.0f;
        int destroyed = 0;
        std::unique_ptr<TweenPlugin> plugin = c.make(&value, &destroyed);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(plugin.get()) % c.alignment, 0u);
        auto t = Tween::Custom(std::move(plugin), 0.5f).SetEase(EEase::LINEAR);
        Step(0.25f);
        EXPECT_FLOAT_EQ(value, 0.5f);
        Step(0.25f);
        EXPECT_EQ(value, 1.0f);
        EXPECT_FALSE(t.IsActive());
        EXPECT_EQ(destroyed, 1) << "round " << round;
    }
}

INSTANTIATE_TEST_SUITE_P(Pool, PluginSizes,
                         testing::Values(Case<1, 8>("Small"), Case<400, 16>("LargestPooled"),
                                         Case<tween_pool::MAX_POOLED_BYTES, 16>("FromTheHeap"),
                                         Case<40, 64>("OverAligned")),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
