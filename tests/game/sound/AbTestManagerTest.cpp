// The A/B switches and the cohort's configuration: the fixed values and their log lines,
// seen from a fresh process; the selection rules over a folder of configurations; the
// authored configurations of the game; the QA overrides.

#include "SoundTestSupport.h"

#include "support/GameSession.h"
#include "support/TempFolder.h"

#include "GameTypes.h"
#include "LaunchOptions.h"
#include "engine/EngineTypes.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedPublisherService.h"
#include "manager/AbTestManager.h"
#include "support/TempContent.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>

namespace {

using Kestrova::Manager::AbTestManager;
using sound_test::LogRecorder;

// The values this build plays with, in declaration order.
constexpr const char* FIXED_SWITCHES =
    "isPlaySFX_AB:0,isNoCrossPromo_AB:1,isSetNumberOfFlipsAsAGoal_AB:0,"
    "isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB:1,isEasierVersion_AB:0,IsInterstitialBeforeResult_AB:0,"
    "EnableNewGimmicksInLevel_AB:0,EnableNewGimmicksInLevelSelection_AB:1,IsEasierLandingToTrampoline_AB:1,"
    "EnableSkin_AB:1,ShowUnlockSkinPopUp_AB:0";
// Holds the same names in the same order as FIXED_SWITCHES, because both are compared as whole
// strings with what SwitchValues builds. A new, renamed or moved switch has to be changed in both.
constexpr const char* ALL_OFF =
    "isPlaySFX_AB:0,isNoCrossPromo_AB:0,isSetNumberOfFlipsAsAGoal_AB:0,"
    "isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB:0,isEasierVersion_AB:0,IsInterstitialBeforeResult_AB:0,"
    "EnableNewGimmicksInLevel_AB:0,EnableNewGimmicksInLevelSelection_AB:0,IsEasierLandingToTrampoline_AB:0,"
    "EnableSkin_AB:0,ShowUnlockSkinPopUp_AB:0";

// The status lines: the cohort as a warning, then nine switches (EnableSkin_AB unlogged).
std::string StatusLog(const std::string& cohort)
{
    return "W:" + cohort +
           "|I:isPlaySFX_ABFalse|I:isNoCrossPromo_ABTrue|I:isSetNumberOfFlipsAsAGoal_ABFalse"
           "|I:isSetNumberOfFlipsAsAGoalWithChangedOnboarding_ABTrue|I:isEasierVersion_ABFalse"
           "|I:IsInterstitialBeforeResult_ABFalse|I:EnableNewGimmicksInLevel_ABFalse"
           "|I:EnableNewGimmicksInLevelSelection_ABTrue|I:IsEasierLandingToTrampoline_ABTrue";
}

// The before values are taken by LaunchGame after the reset and ahead of the managers' Initialize
// calls, so they show the statics' start values. The later ones are taken once Initialize has run.
TEST(AbSwitches, FalseUntilInitializeThenFixedWithTheStatusLinesInOrder)
{
    springline_test::TempFolder save;
    auto launch = sound_test::LaunchGame(save.Path(), "", "StrictLanding");
    ASSERT_EQ(launch.exitCode, 0) << launch.output;
    EXPECT_EQ(launch["before.switches"], ALL_OFF);
    EXPECT_EQ(launch["before.config"], "none");
    EXPECT_EQ(launch["switches"], FIXED_SWITCHES);
    EXPECT_EQ(launch["ab.log"], StatusLog("StrictLanding"));
    EXPECT_EQ(launch["config"], "GameConfigs/StrictLanding");
}

// A scripted publisher and a throw-away content folder for the selection rules.
class CohortSelection : public ::testing::Test {
protected:
    // The content folder has to exist before the session begins, as its root is handed to Begin,
    // and the publisher is there to fetch only afterwards. The landing ranges are written once,
    // since each configuration made by Config refers to them.
    void SetUp() override
    {
        m_Content = std::make_unique<testing_support::TempContent>();
        m_Session.Begin(m_Data.Path(), m_Content->Root());
        m_Publisher = m_Session.publisher;
        m_Content->Resource("Landings/Any.json", R"({"type": "LandingsData", "m_PerfectLandings": [[0, 10]],
            "m_SafeLandings": [[10, 30]], "m_GirigiriLandings": [[30, 50]]})");
    }
    void TearDown() override
    {
        // The session ends first, while the content folder it was started on still exists.
        m_Session.End();
        m_Content.reset();
    }

