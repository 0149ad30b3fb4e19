#pragma once
// Registers every component and data asset type of the game with the engine, once at
// start-up, before any scene or template is loaded.
//
// Each folder of game/ registers its own types in one file of that folder, named after
// it (game/manager/ManagerTypes.cpp, game/views/ViewTypes.cpp, ...): a new type is
// registered in the file of the folder it lives in. A folder without registered types has
// no such file until its first type.

namespace Kestrova {

void RegisterGameTypes();

// One registration function per folder, each called by RegisterGameTypes.
void RegisterBlockfieldTypes();
void RegisterControllerTypes();
void RegisterDialogTypes();
void RegisterExtensionTypes();
void RegisterLocalizationTypes();
void RegisterManagerTypes();
void RegisterModelTypes();
void RegisterUiTypes();
void RegisterViewTypes();

}  // namespace Kestrova
