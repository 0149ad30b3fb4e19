// The new-skin offer: which skin it offers, the decline button's delay, a won offer and a
// declined one.

#include "SkinFixture.h"

#include "engine/anim/ParticleSystem.h"
#include "engine/core/Random.h"
#include "engine/ui/CanvasGroup.h"
#include "ui/ButtonRVGetUnlockedNewSkin.h"

#include <fmt/format.h>

using namespace skins_test;

namespace {

// Goes through the dialog's own reference because the tests need the button while it is still
// inactive, and the video button's check below shows that a search by name returns null for a
// hidden object.
engine::SceneObject* NoThanks(SkinFixture&, Kestrova::Dialogs::UnlockedNewSkinDialog& offer)
{
    return offer.NoThanksButtonObject.Get();
}

// One row of the offer table: the skin ids stored as owned before the offer opens, and the id it
// must then show. Ids run from 1 to 12.
struct OfferCase {
    std::vector<int> owned;
    int offered;
};

class OfferChoice : public SkinFixture, public ::testing::WithParamInterface<OfferCase> {};

// Runs each row under five random seeds and expects the same skin each time, so the answer may not
// depend on the draw. With two skins missing the lower one is offered: 11 and 12 missing gives 11.
// Skin 12 comes up only when it is the sole one left.
TEST_P(OfferChoice, TheHighestNotOwnedSkinIsOfferedOnlyWhenItIsTheLast)
{
    for (uint64_t seed : {1u, 4u, 9u, 16u, 25u}) {
        SCOPED_TRACE(seed);
        NewWorld();
        // Writes false for all twelve ids first, so the owned set is exactly the row's list
        // whatever an earlier round stored.
        for (int n = 1; n <= 12; ++n) EncryptedPrefs::SaveBool(PlayerSkinManager::OwnershipKey(n), false);
        for (int n : GetParam().owned) Own({n});
        // Seeding comes after the world is built and right before the offer opens, so random draws
        // made during set-up cannot shift the sequence.
        engine::Random::Seed(seed);
        OpenOffer();
        ASSERT_NE(m_World->FindObjectOfType<Kestrova::Dialogs::UnlockedNewSkinDialog>(), nullptr);
        EXPECT_EQ(Offer().SkinId, GetParam().offered);
        ASSERT_NE(Offer().playerSkin.Get(), nullptr);
        // The object name pads the id to two digits: 6 gives Skin_06 and 11 gives Skin_11.
        EXPECT_EQ(Offer().playerSkin->Name(), fmt::format("Skin_{:02}", GetParam().offered));
        EXPECT_FALSE(Offer().gotSlkin);
    }
}

// The first and last rows leave two skins missing, 11 and 12, then 2 and 12. The three between
// leave exactly one.
INSTANTIATE_TEST_SUITE_P(Owned, OfferChoice,
                         ::testing::Values(OfferCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}, 11},
                                           OfferCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 12},
                                           OfferCase{{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12}, 11},
                                           OfferCase{{1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12}, 6},
                                           OfferCase{{1, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 2}));

TEST_F(SkinFixture, TheDeclineButtonStaysAwayForTwoSecondsAndDecliningStoresNothing)
{
    Own({1, 4});
    EncryptedPrefs::SaveInt(KEY::CURRENT_PLAYER_SKIN, 4);
    OpenOffer();
    auto& offer = Offer();
    EXPECT_EQ(m_Session.publisher->CountOf("RewardedVideoButtonShown"), 1u);
    EXPECT_GT(offer.FadeImageCanvasGroup->alpha, 0.95f) << "fading in from white";
    // The offer opened one frame ago; the button comes exactly 2 s after.
    EXPECT_FALSE(NoThanks(*this, offer)->ActiveSelf());
    // 120 - 3 = 117 frames on top of the one already run make 118, or 1.97 s at 60 frames a
    // second. The three frames after that pass the 2 s mark at 121.
    Frames(60 * 2 - 3);
    EXPECT_FALSE(NoThanks(*this, offer)->ActiveSelf()) << "1.97 s in";
    EXPECT_LT(offer.FadeImageCanvasGroup->alpha, 0.01f) << "faded in over 1.5 s";
    Frames(3);
    EXPECT_TRUE(NoThanks(*this, offer)->ActiveSelf()) << "2 s in";

    // Taken before the click and compared exactly afterwards, since declining must not write the
    // countdown at all.
    const float countDown = Profile().SkinUnlockCountDown();
    const float yaw = offer.playerSkin->GetTransform().EulerAngles().y;
    // Asks for 100 frames of turning, 90 + 50 = 140 degrees, while about 121 have run, which
    // leaves some slack for the start.
    EXPECT_GT(yaw, 90.0f + 0.5f * 100) << "the character turns half a degree a frame";
    ASSERT_TRUE(ClickAndLoad(*NoThanks(*this, offer), "MainScene"));
    EXPECT_EQ(OwnedIds(), (std::vector<int>{1, 4}));
    EXPECT_EQ(Profile().PlayerSkinID(), 4);
    EXPECT_EQ(Profile().SkinUnlockCountDown(), countDown);
}

