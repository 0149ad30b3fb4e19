#include "ui/ButtonCloseSkinSelect.h"

#include "dialogs/ResultDialog.h"
#include "ui/SceneButtonBinding.h"

namespace Kestrova::UI {

void ButtonCloseSkinSelect::Start()
{
    BindSceneClick(*this, [this] { BackToMainScene(); });
}

void ButtonCloseSkinSelect::BackToMainScene() { Dialogs::ResultDialog::LoadScene(Dialogs::ResultDialog::MAIN_SCENE); }

}  // namespace Kestrova::UI
