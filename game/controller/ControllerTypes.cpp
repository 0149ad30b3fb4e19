// Registration of every type of game/controller/: the stage, its goal, the player character and its landing data.

#include "GameTypes.h"

#include "controller/LandingsData.h"
#include "controller/Level.h"
#include "controller/LevelGoal.h"
#include "controller/PlayerController.h"
#include "engine/core/Reflect.h"

namespace Kestrova {

void RegisterControllerTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterAsset<LandingsData>("LandingsData");
    r.RegisterComponent<Level>("Level");
    r.RegisterComponent<LevelGoal>("LevelGoal");
    r.RegisterComponent<Controller::PlayerController>("PlayerController");
}

}  // namespace Kestrova
