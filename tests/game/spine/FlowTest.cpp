// The game's flow around a level: state, the end of a level and its analytics, the three
// managers that outlive the main scene, the install date, slow motion, the touch reading
// and the floor manager's start.

#include "SpineFixture.h"

#include "LaunchOptions.h"
#include "dialogs/DialogId.h"
#include "engine/ui/Canvas.h"
#include "manager/DialogManager.h"
#include "manager/GameManager.h"
#include "manager/SceneManager.h"
#include "manager/TimeManager.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

using namespace springline_test;
using Kestrova::Dialogs::DialogId;
using Kestrova::Manager::AbTestManager;
using Kestrova::Manager::DialogManager;
using Kestrova::Manager::EnvironmentManager;
using Kestrova::Manager::EGameState;
using Kestrova::Manager::GameManager;
using Kestrova::Manager::PlayerDataManager;
using Kestrova::Manager::SceneManager;
using Kestrova::Manager::TimeManager;
using Kestrova::Util::AppUtil;
using Kestrova::Util::TouchInfo;

namespace {

class FlowTest : public SpineFixture {
protected:
    // As the game does it: every shown dialog is hidden before the scene is loaded again.
    void ReloadMain()
    {
        // The DialogManager outlives the scene, so loading does not start it afresh. Clearing it
        // first keeps the previous level's dialogs out of the next one.
        DialogManager::Instance()->Clear();
        // A failed ASSERT returns from this helper only, so the test that called it carries on
        // with its next line.
        ASSERT_TRUE(m_World->LoadSceneNow("MainScene"));
        m_World->RunHeadlessFrame();
    }
};

TEST_F(FlowTest, MainSceneStartsInTheMainMenuWithTheTopMenuAndTheFlagsForPlay)
{
    // These flags are static and start out true here, so a false after the load proves that the
    // load reset them, not that they were never set.
    AppUtil::IS_GAMEOVER = true;
    AppUtil::IS_PLAYING = true;
    AppUtil::IS_GOALED = true;
    AppUtil::IS_HIT_HEAD = true;
    AppUtil::IS_PERFECT_LANDED = true;
    LoadMain();
    EXPECT_EQ(GameManager::Instance()->CurrentGameState(), EGameState::MAINMENU);
    EXPECT_FALSE(engine::Log::IsEnabled());
    EXPECT_EQ(engine::Time::TargetFrameRate(), 60);
    EXPECT_TRUE(AppUtil::GAME_IS_READY);
    EXPECT_FALSE(AppUtil::IS_PLAYING);
    EXPECT_FALSE(AppUtil::IS_GAMEOVER);
    EXPECT_FALSE(AppUtil::IS_GOALED);
    EXPECT_FALSE(AppUtil::IS_HIT_HEAD);
    // Only a landing changes this one.
    EXPECT_TRUE(AppUtil::IS_PERFECT_LANDED);
    // Exactly one dialog may be open, and it is the top menu. The touch tests below rely on this,
    // as any other open dialog keeps a touch from the character.
    EXPECT_EQ(DialogManager::Instance()->GetDialogCount(), 1);
    EXPECT_TRUE(DialogManager::Instance()->isCurrentDialogId(DialogId::TopDialog));
    EXPECT_EQ(m_Publisher->CountOf("ShowBanner"), 1u);
    EXPECT_EQ(m_Publisher->CountOf("ShowCrossPromo"), 0u) << "isNoCrossPromo_AB is on";
}

// --level N starts this run at N and leaves the saved counter alone; with --save-level the
// save is moved to N as well.
class StartLevelTest : public FlowTest, public ::testing::WithParamInterface<bool> {};

TEST_P(StartLevelTest, TheStartSceneBringsUpTheServicesThenTheMainSceneAtTheStartLevel)
{
    const bool saveLevel = GetParam();
    // The saved level 3 and the launch level 7 differ on purpose, so the later checks can tell
    // which of the two was used.
    EncryptedPrefs::SaveInt(Kestrova::Util::Constants::KEY::LEVEL_COUNT, 3);
    // Set against its fixed value, so that the true seen after the load must have been written by
    // the start scene.
    AbTestManager::isNoCrossPromo_AB = false;
    auto& launch = Kestrova::LaunchOptions::Current();
    launch.startLevel = 7;
    launch.saveStartLevel = saveLevel;
    ASSERT_TRUE(m_World->LoadSceneNow("StartScene"));
    EXPECT_TRUE(AbTestManager::isNoCrossPromo_AB) << "the A/B switches take their fixed values first";
    // The start scene only requests the main scene, which stays pending until frames run; the two
    // frames below carry out the change.
    EXPECT_EQ(m_World->PendingSceneLoad(), std::optional<std::string>("MainScene"));
    Frames(2);
    EXPECT_EQ(m_World->ActiveScene().Name(), "MainScene");
    EXPECT_EQ(Profile().LevelCount(), 7);
    EXPECT_EQ(EnvironmentManager::Instance()->CurrentStage()->GetSceneObject().Name(), "Stage_07");
    // This has to happen while the launch options are still set, because they decide whether a new
    // level count reaches the save. With saveStartLevel the save ends at 8, otherwise it keeps the
    // 3 from the start.
    Profile().SetLevelCount(8);  // a won level
    // The options are shared by the whole process, so they are put back here; otherwise later
    // tests in the same run would start at level 7 too.
    launch.startLevel.reset();
    launch.saveStartLevel = false;
    EXPECT_EQ(EncryptedPrefs::LoadInt(Kestrova::Util::Constants::KEY::LEVEL_COUNT, 1), saveLevel ? 8 : 3);
}

INSTANTIATE_TEST_SUITE_P(SaveLevel, StartLevelTest, ::testing::Bool());

TEST_F(FlowTest, EveryStateAssignmentIsAnnounced)
{
    LoadMain();
    // Subscribing after LoadMain keeps the state changes of the load out of the list. Setting END
    // twice must give two entries, so a state equal to the current one is announced as well.
    std::vector<EGameState> seen;
    auto sub = GameManager::EventOnGameStatedChanged.Subscribe([&](EGameState s) { seen.push_back(s); });
    GameManager::Instance()->ChangeGameState(EGameState::END);
    GameManager::Instance()->ChangeGameState(EGameState::END);
    EXPECT_EQ(seen, (std::vector<EGameState>{EGameState::END, EGameState::END}));
}

// The three flags are what EndGame reads from AppUtil, and score is the value it is expected to
// report for them.
struct EndCase {
    const char* name;
    bool won, hitHead, goaled;
    float score;
};

class EndGameTest : public FlowTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndGameTest, ReportsTheLevelAndMovesTheCounters)
{
    const auto& c = GetParam();
    SetLevel(4);
    LoadMain();
    int plays = Profile().PlayCount();
    // The load makes publisher calls of its own, such as the banner. Without clearing them,
    // front() below would not be the GameFinished call.
    m_Publisher->ClearCalls();
    AppUtil::IS_PLAYER_WON = c.won;
    AppUtil::IS_HIT_HEAD = c.hitHead;
    AppUtil::IS_GOALED = c.goaled;
    // The 7 should appear as the score only in the won case; the lost cases get a fixed score
    // chosen by the flags, whatever number is passed here.
    GameManager::Instance()->EndGame(7);

