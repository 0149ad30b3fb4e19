#pragma once
// The two ways the game runs: headless (fixed 1/60 s frames, no display; tests and bots)
// and in a window at the display's pace.

#include "Options.h"

namespace app {

int RunHeadless(const Options& options);
int RunWindowed(const Options& options);

}  // namespace app
