#include "manager/Preloader.h"

#include "engine/core/World.h"

namespace Kestrova::Manager {

void Preloader::Awake() { engine::World::Current().LoadScene("MainScene"); }

}  // namespace Kestrova::Manager
