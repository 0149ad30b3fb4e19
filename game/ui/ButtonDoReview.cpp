/*
 * Opens the store page of the running application on a tap, then has the review prompt hidden; the
 * page address is built anew for each tap.
 */
#include "ui/ButtonDoReview.h"

#include "manager/DialogManager.h"
#include "engine/platform/DeviceInfo.h"
#include "engine/platform/Platform.h"
#include "extensions/ButtonExtensions.h"

namespace Kestrova::UI {

void ButtonDoReview::Awake()
{
    ButtonBase::Awake();
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonDoReview::OnClick()
{
    LogOneClick();
    engine::Platform::UrlOpener().Open(StorePageUrl());
    Vibrate();
    SaveTapTop();
    // The page is already open by now, so a missing dialog manager only skips the hiding.
    if (auto* dialogs = Manager::DialogManager::Instance()) dialogs->Hide(Dialogs::DialogId::ReviewDialog);
}

std::string ButtonDoReview::StorePageUrl()
{
    return "https://" + engine::DeviceInfo::StoreHost() + DETAILS_PATH + engine::DeviceInfo::ApplicationIdentifier();
}

}  // namespace Kestrova::UI
