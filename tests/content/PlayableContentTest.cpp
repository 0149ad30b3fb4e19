// The playability rules over a copy of the shipped content with one fault planted in it:
// each fault is named with its file and line, and the shipped content has none.

#include "ContentChecks.h"
#include "GameTypes.h"
#include "engine/EngineTypes.h"
#include "engine/core/Engine.h"
#include "engine/core/JsonDoc.h"
#include "engine/core/Resources.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using springline_test::ReadFileBytes;
using springline_test::WriteFileBytes;

// Replaces the first `from` in a file of the copy; the case fails when it is not there.
void Edit(const fs::path& file, const std::string& from, const std::string& to)
{
    // The file is handled as raw bytes and only the matched span changes. Where that span and its
    // replacement hold no line break, later lines keep their numbers, so a fault can expect an
    // exact line.
    std::string text = ReadFileBytes(file);
    auto at = text.find(from);
    // ASSERT_NE returns from Edit alone: the file stays as it was and the calling case runs on,
    // already marked as failed.
    ASSERT_NE(at, std::string::npos) << from << " in " << file;
    text.replace(at, from.size(), to);
    WriteFileBytes(file, text);
}

// Rewrites a JSON file of the copy through fn.
void EditJson(const fs::path& file, const std::function<void(engine::Json&)>& fn)
{
    engine::Json j = engine::Json::parse(ReadFileBytes(file));
    fn(j);
    // Dumping lays the whole file out afresh, so its line numbers need not match the shipped ones.
    // Faults planted this way therefore expect a place that stops at the colon after the file
    // name.
    WriteFileBytes(file, j.dump(1));
}

// Searches direct children only and returns a reference into the document, so writing through it
// changes the stage. With no match the case fails, and the stage itself is returned to keep the
// reference valid.
engine::Json& Child(engine::Json& stage, const std::string& name)
{
    for (auto& c : stage["children"])
        if (c.value("name", std::string()) == name) return c;
    ADD_FAILURE() << "no child " << name;
    return stage;
}

// One planted fault and the error it must cause. The name becomes part of the test's name, so it
// must be unique and hold only letters, digits and underscores.
struct Fault {
    const char* name;
    std::function<void(const fs::path& root)> plant;
    const char* where;  // start of the error line
    const char* what;   // part of it
};

const std::string STAGE = "Resources/Prefabs/Stages/Stage_01.json";

