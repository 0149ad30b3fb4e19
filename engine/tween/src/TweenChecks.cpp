/*
 * Passes zero and finite positive times through unchanged; logs the rest, such as -1, infinity or
 * NaN, and returns 0.
 */
#include "engine/tween/src/TweenChecks.h"

#include "engine/core/Log.h"

#include <cmath>

namespace engine::tween_checks {

double UsableSeconds(float seconds, const char* what)
{
    if (std::isfinite(seconds) && seconds >= 0) return seconds;
    EngineErrorF("tween: {} of {} s is not a usable time; using 0", what, seconds);
    return 0;
}

}  // namespace engine::tween_checks
