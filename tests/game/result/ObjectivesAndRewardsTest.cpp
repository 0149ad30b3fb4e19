// Flip objectives and the won level's reward: the objectives a stage sets, how the flip
// counter ticks them off, and the two reward tables with their lookups and clamps, through
// the real stage set-up and the authored tables where it matters.

#include "ResultFixture.h"

#include "controller/PlayerController.h"
#include "engine/core/Resources.h"
#include "model/BaseVictoryCurrencyData.h"
#include "model/FlipVictoryCurrencyData.h"
#include "model/VictoryCurrencyData.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <ostream>
#include <vector>

using Kestrova::Controller::PlayerController;
using Kestrova::Manager::ObjectivesManager;
using namespace springline_test::result;

namespace {

struct ObjectiveCase {
    int level;
    int pathPoints;
    std::vector<int> values;
};
void PrintTo(const ObjectiveCase& c, std::ostream* os) { *os << "level " << c.level << ", " << c.pathPoints << " points"; }

const ObjectiveCase OBJECTIVE_CASES[] = {
    {1, 6, {1}},  // the first level only asks for one flip, whatever the path
    {1, 2, {1}},      {2, 6, {5, 10}}, {7, 4, {3, 6}}, {3, 2, {1, 2}},
    {3, 1, {1, 2}},   {9, 7, {6, 12}}, {5, 0, {1, 2}},
};

TEST(ObjectiveValues, HalfAndAllOfTwiceTheJumpsExceptOnTheFirstLevel)
{
    for (const auto& c : OBJECTIVE_CASES) {
        SCOPED_TRACE(::testing::PrintToString(c));
        EXPECT_EQ(ObjectivesManager::ObjectiveValuesFor(c.level, c.pathPoints), c.values);
    }
}

// A main scene that builds a stage of `points` path points for every level.
class StageObjectives : public ResultFixture {
protected:
    std::string ExtraSceneObjects() const override
    {
        return R"(, {"name": "EnvironmentManager", "components": [{"type": "EnvironmentManager",
            "levelListControl": ["Prefabs/Stages/Stage"], "levelListABFull": ["Prefabs/Stages/Stage"],
            "levelListABSelection": ["Prefabs/Stages/Stage"]}]})";
    }
    void WriteExtraContent() override
    {
        std::string refs, children;
        for (int i = 1; i <= 6; ++i) {
            refs += fmt::format(R"({}{{"ref": "Stage/P{}"}})", i > 1 ? ", " : "", i);
            children += fmt::format(R"({}{{"name": "P{}"}})", i > 1 ? ", " : "", i);
        }
        m_Content.Resource("Prefabs/Stages/Stage.json",
                           fmt::format(R"({{"name": "Stage", "components": [{{"type": "Level", "m_TrampolinePath": [{}]}}],
                                           "children": [{}]}})",
                                       refs, children));
        for (int z = 1; z <= 5; ++z) m_Content.Resource(fmt::format("Prefabs/Zones/Zone_{}.json", z), R"({"name": "Zone"})");
    }
    // Plays the flips 1..count as the controller announces them.
    static void Flip(int count)
    {
        for (int c = 1; c <= count; ++c) PlayerController::EventOnFlipCountUpdated.Raise(c);
    }
    void ReloadAtLevel(int level)
    {
        Profile().SetLevelCount(level);
        m_World->LoadScene("MainScene");
        Frames(2);
    }
};

}  // namespace

TEST_F(StageObjectives, TheFirstLevelSetsOneFlipAndTheFirstFlipCompletesIt)
{
    ASSERT_EQ(Profile().LevelCount(), 1);
    ASSERT_EQ(Objectives().m_FlipObjectiveDatas.size(), 1u);
    EXPECT_EQ(Objectives().GetObjectiveValueByIndex(0), 1);
    EXPECT_EQ(Objectives().GetObjectiveValueByIndex(1), 0) << "past the end reads 0";
    int validations = 0;
    auto sub = Objectives().m_FlipObjectiveDatas[0]->EventOnValidation.Subscribe([&] { ++validations; });
    Flip(1);
    EXPECT_EQ(Objectives().GetCompletedObjectiveCount(), 1);
    Flip(3);
    EXPECT_EQ(validations, 1) << "an objective is ticked off once";
}

TEST_F(StageObjectives, SixPointsSetFiveAndTenAndSevenFlipsReachOnlyTheFirst)
{
    std::vector<int> announced;
    auto sub = ObjectivesManager::EventOnFlipObjectivesInitialized.Subscribe([&](const FlipObjectiveList& list) {
        for (auto& o : list) announced.push_back(o->value);
    });
    ReloadAtLevel(4);
    EXPECT_EQ(announced, (std::vector<int>{5, 10}));
    Flip(7);
    EXPECT_TRUE(Objectives().m_FlipObjectiveDatas[0]->completed);
    EXPECT_FALSE(Objectives().m_FlipObjectiveDatas[1]->completed);
    EXPECT_EQ(Objectives().GetCompletedObjectiveCount(), 1);

    // The level counter is raised before the reward is asked for; element 1 pays.
    Profile().SetLevelCount(5);
    MoneyManager::Instance()->OnVictory();
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 25);
}

TEST_F(StageObjectives, NoFlipsReachNothingAndPayElementZero)
{
    ReloadAtLevel(3);
    Profile().SetLevelCount(4);
    MoneyManager::Instance()->OnVictory();
    EXPECT_EQ(Objectives().GetCompletedObjectiveCount(), 0);
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 10);
}

