// The result screen through the engine's pointer path and the scripted publisher service:
// what a won and a lost level show, the multiplier under the arrow and what a watched video
// pays, the first tap winning, the skin-unlock countdown and where each button leads.

#include "ResultFixture.h"

#include "engine/anim/ParticleSystem.h"
#include "ui/ButtonRVMultiplier.h"
#include "ui/ResultCoinCurrectEffect.h"
#include "util/KEY.h"

#include "engine/platform/LocalPublisherService.h"
#include "engine/ui/AdOverlay.h"
#include "localization/Localize.h"

#include <cmath>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

using Kestrova::Util::Constants::KEY;
using namespace springline_test::result;

namespace {

// Each case starts at level 4 with 1000 coins, so expected balances read as 1000 plus what was
// paid. A test first sets the switches, the publisher's answers and the objectives, then finishes
// a level to open the dialog, and from there acts only through taps and frames.
class ResultScreen : public ResultFixture {
protected:
    void SetUp() override
    {
        ResultFixture::SetUp();
        // A level past the first, so both objectives are in play.
        Profile().SetLevelCount(4);
        Profile().SetMoney(1000);
    }
    // The stage's objectives as the flips left them (value, reached).
    void SetObjectives(std::initializer_list<std::pair<int, bool>> objectives)
    {
        // The reference edits the manager's own list in place, so the objectives the stage set
        // earlier are replaced, not added to.
        auto& list = Objectives().m_FlipObjectiveDatas;
        list.clear();
        for (auto [value, reached] : objectives) list.push_back(std::make_shared<FlipObjectiveData>(value, reached));
    }
    // A won level whose one reached objective pays 25.
    ResultDialog& WinFor25(bool videoReady = true)
    {
        // Video availability and objectives must be set before the level finishes, because the
        // dialog settles the offer and the reward as it opens. One reached objective picks element
        // 1 of the flip table, which is 25.
        m_Publisher->SetRewardedAvailable(videoReady);
        SetObjectives({{5, true}, {10, false}});
        ResultDialog& d = FinishLevel();
        EXPECT_EQ(d.coin, 25);
        return d;
    }
    // An unset reference counts as inactive too, so a false result does not tell a hidden object
    // from one that was never wired.
    bool Active(const engine::Ref<engine::SceneObject>& o) const { return o && o->ActiveInHierarchy(); }
    bool ActiveSelf(const engine::Ref<engine::SceneObject>& o) const { return o && o->ActiveSelf(); }
    // The default tells a key that was never saved from one saved with an empty text.
    std::string Stored(const char* key) { return EncryptedPrefs::LoadString(key, "<none>"); }
};

}  // namespace

// ---- the rules on their own ----

TEST(ResultRules, CoinsAreGroupedByThousandsInThePlayersLanguage)
{
    Localize::Instance().SetLanguage("en");
    // 999 and 1000 sit on either side of the first separator, the minus sign stays outside the
    // grouping, and nine billion needs more than 32 bits.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "0"}, {999, "999"}, {1000, "1,000"}, {1234567, "1,234,567"}, {-1500, "-1,500"}, {9000000000LL, "9,000,000,000"}};
    for (auto [amount, text] : cases) EXPECT_EQ(ResultDialog::FormatCoins(amount), text);
    Localize::Instance().SetLanguage("de");
    EXPECT_EQ(ResultDialog::FormatCoins(12195), "12.195");
    // The language lives in a shared instance, so without this reset German grouping would carry
    // over into later tests.
    Localize::ResetInstance();
}

