#pragma once
// The flags every part of a level looks at, and the one way the game reads the player's
// finger.
//
// The flags are static, so they outlive the main scene: each one is cleared by whoever
// starts the next level (the game manager, the floor manager) and set by whoever decides
// the outcome (the player controller, its goal and failure sequences). Reading them is
// cheap and never fails, which is why the course's components test them directly instead
// of asking a manager.
//
// GetTouch turns the frame's input into one touch phase. A finger on a touch screen wins;
// without one the left mouse button stands in for it (the desktop build), so the same code
// plays with a finger, a mouse, the bot and the scripted tests. With neither a finger nor
// the button down (nor just released) there is no touch: None.

#include "engine/core/Math.h"

namespace engine {
class Camera;
}

namespace Kestrova::Util {

// The platform's touch phases in its own order; None means no touch this frame.
enum class TouchInfo : int { Began = 0, Moved = 1, Stationary = 2, Ended = 3, Canceled = 4, None = 99 };

class AppUtil {
public:
    inline static engine::Vec3 TouchPosition{0.0f, 0.0f, 0.0f};

    inline static bool GAME_IS_READY = false;
    inline static bool IS_PLAYING = false;
    inline static bool IS_GOALED = false;
    inline static bool IS_GAMEOVER = false;
    inline static bool IS_PLAYER_WON = false;
    inline static bool IS_PERFECT_LANDED = false;
    inline static bool IS_HIT_HEAD = false;
    inline static bool IS_CLICKED_BUTTON_IN_RESULT = false;

    // The phase of the first touch this frame.
    static TouchInfo GetTouch();
    // Screen pixels of the first touch (z kept from TouchPosition), or zero without one.
    static engine::Vec3 GetTouchPosition();
    // GetTouchPosition() through the camera into the world (z is the distance in front of it).
    static engine::Vec3 GetTouchWorldPosition(const engine::Camera& camera);

    // Every flag and the touch position back to their start values (tests, a fresh run).
    static void ResetAll();
};

}  // namespace Kestrova::Util
