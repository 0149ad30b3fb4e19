#include "manager/AbTestManager.h"

#include "LaunchOptions.h"
#include "engine/core/GlobalState.h"
#include "engine/core/JsonDoc.h"
#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/platform/Platform.h"

#include <algorithm>
#include <array>

namespace Kestrova::Manager {

namespace {

constexpr const char* CONFIG_FOLDER = "GameConfigs";
constexpr const char* CONTROL_COHORT = "Control";

struct Switch {
    const char* name;
    bool* value;
    bool fixed;  // the value this build plays with
    bool setByInitialize;
    bool logged;  // EnableSkin_AB is set but the status log never mentions it
};

// The one table of the switches, in declaration order.
const std::array<Switch, 11>& Switches()
{
    using A = AbTestManager;
    static const std::array<Switch, 11> table{{
        {"isPlaySFX_AB", &A::isPlaySFX_AB, false, true, true},
        {"isNoCrossPromo_AB", &A::isNoCrossPromo_AB, true, true, true},
        {"isSetNumberOfFlipsAsAGoal_AB", &A::isSetNumberOfFlipsAsAGoal_AB, false, true, true},
        {"isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB", &A::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB,
         true, true, true},
        {"isEasierVersion_AB", &A::isEasierVersion_AB, false, true, true},
        {"IsInterstitialBeforeResult_AB", &A::IsInterstitialBeforeResult_AB, false, true, true},
        {"EnableNewGimmicksInLevel_AB", &A::EnableNewGimmicksInLevel_AB, false, true, true},
        {"EnableNewGimmicksInLevelSelection_AB", &A::EnableNewGimmicksInLevelSelection_AB, true, true, true},
        {"IsEasierLandingToTrampoline_AB", &A::IsEasierLandingToTrampoline_AB, true, true, true},
        {"EnableSkin_AB", &A::EnableSkin_AB, true, true, false},
        {"ShowUnlockSkinPopUp_AB", &A::ShowUnlockSkinPopUp_AB, false, false, false},
    }};
    return table;
}

const char* BoolText(bool v)
{
    return v ? "True" : "False";
}

// The folder load passes over files it cannot read as a configuration. Field errors and
// files that are not JSON at all are reported by the loader itself; a file that does not
// say what it holds would go unmentioned, so say it here. Other kinds of asset kept
// beside the configurations (their landing data) are skipped quietly.
void ReportUnreadableConfigs(const std::vector<std::shared_ptr<const GameConfig>>& loaded)
{
    for (const std::string& path : engine::Resources::ListPaths(typeid(GameConfig), CONFIG_FOLDER)) {
        bool found = std::any_of(loaded.begin(), loaded.end(), [&](const auto& c) { return c->Path() == path; });
        if (found) continue;
        auto file = engine::Resources::Resolve(typeid(GameConfig), path);
        std::string error;
        auto doc = engine::JsonDoc::Load(file.string(), "Resources/" + path + file.extension().string(), error);
        if (!doc) continue;
        const engine::Json& root = doc->Root();
        if (!root.is_object() || !root.contains("type") || !root["type"].is_string())
            engine::Resources::Load<GameConfig>(path);  // reports the file and what it lacks
    }
}

}  // namespace

void AbTestManager::Initialize()
{
    UpdateAbTestStatus();
    GetCurrentGameConfig();
    ApplyOverrides(LaunchOptions::Current().abOverrides);
}

void AbTestManager::UpdateAbTestStatus()
{
    // Without a cohort (the usual case off the publisher's network) there is nothing to
    // say: an empty warning line on every start only alarms the player.
    const std::string cohort = engine::Platform::Publisher().CohortName();
    if (!cohort.empty()) engine::Log::Warning(cohort);
    for (const Switch& s : Switches())
        if (s.setByInitialize) *s.value = s.fixed;
    for (const Switch& s : Switches())
        if (s.logged) engine::Log::Info(std::string(s.name) + BoolText(*s.value));
}

void AbTestManager::GetCurrentGameConfig()
{
    const std::string cohort = engine::Platform::Publisher().CohortName();
    auto configs = engine::Resources::LoadAll<GameConfig>(CONFIG_FOLDER);
    ReportUnreadableConfigs(configs);

    s_CurrentGameConfig.reset();
    for (const auto& config : configs)
        if (config->cohort == cohort) s_CurrentGameConfig = config;
    if (!s_CurrentGameConfig) {
        auto control =
            std::find_if(configs.begin(), configs.end(), [](const auto& c) { return c->cohort == CONTROL_COHORT; });
        if (control != configs.end()) s_CurrentGameConfig = *control;
    }
    if (!s_CurrentGameConfig) {
        engine::EngineErrorF(
            "Resources/{}: no GameConfig for cohort \"{}\" and none for \"{}\"; goal landings "
            "cannot be judged",
            CONFIG_FOLDER, cohort, CONTROL_COHORT);
        return;
    }
    const std::string where = "Resources/" + s_CurrentGameConfig->Path() + ".json";
    if (!s_CurrentGameConfig->m_LandingsData) {
        engine::EngineErrorF("{}: m_LandingsData is not set; goal landings cannot be judged", where);
        return;
    }
    for (const std::string& problem : s_CurrentGameConfig->m_LandingsData->Problems())
        engine::EngineErrorF("Resources/{}.json: {}", s_CurrentGameConfig->m_LandingsData->Path(), problem);
}

const std::vector<std::string>& AbTestManager::SwitchNames()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const Switch& s : Switches()) out.emplace_back(s.name);
        return out;
    }();
    return names;
}

bool AbTestManager::HasSwitch(const std::string& name)
{
    const auto& names = SwitchNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

void AbTestManager::ApplyOverrides(const std::map<std::string, bool>& overrides)
{
    for (const auto& [name, value] : overrides) {
        // A named copy: clang 14 cannot capture a structured binding.
        const std::string& wanted = name;
        auto it = std::find_if(Switches().begin(), Switches().end(), [&](const Switch& s) { return wanted == s.name; });
        if (it == Switches().end()) {
            engine::EngineErrorF("--ab {}: there is no A/B switch of that name; ignored", name);
            continue;
        }
        *it->value = value;
        engine::Log::Warning("QA override " + name + BoolText(value));
    }
}

void AbTestManager::Reset()
{
    for (const Switch& s : Switches()) *s.value = false;
    s_CurrentGameConfig.reset();
}

namespace {
engine::GlobalReset s_Reset("A/B switches", [] { AbTestManager::Reset(); });
}

}  // namespace Kestrova::Manager
