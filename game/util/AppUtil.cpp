/*
 * Answers touch queries from a finger or, when none is on the screen, from the mouse, and clears
 * the game's shared flags. GetTouch and GetTouchPosition make the same choice of source, so phase
 * and position belong together.
 */
#include "util/AppUtil.h"
#include "engine/core/GlobalState.h"

#include "engine/core/Input.h"
#include "engine/visual/Camera.h"

namespace Kestrova::Util {

namespace {

TouchInfo PhaseOf(engine::ETouchPhase phase)
{
    // The number is carried over unchanged, so both enums must keep matching values.
    return static_cast<TouchInfo>(static_cast<int>(phase));
}

// The desktop stand-in: pressed this frame, held, released this frame, or nothing.
TouchInfo MouseTouch()
{
    // The press is tested before the hold, so a frame that reports both counts as Began. A held
    // button gives Moved even when the mouse rests.
    if (engine::Input::GetMouseButtonDown(0)) return TouchInfo::Began;
    if (engine::Input::GetMouseButton(0)) return TouchInfo::Moved;
    if (engine::Input::GetMouseButtonUp(0)) return TouchInfo::Ended;
    return TouchInfo::None;
}

bool FingerOnScreen() { return engine::Input::TouchCount() > 0; }

}  // namespace

TouchInfo AppUtil::GetTouch()
{
    if (FingerOnScreen()) return PhaseOf(engine::Input::GetTouch(0).phase);
    return MouseTouch();
}

engine::Vec3 AppUtil::GetTouchPosition()
{
    if (FingerOnScreen()) {
        engine::Vec2 p = engine::Input::GetTouch(0).position;
        TouchPosition.x = p.x;
        TouchPosition.y = p.y;
        // Only x and y were written; z keeps what the shared TouchPosition held, 0 after ResetAll.
        return TouchPosition;
    }
    if (MouseTouch() != TouchInfo::None) {
        engine::Vec2 p = engine::Input::MousePosition();
        return {p.x, p.y, 0.0f};
    }
    // Zero can also be a real position, so GetTouch is what tells whether there is a touch.
    return {0.0f, 0.0f, 0.0f};
}

engine::Vec3 AppUtil::GetTouchWorldPosition(const engine::Camera& camera)
{
    return camera.ScreenToWorldPoint(GetTouchPosition());
}

void AppUtil::ResetAll()
{
    TouchPosition = {0.0f, 0.0f, 0.0f};
    GAME_IS_READY = false;
    IS_PLAYING = false;
    IS_GOALED = false;
    IS_GAMEOVER = false;
    IS_PLAYER_WON = false;
    IS_PERFECT_LANDED = false;
    IS_HIT_HEAD = false;
    IS_CLICKED_BUTTON_IN_RESULT = false;
}

namespace {
engine::GlobalReset s_Reset("level flags", [] { AppUtil::ResetAll(); });
}

}  // namespace Kestrova::Util
