#pragma once
// Where the player stands in the first-play tutorial. Each answer is read from the save
// anew, so a screen that changes the state is seen by the next question at once.

namespace Kestrova::Manager {

class TutorialManager {
public:
    // Until the first result has been collected.
    static bool IsFirstPlay();
    // From the first collect until the next result screen.
    static bool IsSecondPlay();
    // Nothing ever marks the first power upgrade as done, so this stays true.
    static bool IsFirstLevelupPower();
};

}  // namespace Kestrova::Manager
