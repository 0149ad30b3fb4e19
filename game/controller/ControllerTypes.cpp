// Registration of every type of game/controller/: the stage, its goal, the player character
// and its landing data; the trampolines, the goal's confetti and the course gimmicks.

#include "GameTypes.h"

#include "controller/AudienceController.h"
#include "controller/AutoRotate.h"
#include "controller/CalculateGateController.h"
#include "controller/ChainSawController.h"
#include "controller/CoinController.h"
#include "controller/FanController.h"
#include "controller/GoalController.h"
#include "controller/LandingsData.h"
#include "controller/Level.h"
#include "controller/LevelGoal.h"
#include "controller/PendulumController.h"
#include "controller/PlayerController.h"
#include "controller/TrampolineController.h"
#include "engine/core/ReflectJson.h"

namespace Kestrova {

// Fills the one shared registry by pairing each class with a name string. The names carry no
// namespace, so Controller::GoalController and the global FanController both go by their bare
// class names, and a new type needs a name that no other entry here uses. The string is separate
// from the C++ identifier: renaming a class does not rename its entry.
void RegisterControllerTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    // LandingsData derives from Resource rather than Component, so it is registered as an asset;
    // the entries below are parts of scene objects.
    r.RegisterAsset<LandingsData>("LandingsData");
    r.RegisterComponent<Level>("Level");
    r.RegisterComponent<LevelGoal>("LevelGoal");
    r.RegisterComponent<Controller::PlayerController>("PlayerController");
    r.RegisterComponent<Controller::TrampolineController>("TrampolineController");
    r.RegisterComponent<Controller::GoalController>("GoalController");
    r.RegisterComponent<Controller::PendulumController>("PendulumController");
    r.RegisterComponent<Controller::ChainSawController>("ChainSawController");
    r.RegisterComponent<FanController>("FanController");
    r.RegisterComponent<Controller::CalculateGateController>("CalculateGateController");
    r.RegisterComponent<CoinController>("CoinController");
    r.RegisterComponent<Controller::AudienceController>("AudienceController");
    r.RegisterComponent<AutoRotate>("AutoRotate");
}

}  // namespace Kestrova
