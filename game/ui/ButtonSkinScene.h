#pragma once
// The top menu's way into the skin screen. The top menu places it and shows it only while
// the skin screen or the skin-unlock offer is switched on. A tap closes the top menu and
// loads "SkinScene"; it counts as a tap on the top menu for the save.

#include "ui/ButtonBase.h"

namespace Kestrova::UI {

class ButtonSkinScene : public ButtonBase {
public:
    void Awake() override;

    void OnepSkinSelectScene();

private:
    void OnClick();
};

}  // namespace Kestrova::UI
