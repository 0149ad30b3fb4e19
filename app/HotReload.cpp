#include "HotReload.h"

#include "ContentCheck.h"

#include "engine/core/Resources.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <iostream>

namespace app {

std::vector<std::string> ReloadContent(engine::World& world)
{
    std::vector<std::string> errors = CheckContent();
    if (!errors.empty()) {
        std::cerr << "springline: content reload refused, " << errors.size()
                  << " error(s); the game goes on with the content it has:\n";
        for (auto& e : errors) std::cerr << "  " << e << "\n";
        return errors;
    }
    engine::Resources::ClearCache();
    // A reload during the slow motion of a failure must not leave the next level slowed.
    engine::Time::SetTimeScale(1.0f);
    world.LoadScene(world.ActiveScene().Name());
    std::cerr << "springline: content reloaded; " << world.ActiveScene().Name() << " restarts\n";
    return errors;
}

}  // namespace app
