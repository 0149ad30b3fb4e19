#pragma once
// The base of every game button. Its creation step finds the engine button on the same
// object; each derived button runs that step first and then subscribes its action, almost
// always through ButtonExtensions::OnOneClick so that only the current dialog's buttons act.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/ui/Button.h"

namespace Kestrova::UI {

class ButtonBase : public engine::Component {
public:
    void Awake() override;

    // Called by click handlers where a tap should be felt. Buttons give no haptic output:
    // the hook reads the vibration switch and leaves the answer unused, so wiring button
    // haptics later is a change in one place.
    void Vibrate();

protected:
    // The diagnostic line every menu button writes first: "OnOneClick <object name>".
    void LogOneClick() const;
    // Stores the "IS_BUTTON_TAP_TOP" flag: the character ignores the touch that made this tap,
    // so a tap on a menu button never also starts the level.
    static void SaveTapTop();

public:

protected:
    ButtonBase() = default;

    engine::Ref<engine::Button> button;
};

}  // namespace Kestrova::UI
