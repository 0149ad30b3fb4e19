#include "engine/core/GlobalState.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <utility>

namespace engine {
namespace {

struct Entry {
    const GlobalReset* owner;
    std::string name;
    std::function<void()> reset;
};

std::vector<Entry>& Entries()
{
    // Never destroyed: static owners register during static initialisation and leave during
    // static destruction, in an order no translation unit controls.
    static auto* entries = new std::vector<Entry>();
    return *entries;
}

}  // namespace

GlobalReset::GlobalReset(std::string name, std::function<void()> reset)
{
    Entries().push_back({this, std::move(name), std::move(reset)});
}

GlobalReset::~GlobalReset()
{
    std::erase_if(Entries(), [this](const Entry& e) { return e.owner == this; });
}

void ResetGlobalState()
{
    // The world's objects hold state of the modules being reset: resetting under a living
    // world would leave it pointing into cleared tables.
    if (World::CurrentOrNull())
        EngineError("global state reset while a world still exists: destroy the world first");
    // A reset may not register or drop resets, but copy anyway so a faulty one cannot
    // invalidate the walk.
    auto entries = Entries();
    for (auto& e : entries) e.reset();
}

std::vector<std::string> GlobalStateNames()
{
    std::vector<std::string> names;
    for (auto& e : Entries()) names.push_back(e.name);
    return names;
}

}  // namespace engine
