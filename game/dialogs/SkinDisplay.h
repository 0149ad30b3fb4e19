#pragma once
// Putting a skin's character on show, as the skin screen and the new-skin offer both do: the
// previous character goes, a fresh copy of the skin's template stands where the template
// puts it, and a skin without a template shows the fallback model beside a copy of skin 1.
// The character is for show only: its bones follow the animation and never fall.

namespace engine {
class SceneObject;
}

namespace Kestrova::Manager {
class PlayerSkinManager;
}

namespace Kestrova::Dialogs {

struct SkinDisplay {
    // Hides fallback, destroys previous and instantiates the skin's template; with no
    // template for skinID, shows fallback and instantiates skin 1's. Returns the new
    // character (null only when not even skin 1 has a template).
    static engine::SceneObject* Replace(const Manager::PlayerSkinManager* manager, int skinID,
                                        engine::SceneObject* fallback, engine::SceneObject* previous);
    // Fires the dance trigger on the character's animator.
    static void Dance(engine::SceneObject& skin);
    // One full turn about the vertical axis, relative to where the character faces now.
    static void TurnOnce(engine::SceneObject& skin, float seconds);
};

}  // namespace Kestrova::Dialogs
