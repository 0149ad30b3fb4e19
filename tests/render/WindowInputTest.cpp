// Input through the window, the way a player's mouse, finger and keyboard reach the game:
// SDL events are pushed onto SDL's own queue, the window pumps them, and a world frame
// reads engine::Input. Window points equal game pixels here (540 × 960, no letterbox).

#include "RenderTestSupport.h"

#include "engine/core/Component.h"
#include "engine/core/Input.h"
#include "engine/core/World.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using engine::ETouchPhase;
using engine::Input;

void PushMouseButton(bool down, int x, int y)
{
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
}

void PushFinger(Uint32 type, SDL_FingerID id, float x, float y)
{
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    e.tfinger.pressure = 1;
    e.tfinger.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    SDL_PushEvent(&e);
}

void PushKey(bool down, SDL_Keycode key)
{
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
}

void PushWindowEvent(Uint8 event)
{
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(SDL_GL_GetCurrentWindow());
    e.window.event = event;
    SDL_PushEvent(&e);
}

// What the game's touch reader sees in one frame with the mouse as the touch.
enum class EMouse { NONE, DOWN, HELD, UP };

EMouse MouseState()
{
    if (Input::GetMouseButtonDown(0)) return EMouse::DOWN;
    if (Input::GetMouseButtonUp(0)) return EMouse::UP;
    if (Input::GetMouseButton(0)) return EMouse::HELD;
    return EMouse::NONE;
}

class PauseRecorder : public engine::Component {
public:
    std::vector<bool> calls;
    void OnApplicationPause(bool paused) override { calls.push_back(paused); }
};

class WindowInput : public ::testing::Test {
protected:
    void SetUp() override
    {
        rendertest::Window();
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        Input::Reset();
        world.emplace();
    }
    // One frame as the executable runs it: pump, then the world's frame reads input.
    bool Frame()
    {
        bool open = rendertest::Window().PumpEvents();
        world->RunHeadlessFrame();
        return open;
    }
    std::optional<engine::World> world;
};

TEST_F(WindowInput, MouseIsTheTouchFrameByFrame)
{
    struct Step {
        std::vector<bool> pushes;  // button events before the frame (true = down)
        EMouse expected;
    };
    const std::vector<Step> steps = {
        {{}, EMouse::NONE},         {{true}, EMouse::DOWN}, {{}, EMouse::HELD},       {{}, EMouse::HELD},
        {{false}, EMouse::UP},      {{}, EMouse::NONE},
        // Pressed and released between two frames: still one press, released next frame.
        {{true, false}, EMouse::DOWN}, {{}, EMouse::UP},    {{}, EMouse::NONE},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        for (bool down : steps[i].pushes) PushMouseButton(down, 270, 100);
        Frame();
        EXPECT_EQ(MouseState(), steps[i].expected) << "frame " << i;
    }
    // Window y runs down from the top; engine y up from the bottom.
    EXPECT_FLOAT_EQ(Input::MousePosition().x, 270.0f);
    EXPECT_FLOAT_EQ(Input::MousePosition().y, 860.0f);
}

TEST_F(WindowInput, FingersBecomeTouchesWithOnePhaseAFrame)
{
    struct Step {
        std::vector<std::pair<Uint32, float>> pushes;  // event type and x (y stays 0.25)
        std::optional<ETouchPhase> expected;           // nothing: no touch that frame
    };
    const std::vector<Step> steps = {
        {{{SDL_FINGERDOWN, 0.5f}}, ETouchPhase::BEGAN},
        {{}, ETouchPhase::STATIONARY},
        {{{SDL_FINGERMOTION, 0.6f}}, ETouchPhase::MOVED},
        {{}, ETouchPhase::STATIONARY},
        {{{SDL_FINGERUP, 0.6f}}, ETouchPhase::ENDED},
        {{}, std::nullopt},
        // A tap between two frames: BEGAN, then ENDED.
        {{{SDL_FINGERDOWN, 0.2f}, {SDL_FINGERUP, 0.2f}}, ETouchPhase::BEGAN},
        {{}, ETouchPhase::ENDED},
        {{}, std::nullopt},
    };
    for (size_t i = 0; i < steps.size(); ++i) {
        for (auto [type, x] : steps[i].pushes) PushFinger(type, 7, x, 0.25f);
        Frame();
        if (!steps[i].expected) {
            EXPECT_EQ(Input::TouchCount(), 0) << "frame " << i;
            continue;
        }
        ASSERT_EQ(Input::TouchCount(), 1) << "frame " << i;
        EXPECT_EQ(Input::GetTouch(0).phase, *steps[i].expected) << "frame " << i;
        EXPECT_EQ(Input::GetTouch(0).fingerId, 7);
    }
    EXPECT_TRUE(Input::TouchSupported());
}

