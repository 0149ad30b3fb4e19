#pragma once
// Closes the settings dialog; the top menu is current again.

#include "ui/ButtonBase.h"

namespace Kestrova::UI {

class ButtonCloseSetting : public ButtonBase {
public:
    void Awake() override;

private:
    void OnClick();
};

}  // namespace Kestrova::UI
