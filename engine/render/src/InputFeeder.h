#pragma once
// Between the window's events and engine::Input. Events arrive at any time between two
// frames; the feeder keeps what they mean (button and key levels, the fingers down and
// whether they moved) and, once per frame, hands engine::Input the levels and the list of
// touches with one phase per finger. Positions come in window points and go out as pixels
// of the game area, origin bottom-left.

#include "engine/core/Input.h"
#include "engine/core/Math.h"

#include <array>
#include <vector>

namespace engine::render {

// What holds the touch down: the left mouse button, or a key or gamepad button that stands
// in for a finger. The touch is down while any of them is held, so a keyboard or gamepad
// press reaches the game, the UI and the click filter exactly like a mouse press.
enum class EPointerSource { MOUSE, SPACE, RETURN, PAD_SOUTH, PAD_START };

class InputFeeder {
public:
    // How window points map to game-area pixels: drawable pixels per point, and the game
    // area's rect in drawable pixels (x, y from the top-left of the drawable).
    void SetMapping(Vec2 pixelsPerPoint, Vec2 areaOrigin, Vec2 areaSize);
    Vec2 ToGame(Vec2 windowPoint) const;
    Vec2 NormalizedToGame(Vec2 normalized, Vec2 windowPoints) const;

    void MouseMotion(Vec2 windowPoint);
    void MouseButton(int button, bool down, Vec2 windowPoint);
    void Key(EKey key, bool down);
    // A key or pad button pressing the touch. It presses at the game area's key point (the
    // middle, where the character stands and no menu button sits) unless the touch is already down.
    void PointerButton(EPointerSource source, bool down);
    Vec2 KeyPointerPosition() const;
    void FingerDown(long long id, Vec2 gamePoint);
    void FingerMotion(long long id, Vec2 gamePoint);
    void FingerUp(long long id, Vec2 gamePoint);
    // Focus lost: every press lets go; fingers end as CANCELED.
    void ReleaseAll();

    // Hands this frame's state to engine::Input.
    void Publish();

private:
    void SetPointerSource(EPointerSource source, bool down);
    void SetButtonLevel(size_t button, bool down);

    struct Finger {
        long long id = 0;
        Vec2 position{0.0f};
        bool reported = false;  // its BEGAN has been published
        bool moved = false;
        bool up = false;
        bool canceled = false;
        bool gone = false;  // its last phase has been published
    };
    Vec2 m_Scale{1.0f}, m_Origin{0.0f}, m_Size{540.0f, 960.0f};
    std::array<bool, 3> m_Buttons{};
    std::array<bool, 3> m_PressedSincePublish{};
    std::array<bool, KEY_COUNT> m_Keys{};
    std::array<bool, KEY_COUNT> m_KeyReleasePending{};
    std::array<bool, KEY_COUNT> m_KeyPressedSincePublish{};
    std::vector<Finger> m_Fingers;
    bool m_SawFinger = false;
    unsigned m_PointerSources = 0;  // one bit per EPointerSource held
};

}  // namespace engine::render
