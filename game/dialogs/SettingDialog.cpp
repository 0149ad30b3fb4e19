/*
 * Hides the sound-effect switch once, at start, when isPlaySFX_AB is set; otherwise the switch
 * stays as the template has it.
 */
#include "dialogs/SettingDialog.h"
#include "engine/core/ReflectJson.h"

#include "manager/AbTestManager.h"

namespace Kestrova::Dialogs {

void SettingDialog::Describe(engine::Fields<SettingDialog>& f)
{
    f.Field("buttonSe", &SettingDialog::buttonSe);
}

void SettingDialog::Start()
{
    if (!Manager::AbTestManager::isPlaySFX_AB) return;
    if (auto* se = buttonSe.Get()) se->SetActive(false);
}

}  // namespace Kestrova::Dialogs
