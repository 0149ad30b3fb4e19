// Cost of the frame loop itself: an empty frame, and a frame with 1,000 components whose
// every-frame hook does nothing.

#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {

class Idle : public engine::Component {
public:
    void Update() override { benchmark::ClobberMemory(); }
};

void BM_EmptyFrame(benchmark::State& state)
{
    engine::World world;
    for (auto _ : state) world.RunHeadlessFrame();
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameWith1000IdleComponents(benchmark::State& state)
{
    engine::World world;
    // Ten objects of a hundred children each, like a stage with its trampolines.
    for (int i = 0; i < 10; ++i) {
        auto* parent = world.CreateObject("group");
        for (int j = 0; j < 100; ++j) world.CreateObject("child", parent)->AddComponent<Idle>();
    }
    world.RunHeadlessFrame();
    for (auto _ : state) world.RunHeadlessFrame();
    state.SetItemsProcessed(state.iterations() * 1000);
}
BENCHMARK(BM_FrameWith1000IdleComponents);

}  // namespace

BENCHMARK_MAIN();
