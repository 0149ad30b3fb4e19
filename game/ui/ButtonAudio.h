#pragma once
// The settings dialog's switch for the sound (SoundManager); a tap is felt as any button's.

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "ui/ButtonSwitch.h"

namespace Kestrova::UI {

class ButtonAudio : public ButtonSwitch {
public:
    static constexpr const char* BUTTON_ON_IMAGE_NAME = "Images/icon_volume_on";
    static constexpr const char* BUTTON_OFF_IMAGE_NAME = "Images/icon_volume_off";

    engine::Ref<engine::Image> AudioImage;
    engine::Ref<engine::Image> AudioImageBg;

    static void Describe(engine::Fields<ButtonAudio>& f);

protected:
    bool IsOn() const override;
    void Store(bool on) override;
    Pictures SwitchPictures() const override;
};

}  // namespace Kestrova::UI
