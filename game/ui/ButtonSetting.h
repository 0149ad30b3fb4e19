#pragma once
// The top menu's gear: opens the settings dialog over the top menu.

#include "ui/ButtonBase.h"

namespace Kestrova::UI {

class ButtonSetting : public ButtonBase {
public:
    void Awake() override;

private:
    void OnClick();
};

}  // namespace Kestrova::UI
