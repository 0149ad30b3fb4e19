#pragma once
// Vibration: one haptic of a given kind through the platform's haptics seam, when the
// player's vibration switch is on. The switch is saved under "KEY_ISVIBRATION" and starts
// off on a fresh install. While the player has not finished the first play, every launch
// saves it off again (the switch read at that launch still holds for the session), so a
// player only gets vibration for good once they turn it on after the first play.

#include "engine/platform/IHaptics.h"

namespace Kestrova::Manager {

class HapticManager {
public:
    static void Initialize();

    static bool HapticActive() { return s_HapticActive; }
    // Stores the switch and saves it at once.
    static void SetHapticActive(bool value);
    // The settings dialog's vibration button passes the inverse of HapticActive().
    static void ChangeHapticValue(bool value);

    // With the switch on: the warning line "haptic", then one haptic of that kind. With it
    // off, nothing at all.
    static void Vibrate(engine::EHapticType type);

    // Read by the settings dialog to pick its icon.
    inline static bool s_HapticActive = false;
};

}  // namespace Kestrova::Manager
