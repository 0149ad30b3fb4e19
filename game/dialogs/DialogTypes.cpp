// Registration of every type of game/dialogs/: the dialogs.

#include "GameTypes.h"

#include "dialogs/ResultDialog.h"
#include "dialogs/SkinSelectDialog.h"
#include "dialogs/UnlockedNewSkinDialog.h"
#include "engine/core/ReflectJson.h"
#include "dialogs/ResumeDialog.h"
#include "dialogs/ReviewDialog.h"
#include "dialogs/SettingDialog.h"
#include "dialogs/TopDialog.h"

namespace Kestrova {

// Puts the dialog components into the shared type registry, each under a name written out by hand.
// The string does not follow the class: renaming a class leaves its registered name as it was, and
// a new dialog needs both its include and a line here.
void RegisterDialogTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Dialogs::ResultDialog>("ResultDialog");
    r.RegisterComponent<Dialogs::SkinSelectDialog>("SkinSelectDialog");
    r.RegisterComponent<Dialogs::UnlockedNewSkinDialog>("UnlockedNewSkinDialog");
    r.RegisterComponent<Dialogs::TopDialog>("TopDialog");
    r.RegisterComponent<Dialogs::SettingDialog>("SettingDialog");
    r.RegisterComponent<Dialogs::ReviewDialog>("ReviewDialog");
    r.RegisterComponent<Dialogs::ResumeDialog>("ResumeDialog");
}

}  // namespace Kestrova
