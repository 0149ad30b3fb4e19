// Button input through the engine's pointer path: the one-click filter (press length,
// current dialog, cycles), the raw pointer operations and the press triggers.

#include "DialogFixture.h"

#include "engine/core/ObjectTemplate.h"
#include "engine/core/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "extensions/ButtonExtensions.h"
#include "extensions/ObservableLongPointerDownTrigger.h"
#include "extensions/ObservableShortPointerDownTrigger.h"
#include "ui/ButtonBase.h"

#include <gtest/gtest.h>

#include <ostream>

#include <functional>
#include <vector>

using Kestrova::Dialogs::DialogId;
using Kestrova::Extensions::ButtonExtensions;
using Kestrova::Manager::DialogManager;
using springline_test::DialogFixture;

namespace {

// A game button that counts the taps that reach its action, and may do more.
class CountingButton : public Kestrova::UI::ButtonBase {
public:
    void Awake() override
    {
        ButtonBase::Awake();
        ButtonExtensions::OnOneClick(button, [this] {
            ++clicks;
            if (action) action();
        });
        ButtonExtensions::OnStartPointerDown(button, [this] { ++downs; });
        ButtonExtensions::OnEndPointerDown(button, [this] { ++ups; });
    }
    int clicks = 0;
    int downs = 0;
    int ups = 0;
    std::function<void()> action;
};

class ButtonInput : public DialogFixture {
protected:
    // The top menu with a counting button where its settings gear sits (the gear itself
    // opens the settings, which would make every later tap a different case).
    CountingButton& TopMenuButton()
    {
        engine::SceneObject* top = Manager().Show(DialogId::TopDialog);
        EXPECT_NE(top, nullptr);
        engine::SceneObject* gear = top->FindChild("ButtonSetting");
        EXPECT_NE(gear, nullptr);
        gear->SetActive(false);
        m_Button = m_World->CreateObject("CountingButton", top);
        auto* rect = m_Button->AddComponent<engine::RectTransform>();
        const auto* at = gear->GetComponent<engine::RectTransform>();
        rect->anchorMin = at->anchorMin;
        rect->anchorMax = at->anchorMax;
        rect->pivot = at->pivot;
        rect->anchoredPosition = at->anchoredPosition;
        rect->sizeDelta = at->sizeDelta;
        m_Button->AddComponent<engine::Image>();
        m_Button->AddComponent<engine::Button>();
        return *m_Button->AddComponent<CountingButton>();
    }
    // A point on no UI at all (the top menu leaves the lower-left corner free).
    static engine::Vec2 Nowhere() { return {4.0f, 4.0f}; }

    engine::SceneObject* m_Button = nullptr;
};

}  // namespace

TEST_F(ButtonInput, EveryShortTapOnTheCurrentDialogRunsTheAction)
{
    CountingButton& b = TopMenuButton();
    Tap(*m_Button);
    Tap(*m_Button);
    Frames(2);
    Tap(*m_Button, 1);
    EXPECT_EQ(b.clicks, 3) << "the filter does not throttle";
    EXPECT_EQ(b.downs, 3);
    EXPECT_EQ(b.ups, 3);
}

namespace {

struct PressCase {
    const char* name;
    double dt;        // frame length, real seconds
    int holdFrames;   // the press lasts holdFrames * dt
    float timeScale;  // game time scale while pressing
    int clicks;       // actions from this press
};
void PrintTo(const PressCase& c, std::ostream* os)
{
    *os << c.name;
}

const PressCase PRESS_CASES[] = {
    {"ThreeTenths", 0.1, 3, 1.0f, 1},
    {"JustUnderASecond", 1.0 / 64, 63, 1.0f, 1},
    {"ExactlyASecond", 1.0 / 16, 16, 1.0f, 0},
    {"ASecondAndAHalf", 1.0 / 8, 12, 1.0f, 0},
    // Press length is real time: a frozen game clock would make every press last 0 s.
    {"ThreeTenthsWithTheGamePaused", 0.1, 3, 0.0f, 1},
    {"ASecondAndAHalfInSlowMotion", 1.0 / 8, 12, 0.25f, 0},
};

class PressLength : public ButtonInput, public ::testing::WithParamInterface<PressCase> {};

}  // namespace

