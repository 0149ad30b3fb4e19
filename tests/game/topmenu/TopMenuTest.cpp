// The top menu and its dialogs through the pointer path: the upgrade buttons and their
// looks, the settings switches with their pictures and haptic, the A/B-dependent buttons,
// the offline-earnings payouts, the store-review link, and the tap flag every menu button
// leaves for the character.

#include "game/dialogs/DialogFixture.h"

#include "dialogs/DialogId.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/LocalPublisherService.h"
#include "engine/ui/AdOverlay.h"
#include "views/UiParticleBurst.h"
#include "engine/platform/Platform.h"
#include "engine/platform/ScriptedHaptics.h"
#include "engine/platform/ScriptedUrlOpener.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "localization/Localize.h"
#include "manager/AbTestManager.h"
#include "manager/HapticManager.h"
#include "manager/MoneyManager.h"
#include "manager/PlayerDataManager.h"
#include "manager/SoundManager.h"
#include "ui/ButtonDoReview.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"
#include "util/parameter/Datas.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

using Kestrova::Dialogs::DialogId;
using Kestrova::Manager::AbTestManager;
using Kestrova::Manager::HapticManager;
using Kestrova::Manager::MoneyManager;
using Kestrova::Manager::SoundManager;
using Kestrova::Util::Parameter::Datas;
using springline_test::DialogFixture;
namespace KEY = Kestrova::Util::Constants;

namespace {

// Adds recorders for haptics and opened links to the dialog fixture, and puts the static state the
// menu reads at known values before and after each test.
class TopMenu : public DialogFixture {
protected:
    void SetUp() override
    {
        DialogFixture::SetUp();
        // The language lives in a shared instance, so it is pinned to English here; the texts and
        // separators compared below depend on it.
        Localize::ResetInstance();
        Localize::Instance().SetLanguage("en");
        Datas::Reset();
        // A new recorder for each test, so the counts of played haptics and opened links start at
        // zero.
        m_Haptics = std::make_shared<engine::ScriptedHaptics>();
        engine::Platform::SetHaptics(m_Haptics);
        m_Urls = std::make_shared<engine::ScriptedUrlOpener>();
        engine::Platform::SetUrlOpener(m_Urls);
        // These switches are static and outlive a test, which is why TearDown puts them back as
        // well.
        AbTestManager::isPlaySFX_AB = false;
        AbTestManager::EnableSkin_AB = false;
        AbTestManager::ShowUnlockSkinPopUp_AB = false;
        MoneyManager::offlineRewardMoney = 0;
    }
    void TearDown() override
    {
        Datas::Reset();
        Localize::ResetInstance();
        MoneyManager::offlineRewardMoney = 0;
        AbTestManager::isPlaySFX_AB = false;
        AbTestManager::EnableSkin_AB = false;
        AbTestManager::ShowUnlockSkinPopUp_AB = false;
        DialogFixture::TearDown();
        // Comes after the base class's TearDown, so the recorders stay installed while the dialogs
        // and the world are taken down.
        engine::Platform::Reset();
    }

    Kestrova::Model::Player& Player() { return *Kestrova::Manager::PlayerDataManager::Instance()->Player(); }
    // Runs one frame after showing the dialog, before a test reads its labels or taps its buttons.
    engine::SceneObject& ShowTop()
    {
        engine::SceneObject* top = Manager().Show(DialogId::TopDialog);
        EXPECT_NE(top, nullptr);
        Frames(1);
        return *top;
    }
    // The path is relative to root, with child names joined by slashes. A missing child is
    // reported with its path.
    engine::SceneObject& Child(engine::SceneObject& root, const char* path)
    {
        engine::SceneObject* o = root.FindChild(path);
        EXPECT_NE(o, nullptr) << path;
        return *o;
    }
    // Returns an empty string when there is no image or no sprite, so a comparison with a
    // picture's path fails as a plain mismatch.
    static std::string SpriteOf(engine::SceneObject& o)
    {
        auto* image = o.GetComponent<engine::Image>();
        return image && image->sprite ? image->sprite->Path() : std::string();
    }
    static std::string TextOf(engine::SceneObject& o)
    {
        auto* text = o.GetComponent<engine::Text>();
        return text ? text->text : std::string();
    }
    // The flag is kept in the saved preferences and stays set after a tap. A test has to clear it
    // before the tap it wants to check, or an earlier tap would satisfy the check.
    bool TapFlag() { return EncryptedPrefs::LoadBool(KEY::KEY::IS_BUTTON_TAP_TOP, false); }
    void ClearTapFlag() { EncryptedPrefs::SaveBool(KEY::KEY::IS_BUTTON_TAP_TOP, false); }

