#pragma once
// Opens the publisher service's privacy (data-protection consent) screen. Nothing waits for
// it to close: the service keeps the player's choice itself.

#include "ui/ButtonBase.h"

namespace Kestrova::UI {

class ButtonPrivacy : public ButtonBase {
public:
    void Awake() override;

private:
    void OnClick();
};

}  // namespace Kestrova::UI
