/*
 * Binds its click in Start, not Awake, and leaves for the main scene through ResultDialog's scene
 * loader.
 */
#include "ui/ButtonCloseSkinSelect.h"

#include "dialogs/ResultDialog.h"
#include "ui/SceneButtonBinding.h"
#include "util/SceneNames.h"

namespace Kestrova::UI {

void ButtonCloseSkinSelect::Start()
{
    BindSceneClick(*this, [this] { BackToMainScene(); });
}

void ButtonCloseSkinSelect::BackToMainScene() { Dialogs::ResultDialog::LoadScene(Util::SceneNames::MAIN); }

}  // namespace Kestrova::UI
