// One whole level, played headless by the reference bot: the main scene loads, the bot taps
// the start platform, flips its way along the path, lands on the goal and the result screen
// comes up. Wall time per level, and the real-time factor: seconds of game time simulated
// per second of wall time (the game runs 60 frames a game second).
//
//   build/<dir>/bench/level --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
//
// Run it on a Release build; the save lives in a temporary folder for the whole run.
//
// Counters: realtime_factor on the wall clock, realtime_factor_cpu on the process's CPU time
// (what holds on a loaded machine), and the heap allocations of a steady frame: the median
// over the frames of play after the scene has settled, and how many such frames allocate.
// SPRINGLINE_ALLOCATION_SITES=1 also prints where those allocations come from.

#include "BenchSession.h"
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
#include <cxxabi.h>
#include <execinfo.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <new>
#include <random>
#include <vector>

// ---- counting heap allocations ----
// With SPRINGLINE_ALLOCATION_SITES set, the allocations of steady frames are also grouped by
// their call stack and the sites printed at exit, so each one can be named.
namespace {
long long g_Allocations = 0;
bool g_RecordSites = false;  // inside a steady frame, sites wanted
bool g_InRecord = false;
constexpr int SITE_DEPTH = 10;
struct Site {
    void* frames[SITE_DEPTH];
    int depth;
    long long count;
};
Site g_Sites[256];
int g_SiteCount = 0;

void RecordSite()
{
    if (g_InRecord) return;
    g_InRecord = true;
    Site s{};
    s.depth = backtrace(s.frames, SITE_DEPTH);
    bool found = false;
    for (int i = 0; i < g_SiteCount && !found; ++i)
        if (g_Sites[i].depth == s.depth && std::equal(s.frames, s.frames + s.depth, g_Sites[i].frames)) {
            ++g_Sites[i].count;
            found = true;
        }
    if (!found && g_SiteCount < 256) {
        s.count = 1;
        g_Sites[g_SiteCount++] = s;
    }
    g_InRecord = false;
}

void PrintSites()
{
    std::sort(g_Sites, g_Sites + g_SiteCount, [](const Site& a, const Site& b) { return a.count > b.count; });
    for (int i = 0; i < g_SiteCount; ++i) {
        std::fprintf(stderr, "%lld allocations at:\n", g_Sites[i].count);
        char** names = backtrace_symbols(g_Sites[i].frames, g_Sites[i].depth);
        for (int f = 2; f < g_Sites[i].depth && names; ++f) {
            std::string line = names[f];
            auto open = line.find('('), plus = line.find('+', open);
            if (open != std::string::npos && plus != std::string::npos) {
                std::string mangled = line.substr(open + 1, plus - open - 1);
                int status = 0;
                if (char* d = abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status)) {
                    line = d;
                    std::free(d);
                }
            }
            std::fprintf(stderr, "    %s\n", line.c_str());
        }
        std::free(names);
    }
}
}  // namespace
void* operator new(std::size_t n)
{
    ++g_Allocations;
    if (g_RecordSites) RecordSite();
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept
{
    ++g_Allocations;
    if (g_RecordSites) RecordSite();
    return std::malloc(n ? n : 1);
}
void* operator new[](std::size_t n, const std::nothrow_t& t) noexcept { return operator new(n, t); }
namespace {
// Out of line, so the compiler does not pair the malloc inside operator new with this free
// and warn of a mismatch.
[[gnu::noinline]] void Release(void* p) noexcept
{
    std::free(p);
}
}  // namespace
void operator delete(void* p) noexcept { Release(p); }
void operator delete[](void* p) noexcept { Release(p); }
void operator delete(void* p, std::size_t) noexcept { Release(p); }
void operator delete[](void* p, std::size_t) noexcept { Release(p); }

namespace {

// Frames after a scene load before the scene counts as settled (first-frame hooks, the
// start platform's tweens, the first sounds).
constexpr int SETTLE_FRAMES = 30;

struct LevelRun {
    double gameSeconds = 0;
    std::vector<long long> steadyAllocations;  // per frame
};

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// Plays the level the last PrepareLevel set up. Putting the save back to that level is
// not part of a level (the game's own levels follow one another), so it is not timed.
LevelRun PlayOneLevel()
{
    engine::World world;
    app::Bot bot;
    int sinceLoad = 0;
    auto loads = world.SceneLoaded().Subscribe([&](const std::string&) { sinceLoad = 0; });
    world.LoadSceneNow("MainScene");
    LevelRun run;
    run.steadyAllocations.reserve(60 * 120);
    const bool sites = std::getenv("SPRINGLINE_ALLOCATION_SITES") != nullptr;
    for (int frame = 0; frame < 60 * 120 && bot.Levels().empty(); ++frame) {
        const long long before = g_Allocations;
        g_RecordSites = sites && sinceLoad >= SETTLE_FRAMES;
        bot.BeforeFrame(world);
        world.RunHeadlessFrame();
        engine::Platform::Publisher().Tick(1.0 / 60.0);
        bot.AfterFrame(world);
        run.gameSeconds += engine::Time::DeltaTime();
        g_RecordSites = false;
        if (++sinceLoad > SETTLE_FRAMES && bot.Levels().empty()) run.steadyAllocations.push_back(g_Allocations - before);
    }
    return run;
}

void BM_LevelPlayedByTheBot(benchmark::State& state)
{
    static bench::Session session;
    const int level = static_cast<int>(state.range(0));
    double gameSeconds = 0, cpu = 0;
    std::vector<long long> steady;
    for (auto _ : state) {
        state.PauseTiming();
        bench::Session::PrepareLevel(level);
        state.ResumeTiming();
        const double cpuBefore = CpuSeconds();
        LevelRun run = PlayOneLevel();
        cpu += CpuSeconds() - cpuBefore;
        gameSeconds += run.gameSeconds;
        steady.insert(steady.end(), run.steadyAllocations.begin(), run.steadyAllocations.end());
    }
    state.counters["game_s_per_level"] = benchmark::Counter(gameSeconds, benchmark::Counter::kAvgIterations);
    state.counters["realtime_factor"] = benchmark::Counter(gameSeconds, benchmark::Counter::kIsRate);
    state.counters["realtime_factor_cpu"] = cpu > 0 ? gameSeconds / cpu : 0;
    if (!steady.empty()) {
        const long long allocating = std::count_if(steady.begin(), steady.end(), [](long long n) { return n > 0; });
        std::nth_element(steady.begin(), steady.begin() + long(steady.size() / 2), steady.end());
        state.counters["steady_frame_allocs_median"] = double(steady[steady.size() / 2]);
        state.counters["steady_frames_allocating_pct"] = 100.0 * double(allocating) / double(steady.size());
    }
}

// Level 1: the first, short stage; 3: three trampolines; 10: the first stage with the new
// gimmicks; 16: the long stage with a saw, tunnel pads and a bar; 20: the last stage.
BENCHMARK(BM_LevelPlayedByTheBot)
    ->Arg(1)
    ->Arg(3)
    ->Arg(10)
    ->Arg(16)
    ->Arg(20)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    if (std::getenv("SPRINGLINE_ALLOCATION_SITES")) {
        void* warm[1];
        backtrace(warm, 1);  // loads the unwinder before any site is recorded
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (std::getenv("SPRINGLINE_ALLOCATION_SITES")) PrintSites();
    return 0;
}