    // Writes one minimal valid configuration. The doubled braces are literal braces to the
    // formatter, and the landings are named by resource path without folder root or extension.
    void Config(const std::string& file, const std::string& cohort)
    {
        m_Content->Resource(
            "GameConfigs/" + file + ".json",
            fmt::format(R"({{"type": "GameConfig", "cohort": "{}", "m_LandingsData": "Landings/Any"}})", cohort));
    }

    // Declared before the session, so it is destroyed after it: members go in reverse order, and
    // the save folder outlasts its user.
    springline_test::TempFolder m_Data;
    testing_support::GameSession m_Session;
    std::unique_ptr<testing_support::TempContent> m_Content;
    std::shared_ptr<engine::ScriptedPublisherService> m_Publisher;
};

// The two searches run in opposite directions: a cohort match takes the last file loaded, while
// the fallback takes the first Control. A player whose cohort is Control counts as a match, so
// with files 1 and 2 both Control the cohort Control gets 2, but Gamma gets 1.
TEST_F(CohortSelection, MatchLastInLoadOrderElseFirstControl)
{
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, const char*>> files;  // file name, cohort
        const char* playerCohort;
        const char* selected;  // file name, or nullptr for none
    };
    // Matching is case-sensitive, so beta does not find Beta. In the subfolder row the load order
    // is C, Sub/A, Z, because S sorts before Z. Both Sub/A and Z match, and the later one, Z,
    // wins.
    const std::vector<Case> cases = {
        {"no match falls back to Control", {{"A", "Control"}, {"B", "Beta"}}, "Gamma", "A"},
        {"an empty cohort falls back to Control", {{"A", "Beta"}, {"B", "Control"}}, "", "B"},
        {"a match beats Control", {{"A", "Control"}, {"B", "Beta"}}, "Beta", "B"},
        {"two for one cohort: the last loaded wins", {{"1", "Beta"}, {"2", "Beta"}, {"3", "Control"}}, "Beta", "2"},
        {"names compare case by case", {{"A", "Control"}, {"B", "Beta"}}, "beta", "A"},
        {"without a match the first Control wins", {{"1", "Control"}, {"2", "Control"}}, "Gamma", "1"},
        {"the Control cohort itself takes the last Control", {{"1", "Control"}, {"2", "Control"}}, "Control", "2"},
        {"load order is by path, subfolders included",
         {{"Z", "Beta"}, {"Sub/A", "Beta"}, {"C", "Control"}},
         "Beta",
         "Z"},
        {"nothing for the cohort and no Control: none", {{"A", "Beta"}}, "Gamma", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // File names come back from row to row with other cohorts, such as A, which is Control in
        // the first row and Beta in the second. Without this, a cached asset could answer for the
        // rewritten file.
        engine::Resources::ClearCache();
        std::error_code ec;
        // Drops the previous row's files but keeps the shared landings, which live in another
        // folder. On the first round there is nothing to remove, and the error code form does not
        // throw for a file system error.
        std::filesystem::remove_all(m_Content->Root() / "Resources" / "GameConfigs", ec);
        for (auto& [file, cohort] : c.files) Config(file, cohort);
        m_Publisher->SetCohort(c.playerCohort);

        // Created after the files and the cohort are in place and anew for each row, so the error
        // count below belongs to this selection alone.
        LogRecorder log;
        AbTestManager::GetCurrentGameConfig();
        const GameConfig* config = AbTestManager::CurrentGameConfig();
        if (!c.selected) {
            // The row before this one selected Z, so a null here also shows that a failed
            // selection clears the earlier result instead of leaving it standing.
            EXPECT_EQ(config, nullptr);
            ASSERT_EQ(log.WithPrefix("X:").size(), 1u) << log.Joined();
            EXPECT_NE(log.Leveled().back().find("Resources/GameConfigs"), std::string::npos) << log.Joined();
            continue;
        }
        ASSERT_NE(config, nullptr);
        // Paths are relative to the resource root and carry no extension: the file
        // Resources/GameConfigs/B.json reads as GameConfigs/B.
        EXPECT_EQ(config->Path(), std::string("GameConfigs/") + c.selected);
        EXPECT_TRUE(log.WithPrefix("X:").empty()) << log.Joined();
    }
}

