// Raw cost of the preferences store: a synced write and a read, without the save layer on
// top. A write waits for the disk (WAL, synchronous=FULL), so it is the number to watch when
// the game writes several keys in one frame.

#include "engine/prefs/PrefsStore.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::filesystem::path FreshFolder()
{
    std::string pattern = (std::filesystem::temp_directory_path() / "springline-bench-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    return pattern;
}

void BM_SetInt(benchmark::State& state)
{
    auto folder = FreshFolder();
    {
        engine::PrefsStore store(folder / "prefs.sqlite");
        std::int64_t i = 0;
        for (auto _ : state) benchmark::DoNotOptimize(store.SetInt("CURRENT_MONEY", ++i));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SetInt)->Unit(benchmark::kMicrosecond);

void BM_GetInt(benchmark::State& state)
{
    auto folder = FreshFolder();
    {
        engine::PrefsStore store(folder / "prefs.sqlite");
        for (int k = 0; k < static_cast<int>(state.range(0)); ++k) store.SetInt("KEY_" + std::to_string(k), k);
        store.SetInt("CURRENT_MONEY", 1234);
        for (auto _ : state) benchmark::DoNotOptimize(store.GetInt("CURRENT_MONEY"));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_GetInt)->Arg(10)->Arg(1000)->Unit(benchmark::kMicrosecond);

void BM_SetStringSaveSized(benchmark::State& state)
{
    auto folder = FreshFolder();
    {
        engine::PrefsStore store(folder / "prefs.sqlite");
        std::string text(static_cast<size_t>(state.range(0)), 'A');
        char mark = 'a';
        for (auto _ : state) {
            text.back() = mark = mark == 'z' ? 'a' : static_cast<char>(mark + 1);  // a save always differs
            benchmark::DoNotOptimize(store.SetString("SAVE_DATA", text));
        }
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SetStringSaveSized)->Arg(256)->Arg(16384)->Unit(benchmark::kMicrosecond);

void BM_Open(benchmark::State& state)
{
    auto folder = FreshFolder();
    {
        engine::PrefsStore seed(folder / "prefs.sqlite");
        seed.SetInt("LevelCount", 1);
    }
    for (auto _ : state) {
        engine::PrefsStore store(folder / "prefs.sqlite");
        benchmark::DoNotOptimize(store.GetInt("LevelCount"));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Open)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
