// The bot leaves out the boxes beside a flight, the samples before and after the boxes' z and
// the stretches whose heights cannot reach them, and measures only each box's own run of
// samples: the spans must be exactly those of testing every sample against every box.

#include "Bot.h"

#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace {

using engine::Vec3;
using Spans = std::vector<std::pair<float, float>>;

constexpr float SPANS_FRAME = static_cast<float>(1.0 / 60.0);
constexpr float SPANS_GRAVITY = 9.81f;
const Vec3 SPANS_HALF{0.3f, 0.6f, 0.3f};

Vec3 SampleAt(const Vec3& p, const Vec3& v, float t)
{
    return {p.x, p.y + v.y * t - 0.5f * SPANS_GRAVITY * t * t, p.z + v.z * t};
}

// Every sample against every box, as the bot's body box overlaps one.
Spans EverySample(const std::vector<app::BotBox>& boxes, const Vec3& p, const Vec3& v, float until)
{
    Spans spans;
    bool inside = false;
    for (float t = 0; t <= until; t += SPANS_FRAME) {
        const Vec3 at = SampleAt(p, v, t), low = at - SPANS_HALF, high = at + SPANS_HALF;
        bool hit = false;
        for (const app::BotBox& b : boxes)
            hit = hit || (low.x <= b.max.x && high.x >= b.min.x && low.y <= b.max.y && high.y >= b.min.y &&
                          low.z <= b.max.z && high.z >= b.min.z);
        if (hit && !inside) spans.push_back({t, t});
        if (hit) spans.back().second = t;
        inside = hit;
    }
    return spans;
}

Spans BotSpans(app::FlightSpans& flight, std::vector<app::BotBox> boxes, const Vec3& p, const Vec3& v, float until)
{
    return flight.Of(boxes, p, v, until);
}

TEST(FlightSpans, ShapedCasesMatchEverySample)
{
    // Up at 8 from the origin, forward at 5: the top, 3.26 high, at t = 0.82 (z = 4.08).
    const Vec3 p{0, 0, 0}, v{0, 8, 5};
    struct Case {
        const char* what;
        std::vector<app::BotBox> boxes;
        Vec3 p, v;
        size_t spans;
    } cases[] = {
        {"a bar the flight passes through", {{{-1, 1, 2}, {1, 2.5f, 2.5f}}}, p, v, 1},
        {"a bar high above the top", {{{-1, 5, 3}, {1, 6, 5}}}, p, v, 0},
        {"a bar beside the flight", {{{2, 0, 0}, {3, 4, 8}}}, p, v, 0},
        {"two bars, one span each", {{{-1, 1, 1}, {1, 2, 1.2f}}, {{-1, 1, 6}, {1, 2, 6.2f}}}, p, v, 2},
        {"overlapping bars read as one span", {{{-1, 0, 1}, {1, 4, 2}}, {{-1, 0, 1.5f}, {1, 4, 3}}}, p, v, 1},
        {"a long bar met going up and coming down", {{{-1, 1, 0}, {1, 1.2f, 8}}}, p, v, 2},
        {"flying back along z", {{{-1, 1, -2.5f}, {1, 2.5f, -2}}}, p, {0, 8, -5}, 1},
        {"straight up, no z motion", {{{-1, 2, -0.1f}, {1, 2.5f, 0.1f}}}, p, {0, 8, 0}, 2},
        {"the body's corner just on a sample's edge", {{{0.3f, -1, 0}, {1, 0, 1}}}, p, v, 1},
    };
    app::FlightSpans flight(SPANS_HALF, SPANS_GRAVITY, SPANS_FRAME);
    for (const Case& c : cases) {
        const Spans expected = EverySample(c.boxes, c.p, c.v, 1.8f);
        EXPECT_EQ(expected.size(), c.spans) << c.what;
        EXPECT_EQ(BotSpans(flight, c.boxes, c.p, c.v, 1.8f), expected) << c.what;
    }
}

TEST(FlightSpans, RandomFlightsMatchEverySample)
{
    // Boxes placed about the flight's own samples, some with a face exactly on a sample's
    // body box (as floats), where a cut with too thin a margin or a run found one sample off
    // would change the spans.
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const auto in = [&](float a, float b) { return a + (b - a) * unit(rng); };
    app::FlightSpans flight(SPANS_HALF, SPANS_GRAVITY, SPANS_FRAME);
    std::vector<float> times{0.0f};
    while (times.back() < 4.0f) times.push_back(times.back() + SPANS_FRAME);
    int withSpans = 0;
    for (int n = 0; n < 20000; ++n) {
        const Vec3 p{in(-2, 2), in(-10, 10), in(-20, 20)};
        const Vec3 v{0, in(-6, 18), n % 7 == 0 ? 0.0f : in(-9, 9)};
        const float until = in(0, 3.5f);
        std::vector<app::BotBox> boxes;
        for (int k = 0, count = 1 + n % 3; k < count; ++k) {
            const Vec3 at = SampleAt(p, v, times[static_cast<size_t>(in(0, until) / SPANS_FRAME)]);
            const Vec3 centre = at + Vec3{in(-1, 1), in(-2, 2), in(-2, 2)};
            const Vec3 half{in(0.05f, 2), in(0.05f, 2), in(0.05f, 2)};
            app::BotBox b{centre - half, centre + half};
            switch (n % 5) {
            case 1: b.min.y = at.y + SPANS_HALF.y; break;  // just on the body's top
            case 2: b.max.y = at.y - SPANS_HALF.y; break;  // just on its bottom
            case 3: b.max.z = at.z - SPANS_HALF.z; break;  // just behind it
            case 4: b.min.z = at.z + SPANS_HALF.z; break;  // just ahead
            default: break;
            }
            if (b.min.y > b.max.y) std::swap(b.min.y, b.max.y);
            if (b.min.z > b.max.z) std::swap(b.min.z, b.max.z);
            boxes.push_back(b);
        }
        const Spans expected = EverySample(boxes, p, v, until);
        withSpans += !expected.empty();
        ASSERT_EQ(BotSpans(flight, boxes, p, v, until), expected)
            << "flight " << n << " from (" << p.x << ", " << p.y << ", " << p.z << ") at (" << v.y << ", " << v.z
            << ") until " << until;
    }
    EXPECT_GT(withSpans, 5000);
}

}  // namespace
