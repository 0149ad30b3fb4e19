/*
 * Draws floats and integers from one shared 64-bit Mersenne Twister, so each draw moves the
 * sequence on for later callers. Seeding restarts the sequence, and the global reset does so with
 * the fixed start seed.
 */
#include "engine/core/Random.h"
#include "engine/core/GlobalState.h"

namespace engine {
namespace {
constexpr uint64_t START_SEED = 12345;
uint64_t g_Seed = START_SEED;
GlobalReset s_Reset("random", [] { Random::Seed(START_SEED); });
}

std::mt19937_64& Random::Engine()
{
    static std::mt19937_64 e(g_Seed);
    return e;
}

void Random::Seed(uint64_t seed)
{
    g_Seed = seed;
    Engine().seed(seed);
}

uint64_t Random::CurrentSeed() { return g_Seed; }

float Random::Value()
{
    // 24 random bits over 2^24 - 1 reach 1.0 exactly, so the range is closed.
    uint64_t bits = Engine()() >> 40;
    return static_cast<float>(static_cast<double>(bits) / static_cast<double>((1u << 24) - 1));
}

float Random::Range(float min, float max)
{
    if (max <= min) return min;
    return min + (max - min) * Value();
}

int Random::Range(int min, int max)
{
    if (max <= min) return min;
    // Widened first, because max - min can overflow an int: -2000000000 to 2000000000 spans
    // 4000000000. The remainder stays below span, so max itself is not returned.
    uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max) - min);
    return static_cast<int>(min + static_cast<int64_t>(Engine()() % span));
}

}  // namespace engine
