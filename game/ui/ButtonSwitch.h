#pragma once
// The shape of the settings dialog's on/off switches (sound, vibration). The pictures follow
// the switch: the "on" icon on the positive background, or the "off" icon on the negative
// one. A switch keeps no state of its own; it draws the value its manager holds whenever it
// is created, and a tap turns that value over, stores it and draws it again.

#include "engine/ui/Image.h"
#include "ui/ButtonBase.h"

namespace Kestrova::UI {

class ButtonSwitch : public ButtonBase {
public:
    static constexpr const char* BUTTON_ON_IMAGE_BG_NAME = "Images/button_positive";
    static constexpr const char* BUTTON_OFF_IMAGE_BG_NAME = "Images/button_negative";

    void Awake() override;

protected:
    // The two images a switch draws on, and its own icons for each value.
    struct Pictures {
        engine::Image* icon;
        engine::Image* background;
        const char* onIcon;
        const char* offIcon;
    };

    ButtonSwitch() = default;

    virtual bool IsOn() const = 0;
    // Writes the switch's log line and stores the new value in its manager.
    virtual void Store(bool on) = 0;
    // What the player feels after the switch turned over.
    virtual void Feel(bool on);
    virtual Pictures SwitchPictures() const = 0;

private:
    void OnClick();
    void SetImages(bool on) const;
};

}  // namespace Kestrova::UI
