#pragma once
// The deterministic random source. A headless run seeds it, so a run is a pure function
// of its inputs and seed. Float ranges include both ends; integer ranges exclude the
// upper bound, as the game's rules are written.

#include <cstdint>
#include <random>

namespace engine {

class Random {
public:
    static void Seed(uint64_t seed);
    static uint64_t CurrentSeed();
    // Uniform in [min, max], both included.
    static float Range(float min, float max);
    // Uniform in [min, max); returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float Value();

private:
    static std::mt19937_64& Engine();
};

}  // namespace engine
