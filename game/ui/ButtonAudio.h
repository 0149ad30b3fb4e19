#pragma once
// The settings dialog's switch for the sound switch (SoundManager). Its pictures follow the switch: the "on" icon on
// the positive background, or the "off" icon on the negative one. The button keeps no state
// of its own; it draws the switch as it stands whenever it is created.

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Image.h"
#include "ui/ButtonBase.h"

namespace Kestrova::UI {

class ButtonAudio : public ButtonBase {
public:
    static constexpr const char* BUTTON_ON_IMAGE_NAME = "Images/icon_volume_on";
    static constexpr const char* BUTTON_ON_IMAGE_BG_NAME = "Images/button_positive";
    static constexpr const char* BUTTON_OFF_IMAGE_NAME = "Images/icon_volume_off";
    static constexpr const char* BUTTON_OFF_IMAGE_BG_NAME = "Images/button_negative";

    engine::Ref<engine::Image> AudioImage;
    engine::Ref<engine::Image> AudioImageBg;

    static void Describe(engine::Fields<ButtonAudio>& f);

    void Awake() override;

private:
    void OnClick();
    void SetImages(bool value);
};

}  // namespace Kestrova::UI
