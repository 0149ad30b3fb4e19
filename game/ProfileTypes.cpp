// Registration of the player profile and of the dialog and button-input components.

#include "GameTypes.h"

#include "engine/core/Reflect.h"
#include "manager/DialogManager.h"

namespace Kestrova {

void RegisterProfileTypes()
{
}

void RegisterDialogTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Manager::DialogManager>("DialogManager");
}

}  // namespace Kestrova
