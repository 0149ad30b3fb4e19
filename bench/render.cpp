// One rendered frame of a busy scene at the game's window size: 200 lit meshes, 500
// particles and a full UI canvas with 30 texts over panels. Run under Xvfb with Mesa's
// llvmpipe to measure the software rasteriser a CI machine has:
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/<dir>/bench/bench_render
//
// A frame is Render + Present + waiting for the GL to finish, so the figure is the whole
// cost of showing one frame. Reported: the median over the measured frames (median_ms).

#include "engine/EngineTypes.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/World.h"
#include "engine/render/WindowApp.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/visual/Camera.h"
#include "engine/visual/Light.h"
#include "engine/visual/MeshRenderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Everything is placed from loop indices, with no random numbers, so each run draws the same scene
// and figures from two runs can be compared.
void BuildScene(engine::World& world)
{
    using namespace engine;
    SceneObject* cam = world.CreateObject("Main Camera");
    cam->SetTag("MainCamera");
    cam->GetTransform().SetPosition({0, 6, -14});
    cam->GetTransform().SetEulerAngles({18, 0, 0});
    cam->AddComponent<Camera>();
    SceneObject* sun = world.CreateObject("Sun");
    sun->GetTransform().SetEulerAngles({50, 30, 0});
    sun->AddComponent<Light>()->fog = true;

    const EPrimitiveMesh shapes[] = {EPrimitiveMesh::CUBE,     EPrimitiveMesh::SPHERE, EPrimitiveMesh::CAPSULE,
                                     EPrimitiveMesh::CYLINDER, EPrimitiveMesh::CONE,   EPrimitiveMesh::RING};
    const Color colours[] = {{1, 0.2f, 0.2f, 1}, {0.2f, 0.5f, 1, 1}, {1, 0.85f, 0.1f, 1}, {0.4f, 0.9f, 0.3f, 1}};
    SceneObject* ground = world.CreateObject("Ground");
    ground->GetTransform().SetLocalScale({3, 1, 6});
    ground->AddComponent<MeshRenderer>()->mesh = EPrimitiveMesh::PLANE;
    // The ground plane above is the first mesh, so 199 more make the 200. They stand in rows of
    // ten: x runs from -7.2 to 7.2, and the integer division i / 10 picks the row before the cast.
    // The last one, i = 198, lands in column 8 of row 19, at z = 30.2.
    for (int i = 0; i < 199; ++i) {
        SceneObject* o = world.CreateObject("Mesh" + std::to_string(i));
        o->GetTransform().SetPosition({static_cast<float>(i % 10) * 1.6f - 7.2f, 0.5f + static_cast<float>(i % 3) * 0.4f,
                                       static_cast<float>(i / 10) * 1.8f - 4.0f});
        o->GetTransform().SetEulerAngles({0, static_cast<float>(i * 17 % 360), 0});
        o->GetTransform().SetLocalScale(Vec3(0.8f));
        auto* m = o->AddComponent<MeshRenderer>();
        // Six shapes against four colours repeat only after 12 meshes, so neighbours differ in
        // both.
        m->mesh = shapes[i % 6];
        m->color = colours[i % 4];
    }

    SceneObject* fx = world.CreateObject("Particles");
    fx->GetTransform().SetPosition({0, 3, 4});
    auto* ps = fx->AddComponent<ParticleSystem>();
    // The one Emit below supplies the particles. With no start speed and a lifetime of 1000, far
    // beyond the frames measured, the load stays the same from first frame to last. The fields are
    // set before Emit so that the burst is made with them.
    ps->playOnAwake = false;
    ps->maxParticles = 500;
    ps->startLifetime = 1000;
    ps->startSpeed = 0;
    ps->startSize = 0.3f;
    ps->shape = EParticleShape::SPHERE;
    ps->shapeRadius = 4;
    ps->startColor = {1, 0.9f, 0.4f, 0.9f};
    ps->Emit(500);

    SceneObject* canvas = world.CreateObject("Canvas");
    canvas->AddComponent<Canvas>();
    // The words mix Latin, Japanese, Korean, Chinese and Cyrillic, so the text cost covers several
    // scripts.
    const char* words[] = {"Level 12", "レベル", "레벨", "关卡", "Уровень", "PERFECT!", "x3 FLIPS", "Coins 1,250"};
    for (int i = 0; i < 30; ++i) {
        SceneObject* panel = world.CreateObject("Panel" + std::to_string(i), canvas);
        auto* rt = panel->AddComponent<RectTransform>();
        // Two columns of 15 rows, filled from the top: panels 0 and 1 have y = 1 - 0.5 / 15, about
        // 0.97, and panels 28 and 29 have y = 1 - 14.5 / 15, about 0.03. Both anchors are the same
        // point, so sizeDelta alone gives the panel its size.
        rt->anchorMin = rt->anchorMax = {i % 2 == 0 ? 0.27f : 0.73f, 1.0f - (static_cast<float>(i / 2) + 0.5f) / 15.0f};
        rt->sizeDelta = {500, 110};
        panel->AddComponent<Image>()->color = {1, 1, 1, 0.6f};
        SceneObject* label = world.CreateObject("Text" + std::to_string(i), panel);
        auto* lrt = label->AddComponent<RectTransform>();
        lrt->anchorMin = {0, 0};
        lrt->anchorMax = {1, 1};
        lrt->sizeDelta = {0, 0};
        auto* t = label->AddComponent<Text>();
        // The index makes all 30 strings different, so no label can reuse another's text; i = 9
        // gives "レベル 9".
        t->text = std::string(words[i % 8]) + " " + std::to_string(i);
        t->fontSize = 44 + (i % 3) * 8;
        t->color = {0.1f, 0.15f, 0.3f, 1};
        t->alignment = ETextAnchor::MIDDLE_CENTER;
    }
}

