/*
 * Turns a tween's linear progress into eased progress, one closed-form curve per EEase value, and
 * gives the names of those eases as strings. Evaluate brings its input into 0..1 first, so the
 * curves see only that range, and it keeps nothing between calls. Results may leave 0..1: OUT_BACK
 * rises past 1 before it settles there.
 */
#include "engine/tween/Ease.h"

#include <array>
#include <cmath>

namespace engine {
namespace {

constexpr std::array<const char*, 18> NAMES = {
    "LINEAR",     "IN_QUAD",     "OUT_QUAD",     "IN_OUT_QUAD",  "IN_CUBIC", "OUT_CUBIC",
    "IN_OUT_CUBIC", "IN_QUART",  "OUT_QUART",    "IN_OUT_QUART", "IN_EXPO",  "OUT_EXPO",
    "IN_OUT_EXPO", "IN_SINE",    "OUT_SINE",     "IN_OUT_SINE",  "OUT_BOUNCE", "OUT_BACK",
};
// Checks the count only, so the order of the names has to follow the enum by hand, and an ease
// added after OUT_BACK must be brought into this check.
static_assert(NAMES.size() == static_cast<size_t>(EEase::OUT_BACK) + 1, "one name per ease");

constexpr float HALF_PI = 1.57079632679489661923f;
// The usual overshoot of out-back: about 10 % past the end value.
constexpr float BACK_OVERSHOOT = 1.70158f;

float OutBounce(float t)
{
    // Four parabolic hops of shrinking height, landing exactly on 1.
    constexpr float n1 = 7.5625f;
    constexpr float d1 = 2.75f;
    // n1 is d1 squared, so the hops meet at 1: at t = 1/2.75 this one gives 7.5625 / 7.5625 = 1.
    if (t < 1.0f / d1) return n1 * t * t;
    if (t < 2.0f / d1) {
        t -= 1.5f / d1;
        return n1 * t * t + 0.75f;
    }
    if (t < 2.5f / d1) {
        t -= 2.25f / d1;
        return n1 * t * t + 0.9375f;
    }
    t -= 2.625f / d1;
    return n1 * t * t + 0.984375f;
}

}  // namespace

const std::vector<std::string>& EaseNames()
{
    static const std::vector<std::string> names(NAMES.begin(), NAMES.end());
    return names;
}

float Evaluate(EEase ease, float t)
{
    if (!(t > 0.0f)) t = 0.0f;  // NaN included
    if (t > 1.0f) t = 1.0f;
    const float u = 1.0f - t;
    switch (ease) {
    case EEase::LINEAR: return t;
    case EEase::IN_QUAD: return t * t;
    case EEase::OUT_QUAD: return 1.0f - u * u;
    // The halves meet at t = 0.5, where both give 0.5.
    case EEase::IN_OUT_QUAD: return t < 0.5f ? 2.0f * t * t : 1.0f - 2.0f * u * u;
    case EEase::IN_CUBIC: return t * t * t;
    case EEase::OUT_CUBIC: return 1.0f - u * u * u;
    case EEase::IN_OUT_CUBIC: return t < 0.5f ? 4.0f * t * t * t : 1.0f - 4.0f * u * u * u;
    case EEase::IN_QUART: return t * t * t * t;
    case EEase::OUT_QUART: return 1.0f - u * u * u * u;
    case EEase::IN_OUT_QUART: return t < 0.5f ? 8.0f * t * t * t * t : 1.0f - 8.0f * u * u * u * u;
    // 2^-10 is about 0.001, not 0, so the start is pinned by hand; OUT_EXPO pins its end likewise.
    case EEase::IN_EXPO: return t <= 0.0f ? 0.0f : std::exp2(10.0f * t - 10.0f);
    case EEase::OUT_EXPO: return t >= 1.0f ? 1.0f : 1.0f - std::exp2(-10.0f * t);
    case EEase::IN_OUT_EXPO:
        if (t <= 0.0f) return 0.0f;
        if (t >= 1.0f) return 1.0f;
        return t < 0.5f ? 0.5f * std::exp2(20.0f * t - 10.0f) : 1.0f - 0.5f * std::exp2(10.0f - 20.0f * t);
    case EEase::IN_SINE: return 1.0f - std::cos(t * HALF_PI);
    case EEase::OUT_SINE: return std::sin(t * HALF_PI);
    case EEase::IN_OUT_SINE: return 0.5f * (1.0f - std::cos(2.0f * HALF_PI * t));
    case EEase::OUT_BOUNCE: return OutBounce(t);
    case EEase::OUT_BACK: {
        const float v = t - 1.0f;
        // At t = 0, v is -1 and the terms cancel: 1 - 2.70158 + 1.70158 = 0.
        return 1.0f + (BACK_OVERSHOOT + 1.0f) * v * v * v + BACK_OVERSHOOT * v * v;
    }
    }
    return 1.0f - u * u;  // DEFAULT_EASE
}

}  // namespace engine
