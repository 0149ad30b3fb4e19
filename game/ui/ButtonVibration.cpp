#include "ui/ButtonVibration.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"
#include "engine/platform/IHaptics.h"
#include "extensions/ButtonExtensions.h"
#include "manager/HapticManager.h"

namespace Kestrova::UI {

using Manager::HapticManager;

void ButtonVibration::Describe(engine::Fields<ButtonVibration>& f)
{
    f.Field("VibrationImage", &ButtonVibration::VibrationImage)
        .Field("VibrationImageBg", &ButtonVibration::VibrationImageBg);
}

void ButtonVibration::Awake()
{
    ButtonBase::Awake();
    SetImages(HapticManager::s_HapticActive);
    Extensions::ButtonExtensions::OnOneClick(button, [this] { OnClick(); });
}

void ButtonVibration::OnClick()
{
    LogOneClick();
    SaveTapTop();
    if (HapticManager::s_HapticActive) {
        engine::Log::Info("振動OFF");
        HapticManager::ChangeHapticValue(false);
        SetImages(false);
        return;
    }
    engine::Log::Info("振動ON");
    HapticManager::ChangeHapticValue(true);
    SetImages(true);
    // Felt at once, because the switch is now on: the player learns what they turned on.
    HapticManager::Vibrate(engine::EHapticType::SUCCESS);
}

void ButtonVibration::SetImages(bool value)
{
    if (auto* icon = VibrationImage.Get()) {
        icon->SetSprite("");
        icon->SetSprite(value ? BUTTON_ON_IMAGE_NAME : BUTTON_OFF_IMAGE_NAME);
    }
    if (auto* bg = VibrationImageBg.Get())
        bg->SetSprite(value ? BUTTON_ON_IMAGE_BG_NAME : BUTTON_OFF_IMAGE_BG_NAME);
}

}  // namespace Kestrova::UI
