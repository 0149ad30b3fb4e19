#pragma once
// A QA and designer action: all three upgrades ten levels up at once, for free, up to 999.
// Bound to a button by the template; the game itself never calls it.

#include "ui/ButtonBase.h"

namespace Kestrova::UI {

class ButtonAllLevelup : public ButtonBase {
public:
    static constexpr int STEP = 10;

    void LevelupAll();
    void LevelupPower();
    void LevelupSpeed();
    void LevelupEarning();
};

}  // namespace Kestrova::UI
