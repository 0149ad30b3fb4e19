#pragma once
// Registers every component and data asset type of the game with the engine, once at
// start-up, before any scene or template is loaded.

namespace Kestrova {

void RegisterGameTypes();

}  // namespace Kestrova
