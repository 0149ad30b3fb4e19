/*
 * Logs one engine error per pair of manager name and scene pointer, remembering the pairs in a set
 * that a global reset callback empties.
 */
#include "util/Singleton.h"

#include "engine/core/GlobalState.h"

#include <set>
#include <utility>

namespace Kestrova::Util {
namespace {

// (manager, scene) pairs already reported; a missing manager is asked for every frame.
std::set<std::pair<std::string, const engine::Scene*>>& Reported()
{
    static std::set<std::pair<std::string, const engine::Scene*>> reported;
    return reported;
}

engine::GlobalReset s_Reset("missing-manager reports", [] { Reported().clear(); });

}  // namespace

void ReportMissingManager(const std::string& manager)
{
    engine::World* world = engine::World::CurrentOrNull();
    const engine::Scene* scene = world ? &world->ActiveScene() : nullptr;
    // For a pair already in the set, insert gives false and nothing is logged; having no world
    // counts as a scene of its own, the null one.
    if (!Reported().insert({manager, scene}).second) return;
    const std::string sceneName = scene ? scene->Name() : std::string("(no world)");
    engine::EngineErrorF("scene \"{}\" has no {}, which it needs", sceneName, manager);
}

}  // namespace Kestrova::Util
