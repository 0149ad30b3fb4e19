// Cost of the per-frame UI and particle work: collecting the draw list (layout of every
// UI object, group multiplication, sorting canvases), which the renderer does each frame
// and the event system on each press; a raycast on a collected list; and one simulation
// step of a full particle emitter.

#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiLayer.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

// canvases × panels, each panel a group with an image, a button-like image and a label.
void BuildUi(engine::World& world, int canvases, int panelsPerCanvas)
{
    for (int c = 0; c < canvases; ++c) {
        auto* canvas = world.CreateObject("Canvas" + std::to_string(c));
        canvas->AddComponent<engine::Canvas>()->sortingOrder = canvases - c;
        for (int p = 0; p < panelsPerCanvas; ++p) {
            auto* panel = world.CreateObject("Panel", canvas);
            auto* rt = panel->AddComponent<engine::RectTransform>();
            rt->anchoredPosition = {static_cast<float>(p * 7 % 900) - 450.0f, static_cast<float>(p * 13 % 1700) - 850.0f};
            rt->sizeDelta = {300, 120};
            panel->AddComponent<engine::CanvasGroup>()->alpha = 0.9f;
            panel->AddComponent<engine::Image>();
            auto* icon = world.CreateObject("Icon", panel);
            icon->AddComponent<engine::RectTransform>()->sizeDelta = {80, 80};
            icon->AddComponent<engine::Image>();
            auto* label = world.CreateObject("Label", panel);
            auto* lrt = label->AddComponent<engine::RectTransform>();
            lrt->anchorMin = {0, 0};
            lrt->anchorMax = {1, 1};
            lrt->sizeDelta = {0, 0};
            label->AddComponent<engine::Text>()->text = "Level <b>12</b>";
        }
    }
}

void BM_CollectUi(benchmark::State& state)
{
    engine::World world;
    BuildUi(world, 4, static_cast<int>(state.range(0)) / 12);
    size_t items = 0;
    for (auto _ : state) {
        auto layers = engine::UiLayer::Collect();
        items = 0;
        for (auto& l : layers) items += l.items.size();
        benchmark::DoNotOptimize(layers.data());
    }
    state.counters["graphics"] = static_cast<double>(items);
}
BENCHMARK(BM_CollectUi)->Arg(120)->Arg(600)->Unit(benchmark::kMicrosecond);

void BM_RaycastCollected(benchmark::State& state)
{
    engine::World world;
    BuildUi(world, 4, static_cast<int>(state.range(0)) / 12);
    auto layers = engine::UiLayer::Collect();
    float x = 0;
    for (auto _ : state) {
        x = x > 1080 ? 0 : x + 37;
        benchmark::DoNotOptimize(engine::UiLayer::Raycast(layers, {x, 960}));
    }
}
BENCHMARK(BM_RaycastCollected)->Arg(600)->Unit(benchmark::kNanosecond);

void BM_ParticleStep(benchmark::State& state)
{
    engine::World world;
    auto* o = world.CreateObject("Emitter");
    auto* ps = o->AddComponent<engine::ParticleSystem>();
    ps->maxParticles = static_cast<int>(state.range(0));
    ps->startLifetime = 1e6f;
    ps->gravityModifier = 1;
    ps->Emit(ps->maxParticles);
    for (auto _ : state) ps->Simulate(1.0f / 60.0f);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ParticleStep)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
