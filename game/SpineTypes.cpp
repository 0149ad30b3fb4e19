// Registration of the game's spine: the managers of a main-scene visit, the stage and its
// goal, the player character and the block field's floor manager.

#include "GameTypes.h"

#include "blockfield/FloorManager.h"
#include "controller/Level.h"
#include "controller/LevelGoal.h"
#include "controller/PlayerController.h"
#include "engine/core/Reflect.h"
#include "manager/EnvironmentManager.h"
#include "manager/GameManager.h"
#include "manager/PlayerSkinManager.h"
#include "manager/SceneManager.h"
#include "manager/TimeManager.h"

namespace Kestrova {

void RegisterSpineTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Manager::GameManager>("GameManager");
    r.RegisterComponent<Manager::SceneManager>("SceneManager");
    r.RegisterComponent<Manager::TimeManager>("TimeManager");
    r.RegisterComponent<Manager::EnvironmentManager>("EnvironmentManager");
    r.RegisterComponent<Manager::FloorManager>("FloorManager");
    r.RegisterComponent<Level>("Level");
    r.RegisterComponent<LevelGoal>("LevelGoal");
    r.RegisterComponent<Controller::PlayerController>("PlayerController");
    r.RegisterComponent<Manager::PlayerSkinManager>("PlayerSkinManager");
}

}  // namespace Kestrova