TEST(ResultRules, SkinUnlockCountDownSteps)
{
    struct Case {
        int level;
        float before;
        float after;
    };
    // `level` is the counter after the win. Level 2 sets 0.334, 3 and 4 add 0.334, 5 and 10 add
    // 0.167, 11 and 40 add 0.126. Three steps of 0.334 make 1.002, just past a full 1. The
    // function itself does not cap the result: 1.0 at level 10 becomes 1.167.
    const Case cases[] = {
        {2, 0.9f, 0.334f},  // the first win sets, not adds
        {2, 0.0f, 0.334f},     {3, 0.334f, 0.668f}, {4, 0.668f, 1.002f},
        {5, 0.0f, 0.167f},     {10, 1.0f, 1.167f},  {11, 0.0f, 0.126f}, {40, 5.0f, 5.126f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ResultDialog::NextSkinUnlockCountDown(c.level, c.before), c.after) << "level " << c.level;
}

// ---- the multiplier gauge ----

namespace {

// `x` is the arrow's local position; `shown` and `paid` are multipliers of the 25 coins, one for
// the text under the arrow and one for the payout.
struct ZoneCase {
    const char* name;
    float x;
    std::optional<int> shown;  // nothing: the text keeps the last amount
    int paid;
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of its
// type; without it a failing case is printed as raw bytes.
void PrintTo(const ZoneCase& c, std::ostream* os) { *os << c.name; }

// An edge belongs to the inner zone: 96 still gives 8 while 96.5 gives 4, and -168 gives 4 while
// -168.5 gives 2. 240 lies beyond the swing's end at 230, where the text gets no new amount but
// the payout falls back to 2.
const ZoneCase ZONE_CASES[] = {
    {"Centre", 0.0f, 8, 8},
    {"EdgeOfX8", 96.0f, 8, 8},
    {"JustPastX8", 96.5f, 4, 4},
    {"EdgeOfX4Left", -168.0f, 4, 4},
    {"JustPastX4Left", -168.5f, 2, 2},
    {"X2Right", 200.0f, 2, 2},
    {"EndOfSwing", -230.0f, 2, 2},
    {"PastTheGauge", 240.0f, std::nullopt, 2},
};

class MultiplierZone : public ResultScreen, public ::testing::WithParamInterface<ZoneCase> {};

}  // namespace

TEST_P(MultiplierZone, ShownEveryFrameAndPaidWhenTheVideoEnds)
{
    const ZoneCase& c = GetParam();
    ResultDialog& d = WinFor25();
    // HOLD keeps the video pending until CompletePendingRewarded is called, which lets the test
    // look at the state between the tap and the answer.
    m_Publisher->SetRewardedAnswer(engine::ERewardedAnswer::HOLD);
    // Every row first shows 25 x 8 = 200, so the row past the gauge has a known last amount to
    // keep.
    PutArrowAt(0.0f);
    Frames(1);
    ASSERT_EQ(TextOf(d.RVBairitsuText), "200");

    PutArrowAt(c.x);
    Frames(1);
    // In the x2 zone this is 50; past the gauge, value_or(8) expects the 200 from the frame
    // before.
    EXPECT_EQ(TextOf(d.RVBairitsuText), std::to_string(25 * c.shown.value_or(8)));

    ASSERT_TRUE(Tap("ButtonRVMultiplier"));
    ASSERT_EQ(m_Publisher->PendingRewardedCount(), 1u);
    EXPECT_EQ(m_Publisher->Calls().back().ToString(), "ShowRewardedVideo(RVResultMultiplier)");
    // The name saved for the tapped button differs from the placement the video was requested
    // with, so the two are checked separately.
    EXPECT_EQ(Stored(KEY::TAPPED_VIDEO_BUTTON), "RVGetMultiplierCoin");
    ASSERT_TRUE(m_Publisher->CompletePendingRewarded(true));
    EXPECT_EQ(Profile().Money(), 1000 + 25 * c.paid);
    // The pending reward is emptied with the payout, so leaving the screen has nothing left to
    // pay.
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 0);
}

// The name function feeds the test names, where GoogleTest accepts only letters, digits and
// underscores; that is why the case names have no spaces.
INSTANTIATE_TEST_SUITE_P(Zones, MultiplierZone, ::testing::ValuesIn(ZONE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ResultScreen, AWatchedVideoPaysTimesEightInsteadOfTheRewardAndShowersCoinsHalfASecondLater)
{
    WinFor25();
    m_Publisher->SetRewardedAnswer(engine::ERewardedAnswer::HOLD);
    PutArrowAt(0.0f);
    ASSERT_TRUE(Tap("ButtonRVMultiplier"));
    ASSERT_TRUE(m_Publisher->CompletePendingRewarded(true));
    EXPECT_EQ(Profile().Money(), 1200) << "200, not 225";

    auto* particle = m_World->Find(ResultDialog::EXTRA_COINS_PARTICLE);
    ASSERT_NE(particle, nullptr);
    EXPECT_TRUE(particle->GetComponent<engine::ParticleSystem>()->IsPlaying());

    // The shower is due half a second after the video ends: nothing flies at 0.45 s and all 32
    // coins do at 0.55 s.
    RunFor(0.45);
    EXPECT_EQ(FlyingCoins(), 0u);
    EXPECT_FLOAT_EQ(Arrow().GetTransform().LocalPosition().x, 0.0f) << "the arrow stopped where the video ended";
    RunFor(0.1);
    EXPECT_EQ(FlyingCoins(), 32u);

    EXPECT_EQ(RunUntilSceneLoad(), "MainScene");
    EXPECT_EQ(Dialogs().GetDialogCount(), 0);
    EXPECT_EQ(Profile().Money(), 1200) << "nothing more is paid on the way out";
    EXPECT_EQ(Profile().LevelCount(), 5);
    // The default is the opposite of the expected value, so a key that was never written fails the
    // check. The other flag checks here work the same way.
    EXPECT_FALSE(EncryptedPrefs::LoadBool(KEY::IS_BUTTON_TAP_CORRECT, true));
    EXPECT_EQ(m_Publisher->CountOf("ShowInterstitial"), 0u);
}

TEST_F(ResultScreen, AHugeRewardTimesTheMultiplierStopsAtTheLargestBalance)
{
    WinFor25();
    // Both steps would overflow: a quarter of the range times 8 is about twice INT64_MAX, and the
    // balance has room for only 100 more. The product and the sum each have to stop at the limit.
    Profile().SetMoney(INT64_MAX - 100);
    m_Publisher->SetRewardedAnswer(engine::ERewardedAnswer::HOLD);
    PutArrowAt(0.0f);
    engine::SceneObject* button = m_World->Find("ButtonRVMultiplier");
    ASSERT_NE(button, nullptr);
    // The amount is put on the button directly, since the level itself only yields 25.
    button->GetComponent<Kestrova::UI::ButtonRVMultiplier>()->EarnedCoin = INT64_MAX / 4;
    ASSERT_TRUE(Tap("ButtonRVMultiplier"));
    ASSERT_TRUE(m_Publisher->CompletePendingRewarded(true));
    EXPECT_EQ(Profile().Money(), INT64_MAX) << "x8 of a quarter of the range neither wraps nor turns negative";
}

TEST_F(ResultScreen, AVideoNotWatchedFreesTheButtonsAndPaysNothing)
{
    WinFor25();
    m_Publisher->SetRewardedAnswer(engine::ERewardedAnswer::HOLD);
    ASSERT_TRUE(Tap("ButtonRVMultiplier"));
    // This one flag locks all the buttons of the screen. A tap sets it, and a video that was not
    // watched clears it again.
    EXPECT_TRUE(AppUtil::IS_CLICKED_BUTTON_IN_RESULT);
    ASSERT_TRUE(m_Publisher->CompletePendingRewarded(false));
    EXPECT_FALSE(AppUtil::IS_CLICKED_BUTTON_IN_RESULT);
    EXPECT_EQ(Profile().Money(), 1000);

    // The video can be tried again, and the plain reward still works.
    ASSERT_TRUE(Tap("ButtonRVMultiplier"));
    ASSERT_TRUE(m_Publisher->CompletePendingRewarded(false));
    EXPECT_EQ(m_Publisher->CountOf("ShowRewardedVideo"), 2u);
    // The collect button only appears 1.5 s after the screen opens when a video is on offer.
    RunFor(1.5);
    ASSERT_TRUE(Tap("ButtonGetNormalReward"));
    EXPECT_EQ(Profile().Money(), 1025);
    EXPECT_EQ(RunUntilSceneLoad(), "MainScene");
    // The reward was paid at the tap; the second check makes sure that leaving the screen does not
    // pay it again.
    EXPECT_EQ(Profile().Money(), 1025);
}

TEST_F(ResultScreen, OnlyTheFirstOfTwoTapsActs)
{
    WinFor25();
    RunFor(1.5);
    ASSERT_TRUE(Tap("ButtonGetNormalReward"));
    // Tap returns true because the pointer reached the button, even when the button then ignores
    // it. Whether a tap acted shows only in the counts and the balance below.
    ASSERT_TRUE(Tap("ButtonRVMultiplier"));
    ASSERT_TRUE(Tap("ButtonGetNormalReward"));
    EXPECT_EQ(m_Publisher->CountOf("ShowRewardedVideo"), 0u);
    EXPECT_EQ(Profile().Money(), 1025);
    // One collect launches 8 coins, so a second one that got through would show here as well as in
    // the balance.
    EXPECT_EQ(FlyingCoins(), 8u);
    EXPECT_EQ(RunUntilSceneLoad(), "MainScene");
    EXPECT_EQ(Profile().Money(), 1025);
}

TEST_F(ResultScreen, WhileAVideoIsUpTheOtherButtonsAreDead)
{
    WinFor25();
    m_Publisher->SetRewardedAnswer(engine::ERewardedAnswer::HOLD);
    // The collect button has to be on screen first, or its tap below would fail to land instead of
    // being ignored.
    RunFor(1.5);
    ASSERT_TRUE(Tap("ButtonRVMultiplier"));
    ASSERT_TRUE(Tap("ButtonGetNormalReward"));
    ASSERT_TRUE(Tap("ButtonRVMultiplier"));
    EXPECT_EQ(m_Publisher->CountOf("ShowRewardedVideo"), 1u);
    EXPECT_EQ(Profile().Money(), 1000);
    // Half a second at 60 frames per second gives a wrongly accepted tap time to start a scene
    // load.
    Frames(30);
    EXPECT_TRUE(m_Loaded.empty());
}

// ---- what the screen shows ----

TEST_F(ResultScreen, AWonLevelShowsTheRewardMoneyAndTheOffer)
{
    // The balance is set before the level ends because the dialog writes its money text on
    // opening.
    Profile().SetMoney(1234567);
    ResultDialog& d = WinFor25();
    EXPECT_EQ(TextOf(d.gotRewards), "25");
    EXPECT_EQ(TextOf(d.currentMoney), "1,234,567");
    EXPECT_EQ(TextOf(d.TextGetNormalReward), "GET 25");
    EXPECT_TRUE(Active(d.contentsCompleted));
    EXPECT_FALSE(Active(d.contentsFailed));
    EXPECT_TRUE(Active(d.RVContentsCompleted));
    EXPECT_FALSE(Active(d.ButtonGetNormalReward));
    EXPECT_TRUE(d.isComplete && d.isMovingArrow && d.isReadyRV);

    // Opening the screen asks for availability twice; the count pins that, so another query in the
    // dialog changes this number.
    EXPECT_EQ(m_Publisher->CountOf("IsRewardedVideoAvailable"), 2u);
    EXPECT_EQ(m_Publisher->Calls().back().ToString(), "RewardedVideoButtonShown(RVGetMultiplierCoin)");
    // The log line is compared whole, Japanese characters included, so both sources must keep the
    // same encoding.
    EXPECT_NE(std::find(m_Log.Messages().begin(), m_Log.Messages().end(), "RVはTrue"), m_Log.Messages().end());

    // 1.4 s and then 0.2 s more bracket the 1.5 s delay without resting on the exact frame.
    RunFor(1.4);
    EXPECT_FALSE(Active(d.ButtonGetNormalReward)) << "the offer is seen first";
    RunFor(0.2);
    EXPECT_TRUE(Active(d.ButtonGetNormalReward));
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
}

TEST_F(ResultScreen, TheArrowSwingsAcrossTheGaugeWhileTheOfferStands)
{
    WinFor25();
    float lowest = 0, highest = 0;
    // Four seconds are enough for the arrow to reach both ends. It is sampled once a frame and may
    // turn between two samples, hence the tolerance of half a unit.
    for (int i = 0; i < 4 * 60; ++i) {
        Frames(1);
        const float x = Arrow().GetTransform().LocalPosition().x;
        lowest = std::min(lowest, x);
        highest = std::max(highest, x);
    }
    EXPECT_NEAR(lowest, -230.0f, 0.5f);
    EXPECT_NEAR(highest, 230.0f, 0.5f);
}

TEST_F(ResultScreen, WithoutAVideoTheCollectComesAtOnceAndTheArrowStopsAfterOneLeg)
{
    ResultDialog& d = WinFor25(/*videoReady*/ false);
    EXPECT_FALSE(Active(d.RVContentsCompleted));
    EXPECT_FALSE(d.isMovingArrow);
    // With no offer to look at first, the collect button skips its 1.5 s delay and is there within
    // two frames.
    Frames(2);
    EXPECT_TRUE(Active(d.ButtonGetNormalReward));
    RunFor(1.7);
    // isMovingArrow is already false, but the leg that had begun still runs to its end at -230;
    // the exact comparison a second later shows that no new leg starts.
    const float afterFirstLeg = Arrow().GetTransform().LocalPosition().x;
    EXPECT_NEAR(afterFirstLeg, -230.0f, 1e-3f);
    RunFor(1.0);
    EXPECT_EQ(Arrow().GetTransform().LocalPosition().x, afterFirstLeg);
    // The button is reported as shown even though no video was ready.
    EXPECT_EQ(m_Publisher->Calls().back().ToString(), "RewardedVideoButtonShown(RVGetMultiplierCoin)");
}

TEST_F(ResultScreen, ACollectedWinPaysOnceAndSendsEightCoinsToTheMoneyIcon)
{
    WinFor25(false);
    Frames(2);
    ASSERT_TRUE(Tap("ButtonGetNormalReward"));
    EXPECT_EQ(Profile().Money(), 1025);
    EXPECT_EQ(MoneyManager::blockDestroyMoney, 0);
    EXPECT_EQ(FlyingCoins(), 8u);
    // A coin's flight takes less than 1.1 s, and each coin removes itself on landing.
    RunFor(1.1);
    EXPECT_EQ(FlyingCoins(), 0u) << "every coin has landed on the icon and gone";
    EXPECT_EQ(RunUntilSceneLoad(), "MainScene");
    EXPECT_EQ(m_Publisher->CountOf("ShowInterstitial"), 1u);
    EXPECT_TRUE(EncryptedPrefs::LoadBool(KEY::IS_BUTTON_TAP_CORRECT, false));
    // Leaving a won level ends the first play and begins the second, so the two flags change
    // together.
    EXPECT_FALSE(EncryptedPrefs::LoadBool(KEY::IS_FIRST_PLAY, true));
    EXPECT_TRUE(EncryptedPrefs::LoadBool(KEY::IS_SECOND_PLAY, false));
}

TEST_F(ResultScreen, TheCoinEffectLaunchesNothingForZeroOrLess)
{
    WinFor25();
    auto* effect = m_World->Find("CoinEffect")->GetComponent<Kestrova::UI::ResultCoinCurrectEffect>();
    effect->ShowCorrectEffect(0);
    effect->ShowCorrectEffect(-3);
    EXPECT_EQ(FlyingCoins(), 0u);
    // The argument is the number of coins. Launching three afterwards proves the effect was
    // working when it ignored 0 and -3.
    effect->ShowCorrectEffect(3);
    EXPECT_EQ(FlyingCoins(), 3u);
}

TEST_F(ResultScreen, ReachedObjectivesGetTheirCheckMarksOneAfterTheOther)
{
    m_Publisher->SetRewardedAvailable(false);
    // Two reached objectives pick element 2 of the flip table, which is 50.
    SetObjectives({{5, true}, {10, true}});
    ResultDialog& d = FinishLevel();
    EXPECT_EQ(d.coin, 50);
    Frames(1);
    EXPECT_EQ(TextOf(d.FlipCountObjective1), "5");
    EXPECT_EQ(TextOf(d.FlipCountObjective2), "10");
    EXPECT_TRUE(Active(d.FlipCountObjectiveObject1) && Active(d.FlipCountObjectiveObject2));
    EXPECT_TRUE(Active(d.FlipCountWrapperObject));
    EXPECT_FALSE(Active(d.FaderBehindReward));
    EXPECT_FALSE(Active(d.FlipCountCheckMark1) || Active(d.FlipCountCheckMark2));
    // The marks are staggered: the first appears within 0.25 s and the second between 0.25 s and
    // 0.45 s, so merging the two waits would hide a wrong order.
    RunFor(0.25);
    EXPECT_TRUE(Active(d.FlipCountCheckMark1));
    EXPECT_FALSE(Active(d.FlipCountCheckMark2));
    RunFor(0.2);
    EXPECT_TRUE(Active(d.FlipCountCheckMark2));
}

TEST_F(ResultScreen, WithoutFlipGoalsTheObjectivesGiveWayToTheFader)
{
    // The switch is read while the dialog is set up, so it has to change before the level
    // finishes. The objectives and the fader are alternatives: one is shown when the other is not.
    AbTestManager::isSetNumberOfFlipsAsAGoalWithChangedOnboarding_AB = false;
    ResultDialog& d = FinishLevel();
    Frames(1);
    EXPECT_FALSE(Active(d.FlipCountWrapperObject));
    EXPECT_TRUE(Active(d.FaderBehindReward));
}

TEST_F(ResultScreen, TheFirstWinShowsOneCentredObjectiveAndStartsTheCountdownAfresh)
{
    // The win raises the counter to 2, where the countdown is set, not added to: the result is
    // 0.334, not 0.9 + 0.334 = 1.234.
    Profile().SetLevelCount(1);
    Profile().SetSkinUnlockCountDown(0.9f);
    SetObjectives({{1, true}});
    ResultDialog& d = FinishLevel();
    Frames(1);
    EXPECT_EQ(Profile().LevelCount(), 2);
    // A single objective uses the second slot, moved to x = 0, while the first slot is hidden.
    EXPECT_FALSE(Active(d.FlipCountObjectiveObject1));
    ASSERT_TRUE(Active(d.FlipCountObjectiveObject2));
    EXPECT_EQ(d.FlipCountObjectiveObject2->GetTransform().LocalPosition().x, 0.0f);
    EXPECT_EQ(TextOf(d.FlipCountObjective2), "1");
    EXPECT_EQ(Profile().SkinUnlockCountDown(), 0.334f);
    EXPECT_EQ(EncryptedPrefs::LoadFloat(KEY::SKIN_UNLOCK_COUNTDOWN, -1.0f), 0.334f) << "saved at once";
}

namespace {

// Exactly one of the three headlines is expected in each row. With the easier switch off it is the
// plain one, even after a perfect landing; with it on, the landing chooses between the other two.
struct HeadlineCase {
    const char* name;
    bool easier;
    bool perfect;
    bool completed, perfectShown, safeShown;
};
void PrintTo(const HeadlineCase& c, std::ostream* os) { *os << c.name; }

class Headline : public ResultScreen, public ::testing::WithParamInterface<HeadlineCase> {};

}  // namespace

TEST_P(Headline, ChosenByTheEasierSwitchAndTheLanding)
{
    const HeadlineCase& c = GetParam();
    AbTestManager::isEasierVersion_AB = c.easier;
    LevelEnd end;
    end.perfect = c.perfect;
    ResultDialog& d = FinishLevel(end);
    EXPECT_EQ(Active(d.TextCompleted), c.completed);
    EXPECT_EQ(Active(d.TextPerfectLanding), c.perfectShown);
    EXPECT_EQ(Active(d.TextSafeLanding), c.safeShown);
}

INSTANTIATE_TEST_SUITE_P(Cases, Headline,
                         ::testing::Values(HeadlineCase{"Plain", false, true, true, false, false},
                                           HeadlineCase{"EasierPerfect", true, true, false, true, false},
                                           HeadlineCase{"EasierSafe", true, false, false, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// A head hit on the course and one on the goal get different hints, and a loss without a head hit
// gets neither.
struct HintCase {
    const char* name;
    bool hitHead;
    bool goaled;
    bool dontHitYourHead, landOnYourFeet;
};
void PrintTo(const HintCase& c, std::ostream* os) { *os << c.name; }

class FailureHint : public ResultScreen, public ::testing::WithParamInterface<HintCase> {};

}  // namespace

TEST_P(FailureHint, NamesWhatWentWrong)
{
    const HintCase& c = GetParam();
    // The braces fill LevelEnd in order: the leading false makes this a lost level, and the last
    // two values carry the case.
    ResultDialog& d = FinishLevel({false, false, c.hitHead, c.goaled});
    EXPECT_TRUE(Active(d.contentsFailed));
    EXPECT_FALSE(Active(d.contentsCompleted));
    EXPECT_EQ(Active(d.TextDontHitYourHead), c.dontHitYourHead);
    EXPECT_EQ(Active(d.TextLandOnYourFeet), c.landOnYourFeet);
    EXPECT_FALSE(d.isComplete || d.isMovingArrow);
}

INSTANTIATE_TEST_SUITE_P(Cases, FailureHint,
                         ::testing::Values(HintCase{"Obstacle", false, false, false, false},
                                           HintCase{"HeadOnTheCourse", true, false, true, false},
                                           HintCase{"HeadOnTheGoal", true, true, false, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- where the buttons lead ----

namespace {

class ThreeWins : public ResultScreen, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(ThreeWins, FillTheCountdownAndOpenTheNewSkinOfferWhenItsSwitchIsOn)
{
    const bool offerOn = GetParam();
    AbTestManager::ShowUnlockSkinPopUp_AB = offerOn;
    Profile().SetLevelCount(1);
    // The countdown after each win, starting from level 1: set to 0.334, then raised twice by the
    // same step until it passes 1.
    const float expected[] = {0.334f, 0.668f, 1.002f};
    for (int level = 1; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        // Loads from the round before are forgotten, so the scene checked below belongs to this
        // level.
        m_Loaded.clear();
        m_Publisher->SetRewardedAvailable(false);
        FinishLevel();
        EXPECT_FLOAT_EQ(Profile().SkinUnlockCountDown(), expected[level - 1]);
        Frames(2);
        ASSERT_TRUE(Tap("ButtonGetNormalReward"));
        // The offer needs both the switch and a countdown past 1, which only the third win
        // reaches.
        const bool toOffer = offerOn && level == 3;
        EXPECT_EQ(RunUntilSceneLoad(), toOffer ? "UnlockedNewSkinScene" : "MainScene");
        Frames(1);
    }
    // Going to the offer resets the countdown to 0; with the switch off it stays at 1.002 and
    // nothing opens.
    EXPECT_FLOAT_EQ(Profile().SkinUnlockCountDown(), offerOn ? 0.0f : 1.002f);
    EXPECT_EQ(Profile().LevelCount(), 4);
    EXPECT_EQ(Profile().Money(), 1000 + 3 * 10) << "no flips, element 0 each time";
}

INSTANTIATE_TEST_SUITE_P(Switch, ThreeWins, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "OfferOn" : "OfferOff"); });

TEST_F(ResultScreen, AWatchedSkipVideoPassesTheLostLevelAndLoadsTheMainSceneAtOnce)
{
    AbTestManager::ShowUnlockSkinPopUp_AB = true;
    // With the switch on and the countdown past 1, a collected win would lead to the new-skin
    // offer, so this set-up shows that the skip takes its own route.
    Profile().SetSkinUnlockCountDown(1.5f);
    ResultDialog& d = FinishLevel({false, false, true, false});
    EXPECT_TRUE(Active(d.RVContentsFailed));
    EXPECT_FALSE(Active(d.ButtonRetry));
    EXPECT_EQ(m_Publisher->Calls().back().ToString(), "RewardedVideoButtonShown(RVResultSkiptheLevel)");
    Frames(1);
    ASSERT_TRUE(Tap("ButtonRVSkip"));
    EXPECT_EQ(m_Loaded, std::vector<std::string>{"MainScene"}) << "loaded in the frame of the tap";
    EXPECT_EQ(Profile().LevelCount(), 5);
    EXPECT_EQ(Profile().Money(), 1000);
    EXPECT_FLOAT_EQ(Profile().SkinUnlockCountDown(), 1.5f) << "the skip never goes to the new-skin offer";
    EXPECT_EQ(Stored(KEY::TAPPED_VIDEO_BUTTON), "RVResultSkiptheLevel");
    EXPECT_FALSE(EncryptedPrefs::LoadBool(KEY::IS_BUTTON_TAP_CORRECT, true));
    EXPECT_EQ(m_Publisher->CountOf("ShowInterstitial"), 0u);
    EXPECT_EQ(Dialogs().GetDialogCount(), 0);
}

TEST_F(ResultScreen, ASkipVideoNotWatchedLeavesTheRetry)
{
    // FAILURE answers during the tap itself, so the button lock is already released when Tap
    // returns.
    m_Publisher->SetRewardedAnswer(engine::ERewardedAnswer::FAILURE);
    FinishLevel({false});
    // While a skip video is offered the retry button comes late, like the collect button on a won
    // level.
    RunFor(1.6);
    ASSERT_TRUE(Tap("ButtonRVSkip"));
    EXPECT_FALSE(AppUtil::IS_CLICKED_BUTTON_IN_RESULT);
    EXPECT_EQ(Profile().LevelCount(), 4);
    ASSERT_TRUE(Tap("ButtonRetry"));
    EXPECT_EQ(RunUntilSceneLoad(), "MainScene");
    EXPECT_EQ(Profile().LevelCount(), 4);
}

namespace {

class Retry : public ResultScreen, public ::testing::WithParamInterface<bool> {};

}  // namespace

TEST_P(Retry, PaysNothingReplaysTheLevelAndAsksForAnInterstitialUnlessOneCameBefore)
{
    const bool interstitialBefore = GetParam();
    AbTestManager::IsInterstitialBeforeResult_AB = interstitialBefore;
    m_Publisher->SetRewardedAvailable(false);
    MoneyManager::blockDestroyMoney = 40;  // a stale reward must not be paid for a loss
    ResultDialog& d = FinishLevel({false});
    EXPECT_FALSE(Active(d.RVContentsFailed));
    Frames(2);
    ASSERT_TRUE(Active(d.ButtonRetry));
    ASSERT_TRUE(Tap("ButtonRetry"));
    EXPECT_EQ(Profile().Money(), 1000);
    EXPECT_EQ(FlyingCoins(), 0u);
    EXPECT_EQ(RunUntilSceneLoad(3), "MainScene") << "after 0.01 s";
    EXPECT_EQ(Profile().LevelCount(), 4);
    // With the switch on, the interstitial belongs before the result screen, so retrying must not
    // ask for a second one.
    EXPECT_EQ(m_Publisher->CountOf("ShowInterstitial"), interstitialBefore ? 0u : 1u);
}

INSTANTIATE_TEST_SUITE_P(Switch, Retry, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "InterstitialBefore" : "InterstitialAfter"); });

TEST_F(ResultScreen, TheSecondPlayEndsAtTheNextResultScreen)
{
    EncryptedPrefs::SaveBool(KEY::IS_FIRST_PLAY, false);
    EncryptedPrefs::SaveBool(KEY::IS_SECOND_PLAY, true);
    // A lost level is enough: the flag falls when the result screen opens, before any button is
    // tapped.
    FinishLevel({false});
    EXPECT_FALSE(EncryptedPrefs::LoadBool(KEY::IS_SECOND_PLAY, true));
}

// The desktop publisher service draws its video as a full-screen card; while it plays, the
// game stands still as on a phone, so the arrow the player stopped on ×8 is still there
// when the video ends, and ×8 is paid.
TEST_F(ResultScreen, AVideoStartedOnX8PaysX8BecauseTheGameWaitsForIt)
{
    // This service replaces the scripted publisher for the game, so the availability WinFor25 sets
    // on m_Publisher has no effect here.
    auto local = std::make_shared<engine::LocalPublisherService>(m_Data.Path());
    // With no reload time, the single Tick below is enough to have a video ready.
    local->SetReloadSeconds(0.0f);
    auto overlay = std::make_shared<engine::AdOverlay>(*m_World);
    m_World->AddSystem(overlay);
    local->SetPresenter(overlay);
    engine::Platform::SetPublisher(local);
    local->Tick(1.0 / 60.0);
    ASSERT_TRUE(local->IsRewardedVideoAvailable());

    WinFor25();
    // World and service advance together by 1/60 s, so the video's own clock keeps running while
    // the world is suspended.
    const auto frame = [&] {
        m_World->RunHeadlessFrame();
        local->Tick(1.0 / 60.0);
    };
    // Let the arrow swing into the middle of ×8 on its own.
    for (int i = 0; i < 600 && std::abs(Arrow().GetTransform().LocalPosition().x) > 20.0f; ++i) frame();
    // This also catches a search that ran out of its 600 frames. 20 is well inside the 96 of the
    // x8 zone, so a little movement before the tap cannot leave it.
    ASSERT_LE(std::abs(Arrow().GetTransform().LocalPosition().x), 20.0f);
    ASSERT_TRUE(Tap("ButtonRVMultiplier"));
    ASSERT_TRUE(overlay->IsShowing());
    ASSERT_TRUE(m_World->Suspended());
    const float stoppedAt = Arrow().GetTransform().LocalPosition().x;
    const double gameTime = engine::Time::TimeSinceStart();
    // 400 frames are about 6.7 s, more than the five-second video, and keep the loop finite should
    // it never end.
    for (int i = 0; i < 400 && overlay->IsShowing(); ++i) {
        frame();
        EXPECT_FLOAT_EQ(Arrow().GetTransform().LocalPosition().x, stoppedAt) << "the arrow swung on under the video";
    }
    EXPECT_FALSE(overlay->IsShowing()) << "a five-second video ends";
    EXPECT_FALSE(m_World->Suspended());
    // The two frames of tolerance cover the steps around the start and end of the video; five
    // seconds of running game time would be far outside.
    EXPECT_NEAR(engine::Time::TimeSinceStart(), gameTime, 1.0 / 30.0) << "game time ran under the video";
    EXPECT_EQ(Profile().Money(), 1000 + 25 * 8);
    // The service holds an overlay built on this test's world, so it is detached before that world
    // goes away.
    engine::Platform::Reset();
}

TEST_F(ResultScreen, ClosingTheVideoCardEarlyPaysNothingAndTheGameGoesOn)
{
    auto local = std::make_shared<engine::LocalPublisherService>(m_Data.Path());
    local->SetReloadSeconds(0.0f);
    auto overlay = std::make_shared<engine::AdOverlay>(*m_World);
    m_World->AddSystem(overlay);
    local->SetPresenter(overlay);
    engine::Platform::SetPublisher(local);
    local->Tick(1.0 / 60.0);
    WinFor25();
    ASSERT_TRUE(Tap("ButtonRVMultiplier"));
    ASSERT_TRUE(overlay->IsShowing());
    // The close control is reached by the same pointer path as the game's buttons, which shows
    // that the overlay still takes input while the world is suspended.
    ASSERT_TRUE(Tap(engine::AdOverlay::CLOSE_NAME));
    m_World->RunHeadlessFrame();
    EXPECT_FALSE(overlay->IsShowing());
    EXPECT_FALSE(m_World->Suspended());
    // An early close counts as a video not watched: the balance stays at 1000 and the 25 coins are
    // not paid either.
    EXPECT_EQ(Profile().Money(), 1000);
    engine::Platform::Reset();
}