    // Shared with Platform: the game plays through the same object whose record the test reads.
    std::shared_ptr<engine::ScriptedHaptics> m_Haptics;
    std::shared_ptr<engine::ScriptedUrlOpener> m_Urls;
};

TEST_F(TopMenu, MoneyShowsGroupedAndFollowsAPurchaseAtOnce)
{
    Player().SetMoney(12345);
    engine::SceneObject& top = ShowTop();
    EXPECT_EQ(TextOf(Child(top, "Money/CurrentMoney")), "12,345");
    // Replaces the shipped table with three rows, so the price at level 1 is 150 whatever the
    // content says: 12345 - 150 = 12195.
    Datas::UseRows(Kestrova::Util::CSVReader::Parse("0,150,1,100,0,1\n1,150,1,100,0,1\n2,150,2,110,0,1\n"));
    Player().SetLevelEarning(1);
    Tap(Child(top, "Upgrades/Earning/ButtonUpgradeEarning"));
    EXPECT_EQ(Player().Money(), 12195);
    EXPECT_EQ(TextOf(Child(top, "Money/CurrentMoney")), "12,195");
    Localize::Instance().SetLanguage("de");
    // No frame runs between setting the money and reading the label, so the label has to follow
    // the change itself. The new text also shows the German dot.
    Player().SetMoney(12196);
    EXPECT_EQ(TextOf(Child(top, "Money/CurrentMoney")), "12.196");
}

TEST_F(TopMenu, CoinButtonsBuyWithExactMoneyAndNothingWhenShort)
{
    engine::SceneObject& top = ShowTop();
    // Pointers to members let one loop check three buttons that differ only in which level they
    // read and raise.
    struct Case {
        const char* button;
        int (Kestrova::Model::Player::*level)() const;
        void (Kestrova::Model::Player::*setLevel)(int);
    };
    using P = Kestrova::Model::Player;
    // The Speed button works on the hit-point level, not on a speed value of its own.
    const Case cases[] = {
        {"Upgrades/Power/ButtonUpgradePower", &P::LevelPower, &P::SetLevelPower},
        {"Upgrades/Speed/ButtonUpgradeSpeed", &P::LevelHp, &P::SetLevelHp},
        {"Upgrades/Earning/ButtonUpgradeEarning", &P::LevelEarning, &P::SetLevelEarning},
    };
    for (const auto& c : cases) {
        (Player().*c.setLevel)(5);
        const int cost = Datas::GetCost(5);
        // One coin short is the nearest failing case. The button shows as unavailable and the tap
        // changes neither money nor level, yet it still leaves the tap flag.
        Player().SetMoney(cost - 1);
        ClearTapFlag();
        engine::SceneObject& b = Child(top, c.button);
        EXPECT_EQ(SpriteOf(b), "Images/button_negative") << c.button;
        Tap(b);
        EXPECT_TRUE(TapFlag()) << c.button;
        EXPECT_EQ(Player().Money(), cost - 1) << c.button;
        EXPECT_EQ((Player().*c.level)(), 5) << c.button;

        // Exactly the price is enough: the money drops to 0 and the level goes from 5 to 6. The
        // picture has to change before any frame runs.
        Player().SetMoney(cost);
        EXPECT_EQ(SpriteOf(b), "Images/button_positive") << c.button;
        Tap(b);
        EXPECT_EQ(Player().Money(), 0) << c.button;
        EXPECT_EQ((Player().*c.level)(), 6) << c.button;
    }
    // The loop has left all three levels at 6, which is what these labels must now show.
    EXPECT_EQ(TextOf(Child(top, "Upgrades/Speed/current_player_hp")), std::to_string(Datas::GetHp(6)));
    EXPECT_EQ(TextOf(Child(top, "Upgrades/Power/Level")), "Lv. 6");
}

TEST_F(TopMenu, PowerStopsAt18AndTheOthersAt999)
{
    engine::SceneObject& top = ShowTop();
    // Far more than any price needed here, so a refused purchase can only come from the level
    // limit.
    Player().SetMoney(1'000'000'000);
    Player().SetLevelPower(18);
    engine::SceneObject& power = Child(top, "Upgrades/Power/ButtonUpgradePower");
    engine::SceneObject& cost = Child(top, "Upgrades/Power/ButtonUpgradePower/Cost");
    EXPECT_EQ(TextOf(cost), "Lv. Max");
    EXPECT_EQ(SpriteOf(power), "Images/button_negative");
    EXPECT_EQ(SpriteOf(Child(top, "Upgrades/Power/Icon")), "Images/upgrade_off");
    EXPECT_FLOAT_EQ(cost.GetComponent<engine::Text>()->color.a, 0.8f);
    Tap(power);
    EXPECT_EQ(Player().LevelPower(), 18);
    EXPECT_EQ(Player().Money(), 1'000'000'000);

    // One step below the top, so the first tap still buys and the second has to be refused.
    Player().SetLevelHp(998);
    engine::SceneObject& speed = Child(top, "Upgrades/Speed/ButtonUpgradeSpeed");
    Tap(speed);
    EXPECT_EQ(Player().LevelHp(), 999);
    EXPECT_EQ(SpriteOf(speed), "Images/button_negative") << "999 is the top";
    // Taken after the successful purchase, to show that the refused tap costs nothing.
    const auto money = Player().Money();
    Tap(speed);
    EXPECT_EQ(Player().LevelHp(), 999);
    EXPECT_EQ(Player().Money(), money);
}

TEST_F(TopMenu, AVideoButtonGivesOneFreeLevelThenGivesWay)
{
    engine::SceneObject& top = ShowTop();
    // With no coins at all, a gained level proves that this button charges nothing.
    Player().SetMoney(0);
    // Well past the coin button's limit of 18 and one below 999, so a single tap shows both that
    // the lower limit does not apply and where the upper one lies.
    Player().SetLevelPower(998);
    engine::SceneObject& video = Child(top, "Upgrades/Power/ButtonUpgradeVideoPower");
    engine::SceneObject& coin = Child(top, "Upgrades/Power/ButtonUpgradePower");
    // The two buttons are swapped by hand, so the test does not depend on what decides which one
    // the menu offers.
    coin.SetActive(false);
    video.SetActive(true);
    Frames(1);
    Tap(video);
    EXPECT_EQ(Player().LevelPower(), 999) << "the video power button has no limit at 18";
    EXPECT_EQ(Player().Money(), 0);
    EXPECT_FALSE(video.ActiveSelf());
    EXPECT_TRUE(coin.ActiveSelf());
    // The tap also saves the name of the button that was pressed.
    EXPECT_EQ(EncryptedPrefs::LoadString(KEY::KEY::TAPPED_VIDEO_BUTTON, ""), "ButtonUpgradeVideoPower");

    // The same swap again, now at level 999: the tap gives no level, and the video button does not
    // make way for the coin button.
    coin.SetActive(false);
    video.SetActive(true);
    Frames(1);
    Tap(video);
    EXPECT_EQ(Player().LevelPower(), 999);
    EXPECT_TRUE(video.ActiveSelf()) << "at the top it stays";
}

TEST_F(TopMenu, SwitchesShowTheirPicturesAndVibrationIsFeltWhenTurnedOn)
{
    // Set before the dialogs open, so the first pictures checked are those drawn from the starting
    // state, not from a tap.
    SoundManager::SetSoundActive(true);
    HapticManager::SetHapticActive(false);
    ShowTop();
    engine::SceneObject& settings = *Manager().Show(DialogId::SettingDialog);
    Frames(1);
    engine::SceneObject& audio = Child(settings, "Panel/ButtonAudio");
    engine::SceneObject& vibration = Child(settings, "Panel/ButtonVibration");
    EXPECT_EQ(SpriteOf(Child(audio, "Bg/Icon")), "Images/icon_volume_on");
    EXPECT_EQ(SpriteOf(Child(vibration, "Bg/Icon")), "Images/vivelation_off");
    EXPECT_EQ(SpriteOf(Child(vibration, "Bg")), "Images/button_negative");

    // The state expected after tapping the button. The haptics field is the running total since
    // the start of the test, not the count for that step.
    struct Step {
        engine::SceneObject* button;
        bool sound, vibration;
        const char* icon;
        const char* bg;
        size_t haptics;
    };
    // Each step starts from where the one before left the switches. Turning vibration on raises
    // the total to 1, and turning it off leaves it there, so only switching on is felt.
    const Step steps[] = {
        {&audio, false, false, "Images/icon_volume_off", "Images/button_negative", 0},
        {&audio, true, false, "Images/icon_volume_on", "Images/button_positive", 0},
        {&vibration, true, true, "Images/vivelation_on", "Images/button_positive", 1},
        {&vibration, true, false, "Images/vivelation_off", "Images/button_negative", 1},
    };
    for (const auto& s : steps) {
        ClearTapFlag();
        Tap(*s.button);
        EXPECT_TRUE(TapFlag());
        EXPECT_EQ(SoundManager::s_SoundActive, s.sound);
        EXPECT_EQ(HapticManager::s_HapticActive, s.vibration);
        EXPECT_EQ(SpriteOf(Child(*s.button, "Bg/Icon")), s.icon);
        EXPECT_EQ(SpriteOf(Child(*s.button, "Bg")), s.bg);
        ASSERT_EQ(m_Haptics->Played().size(), s.haptics);
    }
    EXPECT_EQ(m_Haptics->Played()[0], engine::EHapticType::SUCCESS);
    // The default passed in is true, so a false result can only come from a saved value.
    EXPECT_FALSE(EncryptedPrefs::LoadBool(KEY::KEY::IS_VIBRATION, true)) << "the switch is saved";
}

TEST_F(TopMenu, ButtonsThatDependOnTheSwitches)
{
    struct Case {
        bool sfx, skin, unlock;
        bool soundButton, skinButton;
    };
    // The sound button shows only while isPlaySFX_AB is off. The skin button needs just one of the
    // other two switches.
    const Case cases[] = {
        {false, false, false, true, false},
        {true, false, false, false, false},
        {false, true, false, true, true},
        {false, false, true, true, true},
    };
    for (const auto& c : cases) {
        // The switches are set before the dialogs are shown, and Clear at the end of each round
        // makes the next one open them anew.
        AbTestManager::isPlaySFX_AB = c.sfx;
        AbTestManager::EnableSkin_AB = c.skin;
        AbTestManager::ShowUnlockSkinPopUp_AB = c.unlock;
        engine::SceneObject& top = ShowTop();
        engine::SceneObject& settings = *Manager().Show(DialogId::SettingDialog);
        Frames(1);
        EXPECT_EQ(Child(settings, "Panel/ButtonAudio").ActiveSelf(), c.soundButton);
        EXPECT_EQ(Child(top, "ButtonSkin").ActiveSelf(), c.skinButton);
        Manager().Clear();
        Frames(1);
    }
}

TEST_F(TopMenu, OfflineEarningsShowAndPayOnceOrThreeTimes)
{
    struct Case {
        const char* button;
        long long paid;
    };
    // The video button pays three times the amount, 3 * 1500 = 4500, and the plain one pays it
    // once. Starting from 100 coins, the totals are 4600 and 1600.
    for (const Case c : {Case{"Panel/ButtonVideResumeCollect", 4500}, Case{"Panel/ButtonResumeCollect", 1500}}) {
        Player().SetMoney(100);
        MoneyManager::offlineRewardMoney = 1500;
        ShowTop();
        engine::SceneObject& resume = *Manager().Show(DialogId::ResumeDialog);
        Frames(1);
        EXPECT_EQ(TextOf(Child(resume, "Panel/GotRewards")), "You earned 1,500 coins while you were away!");
        EXPECT_EQ(TextOf(Child(resume, "Panel/ButtonVideResumeCollect/Label")), "TRIPLE 4,500");
        EXPECT_EQ(TextOf(Child(resume, "Panel/ButtonResumeCollect/Label")), "COLLECT 1,500");
        MoneyManager::offlineRewardMoney = 9999;  // later changes do not alter what the buttons pay
        ClearTapFlag();
        Tap(Child(resume, c.button));
        EXPECT_EQ(Player().Money(), 100 + c.paid) << c.button;
        // The pending amount is cleared by the payout, so it cannot be collected a second time.
        EXPECT_EQ(MoneyManager::offlineRewardMoney, 0);
        EXPECT_TRUE(TapFlag());
        EXPECT_EQ(Manager().GetDialog(DialogId::ResumeDialog), nullptr);
        Manager().Clear();
        Frames(1);
    }
}

TEST_F(TopMenu, TheReviewButtonOpensTheStorePageAndCloses)
{
    // The store link ends in the application identifier, so it is fixed here for the exact
    // comparison below.
    engine::DeviceInfo::SetApplicationIdentifier("com.kestrova.springline");
    ShowTop();
    engine::SceneObject& review = *Manager().Show(DialogId::ReviewDialog);
    Frames(1);
    Tap(Child(review, "Panel/ButtonDoReview"));
    ASSERT_EQ(m_Urls->Opened().size(), 1u);
    EXPECT_EQ(m_Urls->Opened()[0], "https://play.google.com/store/apps/details?id=com.kestrova.springline");
    EXPECT_EQ(Manager().GetDialog(DialogId::ReviewDialog), nullptr);
    EXPECT_TRUE(TapFlag());

    // Opens the dialog afresh to check the other way out: closing it must not add to the one link
    // already opened.
    engine::SceneObject& again = *Manager().Show(DialogId::ReviewDialog);
    Frames(1);
    Tap(Child(again, "Panel/ButtonClose"));
    EXPECT_EQ(m_Urls->Opened().size(), 1u) << "later goes nowhere";
    EXPECT_EQ(Manager().GetDialog(DialogId::ReviewDialog), nullptr);
}

}  // namespace

namespace {

TEST_F(TopMenu, ThePrivacyButtonOpensTheConsentCardAndAnalyticsFollowIt)
{
    // A real local service takes the place of the scripted one, working in the test's own folder.
    // The overlay has to be both a system of the world and the service's presenter, so that the
    // consent card appears there and can be tapped.
    auto local = std::make_shared<engine::LocalPublisherService>(m_Data.Path());
    auto overlay = std::make_shared<engine::AdOverlay>(*m_World);
    m_World->AddSystem(overlay);
    local->SetPresenter(overlay);
    engine::Platform::SetPublisher(local);

    ShowTop();
    engine::SceneObject& settings = *Manager().Show(DialogId::SettingDialog);
    Frames(1);
    // Called once before and once after consent, so the analytics file can owe its existence only
    // to the choice made in between.
    local->GameStarted("1");
    EXPECT_FALSE(std::filesystem::exists(local->AnalyticsFile())) << "no line without consent";

    Tap(Child(settings, "Panel/ButtonPrivacy"));
    ASSERT_TRUE(overlay->IsShowing());
    engine::SceneObject* toggle = m_World->Find("AnalyticsToggle");
    ASSERT_NE(toggle, nullptr);
    Tap(*toggle);
    EXPECT_TRUE(local->AnalyticsConsent());
    // A second service built on the same folder has only the saved files to go by, so its answer
    // shows that the choice was written to disk.
    EXPECT_TRUE(engine::LocalPublisherService(m_Data.Path()).AnalyticsConsent()) << "the choice is saved";
    Tap(*m_World->Find(engine::AdOverlay::CLOSE_NAME));
    Frames(1);
    EXPECT_FALSE(overlay->IsShowing());
    // Closing the card must also let the world run again.
    EXPECT_FALSE(m_World->Suspended());

    local->GameStarted("2");
    EXPECT_TRUE(std::filesystem::exists(local->AnalyticsFile()));
    // The reset in TearDown comes only after the base class has finished. Resetting here makes
    // Platform let go of this service, whose presenter refers to the world, while the world still
    // exists.
    engine::Platform::Reset();
}

TEST_F(TopMenu, BuyingAnUpgradeBurstsOverItsButton)
{
    engine::SceneObject& top = ShowTop();
    Player().SetLevelPower(1);
    // Exactly the price of level 1, so the tap is a real purchase; the burst is expected to follow
    // from buying.
    Player().SetMoney(Datas::GetCost(1));
    Tap(Child(top, "Upgrades/Power/ButtonUpgradePower"));
    auto* burst = Child(top, "Upgrades/Power/particle_button_power").GetComponent<Kestrova::UiParticleBurst>();
    ASSERT_NE(burst, nullptr);
    // Pieces must be alive right after the tap and all gone 60 frames later, so the burst ends by
    // itself.
    EXPECT_GT(burst->Alive(), 0);
    Frames(60);
    EXPECT_EQ(burst->Alive(), 0) << "the pieces fade and go";
}

}  // namespace