void BM_RenderFrame(benchmark::State& state)
{
    engine::WindowOptions o;
    // Hidden, without vsync or a frame cap, so that the figure holds the work of a frame and not a
    // wait for the display.
    o.hidden = true;
    o.vsync = false;
    o.frameRateCap = 0;
    std::string error;
    auto window = engine::WindowApp::Create(o, error);
    if (!window) {
        state.SkipWithError(error.c_str());
        return;
    }
    // Declared after the window, so the world and its components are destroyed while the window
    // still exists.
    engine::World world;
    BuildScene(world);
    // The world is stepped here once and not in the timed loop, which keeps simulation out of the
    // figures.
    world.RunHeadlessFrame();
    // Warm-up: text textures and layouts are made on the first frames.
    for (int i = 0; i < 10; ++i) {
        window->Render(world);
        window->Present();
    }
    // Finishes the warm-up's queued GL work, which would otherwise be charged to the first
    // measured frame.
    window->WaitForGpu();
    std::vector<double> ms, renderMs, presentMs;
    using Clock = std::chrono::steady_clock;
    auto since = [](Clock::time_point a) { return std::chrono::duration<double, std::milli>(Clock::now() - a).count(); };
    for (auto _ : state) {
        auto start = Clock::now();
        window->PumpEvents();
        window->Render(world);
        // GL calls may return before the drawing is done. Waiting here charges that work to
        // draw_ms; without it, it would slip into present_ms.
        window->WaitForGpu();
        renderMs.push_back(since(start));
        auto p = Clock::now();
        window->Present();
        window->WaitForGpu();
        presentMs.push_back(since(p));
        double t = since(start);
        ms.push_back(t);
        // Manual time is given in seconds, so a frame of 16 ms is reported as 0.016.
        state.SetIterationTime(t / 1000.0);
    }
    // Sorts the samples in place and takes the upper middle one: index 150 of 300. Each list gets
    // its own median, so draw_ms and present_ms need not add up to median_ms.
    auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    state.counters["median_ms"] = median(ms);
    state.counters["draw_ms"] = median(renderMs);
    state.counters["present_ms"] = median(presentMs);
    state.SetLabel(window->DriverDescription() + ", " + std::to_string(window->Width()) + "x" +
                   std::to_string(window->Height()));
}

}  // namespace

// UseManualTime makes the library use the time set in the loop, and the fixed 300 iterations give
// every run the same number of samples for the medians.
BENCHMARK(BM_RenderFrame)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

// Written out in place of BENCHMARK_MAIN because the engine has to be set up before a benchmark
// opens a window or builds a world.
int main(int argc, char** argv)
{
    engine::InitEngine(SPRINGLINE_CONTENT_DIR);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
