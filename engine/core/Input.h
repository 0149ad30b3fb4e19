#pragma once
// The frame's touch, mouse and key state. The window layer (or a test, or the bot) feeds
// the raw levels; the frame turns them into "pressed this frame" and "released this
// frame" edges, so readers see the same answers for the whole frame.

#include "engine/core/Math.h"

#include <cstddef>
#include <vector>

namespace engine {

enum class ETouchPhase { BEGAN = 0, MOVED = 1, STATIONARY = 2, ENDED = 3, CANCELED = 4 };

struct Touch {
    long long fingerId = 0;
    ETouchPhase phase = ETouchPhase::BEGAN;
    Vec2 position{0, 0};  // screen pixels, origin bottom-left
};

// F3 and F5 are the designer's keys (debug overlay, content reload); the arrows page
// through slides.
enum class EKey { SPACE, ESCAPE, RETURN, F3, F5, LEFT_ARROW, RIGHT_ARROW, COUNT };
constexpr size_t KEY_COUNT = static_cast<size_t>(EKey::COUNT);

class Input {
public:
    // Readers.
    static int TouchCount();
    static const Touch& GetTouch(int index);
    static const std::vector<Touch>& Touches();
    static bool TouchSupported();
    static bool GetMouseButtonDown(int button);
    static bool GetMouseButton(int button);
    static bool GetMouseButtonUp(int button);
    static Vec2 MousePosition();
    static bool GetKeyDown(EKey key);
    static bool GetKey(EKey key);

    // Feeders (window layer, tests, bot).
    static void SetMouseButtonLevel(int button, bool pressed);
    static void SetMousePosition(Vec2 screen);
    static void SetKeyLevel(EKey key, bool pressed);
    static void SetTouches(std::vector<Touch> touches);
    static void SetTouchSupported(bool supported);
    // The raw levels as last fed, before the frame turns them into edges (recordings).
    static bool MouseButtonLevel(int button);
    static bool KeyLevel(EKey key);
    // Presses that started and ended between two frames still count as one press.
    static void PulseMouseButton(int button);
    // A tap of the touch at a screen point: pressed the next frame, released the one after,
    // through the same path as a mouse press (a back key closing a dialog by its button).
    static void TapAt(Vec2 screen);

    // Called by the world at the start of each frame.
    static void NewFrame();
    static void Reset();
};

// Screen size in pixels (the window's drawable area, or the headless default).
class Screen {
public:
    static int Width();
    static int Height();
    static void SetSize(int width, int height);
};

}  // namespace engine