// Counts are exact matches: a count that jumps past an objective (never the case in play)
// does not complete it, and the objective list only ever grows within a scene visit.
TEST_F(StageObjectives, OnlyExactCountsTickAndTheListIsAppendedTo)
{
    ReloadAtLevel(2);
    PlayerController::EventOnFlipCountUpdated.Raise(11);
    EXPECT_EQ(Objectives().GetCompletedObjectiveCount(), 0);
    PlayerController::EventOnFlipCountUpdated.Raise(10);
    EXPECT_EQ(Objectives().GetCompletedObjectiveCount(), 1);
    Objectives().OnStageInitialization();
    EXPECT_EQ(Objectives().m_FlipObjectiveDatas.size(), 4u);
    EXPECT_EQ(Objectives().GetObjectiveValueByIndex(3), 10);
}

TEST_F(StageObjectives, ADestroyedManagerHearsNoMoreFlips)
{
    const size_t before = PlayerController::EventOnFlipCountUpdated.SubscriberCount();
    m_World->Destroy(&Objectives().GetSceneObject());
    Frames(1);
    EXPECT_EQ(PlayerController::EventOnFlipCountUpdated.SubscriberCount(), before - 1);
}

// ---- the tables on their own ----

namespace {

struct FlipRewardCase {
    int reached;
    int coins;
};

TEST(FlipVictoryCurrency, CountsAreClampedToTheTable)
{
    FlipVictoryCurrencyData table;
    table.m_FlipCountEarnedValues = {10, 25, 50};
    const FlipRewardCase cases[] = {{-1, 10}, {0, 10}, {1, 25}, {2, 50}, {3, 50}, {99, 50}};
    for (const auto& c : cases) EXPECT_EQ(table.GetEarnedValueByCompletedObjectives(c.reached), c.coins) << c.reached;
}

TEST(FlipVictoryCurrency, AnEmptyTableIsReportedOnceAndPaysNothing)
{
    testing_support::LogRecorder log;
    FlipVictoryCurrencyData table;
    EXPECT_EQ(table.GetEarnedValueByCompletedObjectives(1), 0);
    EXPECT_EQ(table.GetEarnedValueByCompletedObjectives(2), 0);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("m_FlipCountEarnedValues is empty"), std::string::npos);
}

struct LevelRewardCase {
    int level;
    int coins;
};

TEST(BaseVictoryCurrency, LowerBoundExclusiveUpperInclusiveAndNegativeMaxIsOpen)
{
    BaseVictoryCurrencyData table;
    table.m_BaseEarnedValue = 7;
    table.m_BaseVictoryLevelCurrencyDatas = {{0, 5, 20}, {5, 10, 30}, {10, -1, 50}, {3, 4, 99}};
    const LevelRewardCase cases[] = {
        {0, 7},  // no range: minLevel 0 is exclusive
        {1, 20},   {5, 20},   {6, 30},    {10, 30},
        {11, 50},  {1000, 50},  // maxLevel -1 serves every level above its minLevel
        {4, 20},   // the first matching range wins over a later one
    };
    for (const auto& c : cases) EXPECT_EQ(table.GetEarnedCurrencyByLevel(c.level), c.coins) << "level " << c.level;
}

}  // namespace

// The authored tables as the main scene's money manager reads them, by level when the flip
// goals are off.
TEST_F(ResultFixture, TheAuthoredTablesPayByLevelWhenFlipGoalsAreOff)
{
    AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB = false;
    auto asset = engine::Resources::Load<VictoryCurrencyData>("Rewards/VictoryCurrencyData");
    ASSERT_TRUE(asset && asset->m_BaseVictoryCurrencyData && asset->m_FlipVictoryCurrencyData);
    ASSERT_FALSE(asset->m_FlipVictoryCurrencyData->m_FlipCountEarnedValues.empty());
    for (const auto& range : asset->m_BaseVictoryCurrencyData->m_BaseVictoryLevelCurrencyDatas)
        EXPECT_GT(range.earnedValue, 0);
    const auto& ranges = asset->m_BaseVictoryCurrencyData->m_BaseVictoryLevelCurrencyDatas;
    ASSERT_FALSE(ranges.empty());
    EXPECT_LT(ranges.back().maxLevel, 0) << "the last range is open-ended";

    // Winning level 5 raises the counter to 6 first: the 6..10 range pays.
    Profile().SetLevelCount(6);
    MoneyManager::Instance()->OnVictory();
    EXPECT_EQ(MoneyManager::blockDestroyMoney, asset->m_BaseVictoryCurrencyData->GetEarnedCurrencyByLevel(6));
    EXPECT_NE(MoneyManager::blockDestroyMoney, asset->m_BaseVictoryCurrencyData->GetEarnedCurrencyByLevel(5));

    const auto& flips = asset->m_FlipVictoryCurrencyData->m_FlipCountEarnedValues;
    for (size_t i = 1; i < flips.size(); ++i) EXPECT_GT(flips[i], flips[i - 1]) << "more objectives pay more";
}

TEST_F(ResultFixture, AMoneyManagerWithoutTablesReportsAndPaysNothing)
{
    MoneyManager::Instance()->m_VictoryCurrencyData.reset();
    MoneyManager::blockDestroyMoney = 99;
    MoneyManager::Instance()->OnVictory();
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 0);
    EXPECT_NE(m_Log.AllErrors().find("m_VictoryCurrencyData is not set"), std::string::npos);
}
