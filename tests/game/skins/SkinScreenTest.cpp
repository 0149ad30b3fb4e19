// The skin screen: what the twelve buttons show, the random purchase and its price, the
// coin video, and the character on display.

#include "SkinFixture.h"

#include "support/LogRecorder.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>

using namespace skins_test;

namespace {

// Checks the skin screen end to end: a test writes coins and owned skins to the save, opens the
// screen through the main scene, taps, then compares the profile, the save and the widgets. LookOf
// condenses a skin button into four flags, so one loop can check all twelve. Rewards come from the
// scripted publisher, whose calls are counted. The draw of a random skin is also tested on a bare
// manager, with no scene loaded.
struct ButtonLook {
    bool picture, collected, question, selected;
};

// The values are matched to the fields by position, and all four are bools, so a changed order
// would still compile and mix up the flags.
ButtonLook LookOf(Kestrova::UI::ButtonSkinSelect& b)
{
    return {b.SkinImageObject->ActiveSelf(), b.ButtonCollected->ActiveSelf(), b.TextQuestion->ActiveSelf(),
            b.ButtonSelected->ActiveSelf()};
}

TEST_F(SkinFixture, AFreshProfileOwnsSkinOneWearsItAndPaysFiveHundredForTheNext)
{
    OpenSkinScreen();
    EXPECT_EQ(OwnedIds(), std::vector<int>{1});
    EXPECT_EQ(PriceText(), "500");
    EXPECT_EQ(Purchase().price, 500);
    // Skin ids start at 1. Button 1 must show picture, collected mark and highlight; the other
    // eleven only the question mark.
    for (int n = 1; n <= 12; ++n) {
        ButtonLook look = LookOf(SkinButton(n));
        SCOPED_TRACE(n);
        EXPECT_EQ(look.picture, n == 1);
        EXPECT_EQ(look.collected, n == 1);
        EXPECT_EQ(look.question, n != 1);
        EXPECT_EQ(look.selected, n == 1);
    }
    ASSERT_NE(Screen().playerSkin.Get(), nullptr);
    EXPECT_EQ(Screen().playerSkin->Name(), "Skin_01");
    EXPECT_FALSE(Screen().defaultPlayerSkin->ActiveSelf());
    EXPECT_EQ(CoinText(), "0");
    EXPECT_TRUE(Shortage());
    EXPECT_EQ(m_Session.publisher->CountOf("RewardedVideoButtonShown"), 1u);
}

TEST_F(SkinFixture, TooFewCoinsTintThePriceForThreeQuartersOfARealSecondAndSpendNothing)
{
    // One coin under the price, the highest balance that must still be refused.
    StoreMoney(499);
    OpenSkinScreen();
    EXPECT_EQ(PriceText(), "500");
    EXPECT_TRUE(Shortage()) << "499 coins against 500";
    // The tint runs on real time: a stopped game clock does not hold it.
    engine::Time::SetTimeScale(0.0f);
    ASSERT_TRUE(engine::ui::ClickObject(Purchase().GetSceneObject()));
    const engine::Color red{1.0f, 0.65f, 0.65f, 1.0f}, white{1.0f, 1.0f, 1.0f, 1.0f};
    EXPECT_EQ(Purchase().priceText->color, red);
    EXPECT_EQ(Profile().Money(), 499);
    EXPECT_EQ(OwnedIds(), std::vector<int>{1});
    EXPECT_EQ(Profile().PlayerSkinID(), 1);
    // Seconds counts 60 frames to the second: 39 frames here and 6 below make 45, which is 0.75 s
    // after the tap.
    Seconds(0.65);
    EXPECT_EQ(Purchase().priceText->color, red);
    Seconds(0.1);
    EXPECT_EQ(Purchase().priceText->color, white);
    // The scale is set through a static call and not on this test's world, so it is put back by
    // hand.
    engine::Time::SetTimeScale(1.0f);
}

// The highest not-owned id is never drawn while two or more are left.
TEST_F(SkinFixture, TheLastTwoSkinsComeInOrderThenTheButtonIsSold)
{
    for (uint64_t seed : {1u, 2u, 3u, 5u, 8u, 13u}) {
        SCOPED_TRACE(seed);
        // A new world drops the managers but not the save, so each pass writes ownership and coins
        // again; 7 and 12 must be cleared because the pass before bought them.
        NewWorld();
        Own({1, 2, 3, 4, 5, 6, 8, 9, 10, 11});
        EncryptedPrefs::SaveBool(PlayerSkinManager::OwnershipKey(7), false);
        EncryptedPrefs::SaveBool(PlayerSkinManager::OwnershipKey(12), false);
        StoreMoney(10000);
        engine::Random::Seed(seed);
        OpenSkinScreen();
        // The expected prices fit 500 plus 250 for each owned skin after the first: ten owned
        // gives 500 + 9 * 250 = 2750, and eleven gives 3000.
        EXPECT_EQ(PriceText(), "2750");

        ASSERT_TRUE(engine::ui::ClickObject(Purchase().GetSceneObject()));
        // With 7 and 12 left only position 0 can be drawn, so the result is 7 under every seed.
        EXPECT_EQ(Profile().PlayerSkinID(), 7);
        EXPECT_TRUE(PlayerSkinManager::CheckSkinPosession(7));
        EXPECT_FALSE(PlayerSkinManager::CheckSkinPosession(12));
        EXPECT_EQ(Profile().Money(), 10000 - 2750);
        EXPECT_EQ(PriceText(), "3000");

        ASSERT_TRUE(engine::ui::ClickObject(Purchase().GetSceneObject()));
        EXPECT_EQ(Profile().PlayerSkinID(), 12);
        EXPECT_EQ(Profile().Money(), 10000 - 2750 - 3000);
        EXPECT_EQ(PriceText(), "Sold");
        EXPECT_FALSE(Purchase().GetSceneObject().GetComponent<engine::Button>()->interactable);
        EXPECT_EQ(Purchase().price, 3000) << "the price keeps its last value";

        // A call that still arrives does nothing.
        Purchase().OnClickButtonGetSkinRandomly();
        // The direct call goes past the button, which is already off, so the handler itself has to
        // refuse.
        EXPECT_EQ(Profile().Money(), 10000 - 2750 - 3000);
        EXPECT_EQ(OwnedIds().size(), 12u);
    }
}

TEST_F(SkinFixture, TheNotOwnedPickCoversEveryPositionButTheLast)
{
    PlayerSkinManager manager;
    for (int count = 1; count <= 11; ++count) {
        // The entries are all zero because only the length matters here: the pick returns a
        // position in the list, not a skin id.
        manager.NotOwnSkinList.assign(static_cast<size_t>(count), 0);
        std::set<int> drawn;
        // No seed is set, so the number of draws carries the test: with ten positions drawn
        // evenly, one given position is missed in 400 draws with a chance of about 5e-19.
        for (int i = 0; i < 400; ++i) drawn.insert(manager.PickNotOwnedPosition());
        std::set<int> expected;
        // One skin left still expects position 0, and so do two; eleven left expect 0 to 9.
        for (int p = 0; p < std::max(1, count - 1); ++p) expected.insert(p);
        EXPECT_EQ(drawn, expected) << count << " skins left";
    }
}

TEST_F(SkinFixture, APurchaseWearsTheNewSkinMovesTheHighlightAndDancesAgain)
{
    StoreMoney(1234);
    OpenSkinScreen();
    // Kept only to compare addresses later; the purchase replaces this object, so it must not be
    // read through afterwards.
    engine::SceneObject* before = Screen().playerSkin.Get();
    ASSERT_TRUE(engine::ui::ClickObject(Purchase().GetSceneObject()));
    const int won = Profile().PlayerSkinID();
    EXPECT_NE(won, 1);
    EXPECT_EQ(OwnedIds(), (std::vector<int>{1, won}));
    // 1234 - 500 leaves 734, which is 16 short of the next price of 750, so the shortage marker
    // must come back on.
    EXPECT_EQ(Profile().Money(), 734);
    EXPECT_EQ(CoinText(), "734");
    EXPECT_EQ(PriceText(), "750");
    EXPECT_TRUE(Shortage());
    for (int n = 1; n <= 12; ++n) {
        SCOPED_TRACE(n);
        // The highlight belongs to one button at a time, while the picture stays on every owned
        // skin.
        EXPECT_EQ(LookOf(SkinButton(n)).selected, n == won);
        EXPECT_EQ(LookOf(SkinButton(n)).picture, n == 1 || n == won);
    }
    engine::SceneObject* after = Screen().playerSkin.Get();
    ASSERT_NE(after, nullptr);
    EXPECT_NE(after, before);
    EXPECT_EQ(after->Name(), fmt::format("Skin_{:02}", won));
    Frames(2);
    EXPECT_EQ(AnimatorOf(after)->CurrentPoseName(), "SkinSelectDance");
    // The turn: well off the start a fifth of a second in, back to it after 0.4 s.
    Seconds(0.1);
    EXPECT_GT(std::abs(after->GetTransform().EulerAngles().y - 0.0f), 20.0f);
    Seconds(0.4);
    const float yaw = after->GetTransform().EulerAngles().y;
    // A yaw just short of the start reads as nearly 360, so both ends of the range count as back.
    EXPECT_TRUE(yaw < 1.0f || yaw > 359.0f) << yaw;
}

TEST_F(SkinFixture, TappingASkinWearsItOnlyWhenOwnedAndAlwaysReplaysTheDance)
{
    Own({1, 3});
    OpenSkinScreen();
    ASSERT_TRUE(engine::ui::ClickObject(SkinButton(3).GetSceneObject()));
    EXPECT_EQ(Profile().PlayerSkinID(), 3);
    EXPECT_TRUE(LookOf(SkinButton(3)).selected);
    EXPECT_FALSE(LookOf(SkinButton(1)).selected);

    engine::SceneObject* before = Screen().playerSkin.Get();
    Seconds(1.0);
    // Makes sure the character is in the middle of an animation when the next tap removes it.
    EXPECT_NE(AnimatorOf(before)->CurrentPoseName(), "");
    // The animated character goes with its bones and joints, quietly.
    testing_support::LogRecorder log;
    // The recorder was created just before this tap, so it holds only errors logged from the
    // replacement on.
    ASSERT_TRUE(engine::ui::ClickObject(SkinButton(5).GetSceneObject()));
    Frames(3);
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
    EXPECT_EQ(Profile().PlayerSkinID(), 3) << "skin 5 is not owned";
    EXPECT_EQ(OwnedIds(), (std::vector<int>{1, 3}));
    EXPECT_TRUE(LookOf(SkinButton(3)).selected);
    EXPECT_FALSE(LookOf(SkinButton(5)).selected);
    EXPECT_TRUE(LookOf(SkinButton(5)).question);
    engine::SceneObject* after = Screen().playerSkin.Get();
    EXPECT_NE(after, before) << "the character is replaced, so it dances again";
    // The rebuilt character is the worn skin 3, not the tapped skin 5.
    EXPECT_EQ(after->Name(), "Skin_03");
    Frames(2);
    EXPECT_EQ(AnimatorOf(after)->CurrentPoseName(), "SkinSelectDance");
}

TEST_F(SkinFixture, ACompletedCoinVideoPaysAtOnceAndTheCounterFollowsAfterTheCoinsFly)
{
    StoreMoney(300);
    OpenSkinScreen();
    EXPECT_TRUE(Shortage());
    engine::SceneObject& effect = CoinVideo().CoinEffect->GetSceneObject();
    // Coins are counted as growth over this number, so children the effect already has do not
    // matter.
    const size_t coinsBefore = effect.ChildCount();

    ASSERT_TRUE(engine::ui::ClickObject(CoinVideo().GetSceneObject()));
    EXPECT_EQ(m_Session.publisher->CountOf("ShowRewardedVideo"), 1u);
    const std::vector<std::string> calls = m_Session.publisher->CallStrings();
    EXPECT_NE(std::find(calls.begin(), calls.end(), "ShowRewardedVideo(RVSkinGetCoin)"), calls.end());
    EXPECT_EQ(Profile().Money(), 800);
    // The save holds the reward before any coin flies, so the payment does not depend on the
    // animation finishing.
    EXPECT_EQ(EncryptedPrefs::LoadLong(KEY::CURRENT_MONEY, 0), 800);
    EXPECT_FALSE(Shortage()) << "the marker follows the new balance at once";
    EXPECT_EQ(PriceText(), "500");
    EXPECT_FALSE(CoinVideo().GetSceneObject().GetComponent<engine::Button>()->interactable);
    EXPECT_EQ(CoinText(), "300");
    // The waits add up to 15, 21, 63 and 75 frames, or 0.25, 0.35, 1.05 and 1.25 s: one check on
    // each side of the coins' start at 0.3 s and of the counter's change at 1.2 s.
    Seconds(0.25);
    EXPECT_EQ(effect.ChildCount(), coinsBefore);
    Seconds(0.1);
    EXPECT_EQ(effect.ChildCount(), coinsBefore + 32) << "32 coins fly 0.3 s after the reward";
    Seconds(0.7);
    EXPECT_EQ(CoinText(), "300");
    Seconds(0.2);
    EXPECT_EQ(CoinText(), "800") << "1.2 s after the reward";

    // Off until the next loaded video; a tap meanwhile asks for nothing.
    m_Session.publisher->ClearCalls();
    ASSERT_TRUE(engine::ui::ClickObject(CoinVideo().GetSceneObject()));
    // ClickObject returns true even for a button that is off, so the publisher's call count is
    // what shows that the tap did nothing.
    EXPECT_EQ(m_Session.publisher->CountOf("ShowRewardedVideo"), 0u);
    m_Session.publisher->FireRewardedVideoLoaded();
    EXPECT_TRUE(CoinVideo().GetSceneObject().GetComponent<engine::Button>()->interactable);
    // A second subscriber would mean that a finished video adds a handler without dropping the old
    // one.
    EXPECT_EQ(m_Session.publisher->LoadedSubscriberCount(), 1u) << "one subscription, renewed";

    // A video not watched to the end gives nothing and leaves the button on.
    m_Session.publisher->SetRewardedAnswer(engine::ERewardedAnswer::FAILURE);
    ASSERT_TRUE(engine::ui::ClickObject(CoinVideo().GetSceneObject()));
    EXPECT_EQ(Profile().Money(), 800);
    EXPECT_TRUE(CoinVideo().GetSceneObject().GetComponent<engine::Button>()->interactable);
}

TEST_F(SkinFixture, AWornIdWithoutATemplateShowsTheFallbackBesideSkinOne)
{
    EncryptedPrefs::SaveInt(KEY::CURRENT_PLAYER_SKIN, 1);
    OpenSkinScreen();
    // The ids end at 12, so no button asks for 13 and the method is called directly. The character
    // already on show stays.
    Screen().SetPlayerSkinOnSkinSlectScenes(13);
    EXPECT_TRUE(Screen().defaultPlayerSkin->ActiveSelf());
    EXPECT_EQ(Screen().playerSkin->Name(), "Skin_01");
    // Skin 4 is not owned in this save, yet it is shown: the method does not check ownership.
    Screen().SetPlayerSkinOnSkinSlectScenes(4);
    EXPECT_FALSE(Screen().defaultPlayerSkin->ActiveSelf());
    EXPECT_EQ(Screen().playerSkin->Name(), "Skin_04");
}

}  // namespace
