/*
 * A tap is logged and recorded, the device vibrates, and the publisher service is then asked for
 * its privacy screen.
 */
#include "ui/ButtonPrivacy.h"

#include "engine/platform/Platform.h"
#include "extensions/ButtonExtensions.h"

namespace Kestrova::UI {

void ButtonPrivacy::Awake()
{
    ButtonBase::Awake();
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonPrivacy::OnClick()
{
    LogOneClick();
    SaveTapTop();
    Vibrate();
    engine::Platform::Publisher().ShowPrivacySettings();
}

}  // namespace Kestrova::UI
