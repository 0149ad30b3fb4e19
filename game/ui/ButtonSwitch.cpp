/*
 * Runs the common flow of an on/off switch, while subclasses supply the value, its storage and the
 * pictures.
 */
#include "ui/ButtonSwitch.h"

#include "extensions/ButtonExtensions.h"

namespace Kestrova::UI {

void ButtonSwitch::Awake()
{
    ButtonBase::Awake();
    SetImages(IsOn());
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonSwitch::Feel(bool) { Vibrate(); }

void ButtonSwitch::OnClick()
{
    LogOneClick();
    SaveTapTop();
    const bool on = !IsOn();
    // Stored before Feel runs, so that anything Feel consults already has the new value.
    Store(on);
    SetImages(on);
    Feel(on);
}

void ButtonSwitch::SetImages(bool on) const
{
    const Pictures pictures = SwitchPictures();
    // Either image may be null; the other is still drawn.
    if (pictures.icon) {
        pictures.icon->SetSprite("");
        pictures.icon->SetSprite(on ? pictures.onIcon : pictures.offIcon);
    }
    if (pictures.background) pictures.background->SetSprite(on ? BUTTON_ON_IMAGE_BG_NAME : BUTTON_OFF_IMAGE_BG_NAME);
}

}  // namespace Kestrova::UI