TEST_F(WindowInput, TouchPositionIsInGamePixelsFromTheBottomLeft)
{
    PushFinger(SDL_FINGERDOWN, 3, 0.25f, 0.75f);
    Frame();
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_NEAR(Input::GetTouch(0).position.x, 135.0f, 0.5f);
    EXPECT_NEAR(Input::GetTouch(0).position.y, 240.0f, 0.5f);
    PushFinger(SDL_FINGERUP, 3, 0.25f, 0.75f);
    Frame();
}

TEST_F(WindowInput, SpaceIsATouchToo)
{
    PushKey(true, SDLK_SPACE);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(engine::EKey::SPACE));
    Frame();
    EXPECT_TRUE(Input::GetKey(engine::EKey::SPACE));
    EXPECT_FALSE(Input::GetKeyDown(engine::EKey::SPACE));
    PushKey(false, SDLK_SPACE);
    Frame();
    EXPECT_FALSE(Input::GetKey(engine::EKey::SPACE));
    // A tap between two frames is held for exactly one frame.
    PushKey(true, SDLK_SPACE);
    PushKey(false, SDLK_SPACE);
    Frame();
    EXPECT_TRUE(Input::GetKeyDown(engine::EKey::SPACE));
    Frame();
    EXPECT_FALSE(Input::GetKey(engine::EKey::SPACE));
}

TEST_F(WindowInput, FocusLossPausesReleasesAndCancels)
{
    auto* rec = world->CreateObject("Recorder")->AddComponent<PauseRecorder>();
    PushMouseButton(true, 100, 100);
    PushFinger(SDL_FINGERDOWN, 9, 0.5f, 0.5f);
    Frame();
    ASSERT_TRUE(Input::GetMouseButton(0));

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    Frame();
    EXPECT_EQ(rec->calls, std::vector<bool>{true});
    EXPECT_TRUE(Input::GetMouseButtonUp(0));
    ASSERT_EQ(Input::TouchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, ETouchPhase::CANCELED);

    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
    Frame();
    EXPECT_EQ(rec->calls, (std::vector<bool>{true, false}));
    EXPECT_EQ(Input::TouchCount(), 0);
}

TEST_F(WindowInput, ClosingTheWindowPausesAndQuits)
{
    auto* rec = world->CreateObject("Recorder")->AddComponent<PauseRecorder>();
    Frame();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_FALSE(rendertest::Window().PumpEvents());
    EXPECT_EQ(rec->calls, std::vector<bool>{true});
    EXPECT_TRUE(world->QuitRequested());
    EXPECT_FALSE(rendertest::Window().PumpEvents()) << "a closed window stays closed";
    rendertest::CloseWindow();
}

TEST_F(WindowInput, MouseClickPressesAUiButton)
{
    engine::SceneObject* canvas = world->CreateObject("Canvas");
    canvas->AddComponent<engine::Canvas>();
    engine::SceneObject* button = world->CreateObject("Play", canvas);
    auto* rt = button->AddComponent<engine::RectTransform>();
    rt->sizeDelta = {400, 200};  // canvas units: 200 × 100 pixels in the middle of the screen
    button->AddComponent<engine::Image>();
    auto* b = button->AddComponent<engine::Button>();
    int clicks = 0;
    auto sub = b->onClick.Subscribe([&] { ++clicks; });
    Frame();
    PushMouseButton(true, 270, 480);
    Frame();
    PushMouseButton(false, 270, 480);
    Frame();
    EXPECT_EQ(clicks, 1);
    // A press outside the button clicks nothing.
    PushMouseButton(true, 20, 20);
    Frame();
    PushMouseButton(false, 20, 20);
    Frame();
    EXPECT_EQ(clicks, 1);
}

}  // namespace
