/*
 * Binds its click in Awake, once the base step has run, and leaves for the main scene through
 * ResultDialog's scene loader.
 */
#include "ui/ButtonCloseUnlockedNewSkin.h"

#include "dialogs/ResultDialog.h"
#include "ui/SceneButtonBinding.h"
#include "util/SceneNames.h"

namespace Kestrova::UI {

void ButtonCloseUnlockedNewSkin::Awake()
{
    ButtonBase::Awake();
    BindSceneClick(*this, [this] { OpenMainScene(); });
}

void ButtonCloseUnlockedNewSkin::OpenMainScene() { Dialogs::ResultDialog::LoadScene(Util::SceneNames::MAIN); }

}  // namespace Kestrova::UI
