#include "Runner.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

#include <chrono>
#include <iostream>
#include <thread>

#ifdef SPRINGLINE_WINDOWED
#include "engine/render/WindowApp.h"
#include <chrono>
#endif

namespace app {

namespace {
// A headless run without --frames or --bot stops after ten seconds of play.
constexpr long long DEFAULT_HEADLESS_FRAMES = 600;
}  // namespace

int RunHeadless(const Options& options)
{
    engine::World world;
    if (!world.LoadSceneNow(options.scene)) return 1;
    long long frames = options.frames.value_or(DEFAULT_HEADLESS_FRAMES);
    // A recording of the sound runs at the pace of the sound device, which mixes in real time.
    const bool paced = !options.waveOut.empty();
    auto next = std::chrono::steady_clock::now();
    for (long long i = 0; i < frames && !world.QuitRequested(); ++i) {
        world.RunHeadlessFrame();
        engine::Platform::Publisher().Tick(1.0 / 60.0);
        if (paced) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    return 0;
}

#ifdef SPRINGLINE_WINDOWED
int RunWindowed(const Options& options)
{
    engine::WindowOptions wo;
    wo.width = options.width;
    wo.height = options.height;
    wo.title = "Springline";
    wo.hidden = false;
    std::string error;
    auto window = engine::WindowApp::Create(wo, error);
    if (!window) {
        std::cerr << "springline: " << error << "\n";
        if (options.screenshot.empty())
            std::cerr << "springline: to watch the game play without a display: springline --headless --bot --levels 5\n";
        return 1;
    }
    engine::World world;
    if (!world.LoadSceneNow(options.scene)) return 1;

    const bool shooting = !options.screenshot.empty();
    const long long frames = options.frames.value_or(shooting ? 30 : -1);
    auto last = std::chrono::steady_clock::now();
    for (long long i = 0; frames < 0 || i < frames; ++i) {
        if (!window->PumpEvents() || world.QuitRequested()) break;
        auto now = std::chrono::steady_clock::now();
        double dt = std::chrono::duration<double>(now - last).count();
        last = now;
        // Screenshots are deterministic: they advance like a headless run.
        if (shooting) dt = 1.0 / 60.0;
        world.RunFrame(dt);
        engine::Platform::Publisher().Tick(dt);
        window->Render(world);
        window->Present();
    }
    if (shooting) {
        if (!window->SaveScreenshot(options.screenshot, error)) {
            std::cerr << "springline: cannot write screenshot: " << error << "\n";
            return 1;
        }
        std::cout << "screenshot written to " << options.screenshot << "\n";
    }
    return 0;
}
#else
int RunWindowed(const Options&)
{
    std::cerr << "springline: this build has no window support; run with --headless\n";
    return 1;
}
#endif

}  // namespace app