// Only files that cannot be read as a typed configuration count as errors. A well-formed asset of
// another type, such as Landings.json, is passed over without a line.
TEST_F(CohortSelection, OtherAssetsInTheFolderAreSkippedQuietlyBrokenConfigsAreNamed)
{
    Config("Control", "Control");
    m_Content->Resource("GameConfigs/Landings.json", R"({"type": "LandingsData"})");
    m_Content->Resource("GameConfigs/Broken.json", "{\"type\": \"GameConfig\", \"cohort\": 7}");
    m_Content->Resource("GameConfigs/NotJson.json", "{\"type\": \"GameConfig\",\n  cohort: \"Beta\"}");
    m_Content->Resource("GameConfigs/Untyped.json", R"({"cohort": "Beta"})");
    // Readable, so it is a candidate. Its missing landings raise no error in the first selection,
    // where Gamma does not match its cohort Beta.
    m_Content->Resource("GameConfigs/NoLandings.json", R"({"type": "GameConfig", "cohort": "Beta"})");

    LogRecorder log;
    m_Publisher->SetCohort("Gamma");
    AbTestManager::GetCurrentGameConfig();
    ASSERT_NE(AbTestManager::CurrentGameConfig(), nullptr);
    EXPECT_EQ(AbTestManager::CurrentGameConfig()->Path(), "GameConfigs/Control");
    // Each unreadable configuration is named once, with its line.
    auto errors = log.WithPrefix("X:");
    // The errors follow the path order of the files: Broken, NotJson, Untyped.
    ASSERT_EQ(errors.size(), 3u) << log.Joined();
    EXPECT_NE(errors[0].find("Resources/GameConfigs/Broken.json:1"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("Resources/GameConfigs/NotJson.json:2"), std::string::npos) << errors[1];
    EXPECT_NE(errors[2].find("Resources/GameConfigs/Untyped.json:1"), std::string::npos) << errors[2];

    // A configuration without landing ranges is selected all the same, and said to be unusable.
    log.Clear();
    m_Publisher->SetCohort("Beta");
    AbTestManager::GetCurrentGameConfig();
    ASSERT_NE(AbTestManager::CurrentGameConfig(), nullptr);
    EXPECT_EQ(AbTestManager::CurrentGameConfig()->Path(), "GameConfigs/NoLandings");
    errors = log.WithPrefix("X:");
    // A second selection reads the folder again, so the three unreadable files are reported once
    // more, and the selected file's missing landings add the fourth error, at the end.
    ASSERT_EQ(errors.size(), 4u) << log.Joined();
    EXPECT_NE(errors[3].find("Resources/GameConfigs/NoLandings.json: m_LandingsData is not set"), std::string::npos)
        << errors[3];
}

// The game's own configurations, as shipped.
class ShippedConfigs : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Begins without a content root, unlike CohortSelection, so the session runs on the game's
        // own content.
        m_Session.Begin(m_Data.Path());
        m_Publisher = m_Session.publisher;
    }
    void TearDown() override { m_Session.End(); }
    springline_test::TempFolder m_Data;
    testing_support::GameSession m_Session;
    std::shared_ptr<engine::ScriptedPublisherService> m_Publisher;
};

