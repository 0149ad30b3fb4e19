#pragma once
// The recipes of the game's sound effects. Each clip is synthesised from scratch (no
// recorded audio) into a 44.1 kHz mono signal, with its own fixed seed, and finished with
// a peak level below full scale and click-free ends.

#include "tools/sfxgen/Synth.h"

#include <string>
#include <vector>

namespace sfxgen {

struct Recipe {
    std::string name;  // file name without ".wav"
    Signal (*render)();
    double peakDb;
    double fadeIn;
    double fadeOut;
};

const std::vector<Recipe>& Recipes();

// Renders and finishes one clip.
Signal Render(const Recipe& recipe);

}  // namespace sfxgen
