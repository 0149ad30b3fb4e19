#include "Runner.h"

#include "Bot.h"
#include "Replay.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"

#include <chrono>
#include <iostream>
#include <memory>
#include <optional>
#include <algorithm>
#include <thread>

#ifdef SPRINGLINE_WINDOWED
#include "engine/render/WindowApp.h"
#include <chrono>
#endif

namespace app {

namespace {
// A headless run without --frames or --bot stops after ten seconds of play.
constexpr long long DEFAULT_HEADLESS_FRAMES = 600;
// A bot run gives up when a level takes longer than this (two minutes of play).
constexpr long long BOT_FRAMES_PER_LEVEL = 60 * 120;

std::unique_ptr<Bot> MakeBot(const Options& options)
{
    if (!options.bot) return nullptr;
    EBotStyle style = options.badBot ? EBotStyle::BAD : options.perfectBot ? EBotStyle::PERFECT : EBotStyle::GOOD;
    return std::make_unique<Bot>(style, options.seed);
}

// A headless run says on stderr which scenes it loaded, for whoever watches it.
engine::Subscription TraceSceneLoads(engine::World& world)
{
    return world.SceneLoaded().Subscribe([](const std::string& name) {
        std::cerr << "springline: scene " << name << " loaded" << std::endl;
    });
}

// Sets up --record and --replay; false (with the message printed) when a file is unusable.
bool OpenRecordings(const Options& options, Recorder& recorder, std::optional<Replay>& replay)
{
    std::string error;
    if (!options.replay.empty()) {
        replay.emplace();
        if (!replay->Load(options.replay, error)) {
            std::cerr << "springline: " << error << "\n";
            return false;
        }
        engine::Random::Seed(replay->Seed());
    }
    if (!options.record.empty() &&
        !recorder.Open(options.record, replay ? replay->Seed() : options.seed, error)) {
        std::cerr << "springline: " << error << "\n";
        return false;
    }
    return true;
}

// One line a finished level, once its coins are known.
void PrintFinishedLevels(const Bot& bot, size_t& printed)
{
    const auto& levels = bot.Levels();
    while (printed < levels.size() && levels[printed].complete) std::cout << levels[printed++].Line() << std::endl;
}
}  // namespace

int RunHeadless(const Options& options)
{
    Recorder recorder;
    std::optional<Replay> replay;
    if (!OpenRecordings(options, recorder, replay)) return 1;
    engine::World world;
    auto sceneTrace = TraceSceneLoads(world);
    if (!world.LoadSceneNow(options.scene)) return 1;
    std::unique_ptr<Bot> bot = MakeBot(options);
    long long frames = options.frames.value_or(bot ? BOT_FRAMES_PER_LEVEL * options.levels : DEFAULT_HEADLESS_FRAMES);
    if (replay) frames = std::min<long long>(frames, static_cast<long long>(replay->FrameCount()));
    if (replay && !options.frames) frames = static_cast<long long>(replay->FrameCount());
    size_t printed = 0;
    // A recording of the sound runs at the pace of the sound device, which mixes in real time.
    const bool paced = !options.waveOut.empty();
    auto next = std::chrono::steady_clock::now();
    for (long long i = 0; i < frames && !world.QuitRequested(); ++i) {
        if (bot) bot->BeforeFrame(world);
        double dt = replay ? replay->Apply(static_cast<size_t>(i)) : 1.0 / 60.0;
        recorder.Frame(dt);
        world.RunFrame(dt);
        engine::Platform::Publisher().Tick(dt);
        if (bot) {
            bot->AfterFrame(world);
            PrintFinishedLevels(*bot, printed);
            if (bot->CompletedLevels() >= options.levels) break;
        }
        if (paced) {
            next += std::chrono::microseconds(16667);
            std::this_thread::sleep_until(next);
        }
    }
    if (bot && bot->CompletedLevels() < options.levels) {
        for (size_t i = printed; i < bot->Levels().size(); ++i) std::cout << bot->Levels()[i].Line() << std::endl;
        std::cerr << "springline: the bot finished " << bot->CompletedLevels() << " of " << options.levels
                  << " levels within " << frames << " frames\n";
        return 1;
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
    Recorder recorder;
    std::optional<Replay> replay;
    if (!OpenRecordings(options, recorder, replay)) return 1;
    engine::World world;
    if (!world.LoadSceneNow(options.scene)) return 1;

    // With --bot the bot plays in the window too (and in screenshots, which then show play).
    std::unique_ptr<Bot> bot = MakeBot(options);
    size_t printed = 0;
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
        if (replay) {
            if (static_cast<size_t>(i) >= replay->FrameCount()) break;
            dt = replay->Apply(static_cast<size_t>(i));
        }
        if (bot) bot->BeforeFrame(world);
        recorder.Frame(dt);
        world.RunFrame(dt);
        engine::Platform::Publisher().Tick(dt);
        if (bot) {
            bot->AfterFrame(world);
            PrintFinishedLevels(*bot, printed);
            if (!shooting && bot->CompletedLevels() >= options.levels) break;
        }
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
