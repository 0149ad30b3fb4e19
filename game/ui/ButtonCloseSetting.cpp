/*
 * Hides the settings dialog on a tap.
 */
#include "ui/ButtonCloseSetting.h"

#include "manager/DialogManager.h"
#include "extensions/ButtonExtensions.h"

namespace Kestrova::UI {

void ButtonCloseSetting::Awake()
{
    ButtonBase::Awake();
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonCloseSetting::OnClick()
{
    LogOneClick();
    Vibrate();
    SaveTapTop();
    // Without a DialogManager the tap is still logged and its flag saved, but nothing is hidden.
    if (auto* dialogs = Manager::DialogManager::Instance()) dialogs->Hide(Dialogs::DialogId::SettingDialog);
}

}  // namespace Kestrova::UI