TEST_F(SkinFixture, AWatchedVideoWinsTheSkinAtOnceAndTheSkinScreenThenAsksTwoHundredFiftyMore)
{
    Own({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
    OpenSkinScreen();
    EXPECT_EQ(PriceText(), "2750");
    ASSERT_TRUE(ClickAndLoad("ButtonCloseSkinSelect", "MainScene"));

    MarkLoads();
    Kestrova::Manager::DialogManager::Instance()->Hide(Kestrova::Dialogs::DialogId::TopDialog);
    m_World->LoadScene("UnlockedNewSkinScene");
    ASSERT_TRUE(RunUntilLoaded("UnlockedNewSkinScene"));
    auto& offer = Offer();
    // Stops at 1 s, well short of the 2 s delay, so the button seen after the click can only come
    // from the win and not from the timer.
    Seconds(1.0);
    EXPECT_FALSE(NoThanks(*this, offer)->ActiveSelf());
    engine::SceneObject* camera = m_World->FindWithTag("MainCamera");
    const float cameraZ = camera->GetTransform().Position().z;

    // No frame is advanced between this click and the checks up to the confetti one, so the reward
    // has to take effect within the click itself.
    ASSERT_TRUE(engine::ui::ClickObject("ButtonRVGetUnlockedNewSkin"));
    // Reads the stored key directly, which pins the name the save uses as well as the ownership.
    EXPECT_TRUE(EncryptedPrefs::LoadBool("IS_HAVE_SKIN_11", false));
    EXPECT_EQ(Profile().PlayerSkinID(), 11);
    EXPECT_TRUE(offer.gotSlkin);
    EXPECT_TRUE(NoThanks(*this, offer)->ActiveSelf()) << "at once, before its 2 s";
    EXPECT_EQ(offer.TextTitle->text, "GOT IT");
    EXPECT_EQ(offer.TextNoThanks->text, "NEXT");
    EXPECT_EQ(m_World->Find("ButtonRVGetUnlockedNewSkin"), nullptr) << "the video button hides itself";
    EXPECT_GT(offer.FadeImageCanvasGroup->alpha, 0.9f) << "a flash";
    EXPECT_FALSE(offer.Confetti->IsPlaying());

    Seconds(0.65);
    EXPECT_NEAR(camera->GetTransform().Position().z, -3.5f, 1e-3f) << "from " << cameraZ;
    EXPECT_LT(offer.FadeImageCanvasGroup->alpha, 0.01f);
    // 0.65 + 0.4 = 1.05 s after the win, just past the confetti's 1 s delay.
    Seconds(0.4);
    EXPECT_TRUE(offer.Confetti->IsPlaying()) << "1 s after the win";
    const float yaw = offer.playerSkin->GetTransform().EulerAngles().y;
    EXPECT_NEAR(yaw, 180.0f, 0.5f) << "turned to face the camera, and no longer turning";
    EXPECT_EQ(AnimatorOf(offer.playerSkin.Get())->CurrentPoseName(), "SkinSelectDance");

    ASSERT_TRUE(ClickAndLoad(*NoThanks(*this, offer), "MainScene"));
    engine::SceneObject* button = TopMenuSkinButton();
    // Coming back through the main scene builds the skin screen anew, so the price, 2750 + 250 =
    // 3000, and the selected button must come from what the win stored.
    ASSERT_TRUE(ClickAndLoad(*button, "SkinScene"));
    EXPECT_EQ(PriceText(), "3000");
    EXPECT_TRUE(SkinButton(11).SkinImageObject->ActiveSelf());
    EXPECT_TRUE(SkinButton(11).ButtonSelected->ActiveSelf());
}

TEST_F(SkinFixture, AVideoNotWatchedToTheEndChangesNothing)
{
    OpenOffer();
    // The answer must be set before the click, because the click is what asks for the video.
    m_Session.publisher->SetRewardedAnswer(engine::ERewardedAnswer::FAILURE);
    const int offered = Offer().SkinId;
    ASSERT_TRUE(engine::ui::ClickObject("ButtonRVGetUnlockedNewSkin"));
    EXPECT_FALSE(PlayerSkinManager::CheckSkinPosession(offered));
    EXPECT_EQ(Profile().PlayerSkinID(), 1);
    EXPECT_FALSE(Offer().gotSlkin);
    EXPECT_NE(m_World->Find("ButtonRVGetUnlockedNewSkin"), nullptr);
}

TEST_F(SkinFixture, WithEverySkinOwnedTheOfferGoesStraightBack)
{
    for (int n = 1; n <= 12; ++n) Own({n});
    OpenOffer();
    Frames(2);
    // Guards the next line: calling back on an empty list is undefined.
    ASSERT_FALSE(m_Loaded.empty());
    EXPECT_EQ(m_Loaded.back(), "MainScene");
    EXPECT_EQ(m_World->FindObjectOfType<Kestrova::Dialogs::UnlockedNewSkinDialog>(), nullptr);
    EXPECT_EQ(m_Session.publisher->CountOf("RewardedVideoButtonShown"), 0u);
}

}  // namespace
