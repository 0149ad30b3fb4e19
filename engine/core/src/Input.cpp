/*
 * Holds mouse, key and touch state in one struct and turns raw levels into per-frame answers.
 * Setters may write levels and pulses at any moment, but the pressed, held and released queries
 * read only what NewFrame last latched, so their answers hold still between two calls of it. Mouse
 * position and touches skip the latch and change as soon as they are set.
 */
#include "engine/core/Input.h"
#include "engine/core/GlobalState.h"

#include <array>

namespace engine {
namespace {
struct InputState {
    std::array<bool, 3> mouseLevel{};
    std::array<bool, 3> mousePrev{};
    std::array<bool, 3> mouseNow{};
    std::array<bool, 3> pulse{};
    std::array<bool, 3> pulseDown{};
    std::array<bool, 3> pulseUp{};
    Vec2 mouse{0, 0};
    std::array<bool, KEY_COUNT> keyLevel{};
    std::array<bool, KEY_COUNT> keyPrev{};
    std::array<bool, KEY_COUNT> keyNow{};
    std::vector<Touch> touches;
    bool touchSupported = false;
    int width = 540, height = 960;
};
InputState g_In;
const Touch g_NoTouch{};
// The whole state, the screen size included: the window sets it again when it opens.
GlobalReset s_Reset("input", [] { g_In = InputState{}; });
}  // namespace

int Input::TouchCount() { return static_cast<int>(g_In.touches.size()); }
const Touch& Input::GetTouch(int i)
{
    // An index out of range gets a shared empty touch. A reference to a real one lasts only until
    // SetTouches replaces the list.
    if (i < 0 || i >= TouchCount()) return g_NoTouch;
    return g_In.touches[static_cast<size_t>(i)];
}
const std::vector<Touch>& Input::Touches() { return g_In.touches; }
bool Input::TouchSupported() { return g_In.touchSupported; }
void Input::SetTouchSupported(bool s) { g_In.touchSupported = s; }

static bool ValidButton(int b) { return b >= 0 && b < 3; }

bool Input::GetMouseButtonDown(int b)
{
    if (!ValidButton(b)) return false;
    // A pulse counts as a press here but not in GetMouseButton, so a tap can report down while the
    // button is not held.
    return (g_In.mouseNow[b] && !g_In.mousePrev[b]) || g_In.pulseDown[b];
}
bool Input::GetMouseButton(int b) { return ValidButton(b) && g_In.mouseNow[b]; }
bool Input::GetMouseButtonUp(int b)
{
    if (!ValidButton(b)) return false;
    return (!g_In.mouseNow[b] && g_In.mousePrev[b]) || g_In.pulseUp[b];
}
Vec2 Input::MousePosition() { return g_In.mouse; }
bool Input::GetKeyDown(EKey k)
{
    // There is no range check as for buttons: k must be below KEY_COUNT.
    auto i = static_cast<size_t>(k);
    return g_In.keyNow[i] && !g_In.keyPrev[i];
}
bool Input::GetKey(EKey k) { return g_In.keyNow[static_cast<size_t>(k)]; }

void Input::SetMouseButtonLevel(int b, bool p)
{
    if (ValidButton(b)) g_In.mouseLevel[b] = p;
}
bool Input::MouseButtonLevel(int b) { return ValidButton(b) && g_In.mouseLevel[b]; }
bool Input::KeyLevel(EKey k) { return g_In.keyLevel[static_cast<size_t>(k)]; }

void Input::PulseMouseButton(int b)
{
    if (ValidButton(b)) g_In.pulse[b] = true;
}
void Input::SetMousePosition(Vec2 s) { g_In.mouse = s; }
void Input::TapAt(Vec2 s)
{
    g_In.mouse = s;
    g_In.pulse[0] = true;
}
void Input::SetKeyLevel(EKey k, bool p) { g_In.keyLevel[static_cast<size_t>(k)] = p; }
void Input::SetTouches(std::vector<Touch> t) { g_In.touches = std::move(t); }

void Input::NewFrame()
{
    // The old state has to be saved before it is overwritten, or no press or release edge would
    // ever show.
    g_In.mousePrev = g_In.mouseNow;
    g_In.mouseNow = g_In.mouseLevel;
    g_In.keyPrev = g_In.keyNow;
    g_In.keyNow = g_In.keyLevel;
    // A pulse is a press and release that both happened since the last frame: it shows
    // as pressed this frame and released the next.
    g_In.pulseUp = g_In.pulseDown;
    for (int b = 0; b < 3; ++b) {
        // A pulse on a button that is now held is dropped, as the level already shows the press.
        // Otherwise a TapAt before frame 5 reads as down in frame 5 and up in frame 6.
        g_In.pulseDown[b] = g_In.pulse[b] && !g_In.mouseNow[b];
        g_In.pulse[b] = false;
    }
}

void Input::Reset()
{
    // The screen size survives this reset, unlike the global one registered above, which returns
    // it to 540 by 960.
    int w = g_In.width, h = g_In.height;
    g_In = InputState{};
    g_In.width = w;
    g_In.height = h;
}

int Screen::Width() { return g_In.width; }
int Screen::Height() { return g_In.height; }
void Screen::SetSize(int w, int h)
{
    g_In.width = w;
    g_In.height = h;
}

}  // namespace engine
