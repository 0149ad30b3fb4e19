// The bot skips the samples of a flight under an obstacle only when no height of the flight
// can reach it: every sample that touches the heights must be let through.

#include "Bot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

constexpr float FLIGHT_FRAME = static_cast<float>(1.0 / 60.0);
constexpr float BODY_HALF = 0.6f;

// The sample times as the bot makes them: 0, FRAME, 2 FRAME, ... as float sums.
std::vector<float> FlightSampleTimes(int count)
{
    std::vector<float> times{0.0f};
    while (static_cast<int>(times.size()) < count) times.push_back(times.back() + FLIGHT_FRAME);
    return times;
}

// The sample's height as the bot works it out.
float SampleHeight(float y, float vy, float g, float t) { return y + vy * t - 0.5f * g * t * t; }

bool AnySampleTouches(const std::vector<float>& times, int from, int to, float low, float high, float y, float vy,
                      float g)
{
    for (int k = from; k <= to; ++k) {
        const float h = SampleHeight(y, vy, g, times[static_cast<size_t>(k)]);
        if (h - BODY_HALF <= high && h + BODY_HALF >= low) return true;
    }
    return false;
}

TEST(FlightHeights, ClearMissesAreCutAndEveryTouchIsKept)
{
    // Up at 10 from 0 under 10: the top is 5 at t = 1.
    struct Case {
        const char* what;
        float low, high, from, to;
        bool reach;
    } cases[] = {
        {"far above the top", 8.0f, 9.0f, 0.5f, 1.5f, false},
        {"below the lowest point of the stretch", -9.0f, -8.0f, 0.5f, 1.5f, false},
        {"passed through", 2.0f, 3.0f, 0.0f, 2.0f, true},
        {"touched only at the top, between the ends", 5.5f, 7.0f, 0.8f, 1.2f, true},
        {"touched only by the body's half height", 5.55f, 6.0f, 0.9f, 1.1f, true},
        {"above the stretch's ends, the top outside it", 4.6f, 6.0f, 0.0f, 0.5f, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::FlightMayReachHeights(c.low, c.high, BODY_HALF, 0.0f, 10.0f, 10.0f, c.from, c.to), c.reach)
            << c.what;
}

TEST(FlightHeights, NoSampleThatTouchesIsEverCut)
{
    // Random flights and stretches of their samples, with heights placed exactly where the
    // highest or the lowest sample just touches them, as floats: a margin too thin for the
    // samples' rounding would cut a flight that touches.
    const std::vector<float> times = FlightSampleTimes(400);
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> height(-30.0f, 30.0f), speed(-25.0f, 25.0f);
    std::uniform_int_distribution<int> index(0, 399);
    int touching = 0;
    for (int n = 0; n < 20000; ++n) {
        const float y = height(rng), vy = speed(rng), g = n % 2 ? 9.81f : 19.62f;
        int from = index(rng), to = index(rng);
        if (from > to) std::swap(from, to);
        float top = -1e30f, bottom = 1e30f;
        for (int k = from; k <= to; ++k) {
            const float h = SampleHeight(y, vy, g, times[static_cast<size_t>(k)]);
            top = std::max(top, h);
            bottom = std::min(bottom, h);
        }
        const float above = top + BODY_HALF, below = bottom - BODY_HALF;
        const float probes[][2] = {{above, above + 1.0f},
                                   {std::nextafter(above, 1e30f), above + 1.0f},
                                   {below - 1.0f, below},
                                   {below - 1.0f, std::nextafter(below, -1e30f)},
                                   {bottom, top}};
        for (const auto& probe : probes) {
            const float low = probe[0], high = probe[1];
            if (!AnySampleTouches(times, from, to, low, high, y, vy, g)) continue;
            ++touching;
            ASSERT_TRUE(app::FlightMayReachHeights(low, high, BODY_HALF, y, vy, g, times[static_cast<size_t>(from)],
                                                   times[static_cast<size_t>(to)]))
                << "y " << y << " vy " << vy << " g " << g << " samples " << from << ".." << to << " heights " << low
                << ".." << high;
        }
    }
    EXPECT_GT(touching, 40000);
}

}  // namespace
