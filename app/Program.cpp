#include "Program.h"

#include "BalanceReport.h"

#include "ContentCheck.h"
#include "Options.h"
#include "Runner.h"

#include "ContentChecks.h"
#include "GameTypes.h"
#include "LaunchOptions.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/audio/Audio.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/LocalPublisherService.h"
#include "engine/platform/Platform.h"
#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PrefsStore.h"
#include "manager/SoundManager.h"
#include "model/GameSoundData.h"
#include "util/EncryptedPrefs.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <future>
#include <iostream>

namespace app {

namespace {

// One program at a time on a save, and never the file system's root as the save's folder:
// a save there would sit among the system's own folders (an `--data-dir /` typed for a
// folder name), so it is refused rather than written.
bool HoldDataFolder()
{
    std::filesystem::path folder = engine::DataFolder();
    std::error_code ec;
    std::filesystem::path real = std::filesystem::weakly_canonical(folder, ec);
    if (!ec && real == real.root_path()) {
        std::cerr << "springline: --data-dir " << folder.string()
                  << ": the root folder cannot hold a save; give a folder of its own\n";
        return false;
    }
    std::string error;
    if (!engine::LockDataFolder(folder, error)) {
        std::cerr << "springline: " << error << "\n";
        return false;
    }
    return true;
}

}  // namespace

int RunProgram(int argc, char** argv)
{
    Options options;
    if (auto rc = ParseOptions(argc, argv, options)) return *rc;

    std::filesystem::path content =
        options.contentDir.empty() ? engine::FindContentRoot(argv[0]) : std::filesystem::path(options.contentDir);
    if (content.empty()) {
        std::cerr << "springline: no content folder next to the program (looked in";
        for (const auto& p : engine::ContentRootCandidates(argv[0])) std::cerr << " " << p;
        std::cerr << "); use --content-dir\n";
        return 1;
    }
    if (!std::filesystem::is_directory(content / "Resources")) {
        std::cerr << "springline: no content folder at " << content << " (it has no Resources folder)\n";
        return 1;
    }
    engine::InitEngine(content);
    Kestrova::RegisterGameTypes();

    if (options.checkContent) {
        auto errors = CheckContent();
        for (auto& e : errors) std::cerr << e << "\n";
        if (!errors.empty()) {
            std::cerr << "check-content: " << errors.size() << " error(s)\n";
            return 1;
        }
        std::cout << "check-content: all content loads\n";
        return 0;
    }

    // Content that cannot be played is refused before the game starts, with the faults
    // --check-content lists, rather than found out by a player in the middle of a level. In
    // the window the check runs on a thread while the window opens (a good part of the
    // start), and then reads the sounds the first scene loads.
    const bool windowed = !options.headless && options.balanceReport.empty();
    std::future<std::vector<std::string>> contentChecked;
    auto checkContent = [windowed] {
        std::vector<std::string> faults;
        Kestrova::CheckPlayableContent(faults);
        if (windowed && faults.empty())
            engine::Resources::Load<GameSoundData>(Kestrova::Manager::SoundManager::GAME_SOUND_DATA_PATH);
        return faults;
    };
    auto playable = [&content](const std::vector<std::string>& faults) {
        if (faults.empty()) return true;
        for (auto& f : faults) std::cerr << f << "\n";
        std::cerr << "springline: the content in " << content.string() << " cannot be played: " << faults.size()
                  << " fault(s); --check-content lists every error\n";
        return false;
    };
    if (!windowed && !playable(checkContent())) return 1;

    // The balancing report plays on throw-away saves of its own: the player's save (or the
    // --data-dir one) is never opened or locked by it.
    if (!options.balanceReport.empty()) return RunBalanceReport(options);

    if (!options.dataDir.empty()) engine::SetDataFolderOverride(options.dataDir);
    if (!HoldDataFolder()) return 1;
    // The one line a player needs to find (and back up) the progress.
    std::cerr << "springline: the save lives in " << engine::DataFolder().string() << "\n";
    // In the window the save is opened on a thread too (SQLite, its log folded back into the
    // file, the cipher's key derived), once its folder is held; the world waits for it with
    // the content check. Both begin once SDL has opened the display (WindowedStart).
    std::future<void> storeOpened;
    WindowedStart start;
    start.begin = [&contentChecked, &storeOpened, checkContent] {
        contentChecked = std::async(std::launch::async, checkContent);
        storeOpened = std::async(std::launch::async, [] {
            engine::PrefsStore::Default();
            EncryptedPrefs::Enc::EncryptString({});
        });
    };
    start.playable = [&contentChecked, &storeOpened, playable] {
        if (storeOpened.valid()) storeOpened.get();
        return !contentChecked.valid() || playable(contentChecked.get());
    };
    engine::Random::Seed(options.seed);

    engine::DeviceInfo::SetApplicationIdentifier("com.kestrova.springline");
    if (!options.storeHost.empty()) engine::DeviceInfo::SetStoreHost(options.storeHost);
    if (!options.lang.empty() && !engine::DeviceInfo::SetLanguageOverride(options.lang)) {
        std::cerr << "springline: --lang: unknown language code \"" << options.lang << "\"\n";
        return 2;
    }
    {
        auto publisher = std::make_shared<engine::LocalPublisherService>();
        if (options.cohort) publisher->SetCohort(*options.cohort);
        engine::Platform::SetPublisher(publisher);
    }

    auto& launch = Kestrova::LaunchOptions::Current();
    launch.abOverrides = options.ab;
    launch.lang = options.lang;
    launch.cohort = options.cohort;
    launch.startLevel = options.level;
    launch.saveStartLevel = options.saveLevel;
    launch.startSkin = options.skin;
    launch.headless = options.headless;
    launch.qaDialog = options.qaDialog;

    // The sound device opens lazily, long after start: a file it could not write would only
    // be noticed by its absence.
    if (!options.waveOut.empty() && !std::ofstream(options.waveOut, std::ios::binary | std::ios::trunc)) {
        std::cerr << "springline: --wave-out: cannot write " << options.waveOut << ": " << std::strerror(errno) << "\n";
        return 1;
    }
    // A headless run makes no sound unless it is asked to record it.
    if (!options.waveOut.empty()) engine::Audio::UseBackend("wave", options.waveOut);
    else if (options.headless) engine::Audio::UseBackend("null");

    int rc = options.headless ? RunHeadless(options) : RunWindowed(options, start);
    // A window that never opened did not wait for the save.
    if (storeOpened.valid()) storeOpened.wait();
    engine::Audio::Shutdown();
    // Closing folds the store's log back into its file.
    engine::PrefsStore::CloseDefault();
    return rc;
}

}  // namespace app