// Initializes once per row in the same process, so each row also has to replace the configuration
// the previous one selected. An empty cohort and an unknown one both land on Control.
TEST_F(ShippedConfigs, EveryCohortGetsItsOwnSoundLandingsAndTheSameSwitches)
{
    struct Case {
        const char* cohort;
        const char* config;
    };
    const Case cases[] = {{"", "GameConfigs/Control"},
                          {"Control", "GameConfigs/Control"},
                          {"EasyLanding", "GameConfigs/EasyLanding"},
                          {"StrictLanding", "GameConfigs/StrictLanding"},
                          {"SomethingElse", "GameConfigs/Control"}};
    std::set<const LandingsData*> landings;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cohort);
        m_Publisher->SetCohort(c.cohort);
        LogRecorder log;
        AbTestManager::Initialize();
        EXPECT_TRUE(log.WithPrefix("X:").empty()) << log.Joined();
        const GameConfig* config = AbTestManager::CurrentGameConfig();
        ASSERT_NE(config, nullptr);
        EXPECT_EQ(config->Path(), c.config);
        ASSERT_NE(config->m_LandingsData, nullptr);
        EXPECT_TRUE(config->m_LandingsData->Problems().empty());
        // Collects the objects by address, so the three rows that end at GameConfigs/Control must
        // yield one and the same object. With one each for EasyLanding and StrictLanding, that
        // makes the 3 expected below.
        landings.insert(config->m_LandingsData.get());

        // Checked after each Initialize, because the cohort may change the configuration but none
        // of these eleven values.
        EXPECT_FALSE(AbTestManager::isPlaySFX_AB);
        EXPECT_TRUE(AbTestManager::isNoCrossPromo_AB);
        EXPECT_FALSE(AbTestManager::isSetNumberOfFlipsAsAGoal_AB);
        EXPECT_TRUE(AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB);
        EXPECT_FALSE(AbTestManager::isEasierVersion_AB);
        EXPECT_FALSE(AbTestManager::IsInterstitialBeforeResult_AB);
        EXPECT_FALSE(AbTestManager::EnableNewGimmicksInLevel_AB);
        EXPECT_TRUE(AbTestManager::EnableNewGimmicksInLevelSelection_AB);
        EXPECT_TRUE(AbTestManager::IsEasierLandingToTrampoline_AB);
        EXPECT_TRUE(AbTestManager::EnableSkin_AB);
        EXPECT_FALSE(AbTestManager::ShowUnlockSkinPopUp_AB);
    }
    EXPECT_EQ(landings.size(), 3u) << "the three cohorts judge landings by different ranges";
}

TEST_F(ShippedConfigs, LenientAndStrictCohortsWidenAndNarrowThePerfectLanding)
{
    // Adds up maximum minus minimum over the list, so [0, 10] and [350, 360] would give 20.
    // Comparing sums lets the authored ranges be retuned as long as lenient stays wider than
    // control and strict narrower.
    auto width = [](const char* path) {
        auto data = engine::Resources::Load<LandingsData>(path);
        float w = 0;
        for (auto& r : data->m_PerfectLandings) w += r.y - r.x;
        return w;
    };
    float control = width("GameConfigs/Landings/ControlLandings");
    EXPECT_GT(width("GameConfigs/Landings/LenientLandings"), control);
    EXPECT_LT(width("GameConfigs/Landings/StrictLandings"), control);
}

