// A level played from the start platform: the touch, the release, the first jump and the
// bounces along the path, as the player's finger drives them.

#include "SpineFixture.h"

#include "engine/anim/Animator.h"
#include "manager/GameManager.h"

using namespace springline_test;
using Kestrova::Controller::PlayerController;
using Kestrova::Manager::EGameState;
using Kestrova::Manager::GameManager;
using Kestrova::Util::AppUtil;

namespace {

TEST_F(SpineFixture, TouchAndReleaseOnTheStartPlatformStartsLevelOne)
{
    SetLevel(1);
    std::vector<EGameState> states;
    auto stateSub = GameManager::EventOnGameStatedChanged.Subscribe([&](EGameState s) { states.push_back(s); });
    LoadMain();
    auto* recorder = Character().AddComponent<ContactRecorder>();
    ASSERT_EQ(GameManager::Instance()->CurrentGameState(), EGameState::MAINMENU);

    // What the world looks like at the moment the level starts.
    size_t startedCallsAtLevelStart = 99;
    engine::Vec3 velocityAtLevelStart{99.0f};
    auto startSub = PlayerController::EventOnLevelStart.Subscribe([&] {
        startedCallsAtLevelStart = m_Publisher->CountOf("GameStarted");
        velocityAtLevelStart = Probe().Body()->Velocity();
    });

    Frames(58);  // the scene loaded on frame 1; the touch comes on frame 60
    Press();
    EXPECT_TRUE(Probe().Animator()->IsTriggerSet("Squat") || Probe().Animator()->CurrentPoseName() == "Squat");
    EXPECT_TRUE(Probe().Body()->IsKinematic());
    Frames(5);
    double releaseTime = engine::Time::TimeSinceStart();
    Release();  // frame 66

    EXPECT_TRUE(Probe().Animator()->IsTriggerSet("Jump") || Probe().Animator()->CurrentPoseName() == "Jump");
    EXPECT_EQ(startedCallsAtLevelStart, 0u) << "the level starts before the game-started report";
    EXPECT_EQ(velocityAtLevelStart, engine::Vec3(0.0f)) << "the level starts before the impulse";
    EXPECT_EQ(m_Publisher->CountOf("GameStarted"), 1u);
    EXPECT_EQ(m_Publisher->Calls().back().argument, "1");
    EXPECT_FALSE(Probe().Body()->IsKinematic());
    EXPECT_GT(Probe().Body()->Velocity().y, 0.0f);
    EXPECT_EQ(GameManager::Instance()->CurrentGameState(), EGameState::INGAME);
    EXPECT_FALSE(AppUtil::IS_PLAYING);

    Frames(1);
    EXPECT_TRUE(AppUtil::IS_PLAYING);
    EXPECT_GE(engine::Time::TimeSinceStart() - releaseTime, PlayerController::IS_PLAYING_DELAY);

    ASSERT_EQ(states.size(), 1u);
    EXPECT_EQ(states[0], EGameState::INGAME);

    // No holds: the character bounces along the path until the goal's trigger.
    bool goal = false;
    auto landingSub = PlayerController::EventOnLanding.Subscribe([&](ELandingType) { goal = true; });
    for (int i = 0; i < 60 * 30 && !goal; ++i) {
        Frames(1);
        if (i % 10 == 0) {
            auto p = Character().GetTransform().Position();
            auto e = Character().GetTransform().EulerAngles();
            std::printf("f%lld pos %.2f %.2f %.2f euler %.1f %.1f %.1f alive %d\n", (long long)engine::Time::FrameCount(), p.x, p.y, p.z, e.x, e.y, e.z, Controller().isAlive);
        }
    }
    EXPECT_TRUE(goal);
    std::vector<int> expected;
    for (int i = 0; i + 1 < static_cast<int>(Path().size()); ++i) expected.push_back(i);
    EXPECT_EQ(recorder->TrampolinePathIndices(), expected);
    for (auto& c : recorder->contacts) std::printf("contact %s path %d frame %lld\n", c.tag.c_str(), c.pathIndex, c.frame);
}

}  // namespace
