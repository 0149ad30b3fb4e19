// The top menu in the real main scene, pressed the way a player's finger presses it: the
// gear opens the settings without starting the level, vibration is switched on (and felt),
// the settings close, and only then does a tap on the screen start the level.

#include "game/spine/SpineFixture.h"

#include "blockfield/BlockRowManager.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/UiTesting.h"
#include "manager/DialogManager.h"
#include "manager/HapticManager.h"

#include <gtest/gtest.h>

using Kestrova::Dialogs::DialogId;
using Kestrova::Manager::DialogManager;
using Kestrova::Util::AppUtil;
using springline_test::SpineFixture;

namespace {

class TopMenuScenario : public SpineFixture {
protected:
    // A finger down on the object, held a few frames, lifted over it.
    void TapObject(const char* name)
    {
        ASSERT_TRUE(engine::ui::PressObject(name)) << name;
        Frames(4);
        ASSERT_TRUE(engine::ui::ReleaseObject(name)) << name;
        Frames(30);
    }
    bool Shown(DialogId id) { return DialogManager::Instance()->GetDialog(id) != nullptr; }
};

TEST_F(TopMenuScenario, SettingsFromTheTopMenuThenTapToStart)
{
    Kestrova::Manager::HapticManager::SetHapticActive(false);
    LoadMain();
    Frames(5);
    ASSERT_TRUE(Shown(DialogId::TopDialog));
    EXPECT_TRUE(AppUtil::GAME_IS_READY);

    TapObject("ButtonSetting");
    EXPECT_TRUE(Shown(DialogId::SettingDialog));
    EXPECT_FALSE(AppUtil::IS_PLAYING) << "the tap on the gear started the level";
    EXPECT_TRUE(Shown(DialogId::TopDialog));

    TapObject("ButtonVibration");
    EXPECT_TRUE(Kestrova::Manager::HapticManager::s_HapticActive);
    ASSERT_EQ(m_Haptics->Played().size(), 1u);
    EXPECT_EQ(m_Haptics->Played()[0], engine::EHapticType::SUCCESS);
    EXPECT_FALSE(AppUtil::IS_PLAYING);

    TapObject("ButtonClose");
    EXPECT_FALSE(Shown(DialogId::SettingDialog));
    EXPECT_FALSE(AppUtil::IS_PLAYING) << "the tap on close started the level";

    // A tap on the open screen, away from every button.
    engine::Input::SetMousePosition({270.0f, 1100.0f});
    Press();
    Frames(4);
    Release();
    Frames(10);
    EXPECT_TRUE(AppUtil::IS_PLAYING) << "the tap after closing did not start the level";
    EXPECT_FALSE(Shown(DialogId::TopDialog)) << "the first jump hides the top menu";
}

TEST_F(TopMenuScenario, TheMainSceneFillsTheRowPool)
{
    LoadMain();
    auto* rows = Kestrova::Manager::BlockRowManager::Instance();
    ASSERT_NE(rows, nullptr);
    ASSERT_NE(rows->Pool(), nullptr);
    EXPECT_EQ(rows->Pool()->Objects().size(), 102u);
}

}  // namespace
