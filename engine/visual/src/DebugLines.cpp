/*
 * Keeps one process-wide list of debug lines, replaced whole by each Set. Current hands out a
 * reference to that list, so a later Set or Clear changes what it shows.
 */
#include "engine/visual/DebugLines.h"

#include "engine/core/GlobalState.h"

namespace engine {

namespace {
std::vector<DebugLine>& Lines()
{
    static std::vector<DebugLine> lines;
    return lines;
}

GlobalReset s_Reset("debug lines", [] { Lines().clear(); });
}  // namespace

void DebugLines::Set(std::vector<DebugLine> lines)
{
    Lines() = std::move(lines);
}

const std::vector<DebugLine>& DebugLines::Current()
{
    return Lines();
}

void DebugLines::Clear()
{
    Lines().clear();
}

}  // namespace engine
