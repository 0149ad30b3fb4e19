// The game in a real (hidden) window under Xvfb, played through SDL's own event queue the
// way a desktop player's keyboard and gamepad reach it: keys pushed as SDL events, a
// gamepad as SDL's virtual joystick, and the pad's rumble read back from that joystick.

#include "support/GameSession.h"
#include "support/TempFolder.h"

#include "engine/core/Input.h"
#include "engine/core/QuitQuestion.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/platform/LocalHaptics.h"
#include "engine/platform/Platform.h"
#include "engine/render/WindowApp.h"
#include "engine/ui/Button.h"
#include "extensions/ButtonExtensions.h"
#include "manager/AbTestManager.h"
#include "manager/DialogManager.h"
#include "manager/GameManager.h"
#include "manager/HapticManager.h"
#include "util/AppUtil.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Kestrova::Dialogs::DialogId;
using Kestrova::Manager::DialogManager;
using Kestrova::Util::AppUtil;

void PushKey(bool down, SDL_Keycode key)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

// What SDL's virtual pad was asked to rumble.
struct RumbleLog {
    std::vector<engine::RumblePulse> pulses;
};
RumbleLog g_Rumbles;

int RecordRumble(void*, Uint16 low, Uint16 high)
{
    g_Rumbles.pulses.push_back({low / 65535.0f, high / 65535.0f, 0});
    return 0;
}

class WindowedGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The hidden window never has the focus; a player's pad talks to a focused one.
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        m_Session.Begin(m_Data.Path());
        // The desktop haptics, so a vibration can reach a pad's rumble.
        engine::Platform::SetHaptics(std::make_shared<engine::LocalHaptics>());
        Kestrova::Manager::AbTestManager::Initialize();
        engine::WindowOptions options;
        options.hidden = true;
        options.frameRateCap = 0;
        std::string error;
        m_Window = engine::WindowApp::Create(options, error);
        ASSERT_NE(m_Window, nullptr) << error;
        m_World = std::make_unique<engine::World>();
        ASSERT_TRUE(m_World->LoadSceneNow("MainScene"));
        Frames(60);
        ASSERT_TRUE(AppUtil::GAME_IS_READY);
        ASSERT_TRUE(DialogManager::Instance()->isCurrentDialogId(DialogId::TopDialog));
    }

    void TearDown() override
    {
        m_World.reset();
        if (m_Pad >= 0) SDL_JoystickDetachVirtual(m_Pad);
        m_Window.reset();
        engine::SetQuitQuestion({});
        m_Session.End();
    }

    void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_Window->PumpEvents();
            m_World->RunFrame(1.0 / 60.0);
        }
    }

    bool LevelStarted() const
    {
        return Kestrova::Manager::GameManager::Instance()->CurrentGameState() == Kestrova::Manager::EGameState::INGAME;
    }

    // A standard pad plugged in through SDL's virtual joystick, opened by the window as
    // any hot-plugged pad is.
    SDL_Joystick* PlugPad()
    {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
        desc.name = "Test pad";
        desc.Rumble = RecordRumble;
        m_Pad = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(m_Pad, 0) << SDL_GetError();
        SDL_Joystick* joystick = SDL_JoystickOpen(m_Pad);
        EXPECT_TRUE(SDL_IsGameController(m_Pad)) << "the virtual pad has a game controller mapping";
        Frames(2);
        return joystick;
    }

    springline_test::TempFolder m_Data;
    testing_support::GameSession m_Session;
    std::unique_ptr<engine::WindowApp> m_Window;
    std::unique_ptr<engine::World> m_World;
    int m_Pad = -1;
};

TEST_F(WindowedGame, SpacePressedAndReleasedOnTheTopMenuStartsTheLevel)
{
    PushKey(true, SDLK_SPACE);
    Frames(3);
    EXPECT_FALSE(LevelStarted()) << "the jump comes when the touch is lifted";
    PushKey(false, SDLK_SPACE);
    Frames(3);
    EXPECT_TRUE(LevelStarted());
    EXPECT_FALSE(DialogManager::Instance()->isCurrentDialogId(DialogId::TopDialog));
}

TEST_F(WindowedGame, GamepadSouthButtonStartsTheLevelAndVibrationRumblesThePad)
{
    SDL_Joystick* pad = PlugPad();
    ASSERT_NE(pad, nullptr);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    Frames(3);
    EXPECT_FALSE(LevelStarted());
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    Frames(3);
    EXPECT_TRUE(LevelStarted());

    // The vibration switch decides, then the one table of pulses.
    g_Rumbles.pulses.clear();
    Kestrova::Manager::HapticManager::SetHapticActive(false);
    Kestrova::Manager::HapticManager::Vibrate(engine::EHapticType::HEAVY_IMPACT);
    EXPECT_TRUE(g_Rumbles.pulses.empty()) << "vibration is off";
    Kestrova::Manager::HapticManager::SetHapticActive(true);
    Kestrova::Manager::HapticManager::Vibrate(engine::EHapticType::HEAVY_IMPACT);
    ASSERT_EQ(g_Rumbles.pulses.size(), 1u);
    const engine::RumblePulse heavy = engine::LocalHaptics::PulseFor(engine::EHapticType::HEAVY_IMPACT);
    EXPECT_NEAR(g_Rumbles.pulses[0].lowFrequency, heavy.lowFrequency, 1e-3);
    EXPECT_NEAR(g_Rumbles.pulses[0].highFrequency, heavy.highFrequency, 1e-3);
    SDL_JoystickClose(pad);
}

TEST_F(WindowedGame, EscapeTapsTheSettingsCloseButtonAndOtherwiseAsksBeforeQuitting)
{
    int asked = 0;
    engine::SetQuitQuestion([&] {
        ++asked;
        return false;
    });
    // On the top menu there is nothing to close: the player is asked, says no, plays on.
    PushKey(true, SDLK_ESCAPE);
    PushKey(false, SDLK_ESCAPE);
    Frames(3);
    EXPECT_EQ(asked, 1);
    EXPECT_FALSE(m_World->QuitRequested());

    engine::SceneObject* settings = DialogManager::Instance()->Show(DialogId::SettingDialog);
    ASSERT_NE(settings, nullptr);
    Frames(2);
    engine::Button* close = nullptr;
    for (auto* b : settings->GetComponentsInChildren<engine::Button>())
        if (b->GetSceneObject().Name() == DialogManager::CLOSE_BUTTON_NAME) close = b;
    ASSERT_NE(close, nullptr);
    // Counts the taps the button gets; the dialog's own close button acts on them through the
    // click filter and hides the dialog.
    int clicks = 0;
    engine::Subscription counting = close->onClick.Subscribe([&] { ++clicks; });

    PushKey(true, SDLK_ESCAPE);
    Frames(1);
    PushKey(false, SDLK_ESCAPE);
    Frames(4);
    EXPECT_EQ(clicks, 1) << "Escape is one tap on the close button";
    EXPECT_EQ(asked, 1) << "a dialog that can close is not a reason to ask";
    EXPECT_FALSE(DialogManager::Instance()->isCurrentDialogId(DialogId::SettingDialog))
        << "the settings dialog's close button hides it";

    // Yes on the top menu quits.
    engine::SetQuitQuestion([] { return true; });
    if (DialogManager::Instance()->GetDialog(DialogId::SettingDialog)) DialogManager::Instance()->Hide(DialogId::SettingDialog);
    PushKey(true, SDLK_ESCAPE);
    Frames(2);
    EXPECT_TRUE(m_World->QuitRequested());
}

}  // namespace
