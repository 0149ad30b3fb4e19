// One whole level, played headless by the reference bot: the main scene loads, the bot taps
// the start platform, flips its way along the path, lands on the goal and the result screen
// comes up. Wall time per level, and the real-time factor: seconds of game time simulated
// per second of wall time (the game runs 60 frames a game second).
//
//   build/<dir>/bench/level --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Run it on a Release build; the save lives in a temporary folder for the whole run.

#include "Bot.h"
#include "GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/audio/Audio.h"
#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHaptics.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "engine/prefs/PrefsStore.h"
#include "manager/AbTestManager.h"
#include "util/AppUtil.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <random>

namespace {

struct Session {
    std::filesystem::path folder;
    std::unique_ptr<engine::PrefsStore> store;

    Session()
    {
        std::random_device rd;
        folder = std::filesystem::temp_directory_path() / ("springline-bench-level-" + std::to_string(rd()));
        engine::InitEngine(SPRINGLINE_CONTENT_DIR);
        Kestrova::RegisterGameTypes();
        engine::Log::SetEcho(false);
        engine::Audio::UseBackend("null");
        store = std::make_unique<engine::PrefsStore>(folder / "prefs.sqlite");
        EncryptedPrefs::UseStore(store.get());
        engine::Platform::SetPublisher(std::make_shared<engine::ScriptedPublisherService>());
        engine::Platform::SetHaptics(std::make_shared<engine::ScriptedHaptics>());
        Kestrova::Manager::AbTestManager::Initialize();
    }
    ~Session()
    {
        EncryptedPrefs::UseStore(nullptr);
        store.reset();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

// Plays the level the counter names; returns the game seconds it took.
double PlayOneLevel(int level)
{
    EncryptedPrefs::SaveInt(Kestrova::Util::Constants::KEY::LEVEL_COUNT, level);
    engine::Input::Reset();
    engine::Time::SetTimeScale(1.0f);
    engine::Random::Seed(3);
    Kestrova::Util::AppUtil::ResetAll();
    engine::World world;
    app::Bot bot;
    world.LoadSceneNow("MainScene");
    double gameSeconds = 0;
    for (int frame = 0; frame < 60 * 120 && bot.Levels().empty(); ++frame) {
        bot.BeforeFrame(world);
        world.RunHeadlessFrame();
        engine::Platform::Publisher().Tick(1.0 / 60.0);
        bot.AfterFrame(world);
        gameSeconds += engine::Time::DeltaTime();
    }
    return gameSeconds;
}

void BM_LevelPlayedByTheBot(benchmark::State& state)
{
    static Session session;
    const int level = static_cast<int>(state.range(0));
    double gameSeconds = 0;
    for (auto _ : state) gameSeconds += PlayOneLevel(level);
    state.counters["game_s_per_level"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["realtime_factor"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
}

// Level 3: three trampolines; level 16: the long stage with a saw, tunnel pads and a bar.
BENCHMARK(BM_LevelPlayedByTheBot)->Arg(3)->Arg(16)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime()->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