    ASSERT_EQ(m_Publisher->CountOf("GameFinished"), 1u);
    const auto& call = m_Publisher->Calls().front();
    EXPECT_EQ(call.won, c.won);
    EXPECT_FLOAT_EQ(call.score, c.score);
    EXPECT_EQ(call.argument, "4") << "the level number before it is raised";
    EXPECT_EQ(Profile().PlayCount(), plays + 1);
    // Only a win raises the level, here from 4 to 5, whereas the play count above goes up on a
    // loss too.
    EXPECT_EQ(Profile().LevelCount(), c.won ? 5 : 4);
    EXPECT_EQ(m_Publisher->CountOf("ShowInterstitial"), 0u);

    ASSERT_TRUE(DialogManager::Instance()->isCurrentDialogId(DialogId::ResultDialog));
    auto* canvas = DialogManager::Instance()->GetCurrentDialog()->GetComponentInChildren<engine::Canvas>(true);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->renderMode, engine::ERenderMode::SCREEN_SPACE_OVERLAY);
    EXPECT_FLOAT_EQ(canvas->planeDistance, 0.1f);
}

// For a loss the score depends on the head hit first: with one it is 2 on the goal and 1
// elsewhere. Without a head hit it is 1.001 whether or not the goal was reached, which the last
// two cases pin down.
INSTANTIATE_TEST_SUITE_P(Table, EndGameTest,
                         ::testing::Values(EndCase{"WonReportsTheFlips", true, false, true, 7.0f},
                                           EndCase{"NeckBrokenOnTheCourse", false, true, false, 1.0f},
                                           EndCase{"FailedLandingOnTheGoal", false, true, true, 2.0f},
                                           EndCase{"ObstacleOrGround", false, false, false, 1.001f},
                                           EndCase{"NarrowLandingFallen", false, false, true, 1.001f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FlowTest, AWonLevelIsReportedAsTheNextLevelNumberNextTime)
{
    SetLevel(9);
    LoadMain();
    AppUtil::IS_PLAYER_WON = true;
    GameManager::Instance()->EndGame(3);
    // The level count has to survive this load: the first EndGame reports 9 and raises it to 10,
    // and the second reports that 10.
    ReloadMain();
    m_World->RunHeadlessFrame();
    AppUtil::IS_PLAYER_WON = true;
    GameManager::Instance()->EndGame(4);
    std::vector<std::string> levels;
    // The calls are not cleared here and include those of both loads, so they are filtered by
    // method name.
    for (auto& c : m_Publisher->Calls())
        if (c.method == "GameFinished") levels.push_back(c.argument);
    EXPECT_EQ(levels, (std::vector<std::string>{"9", "10"}));
}

TEST_F(FlowTest, TwoLoadsOfTheMainSceneKeepOneOfEachLastingManager)
{
    LoadMain();
    auto* scene = SceneManager::Instance();
    auto* dialogs = DialogManager::Instance();
    auto* profile = PlayerDataManager::Instance();
    ASSERT_TRUE(scene && dialogs && profile);
    ReloadMain();
    // An unchanged address shows that the first instance was kept, and the counts below show that
    // no second one is left beside it. Neither check would prove both.
    EXPECT_EQ(SceneManager::Instance(), scene);
    EXPECT_EQ(DialogManager::Instance(), dialogs);
    EXPECT_EQ(PlayerDataManager::Instance(), profile);
    EXPECT_EQ(m_World->FindObjectsOfType<SceneManager>().size(), 1u);
    EXPECT_EQ(m_World->FindObjectsOfType<DialogManager>().size(), 1u);
    EXPECT_EQ(m_World->FindObjectsOfType<PlayerDataManager>().size(), 1u);
    // The scene-bound managers are the new scene's own.
    EXPECT_EQ(m_World->FindObjectsOfType<GameManager>().size(), 1u);
}

TEST_F(FlowTest, TheInstallDateIsWrittenOnce)
{
    // The test needs a save without a date; with one already stored, the load would keep it and
    // nothing would be written.
    EXPECT_EQ(EncryptedPrefs::LoadString(SceneManager::KEY_INSTALLED_AT, ""), "");
    LoadMain();
    std::string first = EncryptedPrefs::LoadString(SceneManager::KEY_INSTALLED_AT, "");
    ASSERT_EQ(first.size(), std::string("yyyy/MM/dd HH:mm:ss").size()) << first;
    // Reading the text and writing it out again must give the same text, so no part of the date is
    // lost or shifted on the way.
    auto parsed = SceneManager::ParseInstalledAt(first);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(SceneManager::FormatInstalledAt(*parsed), first);

    // A later launch with an older date already stored leaves it alone.
    EncryptedPrefs::SaveString(SceneManager::KEY_INSTALLED_AT, "2024/02/29 23:59:58");
    // The old world is destroyed before the new one is built. Assigning make_unique directly would
    // build the second while the first still existed.
    m_World.reset();
    m_World = std::make_unique<engine::World>();
    LoadMain();
    EXPECT_EQ(EncryptedPrefs::LoadString(SceneManager::KEY_INSTALLED_AT, ""), "2024/02/29 23:59:58");
    // February 29 exists only in leap years, so the date also checks that reading and formatting
    // keep a leap day and do not roll it over to March 1.
    EXPECT_EQ(SceneManager::FormatInstalledAt(SceneManager::Instance()->GetInstalledAt()), "2024/02/29 23:59:58");
    EXPECT_TRUE(SceneManager::Instance()->IsActiveScene("MainScene"));
    EXPECT_FALSE(SceneManager::Instance()->IsActiveScene("mainscene"));
}

TEST_F(FlowTest, InstallDateTextIsUtcInOnePattern)
{
    using namespace std::chrono;
    // 2021-03-04 05:06:07 UTC.
    system_clock::time_point t = system_clock::from_time_t(1614834367);
    EXPECT_EQ(SceneManager::FormatInstalledAt(t), "2021/03/04 05:06:07");
    // Text in another pattern, or none at all, gives an empty optional, so a caller can tell an
    // unreadable date from a real one.
    EXPECT_FALSE(SceneManager::ParseInstalledAt("04.03.2021 05:06").has_value());
    EXPECT_FALSE(SceneManager::ParseInstalledAt("").has_value());
}

TEST_F(FlowTest, SlowMotionEndsAfterItsRealTime)
{
    LoadMain();
    double gameStart = engine::Time::TimeSinceStart();
    TimeManager::ChangeTimeScale(0.1f, 0.7f);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);
    // The delay runs on real time: 41 frames are still short of 0.7 s, and 43 frames, 0.717 s, are
    // past it. Counted in slowed game time, the wait would last ten times as long.
    Frames(41);  // 0.683 s of real time
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.1f);
    Frames(2);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 1.0f);
    // About 0.07 s of game time went by in the slow part.
    EXPECT_NEAR(engine::Time::TimeSinceStart() - gameStart, 0.07 + 1.0 / 60.0, 0.02);

    // A delay of zero leaves the new speed in place.
    TimeManager::ChangeTimeScale(0.5f, 0.0f);
    Frames(60);
    EXPECT_FLOAT_EQ(engine::Time::TimeScale(), 0.5f);
}

