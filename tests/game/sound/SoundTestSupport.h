#pragma once
// Helpers for the sound, haptics and A/B tests: a recorder of the game's log lines with
// their level, a temporary save, and a way to start the game's services as a new process
// would (a launch), so that what a restart keeps and what it forgets can be seen.

#include "engine/core/Log.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"
#include "engine/prefs/PrefsStore.h"
#include "util/EncryptedPrefs.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace sound_test {

using testing_support::LogRecorder;

// The game's save pointed at a fresh store for the life of the object: a clean install.
class TempSave {
public:
    TempSave() : m_Store(std::make_unique<engine::PrefsStore>(m_Dir.Path() / "prefs.sqlite"))
    {
        EncryptedPrefs::UseStore(m_Store.get());
    }
    ~TempSave() { EncryptedPrefs::UseStore(nullptr); }
    TempSave(const TempSave&) = delete;
    TempSave& operator=(const TempSave&) = delete;
    engine::PrefsStore& Store() { return *m_Store; }

private:
    springline_test::TempFolder m_Dir;
    std::unique_ptr<engine::PrefsStore> m_Store;
};

// What one launch of the game's services (or one level child) reported: key=value values,
// its exit status and everything it logged.
struct Launch {
    int exitCode = -1;
    std::map<std::string, std::string> values;
    std::string output;

    std::string operator[](const std::string& key) const
    {
        auto it = values.find(key);
        return it == values.end() ? "<missing " + key + ">" : it->second;
    }
};

// Starts this test program again as a new process that runs only one child test (see
// GameProcess.cpp), with the save in dataDir: the level child, which must hear its sounds
// through OpenAL Soft's wave backend. "sfx-on" plays with --ab isPlaySFX_AB=true.
struct LaunchHandle {
    int pid = -1;
    int number = 0;
    std::filesystem::path dataDir;
    std::string spawnError;
};
LaunchHandle StartChild(const std::string& child, const std::filesystem::path& dataDir, const std::string& actions,
                        const std::string& cohort = {});
Launch FinishChild(const LaunchHandle& handle);

// One start-up of the game's services on the save in dataDir, as a new process would make
// it (the reset path first); actions are comma-separated steps it takes after start-up
// ("sound-off", "vibration-on", "first-play-done").
Launch LaunchGame(const std::filesystem::path& dataDir, const std::string& actions, const std::string& cohort = {});

// Environment the level child reads.
inline constexpr const char* ENV_DIR = "SPRINGLINE_SOUND_TEST_DATA_DIR";
inline constexpr const char* ENV_ACTIONS = "SPRINGLINE_SOUND_TEST_ACTIONS";
inline constexpr const char* ENV_COHORT = "SPRINGLINE_SOUND_TEST_COHORT";
inline constexpr const char* ENV_OUT = "SPRINGLINE_SOUND_TEST_OUT";

}  // namespace sound_test
