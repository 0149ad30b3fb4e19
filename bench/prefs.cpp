// Cost of the save format on the real store: one encrypted write (two encryptions and a
// synced write), one encrypted read, the one-time key derivation, and the whole profile
// load of a first launch (ten reads that find nothing, ten writes). The game saves on
// user actions and at level ends, never per frame; these say how much such a moment costs.

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/prefs/PrefsStore.h"
#include "model/Player.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using Kestrova::Util::Constants::KEY;

// A store in a fresh temp folder, used by the save format for the benchmark's lifetime.
class BenchStore {
public:
    BenchStore()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "springline-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        m_Folder = pattern;
        m_Store = std::make_unique<engine::PrefsStore>(m_Folder / "prefs.sqlite");
        EncryptedPrefs::UseStore(m_Store.get());
        EncryptedPrefs::Enc::EncryptString("warm-up");  // derive the key outside the timing
    }
    ~BenchStore()
    {
        EncryptedPrefs::UseStore(nullptr);
        m_Store.reset();
        std::filesystem::remove_all(m_Folder);
    }
    engine::PrefsStore& Store() { return *m_Store; }

private:
    std::filesystem::path m_Folder;
    std::unique_ptr<engine::PrefsStore> m_Store;
};

void BM_SaveInt(benchmark::State& state)
{
    BenchStore bench;
    int i = 0;
    for (auto _ : state) EncryptedPrefs::SaveInt(KEY::LEVEL_COUNT, ++i);
}
BENCHMARK(BM_SaveInt)->Unit(benchmark::kMicrosecond);

void BM_LoadInt(benchmark::State& state)
{
    BenchStore bench;
    EncryptedPrefs::SaveInt(KEY::LEVEL_COUNT, 42);
    for (auto _ : state) benchmark::DoNotOptimize(EncryptedPrefs::LoadInt(KEY::LEVEL_COUNT, 1));
}
BENCHMARK(BM_LoadInt)->Unit(benchmark::kMicrosecond);

void BM_EncryptString(benchmark::State& state)
{
    BenchStore bench;
    for (auto _ : state) benchmark::DoNotOptimize(EncryptedPrefs::Enc::EncryptString("SKIN_UNLOCK_COUNTDOWN"));
}
BENCHMARK(BM_EncryptString)->Unit(benchmark::kMicrosecond);

// PBKDF2 with 1000 rounds, once per run before the first store access.
void BM_KeyDerivation(benchmark::State& state)
{
    BenchStore bench;
    for (auto _ : state) {
        EncryptedPrefs::Enc::ResetSecret();
        benchmark::DoNotOptimize(EncryptedPrefs::Enc::EncryptString("x"));
    }
}
BENCHMARK(BM_KeyDerivation)->Unit(benchmark::kMicrosecond);

void BM_ProfileLoadFreshInstall(benchmark::State& state)
{
    BenchStore bench;
    engine::World world;
    for (auto _ : state) {
        state.PauseTiming();
        bench.Store().DeleteAll();
        engine::SceneObject* object = world.CreateObject("Player");
        state.ResumeTiming();
        object->AddComponent<Kestrova::Model::Player>();  // loads and writes back all ten values
        state.PauseTiming();
        world.Destroy(object);
        world.RunHeadlessFrame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ProfileLoadFreshInstall)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
