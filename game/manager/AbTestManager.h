#pragma once
// The game's A/B switches and the cohort's game configuration.
//
// The switches are plain static booleans that the rest of the game reads directly. In this
// build they do not depend on the cohort: Initialize gives each one its fixed value, the
// same for every player. The cohort (asked of the publisher service) only chooses which
// GameConfig, and so which landing ranges, the player gets. Everything is false and there is
// no configuration until the preloader calls Initialize, once per run, before the main scene
// loads; nothing is persisted.
//
// QA can override a switch for one run (springline --ab NAME=true|false): the overrides
// are applied at the end of Initialize, after the fixed values and their log lines, so a run
// without them always plays with the values below.

#include "model/GameConfig.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Kestrova::Manager {

class AbTestManager {
public:
    // Declaration order is the order of the log lines. Values after Initialize: see the
    // table in AbTestManager.cpp and docs/qa-switches.md.
    inline static bool isPlaySFX_AB = false;
    inline static bool isNoCrossPromo_AB = false;
    inline static bool isSetNumberOfFlipsAsAGoal_AB = false;
    inline static bool isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB = false;
    inline static bool isEasierVersion_AB = false;
    inline static bool IsInterstitialBeforeResult_AB = false;
    inline static bool EnableNewGimmicksInLevel_AB = false;
    inline static bool EnableNewGimmicksInLevelSelection_AB = false;
    inline static bool IsEasierLandingToTrampoline_AB = false;
    inline static bool EnableSkin_AB = false;
    // Never set by Initialize: the skin-unlock offer stays off in this build.
    inline static bool ShowUnlockSkinPopUp_AB = false;

    // UpdateAbTestStatus, then GetCurrentGameConfig, then the QA overrides of LaunchOptions.
    static void Initialize();
    // Logs the cohort (warning), sets the switches, logs the first nine ("isPlaySFX_ABFalse").
    static void UpdateAbTestStatus();
    // The last configuration in load order whose cohort is the player's, else the first
    // "Control" one; none (reported) when neither exists.
    static void GetCurrentGameConfig();

    // Null before Initialize, or when "GameConfigs" holds no "Control" configuration.
    static const GameConfig* CurrentGameConfig() { return s_CurrentGameConfig.get(); }

    // QA overrides. Every switch name, in declaration order, ShowUnlockSkinPopUp_AB included.
    static const std::vector<std::string>& SwitchNames();
    static bool HasSwitch(const std::string& name);
    // Sets the named switches; an unknown name is reported and skipped (the app refuses
    // unknown names on its command line before the game starts).
    static void ApplyOverrides(const std::map<std::string, bool>& overrides);
    // Every switch off and no configuration, as before Initialize.
    static void Reset();

private:
    inline static std::shared_ptr<const GameConfig> s_CurrentGameConfig;
};

}  // namespace Kestrova::Manager
