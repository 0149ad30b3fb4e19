// How the frame's cost grows with the number of objects in a scene: a ground, a bouncing
// body like the character's, and N more objects with a box collider each, a tenth of them
// moved by code every frame (coins turning, a saw going round). A frame should cost a
// fixed amount per object, so the time per object stays flat as N grows; and taking the
// whole scene down should cost the same per object whether it holds 1,000 or 8,000.
//
//   build/bench/bench/object_count --benchmark_filter=Frame
//
// Instructions per frame, steadier than times on a busy machine (Frame is kept out of line
// for this):
//   valgrind --tool=callgrind --toggle-collect='*Scene::Frame*'
//     build/bench/bench/object_count --benchmark_filter='Sleeping.*/8000$' --benchmark_min_time=0.3
// (one command, on one line)

#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

namespace {

using engine::Vec3;

struct Scene {
    engine::World world;
    std::vector<engine::SceneObject*> moving;
    std::vector<engine::RigidBody*> resting;
    engine::SceneObject* field = nullptr;

    explicit Scene(int extra, bool bodies)
    {
        auto* ground = world.CreateObject("Ground");
        ground->GetTransform().SetPosition({0, -0.5f, 0});
        ground->AddComponent<engine::BoxCollider>()->SetSize({200, 1, 200});
        auto* player = world.CreateObject("Player");
        player->GetTransform().SetPosition({0, 3, 0});
        auto* capsule = player->AddComponent<engine::CapsuleCollider>();
        capsule->SetBounciness(0.9f);
        player->AddComponent<engine::RigidBody>();
        field = world.CreateObject("Field");
        for (int i = 0; i < extra; ++i) {
            auto* o = world.CreateObject("Block", field);
            // Far enough apart that nothing but the ground touches them.
            o->GetTransform().SetPosition({float(i % 90) * 2.0f - 90, bodies ? 0.25f : 3.0f, float(i / 90) * 2.0f - 90});
            o->AddComponent<engine::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
            if (bodies) resting.push_back(o->AddComponent<engine::RigidBody>());
            else if (i % 10 == 0) moving.push_back(o);
        }
        for (int i = 0; i < 60; ++i) world.RunHeadlessFrame();  // settle
        // A body falls asleep after two seconds at rest: until then the frames would measure
        // Bullet solving every block against the ground.
        for (int i = 0; i < 600 && !AllAsleep(); ++i) world.RunHeadlessFrame();
    }

    bool AllAsleep() const
    {
        return std::all_of(resting.begin(), resting.end(), [](const engine::RigidBody* b) { return b->IsSleeping(); });
    }

    [[gnu::noinline]] void Frame()
    {
        for (auto* o : moving) o->GetTransform().Rotate({0, 3, 0});
        world.RunHeadlessFrame();
    }
};

void BM_FrameWithExtraColliders(benchmark::State& state)
{
    const int extra = static_cast<int>(state.range(0));
    Scene scene(extra, false);
    for (auto _ : state) scene.Frame();
    state.counters["per_object_ns"] =
        benchmark::Counter(double(state.iterations()) * 1e-9 * std::max(extra, 1), benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithExtraColliders)->Arg(0)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_FrameWithExtraSleepingBodies(benchmark::State& state)
{
    const int extra = static_cast<int>(state.range(0));
    Scene scene(extra, true);
    if (!scene.AllAsleep()) state.SkipWithError("the blocks did not fall asleep");
    for (auto _ : state) scene.Frame();
    state.counters["per_object_ns"] =
        benchmark::Counter(double(state.iterations()) * 1e-9 * std::max(extra, 1), benchmark::Counter::kIsRate |
                                                                                   benchmark::Counter::kInvert);
}
BENCHMARK(BM_FrameWithExtraSleepingBodies)->Arg(0)->Arg(1000)->Arg(8000)->Unit(benchmark::kMillisecond);

// Destroying every body of the field, as a scene unload does.
void BM_DestroyBodies(benchmark::State& state)
{
    const int extra = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<Scene>(extra, true);
        state.ResumeTiming();
        scene->world.Destroy(scene->field);
        scene->world.RunHeadlessFrame();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["per_object_us"] = benchmark::Counter(double(state.iterations()) * 1e-6 * extra,
                                                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_DestroyBodies)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

BENCHMARK_MAIN();
