// Registration of every type of game/dialogs/: the dialogs.

#include "GameTypes.h"

#include "dialogs/ResultDialog.h"
#include "dialogs/SkinSelectDialog.h"
#include "dialogs/UnlockedNewSkinDialog.h"
#include "engine/core/Reflect.h"

namespace Kestrova {

void RegisterDialogTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Dialogs::ResultDialog>("ResultDialog");
    r.RegisterComponent<Dialogs::SkinSelectDialog>("SkinSelectDialog");
    r.RegisterComponent<Dialogs::UnlockedNewSkinDialog>("UnlockedNewSkinDialog");
}

}  // namespace Kestrova
