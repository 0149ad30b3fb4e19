// Registration of the player profile and of the dialog and button-input components.

#include "GameTypes.h"

#include "engine/core/Reflect.h"
#include "extensions/ObservableLongPointerDownTrigger.h"
#include "extensions/ObservableShortPointerDownTrigger.h"
#include "manager/DialogManager.h"
#include "manager/PlayerDataManager.h"
#include "model/Player.h"

namespace Kestrova {

// The string is the name a type is registered under, and it is independent of the C++ name:
// renaming a class leaves it as it was, and the namespace is not part of it.
void RegisterProfileTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Model::Player>("Player");
    r.RegisterComponent<Manager::PlayerDataManager>("PlayerDataManager");
}

// Reached through RegisterGameTypes. The two pointer-down triggers are registered here too,
// although they belong to the Extensions namespace.
void RegisterDialogTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Manager::DialogManager>("DialogManager");
    r.RegisterComponent<Extensions::ObservableShortPointerDownTrigger>("ObservableShortPointerDownTrigger");
    r.RegisterComponent<Extensions::ObservableLongPointerDownTrigger>("ObservableLongPointerDownTrigger");
}

}  // namespace Kestrova
