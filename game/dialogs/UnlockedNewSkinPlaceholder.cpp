/*
 * Loads the main scene as soon as the component starts, unconditionally.
 */
#include "dialogs/UnlockedNewSkinPlaceholder.h"

#include "dialogs/ResultDialog.h"

namespace Kestrova::Dialogs {

void UnlockedNewSkinPlaceholder::Start() { ResultDialog::LoadScene(ResultDialog::MAIN_SCENE); }

}  // namespace Kestrova::Dialogs
