#pragma once
// The command line of the springline executable.

#include "util/SceneNames.h"

#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct Options {
    bool headless = false;
    // Memory and subscribers at each scene load (headless); frame-time percentiles and the
    // shares of the frame at exit.
    bool stats = false;
    std::optional<long long> frames;
    bool bot = false;
    int levels = 1;
    std::optional<int> level;
    std::optional<int> skin;
    // --click NAME@FRAME: the UI object to tap at a frame of the run, in order of frames.
    std::vector<std::pair<std::string, long long>> clicks;
    bool saveLevel = false;
    std::string record;
    std::string replay;
    bool replayAnySave = false;
    std::string screenshot;
    int width = 540;
    int height = 960;
    bool sizeGiven = false;  // --size was on the command line
    std::string lang;
    std::optional<std::string> cohort;
    std::map<std::string, bool> ab;
    std::string dataDir;
    bool checkContent = false;
    std::string contentDir;
    unsigned long long seed = 1;
    std::string scene = Kestrova::Util::SceneNames::START;
    bool badBot = false;
    bool perfectBot = false;
    bool touchStorm = false;
    std::string waveOut;
    bool watch = false;         // reload the content when a file under it changes
    bool debugOverlay = false;  // the F3 overlay shown from the start
    bool uncapped = false;      // the window draws as fast as it can: no frame-rate cap, no vsync
    // --balance-report DIR: the bot plays every stage --runs times at three skills.
    std::string balanceReport;
    int balanceRuns = 20;
    std::string balanceList;
    int balanceJobs = 0;  // 0: one play a core
    std::string qaDialog;
    std::string storeHost;
};

// Parses argv. Returns an exit status when the program must stop now (0 after --help,
// 2 after a usage error, with the message already printed), or nothing to go on.
std::optional<int> ParseOptions(int argc, char** argv, Options& out);

}  // namespace app
