// Zones and stages: which background and which stage a level gets, the order of the two
// events, and the goal's answer to a landing.

#include "SpineFixture.h"

#include "controller/LevelGoal.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/visual/SpriteRenderer.h"

using namespace springline_test;
using Kestrova::Manager::AbTestManager;
using Kestrova::Manager::EnvironmentManager;
using Kestrova::Manager::EnvironmentZoneData;

namespace {

// The level counts from 1, so the sum works on level - 1: dividing by 7 gives the zone, wrapped
// after five, and the remainder gives the stage within it. Level 36 is 35 / 7 = 5, which wraps to
// zone 1, with remainder 0 for stage 1.
TEST(ZoneRules, SevenLevelsAZoneAndFiveZonesInACycle)
{
    struct Case {
        int level, zone, stage;
    };
    // The cases sit on the edges where an off-by-one would show: the last and first level of a
    // zone (7 and 8), and the last and first of a whole cycle of 35 levels (35 and 36, 70 and 71).
    for (Case c : {Case{1, 1, 1}, Case{7, 1, 7}, Case{8, 2, 1}, Case{14, 2, 7}, Case{35, 5, 7}, Case{36, 1, 1},
                   Case{42, 1, 7}, Case{70, 5, 7}, Case{71, 1, 1}}) {
        EXPECT_EQ(EnvironmentManager::ZoneOf(c.level), EnvironmentZoneData(c.zone, 5, c.stage, 7)) << "level " << c.level;
    }
}

TEST(StageRules, LevelsPastTheListStartItAgain)
{
    struct Case {
        int level, size, stage;
    };
    // Level 13 in a list of 12 is (13 - 1) % 12 + 1 = 1. A list of size 0 has to answer 0, which
    // no real stage uses, instead of dividing by zero.
    for (Case c : {Case{1, 20, 1}, Case{20, 20, 20}, Case{21, 20, 1}, Case{40, 20, 20}, Case{41, 20, 1}, Case{5, 1, 1},
                   Case{13, 12, 1}, Case{5, 0, 0}, Case{1, 0, 0}})
        EXPECT_EQ(EnvironmentManager::StageNumberOf(c.level, c.size), c.stage) << "level " << c.level;
}

class EnvironmentTest : public SpineFixture {};

// Both handlers write into one list, so a single comparison checks the order of the events as well
// as what existed when each was raised. They subscribe before LoadMain because the events are
// raised during the load.
TEST_F(EnvironmentTest, TheZoneEventComesBeforeTheStageAndTheStageEventAfterIt)
{
    SetLevel(8);
    std::vector<std::string> order;
    EnvironmentZoneData zone;
    auto z = EnvironmentManager::EventOnZoneInitialisation.Subscribe([&](EnvironmentZoneData d) {
        zone = d;
        // No stage may exist yet at this point. If one did, the other text would be pushed and the
        // comparison after the load would fail.
        order.push_back(EnvironmentManager::Instance()->CurrentStage() ? "zone after stage" : "zone");
    });
    auto s = EnvironmentManager::EventOnStageInitialisation.Subscribe([&] {
        auto* stage = EnvironmentManager::Instance()->CurrentStage();
        order.push_back(stage ? "stage " + stage->GetSceneObject().Name() : "stage missing");
    });
    LoadMain();
    EXPECT_EQ(order, (std::vector<std::string>{"zone", "stage Stage_08"}));
    // Level 8 is stage 1 of zone 2, while the stage object is Stage_08: the zone data counts
    // within the zone, the object's name does not.
    EXPECT_EQ(zone, EnvironmentZoneData(2, 5, 1, 7));
    ASSERT_NE(EnvironmentManager::Instance()->CurrentZoneBackground(), nullptr);
    EXPECT_EQ(EnvironmentManager::Instance()->CurrentZoneBackground()->Name(), "Zone_2");
}

struct ListCase {
    const char* name;
    bool full, selection;
    int level;
    const char* stage;
};

class StageListTest : public EnvironmentTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(StageListTest, TheSwitchesChooseTheList)
{
    const auto& c = GetParam();
    // The switches and the level have to be set before LoadMain, since the stage is chosen while
    // the scene loads.
    AbTestManager::EnableNewGimmicksInLevel_AB = c.full;
    AbTestManager::EnableNewGimmicksInLevelSelection_AB = c.selection;
    SetLevel(c.level);
    LoadMain();
    ASSERT_NE(EnvironmentManager::Instance()->CurrentStage(), nullptr);
    EXPECT_EQ(EnvironmentManager::Instance()->CurrentStage()->GetSceneObject().Name(), c.stage);
}

// Level 21 wraps round the list of twenty to Stage_01. Level 2 giving Stage_05 and level 5 giving
// Stage_06 show that in the other lists the number in a stage's name need not be its position.
INSTANTIATE_TEST_SUITE_P(Table, StageListTest,
                         ::testing::Values(ListCase{"SelectionLevel20", false, true, 20, "Stage_20"},
                                           ListCase{"SelectionLevel21", false, true, 21, "Stage_01"},
                                           ListCase{"SelectionLevel40", false, true, 40, "Stage_20"},
                                           ListCase{"FullWinsOverSelection", true, true, 2, "Stage_05"},
                                           ListCase{"ControlWithoutSwitches", false, false, 5, "Stage_06"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ZoneMoveCase {
    const char* name;
    int level;
    bool newGimmicks;
    bool moved;
};

class ZoneMoveTest : public EnvironmentTest, public ::testing::WithParamInterface<ZoneMoveCase> {};

TEST_P(ZoneMoveTest, OnlyLevelTenWithTheNewGimmicksMovesTheBackground)
{
    const auto& c = GetParam();
    AbTestManager::EnableNewGimmicksInLevel_AB = c.newGimmicks;
    SetLevel(c.level);
    LoadMain();
    auto* zone = EnvironmentManager::Instance()->CurrentZoneBackground();
    ASSERT_NE(zone, nullptr);
    engine::Vec3 p = zone->GetTransform().Position();
    if (c.moved) EXPECT_EQ(p, engine::Vec3(0, 0, 15));
    else EXPECT_EQ(p, engine::Vec3(0, 0, 0));
}

// Levels 9 and 11 have the switch on and still expect no move, so the rule must test for exactly
// level 10, not for a range. Level 10 with the switch off shows that the level alone is not
// enough.
INSTANTIATE_TEST_SUITE_P(Table, ZoneMoveTest,
                         ::testing::Values(ZoneMoveCase{"Level10SwitchOn", 10, true, true},
                                           ZoneMoveCase{"Level10SwitchOff", 10, false, false},
                                           ZoneMoveCase{"Level11SwitchOn", 11, true, false},
                                           ZoneMoveCase{"Level9SwitchOn", 9, true, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EnvironmentTest, InitializeReplacesTheStageAndTheBackground)
{
    SetLevel(3);
    LoadMain();
    auto* env = EnvironmentManager::Instance();
    auto* oldStage = env->CurrentStage();
    env->Initialize();
    // The count is taken a frame after Initialize, so the old objects need not vanish inside the
    // call itself. From here on oldStage is only compared as an address and not followed, as its
    // object may be gone.
    Frames(1);
    EXPECT_NE(env->CurrentStage(), oldStage);
    EXPECT_EQ(m_World->FindObjectsOfType<Level>().size(), 1u);
    size_t zones = 0;
    // rfind with start 0 can only match at the beginning of the name, so this is a prefix test;
    // its bool adds 0 or 1 to the count.
    m_World->ForEachObject([&](engine::SceneObject& o) { zones += o.Name().rfind("Zone_", 0) == 0; });
    EXPECT_EQ(zones, 1u);
}

TEST_F(EnvironmentTest, APerfectLandingPlaysTheGoalsEffectAndNothingElseDoes)
{
    SetLevel(1);
    LoadMain();
    auto* level = EnvironmentManager::Instance()->CurrentStage();
    LevelGoal* goal = level->FindGoal();
    ASSERT_NE(goal, nullptr);
    auto* circle = goal->m_CircleEffect.Get();
    ASSERT_NE(circle, nullptr);

    // The three other landings have to come before the perfect one, because once the circle is
    // active the check that it stayed off would mean nothing.
    for (auto type : {ELandingType::SAFE, ELandingType::GIRIGIRI, ELandingType::FAIL}) {
        Kestrova::Controller::PlayerController::EventOnLanding.Raise(type);
        Frames(1);
        EXPECT_FALSE(circle->ActiveSelf());
        for (auto& p : goal->m_VictoryParticles) EXPECT_FALSE(p->IsPlaying());
    }

    Kestrova::Controller::PlayerController::EventOnLanding.Raise(ELandingType::PERFECT);
    // No frame runs between the event and these checks, so the goal has to react inside Raise
    // itself.
    EXPECT_TRUE(circle->ActiveSelf());
    for (auto& p : goal->m_VictoryParticles) EXPECT_TRUE(p->IsPlaying());
    Frames(1);
    EXPECT_LT(circle->GetTransform().LocalScale().x, 0.5f);
    Frames(60);  // one second: the ring has grown and faded out
    auto* sprite = circle->GetComponent<engine::SpriteRenderer>();
    EXPECT_NEAR(sprite->color.a, 0.0f, 1e-4f);
    EXPECT_GT(circle->GetTransform().LocalScale().x, 2.0f);
    Frames(61);
    // By now 1 + 60 + 61 = 122 frames have passed, about two seconds. The ring goes on growing
    // after it has faded, up to 4 on x, while z keeps its scale of 1.
    EXPECT_NEAR(circle->GetTransform().LocalScale().x, 4.0f, 1e-3f);
    EXPECT_NEAR(circle->GetTransform().LocalScale().z, 1.0f, 1e-3f);
}

TEST_F(EnvironmentTest, AGoalAboveTheLastPathPointStillHearsTheLanding)
{
    SetLevel(1);
    LoadMain();
    auto* level = EnvironmentManager::Instance()->CurrentStage();
    // Aim the path's end at a point inside the goal: the LevelGoal sits on its ancestor.
    engine::SceneObject* goalRoot = level->m_TrampolinePath.back().Get();
    level->m_TrampolinePath.back() = goalRoot->FindChild("GoalTrigger");
    // The search has to climb from GoalTrigger to its parents; looking only at the path's last
    // object would find no goal.
    ASSERT_NE(level->FindGoal(), nullptr);
    Kestrova::Controller::PlayerController::EventOnLanding.Raise(ELandingType::PERFECT);
    EXPECT_TRUE(level->FindGoal()->m_CircleEffect->ActiveSelf());
}

}  // namespace
