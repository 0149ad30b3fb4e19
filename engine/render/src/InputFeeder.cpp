/*
 * Gathers window events between frames and passes them to engine::Input by two routes. Mouse
 * positions and button levels go through at once, while key levels and touches wait for Publish.
 * The pressed-since-publish flags keep a tap shorter than a frame from being lost, and Publish
 * clears them, so it has to run once per frame after the events. Mouse, keys and pad buttons share
 * button 0 through the bits of m_PointerSources.
 */
#include "InputFeeder.h"

#include <algorithm>

namespace engine::render {

void InputFeeder::SetMapping(Vec2 pixelsPerPoint, Vec2 areaOrigin, Vec2 areaSize)
{
    m_Scale = pixelsPerPoint;
    m_Origin = areaOrigin;
    m_Size = areaSize;
}

// Scales to drawable pixels, then moves to the area's corner and flips y. With scale 2, origin
// (100, 0) and size (540, 960), point (150, 100) becomes (300, 200) and then (200, 760). Nothing
// is clamped, so points outside the area give values outside its size.
Vec2 InputFeeder::ToGame(Vec2 p) const
{
    Vec2 drawable = p * m_Scale;
    return {drawable.x - m_Origin.x, m_Size.y - (drawable.y - m_Origin.y)};
}

Vec2 InputFeeder::NormalizedToGame(Vec2 n, Vec2 windowPoints) const { return ToGame(n * windowPoints); }

void InputFeeder::MouseMotion(Vec2 p) { Input::SetMousePosition(ToGame(p)); }

void InputFeeder::MouseButton(int button, bool down, Vec2 p)
{
    // Set before the level, so the press is seen at its own position. Buttons above 2 still move
    // the pointer but change no level.
    Input::SetMousePosition(ToGame(p));
    if (button == 0) SetPointerSource(EPointerSource::MOUSE, down);
    else if (button > 0 && button <= 2) SetButtonLevel(static_cast<size_t>(button), down);
}

void InputFeeder::PointerButton(EPointerSource source, bool down)
{
    // Only the first source places the pointer; a key pressed while the mouse holds the touch must
    // not make it jump.
    if (down && m_PointerSources == 0) Input::SetMousePosition(KeyPointerPosition());
    SetPointerSource(source, down);
}

Vec2 InputFeeder::KeyPointerPosition() const { return {m_Size.x * 0.5f, m_Size.y * 0.5f}; }

void InputFeeder::SetPointerSource(EPointerSource source, bool down)
{
    // Mouse is bit 1 and SPACE bit 2. With both held the mask is 3; letting go of the mouse leaves
    // 2, so button 0 stays down and no second press or release is sent.
    const unsigned bit = 1u << static_cast<unsigned>(source);
    const bool wasDown = m_PointerSources != 0;
    m_PointerSources = down ? (m_PointerSources | bit) : (m_PointerSources & ~bit);
    const bool isDown = m_PointerSources != 0;
    if (wasDown != isDown) SetButtonLevel(0, isDown);
}

void InputFeeder::SetButtonLevel(size_t b, bool down)
{
    const int button = static_cast<int>(b);
    if (down) {
        m_Buttons[b] = true;
        m_PressedSincePublish[b] = true;
        Input::SetMouseButtonLevel(button, true);
    } else {
        // Down and up between two frames: the frame still sees one press.
        if (m_PressedSincePublish[b]) Input::PulseMouseButton(button);
        m_Buttons[b] = false;
        Input::SetMouseButtonLevel(button, false);
    }
}

void InputFeeder::Key(EKey key, bool down)
{
    auto k = static_cast<size_t>(key);
    if (k >= m_Keys.size()) return;
    if (down) {
        m_Keys[k] = true;
        // Pressed again before the frame: the waiting release is dropped, or Publish would let go
        // of a key that is held.
        m_KeyReleasePending[k] = false;
        m_KeyPressedSincePublish[k] = true;
    } else if (m_KeyPressedSincePublish[k]) {
        // Keys have no pulse: a tap between two frames is held for one frame.
        m_KeyReleasePending[k] = true;
    } else {
        m_Keys[k] = false;
    }
}

void InputFeeder::FingerDown(long long id, Vec2 p)
{
    m_SawFinger = true;
    // A finger already lifted is skipped, so an id used again before Publish gets its own entry
    // and its own BEGAN.
    for (auto& f : m_Fingers)
        if (f.id == id && !f.up) {
            f.position = p;
            return;
        }
    m_Fingers.push_back({id, p});
}

void InputFeeder::FingerMotion(long long id, Vec2 p)
{
    for (auto& f : m_Fingers)
        if (f.id == id && !f.up) {
            if (f.position != p) f.moved = true;
            f.position = p;
            return;
        }
}

void InputFeeder::FingerUp(long long id, Vec2 p)
{
    for (auto& f : m_Fingers)
        if (f.id == id && !f.up) {
            f.position = p;
            // The entry stays in the list until Publish has reported its end.
            f.up = true;
            return;
        }
}

void InputFeeder::ReleaseAll()
{
    m_PointerSources = 0;
    for (int b = 0; b < 3; ++b) {
        m_Buttons[static_cast<size_t>(b)] = false;
        // Cleared without a pulse, so a press not yet published is dropped here, not turned into a
        // click.
        m_PressedSincePublish[static_cast<size_t>(b)] = false;
        Input::SetMouseButtonLevel(b, false);
    }
    for (size_t k = 0; k < m_Keys.size(); ++k) {
        m_Keys[k] = false;
        m_KeyReleasePending[k] = false;
        m_KeyPressedSincePublish[k] = false;
    }
    for (auto& f : m_Fingers)
        if (!f.up) {
            f.up = true;
            f.canceled = true;
        }
}

void InputFeeder::Publish()
{
    for (size_t k = 0; k < m_Keys.size(); ++k) {
        // The level goes out before a waiting release is applied. For a tap between frames, this
        // Publish sends true and the next one false.
        Input::SetKeyLevel(static_cast<EKey>(k), m_Keys[k]);
        // A key let go since it went down shows as held this frame and released the next.
        if (m_KeyReleasePending[k]) {
            m_Keys[k] = false;
            m_KeyReleasePending[k] = false;
        }
        m_KeyPressedSincePublish[k] = false;
    }
    m_PressedSincePublish = {};

    std::vector<Touch> touches;
    for (auto& f : m_Fingers) {
        Touch t;
        t.fingerId = f.id;
        t.position = f.position;
        // BEGAN comes before the check for up: a finger that came and went between two frames
        // gives BEGAN now and ENDED, or CANCELED, at the next Publish.
        if (!f.reported) {
            t.phase = ETouchPhase::BEGAN;
            f.reported = true;
        } else if (f.up) {
            t.phase = f.canceled ? ETouchPhase::CANCELED : ETouchPhase::ENDED;
            f.gone = true;
        } else {
            t.phase = f.moved ? ETouchPhase::MOVED : ETouchPhase::STATIONARY;
        }
        f.moved = false;
        touches.push_back(t);
    }
    m_Fingers.erase(std::remove_if(m_Fingers.begin(), m_Fingers.end(), [](const Finger& f) { return f.gone; }),
                    m_Fingers.end());
    if (m_SawFinger) Input::SetTouchSupported(true);
    Input::SetTouches(std::move(touches));
}

}  // namespace engine::render