TEST(LandingsRanges, ProblemsNameTheListAndTheEntry)
{
    struct Case {
        std::vector<engine::Vec2> perfect, girigiri;
        std::vector<std::string> problems;  // a part of each expected problem, in order
    };
    // The expected texts are fragments, and the number in brackets is the entry's index from zero.
    // In the last row [30, 50] passes and [270, 300] does not, so the one problem names entry 1.
    // The first row has valid lists and must give no problem.
    const Case cases[] = {
        {{{0, 10}, {350, 360}}, {{30, 80}, {280, 345}}, {}},
        {{{10, 0}}, {}, {"m_PerfectLandings[0]: minimum 10 is above maximum 0"}},
        {{{-5, 10}}, {}, {"m_PerfectLandings[0]: [-5, 10] reaches outside"}},
        {{}, {{20, 40}}, {"m_GirigiriLandings[0]: [20, 40] is not inside a wobble band"}},
        {{}, {{30, 50}, {270, 300}}, {"m_GirigiriLandings[1]: [270, 300]"}},
    };
    for (const Case& c : cases) {
        LandingsData data;
        data.m_PerfectLandings = c.perfect;
        data.m_GirigiriLandings = c.girigiri;
        auto problems = data.Problems();
        // Has to stop the test on a mismatch, since the loop below uses one index for both lists.
        ASSERT_EQ(problems.size(), c.problems.size()) << ::testing::PrintToString(problems);
        for (size_t i = 0; i < problems.size(); ++i)
            EXPECT_NE(problems[i].find(c.problems[i]), std::string::npos) << problems[i];
    }
}

TEST_F(ShippedConfigs, QaOverridesComeAfterTheFixedValuesAndTheirLines)
{
    m_Publisher->SetCohort("Control");
    // Must be set before Initialize, which is where the overrides are applied. Each one flips its
    // switch's fixed value, so an override that had no effect would show.
    Kestrova::LaunchOptions::Current().abOverrides = {
        {"isPlaySFX_AB", true}, {"ShowUnlockSkinPopUp_AB", true}, {"isNoCrossPromo_AB", false}};
    LogRecorder log;
    AbTestManager::Initialize();
    EXPECT_TRUE(AbTestManager::isPlaySFX_AB);
    EXPECT_TRUE(AbTestManager::ShowUnlockSkinPopUp_AB);
    EXPECT_FALSE(AbTestManager::isNoCrossPromo_AB);
    // Not named in the overrides, so it must keep its fixed value.
    EXPECT_TRUE(AbTestManager::EnableSkin_AB);

    std::string joined;
    for (auto& l : log.Leveled()) joined += (joined.empty() ? "" : "|") + l;
    // Comparing the whole log proves that the override lines come after the status lines and that
    // nothing else is logged. They come in name order with capitals first, not in the order
    // written above, hence ShowUnlockSkinPopUp_AB ahead of isPlaySFX_AB.
    EXPECT_EQ(joined, StatusLog("Control") +
                          "|W:QA override ShowUnlockSkinPopUp_ABTrue|W:QA override isNoCrossPromo_ABFalse"
                          "|W:QA override isPlaySFX_ABTrue");

    // The game itself refuses an unknown name with a report rather than guessing.
    log.Clear();
    // The name differs from the real switch only in letter case. The switch is still true from the
    // override above, so a loose match would turn it off and be caught.
    AbTestManager::ApplyOverrides({{"isPlaySfx_AB", false}});
    EXPECT_TRUE(AbTestManager::isPlaySFX_AB);
    ASSERT_EQ(log.WithPrefix("X:").size(), 1u) << log.Joined();
    EXPECT_NE(log.Leveled()[0].find("isPlaySfx_AB"), std::string::npos);
}

TEST(AbSwitchNames, EveryDeclaredSwitchAndNothingElse)
{
    EXPECT_EQ(AbTestManager::SwitchNames().size(), 11u);
    for (const char* name :
         {"isPlaySFX_AB", "EnableSkin_AB", "ShowUnlockSkinPopUp_AB", "IsEasierLandingToTrampoline_AB"})
        EXPECT_TRUE(AbTestManager::HasSwitch(name)) << name;
    // The whole name must match exactly: these are an empty name, one without its ending, one in
    // lower case, a static that is not a switch, and one with a trailing space.
    for (const char* name : {"", "isPlaySFX", "isplaysfx_ab", "s_CurrentGameConfig", "isPlaySFX_AB "})
        EXPECT_FALSE(AbTestManager::HasSwitch(name)) << '"' << name << '"';
}

}  // namespace
