#pragma once
// The settings dialog's switch for the vibration (HapticManager). Turned on, it is felt at
// once, so the player learns what they turned on; turned off, nothing is felt.

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "ui/ButtonSwitch.h"

namespace Kestrova::UI {

class ButtonVibration : public ButtonSwitch {
public:
    static constexpr const char* BUTTON_ON_IMAGE_NAME = "Images/vivelation_on";
    static constexpr const char* BUTTON_OFF_IMAGE_NAME = "Images/vivelation_off";

    engine::Ref<engine::Image> VibrationImage;
    engine::Ref<engine::Image> VibrationImageBg;

    static void Describe(engine::Fields<ButtonVibration>& f);

protected:
    bool IsOn() const override;
    void Store(bool on) override;
    void Feel(bool on) override;
    Pictures SwitchPictures() const override;
};

}  // namespace Kestrova::UI