const Fault FAULTS[] = {
    {"EmptyStageList",
     [](const fs::path& r) {
         std::string text = ReadFileBytes(r / "Scenes/MainScene.json");
         // The span runs from the key to the first closing bracket after it, both included, hence
         // the + 1. Text before the key is untouched, so the list still starts on its old line.
         auto from = text.find("\"levelListControl\": [");
         auto to = text.find(']', from);
         text.replace(from, to - from + 1, "\"levelListControl\": []");
         WriteFileBytes(r / "Scenes/MainScene.json", text);
     },
     "Scenes/MainScene.json:60:", "the stage list levelListControl is empty"},
    {"StageWithoutLevel", [](const fs::path& r) { Edit(r / STAGE, "\"type\": \"Level\"", "\"type\": \"Transform\""); },
     "Resources/Prefabs/Stages/Stage_01.json:", "the stage has no Level component"},
    {"EmptyPath",
     [](const fs::path& r) {
         EditJson(r / STAGE, [](engine::Json& j) { j["components"][0]["m_TrampolinePath"] = engine::Json::array(); });
     },
     "Resources/Prefabs/Stages/Stage_01.json:", "m_TrampolinePath is empty"},
    {"PathWithoutItsGoal",
     [](const fs::path& r) {
         // Index 2 is the third entry of the path; with it gone, the expected message names T2
         // instead of a goal.
         EditJson(r / STAGE, [](engine::Json& j) { j["components"][0]["m_TrampolinePath"].erase(2); });
     },
     "Resources/Prefabs/Stages/Stage_01.json:", "(\"T2\") is not the goal"},
    {"StageWithoutTrampolines",
     [](const fs::path& r) {
         // Edit replaces the first match only, so the same call is made twice: the second finds
         // the next trampoline because the first no longer matches.
         Edit(r / STAGE, "\"template\": \"Prefabs/Course/Trampoline\"", "\"template\": \"Prefabs/Course/Ground\"");
         Edit(r / STAGE, "\"template\": \"Prefabs/Course/Trampoline\"", "\"template\": \"Prefabs/Course/Ground\"");
     },
     "Resources/Prefabs/Stages/Stage_01.json:", "the stage has no trampoline"},
    {"AbsurdPosition",
     [](const fs::path& r) {
         // 1e300 is valid JSON but far above the largest float, about 3.4e38, so the message shows
         // the height as inf.
         EditJson(r / STAGE, [](engine::Json& j) { Child(j, "T1")["transform"]["position"][1] = 1e300; });
     },
     "Resources/Prefabs/Stages/Stage_01.json:", "position [0, inf, 7] is not a finite value"},
    {"RepeatedKey", [](const fs::path& r) { Edit(r / STAGE, "\"name\": \"T1\",", "\"name\": \"T1\", \"name\": \"T9\","); },
     "Resources/Prefabs/Stages/Stage_01.json:", "the key \"name\" appears twice"},
    {"NoControlConfiguration", [](const fs::path& r) { fs::remove(r / "Resources/GameConfigs/Control.json"); },
     "Resources/GameConfigs:", "no GameConfig for the cohort \"Control\""},
    {"SwappedLandingRange",
     [](const fs::path& r) { Edit(r / "Resources/GameConfigs/Landings/ControlLandings.json", "[0, 10]", "[10, 0]"); },
     "Resources/GameConfigs/Landings/ControlLandings.json:", "minimum 10 is above maximum 0"},
    {"AbsurdLandingRange",
     [](const fs::path& r) { Edit(r / "Resources/GameConfigs/Landings/ControlLandings.json", "[350, 360]", "[350, 1e300]"); },
     "Resources/GameConfigs/Landings/ControlLandings.json:", "reaches outside the pitch range"},
    {"NegativeReward",
     [](const fs::path& r) {
         Edit(r / "Resources/Rewards/BaseVictoryCurrencyData.json", "\"earnedValue\": 30", "\"earnedValue\": -30");
     },
     "Resources/Rewards/BaseVictoryCurrencyData.json:6:", "earnedValue is -30: a reward can never take coins away"},
    {"InvalidUtf8InTheTable",
     [](const fs::path& r) {
         std::string text = ReadFileBytes(r / "Resources/Localize.tsv");
         text.insert(text.find('\n', text.find('\n') + 1) - 1, "\xff");
         WriteFileBytes(r / "Resources/Localize.tsv", text);
     },
     "Resources/Localize.tsv:2:", "is not valid UTF-8"},
};

// Shared by a plain case and the parameterized ones. GetParam is not available in the plain case,
// which is why Check takes the fault as an argument.
class PlayableContent : public ::testing::TestWithParam<Fault> {
protected:
    std::vector<std::string> Check(const std::function<void(const fs::path&)>& plant)
    {
        fs::copy(SPRINGLINE_CONTENT_DIR, m_Folder.Path(), fs::copy_options::recursive);
        // The fault goes in before the engine is pointed at the folder, so nothing is read from
        // the copy in its unspoiled state. An empty function plants nothing.
        if (plant) plant(m_Folder.Path());
        engine::InitEngine(m_Folder.Path());
        Kestrova::RegisterGameTypes();
        std::vector<std::string> errors;
        Kestrova::CheckPlayableContent(errors);
        // The cache outlives the case, so it is emptied to keep the next one from getting
        // resources loaded from this copy.
        engine::Resources::ClearCache();
        return errors;
    }
    springline_test::TempFolder m_Folder;
};

TEST_F(PlayableContent, TheShippedContentHasNoFault)
{
    auto errors = Check(nullptr);
    // The message is built only when the expectation fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_P(PlayableContent, AFaultIsNamedWithItsFileAndLine)
{
    const Fault& f = GetParam();
    auto errors = Check(f.plant);
    bool found = false;
    // rfind from position 0 can match only at the start, which makes it a prefix test. Both parts
    // must be in the same error; other errors may stand beside it, since one fault can break
    // several rules.
    for (const auto& e : errors) found = found || (e.rfind(f.where, 0) == 0 && e.find(f.what) != std::string::npos);
    std::string all;
    for (const auto& e : errors) all += e + "\n";
    EXPECT_TRUE(found) << "expected " << f.where << " ... " << f.what << "\ngot:\n" << all;
}

INSTANTIATE_TEST_SUITE_P(Faults, PlayableContent, ::testing::ValuesIn(FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
