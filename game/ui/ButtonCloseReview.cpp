/*
 * Hides the review dialog on a tap that the one-click filter lets through.
 */
#include "ui/ButtonCloseReview.h"

#include "manager/DialogManager.h"
#include "extensions/ButtonExtensions.h"

namespace Kestrova::UI {

void ButtonCloseReview::Awake()
{
    // Has to come first: it fills button, which the next line subscribes to.
    ButtonBase::Awake();
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonCloseReview::OnClick()
{
    LogOneClick();
    Vibrate();
    SaveTapTop();
    if (auto* dialogs = Manager::DialogManager::Instance()) dialogs->Hide(Dialogs::DialogId::ReviewDialog);
}

}  // namespace Kestrova::UI
