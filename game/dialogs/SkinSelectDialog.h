#pragma once
// The skin screen: twelve skin buttons, the worn skin's character dancing on a small stage
// above them, and the player's coins. The screen is rebuilt from the save whenever anything
// changes: each button shows the picture of an owned skin or the question mark of one not
// yet owned, the worn skin's button is highlighted, and the character on display is replaced
// by a fresh copy of the worn skin, which dances and turns once. Every refresh replays that,
// so any tap on a skin button, owned or not, makes the character dance again.
//
// The screen is a scene of its own ("SkinScene"), not a dialog of the dialog manager.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {
class SceneObject;
class Text;
}  // namespace engine

namespace Kestrova::Manager {
class PlayerSkinManager;
}

namespace Kestrova::UI {
class ButtonSkinSelect;
}

namespace Kestrova::Dialogs {

class SkinSelectDialog : public engine::Component {
public:
    static constexpr const char* DANCE_TRIGGER = "SkinSelectDance";
    static constexpr float DANCE_TURN_SECONDS = 0.4f;
    static constexpr const char* COIN_PLACEMENT = "RVSkinGetCoin";

    engine::Ref<engine::SceneObject> ButtonSkinID1;
    engine::Ref<engine::SceneObject> ButtonSkinID2;
    engine::Ref<engine::SceneObject> ButtonSkinID3;
    engine::Ref<engine::SceneObject> ButtonSkinID4;
    engine::Ref<engine::SceneObject> ButtonSkinID5;
    engine::Ref<engine::SceneObject> ButtonSkinID6;
    engine::Ref<engine::SceneObject> ButtonSkinID7;
    engine::Ref<engine::SceneObject> ButtonSkinID8;
    engine::Ref<engine::SceneObject> ButtonSkinID9;
    engine::Ref<engine::SceneObject> ButtonSkinID10;
    engine::Ref<engine::SceneObject> ButtonSkinID11;
    engine::Ref<engine::SceneObject> ButtonSkinID12;
    // Shown only when the worn skin has no template.
    engine::Ref<engine::SceneObject> defaultPlayerSkin;
    engine::Ref<engine::Text> currentMoney;
    engine::Ref<Manager::PlayerSkinManager> playerSkinManager;
    // The character on display; replaced on every refresh.
    engine::Ref<engine::SceneObject> playerSkin;

    static void Describe(engine::Fields<SkinSelectDialog>& f);

    void Start() override;

    void UpdateSceneWithCurrentSkinStatus();
    void SetPlayerSkinOnSkinSlectScenes(int skinID);
    void UpdateCurrentCoin();

    // The button field numbered n (1 to 12), or null.
    UI::ButtonSkinSelect* ButtonOfSkin(int n) const;
};

}  // namespace Kestrova::Dialogs
