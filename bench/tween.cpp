// Cost of one frame's tween update with many tweens running: transform moves on separate
// objects (the common case: coins, UI pops, trampolines), getter/setter floats, punches,
// and sequences of three moves. Tweens loop endlessly so the count holds for every frame.

#include "engine/core/World.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr float FRAME = 1.0f / 60.0f;

// The timed loop shared by all the benchmarks here. An item is one tween in one frame, so items
// per second can be compared between tween kinds and counts. The "tweens" counter is read from the
// system after the run and shows how many were really active.
void StepFrames(benchmark::State& state, engine::TweenSystem& tweens)
{
    // Each iteration advances by a fixed 1/60 s however long it really took, so the work does not
    // depend on the machine's speed.
    for (auto _ : state) tweens.Step(FRAME, FRAME);
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
}

// The pointers refer to transforms owned by the world's objects, so they are good only while the
// world and those objects live.
std::vector<engine::Transform*> MakeObjects(engine::World& world, int n)
{
    std::vector<engine::Transform*> out;
    out.reserve(n);
    for (int i = 0; i < n; ++i) out.push_back(&world.CreateObject("Obj")->GetTransform());
    return out;
}

void BM_TransformMoves(benchmark::State& state)
{
    engine::World world;
    auto& tweens = world.EnsureSystem<engine::TweenSystem>();
    // A move of 0.5 s takes about 30 steps, then YOYO runs it back, so the values keep changing
    // for as long as the loop runs.
    for (auto* t : MakeObjects(world, static_cast<int>(state.range(0))))
        engine::Tween::Move(*t, engine::Vec3(1, 2, 3), 0.5f).SetLoops(-1, engine::ELoopType::YOYO);
    StepFrames(state, tweens);
}
BENCHMARK(BM_TransformMoves)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_FloatValues(benchmark::State& state)
{
    engine::World world;
    auto& tweens = world.EnsureSystem<engine::TweenSystem>();
    // Sized once and never grown: every getter and setter below holds a reference to its own
    // element, which a reallocation would leave dangling.
    std::vector<float> values(static_cast<size_t>(state.range(0)), 0.0f);
    for (float& v : values)
        engine::Tween::To([&v] { return v; }, [&v](float x) { v = x; }, 1.0f, 0.5f)
            .SetEase(engine::EEase::IN_OUT_SINE)
            .SetLoops(-1, engine::ELoopType::YOYO);
    StepFrames(state, tweens);
    // Makes the results count as used, so the compiler cannot drop the writes to them.
    benchmark::DoNotOptimize(values.data());
}
BENCHMARK(BM_FloatValues)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_PunchScales(benchmark::State& state)
{
    engine::World world;
    auto& tweens = world.EnsureSystem<engine::TweenSystem>();
    for (auto* t : MakeObjects(world, static_cast<int>(state.range(0))))
        engine::Tween::PunchScale(*t, engine::Vec3(0.2f), 0.3f, 10, 1.0f).SetLoops(-1);
    StepFrames(state, tweens);
}
BENCHMARK(BM_PunchScales)->Arg(10000)->Unit(benchmark::kMicrosecond);

void BM_Sequences(benchmark::State& state)
{
    // range(0) tweens in sequences of three.
    engine::World world;
    auto& tweens = world.EnsureSystem<engine::TweenSystem>();
    // Integer division: 10000 gives 3333 objects with one sequence each, 9999 inner tweens in all.
    for (auto* t : MakeObjects(world, static_cast<int>(state.range(0)) / 3)) {
        auto seq = engine::Tween::Sequence();
        // Join runs the scale alongside the first move and the second Append waits for both, so
        // one round lasts 0.2 + 0.3 = 0.5 s before it loops.
        seq.Append(engine::Tween::MoveY(*t, 1, 0.2f))
            .Join(engine::Tween::Scale(*t, 1.2f, 0.2f))
            .Append(engine::Tween::MoveY(*t, 0, 0.3f))
            .SetLoops(-1);
    }
    StepFrames(state, tweens);
}
BENCHMARK(BM_Sequences)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
