/*
 * A tap is logged and recorded before the settings dialog is shown; without a dialog manager no
 * dialog opens.
 */
#include "ui/ButtonSetting.h"

#include "manager/DialogManager.h"
#include "extensions/ButtonExtensions.h"

namespace Kestrova::UI {

void ButtonSetting::Awake()
{
    ButtonBase::Awake();
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonSetting::OnClick()
{
    LogOneClick();
    SaveTapTop();
    Vibrate();
    if (auto* dialogs = Manager::DialogManager::Instance()) dialogs->Show(Dialogs::DialogId::SettingDialog);
}

}  // namespace Kestrova::UI
