#pragma once
// What the executable was told at launch that the game itself reads: the QA overrides of
// A/B switches, the language, the cohort, the level to start at and the skin to wear. The app fills it in
// before the start scene loads; tests set it directly.

#include <map>
#include <optional>
#include <string>

namespace Kestrova {

struct LaunchOptions {
    std::map<std::string, bool> abOverrides;
    std::string lang;
    std::optional<std::string> cohort;
    // The level this run starts at; the saved level counter is left alone (the run's levels
    // are counted in memory) unless saveStartLevel asks for it to be written.
    std::optional<int> startLevel;
    // Owned and worn from the start (a QA switch; stored in the save like a purchase).
    std::optional<int> startSkin;
    bool saveStartLevel = false;
    bool headless = true;
    // QA: a dialog the game never opens on its own ("ReviewDialog", "ResumeDialog",
    // "SettingDialog"), shown over the top menu when the main scene first starts.
    std::string qaDialog;

    static LaunchOptions& Current();
};

}  // namespace Kestrova
