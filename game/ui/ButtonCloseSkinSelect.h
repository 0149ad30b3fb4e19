#pragma once
// The skin screen's way back: loads the main scene, which plays the level the profile is on
// in the skin now worn. The button needs no set-up on creation; the click is bound before
// its first frame, straight to the engine button (the skin screen has no current dialog for
// the one-click filter to check against).

#include "ui/ButtonBase.h"

namespace Kestrova::UI {

class ButtonCloseSkinSelect : public ButtonBase {
public:
    void Awake() override {}
    void Start() override;

    void BackToMainScene();
};

}  // namespace Kestrova::UI