TEST_F(FlowTest, TouchReadingOfTheFingerAndItsMouseStandIn)
{
    LoadMain();
    EXPECT_EQ(AppUtil::GetTouch(), TouchInfo::None);
    // The number matters because the reading is also compared with touch phases as an integer
    // further down, and None must not equal one of them.
    EXPECT_EQ(static_cast<int>(AppUtil::GetTouch()), 99);
    EXPECT_EQ(AppUtil::GetTouchPosition(), engine::Vec3(0.0f));

    engine::Input::SetMousePosition({100, 200});
    engine::Input::SetMouseButtonLevel(0, true);
    // The button level turns into a reading when a frame runs. The first frame with it down is
    // Began, the next is Moved even though the pointer stayed put, and Ended lasts a single frame.
    Frames(1);
    EXPECT_EQ(AppUtil::GetTouch(), TouchInfo::Began);
    EXPECT_EQ(AppUtil::GetTouchPosition(), engine::Vec3(100, 200, 0));
    Frames(1);
    EXPECT_EQ(AppUtil::GetTouch(), TouchInfo::Moved);
    engine::Input::SetMouseButtonLevel(0, false);
    Frames(1);
    EXPECT_EQ(AppUtil::GetTouch(), TouchInfo::Ended);
    Frames(1);
    EXPECT_EQ(AppUtil::GetTouch(), TouchInfo::None);

    // A finger on the screen speaks for itself, phase and position.
    for (auto phase : {engine::ETouchPhase::BEGAN, engine::ETouchPhase::STATIONARY, engine::ETouchPhase::CANCELED}) {
        engine::Input::SetTouches({engine::Touch{3, phase, {40, 50}}});
        // TouchInfo has to keep the same numbers as the engine's touch phases, since a finger's
        // phase is passed on by value. No frame is needed between SetTouches and the reading.
        EXPECT_EQ(static_cast<int>(AppUtil::GetTouch()), static_cast<int>(phase));
    }
    // TouchPosition is shared and its z is not overwritten by a reading: x and y come from the
    // finger, while the 9 set here stays.
    AppUtil::TouchPosition.z = 9;
    EXPECT_EQ(AppUtil::GetTouchPosition(), engine::Vec3(40, 50, 9));
    // The list of touches stays set until it is replaced, so it is emptied to keep the finger out
    // of whatever reads input next.
    engine::Input::SetTouches({});
}

TEST_F(FlowTest, ATouchWhileAnotherDialogIsOpenDoesNotReachTheCharacter)
{
    LoadMain();
    // With a second dialog over the top menu, a full press and release must neither drop the
    // character nor report a start.
    DialogManager::Instance()->Show(DialogId::SettingDialog);
    Press();
    Release();
    EXPECT_FALSE(Probe().IsFalling());
    EXPECT_EQ(m_Publisher->CountOf("GameStarted"), 0u);
}

TEST_F(FlowTest, AButtonTapIsNotAlsoATouchOfTheCharacter)
{
    LoadMain();
    EncryptedPrefs::SaveBool(Kestrova::Util::Constants::KEY::IS_BUTTON_TAP_TOP, true);
    Press();  // consumed by the flag
    // The default is true, so this passes only if Press really stored false; a key that had merely
    // been removed would fail.
    EXPECT_FALSE(EncryptedPrefs::LoadBool(Kestrova::Util::Constants::KEY::IS_BUTTON_TAP_TOP, true));
    // The flag swallows one press and is then used up, so the release that follows is handled as
    // usual and starts the fall.
    Release();  // a release of its own starts the level
    EXPECT_TRUE(Probe().IsFalling());
}

}  // namespace
