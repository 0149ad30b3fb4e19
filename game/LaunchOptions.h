#pragma once
// What the executable was told at launch that the game itself reads: the QA overrides of
// A/B switches, the language, the cohort and the level to start at. The app fills it in
// before the start scene loads; tests set it directly.

#include <map>
#include <optional>
#include <string>

namespace Kestrova {

struct LaunchOptions {
    std::map<std::string, bool> abOverrides;
    std::string lang;
    std::optional<std::string> cohort;
    std::optional<int> startLevel;
    bool headless = true;

    static LaunchOptions& Current();
};

}  // namespace Kestrova
