#pragma once
// The two ways the game runs: headless (fixed 1/60 s frames, no display; tests and bots)
// and in a window at the display's pace.

#include "Options.h"

#include <functional>

namespace app {

int RunHeadless(const Options& options);
// contentPlayable, when given, is asked once the window is open and before the game starts
// (the content check runs while the window opens); false ends the run with 1.
int RunWindowed(const Options& options, const std::function<bool()>& contentPlayable = {});

}  // namespace app
