#pragma once
// Registers every component and data asset type of the game with the engine, once at
// start-up, before any scene or template is loaded.

namespace Kestrova {

void RegisterGameTypes();

// One registration function per area of the game, each called by RegisterGameTypes.
void RegisterProfileTypes();
void RegisterDialogTypes();
void RegisterSoundTypes();
void RegisterSpineTypes();
void RegisterResultTypes();
void RegisterLocalizationTypes();
void RegisterHudTypes();
void RegisterSkinTypes();

}  // namespace Kestrova
