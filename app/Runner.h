#pragma once
// The two ways the game runs: headless (fixed 1/60 s frames, no display; tests and bots)
// and in a window at the display's pace.

#include "Options.h"

#include <functional>

namespace app {

int RunHeadless(const Options& options);

// What the windowed start does beside opening the window (the content check, the save's
// opening). begin starts it on threads once SDL has opened the display: threads started
// before that make SDL's own start slower (its input method reads the locale's compose
// table a character at a time, and with threads about every read takes a lock). playable
// waits for it once the window is open and before the game starts; false ends the run
// with 1 (it has said why).
struct WindowedStart {
    std::function<void()> begin;
    std::function<bool()> playable;
};

int RunWindowed(const Options& options, const WindowedStart& start = {});

}  // namespace app
