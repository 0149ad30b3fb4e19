// Registration of every type of game/views/: the menu and in-play overlays and the
// elements they hold.

#include "GameTypes.h"

#include "engine/core/ReflectJson.h"
#include "views/EnvironmentView.h"
#include "views/FeverView.h"
#include "views/FlipCountView.h"
#include "views/FlipObjective.h"
#include "views/FlipObjectiveView.h"
#include "views/InGameView.h"
#include "views/MainMenuView.h"
#include "views/ZoneLevelProgress.h"
#include "views/TapHoldHint.h"
#include "views/UiParticleBurst.h"

namespace Kestrova {

// Enters the view components in the engine's single type registry, so it has to run before
// anything looks one of them up by name. A new component of this folder needs its header included
// above and a line here.
void RegisterViewTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    // The string is separate from the class name: renaming a class leaves its registered name as
    // it was, while changing a string breaks whatever still asks for the old one.
    r.RegisterComponent<MainMenuView>("MainMenuView");
    r.RegisterComponent<InGameView>("InGameView");
    r.RegisterComponent<FlipCountView>("FlipCountView");
    r.RegisterComponent<EnvironmentView>("EnvironmentView");
    r.RegisterComponent<ZoneLevelProgress>("ZoneLevelProgress");
    r.RegisterComponent<FeverView>("FeverView");
    r.RegisterComponent<FlipObjectiveView>("FlipObjectiveView");
    r.RegisterComponent<FlipObjective>("FlipObjective");
    r.RegisterComponent<TapHoldHint>("TapHoldHint");
    r.RegisterComponent<UiParticleBurst>("UiParticleBurst");
}

}  // namespace Kestrova
