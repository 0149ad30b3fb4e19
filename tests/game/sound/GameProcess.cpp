// The launch harness. A launch is one start-up of the game's services on a save, after the
// process's reset path has put every static back to its start value: what "the game started
// again" means, the same save on disk. A level that must be heard still runs in a child
// process (this program again, running one disabled test): OpenAL Soft fixes its backend
// once per process, and the other cases here use the null one.

#include "SoundTestSupport.h"

#include "GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/core/GlobalState.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHaptics.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "engine/prefs/DataFolder.h"
#include "manager/AbTestManager.h"
#include "manager/HapticManager.h"
#include "manager/SoundManager.h"
#include "util/KEY.h"

#include <fmt/format.h>

#include <cstring>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace sound_test {

namespace {

// A file that cannot be opened gives an empty string, so a child that died before writing its
// values ends up with no values rather than an exception.
std::string ReadAll(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Counts up for the whole process, so launches that share a data folder still get separate child
// files. The first is number 1.
int s_LaunchCount = 0;

}  // namespace

static std::filesystem::path OutFile(const LaunchHandle& h)
{
    return h.dataDir / fmt::format("child-{}.values", h.number);
}

static std::filesystem::path LogFile(const LaunchHandle& h)
{
    return h.dataDir / fmt::format("child-{}.log", h.number);
}

// Starts the child and returns without waiting, so the caller must pass the handle to FinishChild,
// which collects the exit status. The child argument is used as the test filter.
LaunchHandle StartChild(const std::string& child, const std::filesystem::path& dataDir, const std::string& actions,
                        const std::string& cohort)
{
    LaunchHandle h;
    h.number = ++s_LaunchCount;
    h.dataDir = dataDir;

    std::vector<std::string> env;
    // Copies the environment without the harness's own variables and the GTEST_ ones, so a filter
    // or output setting meant for this run cannot steer the child. The rfind from position 0 is a
    // prefix test.
    for (char** e = environ; *e; ++e) {
        std::string kv = *e;
        if (kv.rfind("SPRINGLINE_SOUND_TEST_", 0) != 0 && kv.rfind("GTEST_", 0) != 0) env.push_back(kv);
    }
    env.push_back(std::string(ENV_DIR) + "=" + dataDir.string());
    env.push_back(std::string(ENV_ACTIONS) + "=" + actions);
    env.push_back(std::string(ENV_COHORT) + "=" + cohort);
    env.push_back(std::string(ENV_OUT) + "=" + OutFile(h).string());
    // The pointers are taken only once env is complete: a later push_back could move the strings
    // and leave them dangling. The list must end in a null.
    std::vector<char*> envp;
    for (auto& s : env) envp.push_back(s.data());
    envp.push_back(nullptr);

    std::string exe = std::filesystem::read_symlink("/proc/self/exe").string();
    std::string filter = "--gtest_filter=" + child;
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::vector<char*> argv{exe.data(), filter.data(), disabled.data(), nullptr};

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The actions run in the order added: standard output goes to the log first, then standard
    // error is pointed at the same open file. Sharing one file position keeps the two streams from
    // overwriting each other.
    posix_spawn_file_actions_addopen(&files, STDOUT_FILENO, LogFile(h).c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_adddup2(&files, STDOUT_FILENO, STDERR_FILENO);
    pid_t pid = 0;
    // Returns the error number directly instead of setting errno, hence strerror on rc.
    int rc = posix_spawn(&pid, exe.c_str(), &files, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0)
        h.spawnError = "posix_spawn failed: " + std::string(std::strerror(rc));
    else
        h.pid = pid;
    return h;
}

Launch FinishChild(const LaunchHandle& h)
{
    Launch result;
    // A negative pid means the child never started. Waiting on it would address other processes,
    // so the spawn error is returned as the output instead.
    if (h.pid < 0) {
        result.output = h.spawnError;
        return result;
    }
    int status = 0;
    waitpid(h.pid, &status, 0);
    // A child killed by a signal reports 128 plus its number, as shells do: signal 11 gives 139.
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.output = ReadAll(LogFile(h));

    std::istringstream values(ReadAll(OutFile(h)));
    for (std::string line; std::getline(values, line);) {
        // Splits at the first equals sign, so a value may contain more of them. Lines without one
        // are skipped, and a repeated key keeps its last value.
        auto eq = line.find('=');
        if (eq != std::string::npos) result.values[line.substr(0, eq)] = line.substr(eq + 1);
    }
    return result;
}

}  // namespace sound_test

namespace {

using Kestrova::Manager::AbTestManager;
using Kestrova::Manager::HapticManager;
using Kestrova::Manager::SoundManager;
using Kestrova::Util::Constants::KEY;

std::string SwitchValues()
{
    // The statics themselves, read by name.
    const std::map<std::string, bool> values{
        {"isPlaySFX_AB", AbTestManager::isPlaySFX_AB},
        {"isNoCrossPromo_AB", AbTestManager::isNoCrossPromo_AB},
        {"isSetNumberOfFlipsAsAGoal_AB", AbTestManager::isSetNumberOfFlipsAsAGoal_AB},
        {"isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB",
         AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB},
        {"isEasierVersion_AB", AbTestManager::isEasierVersion_AB},
        {"IsInterstitialBeforeResult_AB", AbTestManager::IsInterstitialBeforeResult_AB},
        {"EnableNewGimmicksInLevel_AB", AbTestManager::EnableNewGimmicksInLevel_AB},
        {"EnableNewGimmicksInLevelSelection_AB", AbTestManager::EnableNewGimmicksInLevelSelection_AB},
        {"IsEasierLandingToTrampoline_AB", AbTestManager::IsEasierLandingToTrampoline_AB},
        {"EnableSkin_AB", AbTestManager::EnableSkin_AB},
        {"ShowUnlockSkinPopUp_AB", AbTestManager::ShowUnlockSkinPopUp_AB},
    };
    std::string out;
    // The order comes from SwitchNames, the values from the map above. A switch missing from that
    // map makes at throw, so a new one has to be added there too.
    for (const auto& name : AbTestManager::SwitchNames())
        out += (out.empty() ? "" : ",") + name + ":" + (values.at(name) ? "1" : "0");
    return out;
}

const char* Bit(bool b)
{
    return b ? "1" : "0";
}

}  // namespace

namespace sound_test {

// One start-up of the game as the preloader makes it. The process is put back to its start
// state first, so this is what a fresh process on the same save would see.
Launch LaunchGame(const std::filesystem::path& dataDir, const std::string& actions, const std::string& cohort)
{
    engine::ResetGlobalState();
    Launch launch;
    std::map<std::string, std::string>& out = launch.values;
    LogRecorder launchLog;

    // These four are read after the reset and before the services start, so they show the statics'
    // start values.
    out["before.switches"] = SwitchValues();
    out["before.config"] = AbTestManager::CurrentGameConfig() ? "set" : "none";
    out["before.sound"] = Bit(SoundManager::s_SoundActive);
    out["before.vibration"] = Bit(HapticManager::s_HapticActive);

    // The save folder is chosen before the engine starts, and the publisher with its cohort is in
    // place before the managers initialize, as the configuration is selected by that cohort.
    engine::SetDataFolderOverride(dataDir);
    engine::InitEngine(SPRINGLINE_CONTENT_DIR);
    Kestrova::RegisterGameTypes();
    auto publisher = std::make_shared<engine::ScriptedPublisherService>();
    publisher->SetCohort(cohort);
    engine::Platform::SetPublisher(publisher);
    engine::Platform::SetHaptics(std::make_shared<engine::ScriptedHaptics>());

    SoundManager::Initialize();
    HapticManager::Initialize();
    std::string abLog;
    {
        // The inner scope limits this recorder to the lines of AbTestManager's start-up, so the
        // sound and haptic managers' lines stay out of ab.log.
        LogRecorder log;
        AbTestManager::Initialize();
        for (auto& l : log.Leveled()) abLog += (abLog.empty() ? "" : "|") + l;
    }

    out["switches"] = SwitchValues();
    out["ab.log"] = abLog;
    out["config"] = AbTestManager::CurrentGameConfig() ? AbTestManager::CurrentGameConfig()->Path() : "none";
    out["sound"] = Bit(SoundManager::s_SoundActive);
    out["vibration"] = Bit(HapticManager::s_HapticActive);
    // The second argument is the answer for a key never saved, so an untouched save reads as audio
    // 1 and vibration 0.
    out["stored.audio"] = Bit(EncryptedPrefs::LoadBool(KEY::IS_AUDIO, true));
    out["stored.vibration"] = Bit(EncryptedPrefs::LoadBool(KEY::IS_VIBRATION, false));

    std::istringstream steps(actions);
    bool ok = true;
    // Runs the comma-separated steps from left to right, for example sound-off,vibration-on. An
    // empty list does nothing, and an empty step is skipped.
    for (std::string action; std::getline(steps, action, ',');) {
        if (action == "sound-off")
            SoundManager::ChangeSoundValue(false);
        else if (action == "vibration-on")
            HapticManager::ChangeHapticValue(true);
        else if (action == "first-play-done")
            EncryptedPrefs::SaveBool(KEY::IS_FIRST_PLAY, false);
        else if (!action.empty()) {
            // Fails the running test and makes the exit code 1, but the remaining steps still run.
            ADD_FAILURE() << "unknown launch action " << action;
            ok = false;
        }
    }
    // Read again with the same defaults, so a difference from the stored values above comes from
    // the actions.
    out["after.stored.audio"] = Bit(EncryptedPrefs::LoadBool(KEY::IS_AUDIO, true));
    out["after.stored.vibration"] = Bit(EncryptedPrefs::LoadBool(KEY::IS_VIBRATION, false));

    launch.output = launchLog.Joined();
    launch.exitCode = ok ? 0 : 1;
    // The store on dataDir closes here, as it does when a process ends.
    engine::ResetGlobalState();
    return launch;
}

}  // namespace sound_test
