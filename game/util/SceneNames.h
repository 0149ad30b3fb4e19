#pragma once
// Every scene the game loads, by the name of its file under content/Scenes/ (without
// ".json"). Code names a scene through this table only.

namespace Kestrova::Util {

struct SceneNames {
    // Brings up the static services, then loads the main scene (the Preloader).
    static constexpr const char* START = "StartScene";
    // The levels: the course, the HUD, the dialogs and every manager of a visit.
    static constexpr const char* MAIN = "MainScene";
    // Shown after a result when a new skin is unlocked, then back to the main scene.
    static constexpr const char* UNLOCKED_NEW_SKIN = "UnlockedNewSkinScene";
    // The skin screen, opened from the top menu; its close button goes back to the main scene.
    static constexpr const char* SKIN = "SkinScene";
};

}  // namespace Kestrova::Util
