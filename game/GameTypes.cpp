/*
 * Runs nine registration functions in turn, so a single call covers the types each of them
 * registers.
 */
#include "GameTypes.h"

namespace Kestrova {

void RegisterGameTypes()
{
    RegisterBlockfieldTypes();
    RegisterControllerTypes();
    RegisterDialogTypes();
    RegisterExtensionTypes();
    RegisterLocalizationTypes();
    RegisterManagerTypes();
    RegisterModelTypes();
    RegisterUiTypes();
    RegisterViewTypes();
}

}  // namespace Kestrova
