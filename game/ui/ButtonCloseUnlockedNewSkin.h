#pragma once
// The new-skin offer's decline button, which after a win reads "NEXT": either way it goes
// back to the main scene. Declining stores nothing; the offer is spent all the same, as the
// result screen reset its countdown before coming here.

#include "ui/ButtonBase.h"

namespace Kestrova::UI {

class ButtonCloseUnlockedNewSkin : public ButtonBase {
public:
    void Awake() override;

    void OpenMainScene();
};

}  // namespace Kestrova::UI
