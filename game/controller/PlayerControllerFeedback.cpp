// Every sound and vibration the player character asks for goes through these two calls, so
// the moments of a level and what the player hears and feels are kept apart. Both are
// silent for now; the sound effects and haptics of the game are wired in here.

#include "controller/PlayerController.h"

namespace Kestrova::Controller {

void PlayerController::PlaySfx(ESfx) {}

void PlayerController::Vibrate(engine::EHapticType) {}

}  // namespace Kestrova::Controller
