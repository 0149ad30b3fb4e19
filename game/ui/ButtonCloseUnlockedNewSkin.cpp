#include "ui/ButtonCloseUnlockedNewSkin.h"

#include "dialogs/ResultDialog.h"
#include "ui/SceneButtonBinding.h"

namespace Kestrova::UI {

void ButtonCloseUnlockedNewSkin::Awake()
{
    ButtonBase::Awake();
    BindSceneClick(*this, [this] { OpenMainScene(); });
}

void ButtonCloseUnlockedNewSkin::OpenMainScene() { Dialogs::ResultDialog::LoadScene(Dialogs::ResultDialog::MAIN_SCENE); }

}  // namespace Kestrova::UI
