#pragma once
// One of the skin screen's twelve skin buttons. A tap on an owned skin wears it; a tap on
// any skin refreshes the screen (which also makes the character dance again). The screen
// drives what the button shows: the skin's picture and the owned frame while the skin is
// owned, a question mark while it is not, and the highlight while it is worn.

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "ui/ButtonBase.h"

namespace engine {
class Image;
class SceneObject;
}  // namespace engine

namespace Kestrova::Manager {
class PlayerSkinManager;
}
namespace Kestrova::Dialogs {
class SkinSelectDialog;
}

namespace Kestrova::UI {

class ButtonSkinSelect : public ButtonBase {
public:
    int thisSkinId = 1;
    engine::Ref<engine::SceneObject> SkinImageObject;
    // The picture rendered from the skin's own model; the game's code does not change it.
    engine::Ref<engine::Image> SkinImage;
    engine::Ref<engine::SceneObject> ButtonCollected;
    engine::Ref<engine::SceneObject> ButtonSelected;
    engine::Ref<engine::SceneObject> TextQuestion;
    engine::Ref<Manager::PlayerSkinManager> playerSkinManager;
    engine::Ref<Dialogs::SkinSelectDialog> SkinSelectDialog;

    static void Describe(engine::Fields<ButtonSkinSelect>& f);

    void Awake() override;

    void OnClickButtonSkinSelect();
    void ChangePlayerSkin();
};

}  // namespace Kestrova::UI
