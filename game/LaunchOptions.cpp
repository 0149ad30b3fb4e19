/*
 * Keeps one process-wide set of launch options, built on first use and put back to defaults by a
 * registered reset.
 */
#include "LaunchOptions.h"
#include "engine/core/GlobalState.h"

namespace Kestrova {

LaunchOptions& LaunchOptions::Current()
{
    static LaunchOptions options;
    return options;
}

namespace {
engine::GlobalReset s_Reset("launch options", [] { LaunchOptions::Current() = LaunchOptions{}; });
}

}  // namespace Kestrova
