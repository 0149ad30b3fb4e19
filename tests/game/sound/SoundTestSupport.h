#pragma once
// Helpers for the sound, haptics and A/B tests: a recorder of the game's log lines with
// their level, a temporary save, and a way to start the game's services in a fresh process
// (a launch), so that what a restart keeps and what it forgets can be seen for real.

#include "engine/core/Log.h"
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

// Every emitted line as "I:text", "W:text", "E:text" or "X:text" (engine error).
class LogLines {
public:
    LogLines()
    {
        engine::Log::SetEcho(false);
        m_Id = engine::Log::AddListener([this](engine::ELogLevel level, std::string_view line) {
            static constexpr const char* PREFIX[] = {"I:", "W:", "E:", "X:"};
            lines.push_back(PREFIX[static_cast<int>(level)] + std::string(line));
        });
    }
    ~LogLines()
    {
        engine::Log::RemoveListener(m_Id);
        engine::Log::SetEcho(true);
    }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

    std::vector<std::string> WithPrefix(const std::string& prefix) const
    {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.rfind(prefix, 0) == 0) out.push_back(l);
        return out;
    }
    std::string Joined() const
    {
        std::string all;
        for (auto& l : lines) all += l + "\n";
        return all;
    }

    std::vector<std::string> lines;

private:
    int m_Id = 0;
};

// A folder under the temp folder, removed with its contents.
class TempDir {
public:
    TempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "springline-sound-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp failed for " << pattern;
        m_Path = pattern;
    }
    ~TempDir()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_Path; }

private:
    std::filesystem::path m_Path;
};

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
    TempDir m_Dir;
    std::unique_ptr<engine::PrefsStore> m_Store;
};

// What one launch of the game's services reported: key=value lines written by the child
// (see GameProcessChild.cpp), its exit status and everything it printed.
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
// GameProcess.cpp), with the save in dataDir. For the launch child, actions are
// comma-separated steps it takes after start-up ("sound-off", "vibration-on",
// "first-play-done"); for the level child, "sfx-on" plays with --ab isPlaySFX_AB=true.
struct LaunchHandle {
    int pid = -1;
    int number = 0;
    std::filesystem::path dataDir;
    std::string spawnError;
};
LaunchHandle StartChild(const std::string& child, const std::filesystem::path& dataDir, const std::string& actions,
                        const std::string& cohort = {});
Launch FinishChild(const LaunchHandle& handle);

inline Launch LaunchGame(const std::filesystem::path& dataDir, const std::string& actions,
                         const std::string& cohort = {})
{
    return FinishChild(StartChild("GameProcess.DISABLED_Launch", dataDir, actions, cohort));
}

// Environment the launch child reads.
inline constexpr const char* ENV_DIR = "SPRINGLINE_SOUND_TEST_DATA_DIR";
inline constexpr const char* ENV_ACTIONS = "SPRINGLINE_SOUND_TEST_ACTIONS";
inline constexpr const char* ENV_COHORT = "SPRINGLINE_SOUND_TEST_COHORT";
inline constexpr const char* ENV_OUT = "SPRINGLINE_SOUND_TEST_OUT";

}  // namespace sound_test
