/*
 * Fits the vibration setting into ButtonSwitch: the overrides read and store the state in
 * HapticManager, give the pulse for "on" and hand over the two images with their sprite names.
 */
#include "ui/ButtonVibration.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"
#include "engine/platform/IHaptics.h"
#include "manager/HapticManager.h"

namespace Kestrova::UI {

using Manager::HapticManager;

void ButtonVibration::Describe(engine::Fields<ButtonVibration>& f)
{
    f.Field("VibrationImage", &ButtonVibration::VibrationImage)
        .Field("VibrationImageBg", &ButtonVibration::VibrationImageBg);
}

// No copy is kept here, so the answer follows changes made elsewhere.
bool ButtonVibration::IsOn() const { return HapticManager::s_HapticActive; }

void ButtonVibration::Store(bool on)
{
    engine::Log::Info(on ? "振動ON" : "振動OFF");
    HapticManager::ChangeHapticValue(on);
}

void ButtonVibration::Feel(bool on)
{
    if (on) HapticManager::Vibrate(engine::EHapticType::SUCCESS);
}

ButtonSwitch::Pictures ButtonVibration::SwitchPictures() const
{
    return {VibrationImage.Get(), VibrationImageBg.Get(), BUTTON_ON_IMAGE_NAME, BUTTON_OFF_IMAGE_NAME};
}

}  // namespace Kestrova::UI