TEST_P(PressLength, OnlyPressesShorterThanASecondClickAndTheNextTapWorks)
{
    const PressCase& c = GetParam();
    CountingButton& b = TopMenuButton();
    engine::Time::SetTimeScale(c.timeScale);
    Tap(*m_Button, c.holdFrames, c.dt);
    engine::Time::SetTimeScale(1.0f);
    EXPECT_EQ(b.clicks, c.clicks);
    Tap(*m_Button);
    EXPECT_EQ(b.clicks, c.clicks + 1) << "a following short tap always works";
}

INSTANTIATE_TEST_SUITE_P(Cases, PressLength, ::testing::ValuesIn(PRESS_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

// Released off the button: no click, and the stray duration is gone once a tap counts, so
// a later long press cannot borrow it.
TEST_F(ButtonInput, PressReleasedOffTheButtonDoesNothingAndIsForgotten)
{
    CountingButton& b = TopMenuButton();
    PointerAt(CentreOf(*m_Button), true);
    Frames(5);
    PointerAt(Nowhere(), false);
    EXPECT_EQ(b.clicks, 0);
    EXPECT_EQ(b.ups, 1) << "the up still reaches the button that took the press";

    Tap(*m_Button);
    EXPECT_EQ(b.clicks, 1);
    Tap(*m_Button, 96);  // 1.5 s
    EXPECT_EQ(b.clicks, 1);
    Tap(*m_Button);
    EXPECT_EQ(b.clicks, 2);
}

TEST_F(ButtonInput, ButtonsUnderTheSettingsDialogSwallowTapsUntilItCloses)
{
    CountingButton& b = TopMenuButton();
    Manager().Show(DialogId::SettingDialog);
    Frames(1);
    Tap(*m_Button);
    Tap(*m_Button);
    EXPECT_EQ(b.downs, 2) << "the taps did reach the button";
    EXPECT_EQ(b.clicks, 0);

    Manager().Hide(DialogId::SettingDialog);
    Frames(1);
    Tap(*m_Button);
    EXPECT_EQ(b.clicks, 1) << "once its dialog is current, one tap is one action";
}

TEST_F(ButtonInput, TwoQuickTapsOnTheSettingsButtonShowTheSettingsOnce)
{
    CountingButton& b = TopMenuButton();
    b.action = [] { DialogManager::Instance()->Show(DialogId::SettingDialog); };
    Tap(*m_Button, 3);
    Frames(1);
    Tap(*m_Button, 3);
    EXPECT_EQ(b.clicks, 1);
    EXPECT_EQ(Manager().GetDialogCount(), 2);
    EXPECT_EQ(Manager().GetCurrentDialogId(), DialogId::SettingDialog);
}

TEST_F(ButtonInput, ButtonOutsideAnyShownDialogNeverActs)
{
    // The same template, instantiated without the manager: not a shown dialog.
    engine::SceneObject* loose =
        m_World->Instantiate(engine::Resources::Load<engine::ObjectTemplate>("Prefabs/Dialogs/TopDialog"));
    ASSERT_NE(loose, nullptr);
    engine::SceneObject* button = loose->FindChild("ButtonSetting");
    auto* b = button->AddComponent<CountingButton>();
    Tap(*button);
    EXPECT_EQ(b->downs, 1);
    EXPECT_EQ(b->clicks, 0);
    EXPECT_EQ(Manager().GetDialogCount(), 0);
}

// The close button of a dialog hides its own dialog from its action: the button goes with
// it at the end of the frame, and the spot it held is dead afterwards.
TEST_F(ButtonInput, ButtonThatHidesItsOwnDialog)
{
    TopMenuButton();
    engine::SceneObject* setting = Manager().Show(DialogId::SettingDialog);
    engine::SceneObject* close = setting->FindChild("Panel/ButtonClose");
    ASSERT_NE(close, nullptr);
    auto* b = close->AddComponent<CountingButton>();
    b->action = [] { DialogManager::Instance()->Hide(DialogId::SettingDialog); };
    const engine::Vec2 where = CentreOf(*close);
    engine::Ref<engine::SceneObject> closeRef = close;

    PointerAt(where, true);
    Frames(3);
    PointerAt(where, false);
    EXPECT_FALSE(closeRef);
    EXPECT_EQ(Manager().GetCurrentDialogId(), DialogId::TopDialog);
    PointerAt(where, true);
    PointerAt(where, false);
    EXPECT_EQ(Manager().GetDialogCount(), 1);
}

// ---- press triggers ----

namespace {

enum class ETrigger { SHORT, LONG };

struct TriggerCase {
    const char* name;
    ETrigger trigger;
    double dt;
    int holdFrames;
    int emitFrame;  // frame after the press frame in which the one event comes, -1 for none
};
void PrintTo(const TriggerCase& c, std::ostream* os)
{
    *os << c.name;
}

const TriggerCase TRIGGER_CASES[] = {
    {"ShortFiresOnTheFirstFrame", ETrigger::SHORT, 1.0 / 64, 2, 1},
    {"ShortFiresOnceForALongHold", ETrigger::SHORT, 1.0 / 64, 200, 1},
    {"ShortReleasedInTheNextFrameNever", ETrigger::SHORT, 1.0 / 256, 1, -1},
    {"LongFiresAtOneSecond", ETrigger::LONG, 1.0 / 16, 40, 16},
    {"LongReleasedAtOneSecondNever", ETrigger::LONG, 1.0 / 16, 16, -1},
    {"LongReleasedAtNineTenthsNever", ETrigger::LONG, 0.1, 9, -1},
};

class PressTrigger : public ButtonInput, public ::testing::WithParamInterface<TriggerCase> {};

}  // namespace

TEST_P(PressTrigger, FiresOncePerPressAfterItsTime)
{
    const TriggerCase& c = GetParam();
    TopMenuButton();
    engine::Button* button = m_Button->GetComponent<engine::Button>();
    std::vector<long long> first, second;
    void (*subscribe)(engine::Button*, ButtonExtensions::Action) = &ButtonExtensions::OnLongPress;
    if (c.trigger == ETrigger::SHORT) subscribe = &ButtonExtensions::OnShortPress;
    subscribe(button, [&] { first.push_back(engine::Time::FrameCount()); });
    subscribe(button, [&] { second.push_back(engine::Time::FrameCount()); });

    PointerAt(CentreOf(*m_Button), true, c.dt);
    const long long pressFrame = engine::Time::FrameCount();
    Frames(c.holdFrames - 1, c.dt);
    PointerAt(CentreOf(*m_Button), false, c.dt);
    Frames(80, c.dt);

    std::vector<long long> expected;
    if (c.emitFrame >= 0) expected.push_back(pressFrame + c.emitFrame);
    EXPECT_EQ(first, expected);
    EXPECT_EQ(second, expected) << "both subscribers share one trigger";
    EXPECT_EQ(m_Button->GetComponents<Kestrova::Extensions::ObservableShortPointerDownTrigger>().size() +
                  m_Button->GetComponents<Kestrova::Extensions::ObservableLongPointerDownTrigger>().size(),
              1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, PressTrigger, ::testing::ValuesIn(TRIGGER_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ButtonInput, PressTriggersIgnoreTheCurrentDialogAndRearmOnEachPress)
{
    TopMenuButton();
    Manager().Show(DialogId::SettingDialog);
    engine::Button* button = m_Button->GetComponent<engine::Button>();
    int presses = 0;
    ButtonExtensions::OnShortPress(button, [&] { ++presses; });
    for (int i = 0; i < 3; ++i) Tap(*m_Button, 4);
    EXPECT_EQ(presses, 3);
}
