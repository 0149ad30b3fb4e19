#pragma once
// The new-skin offer's video button: a rewarded video watched to the end wins the offered
// skin. It is stored as owned and worn at once, and the offer turns into its won state.

#include "engine/core/Event.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "ui/ButtonBase.h"

namespace engine {
class SceneObject;
}
namespace Kestrova::Manager {
class PlayerSkinManager;
}
namespace Kestrova::Dialogs {
class UnlockedNewSkinDialog;
}

namespace Kestrova::UI {

class ButtonRVGetUnlockedNewSkin : public ButtonBase {
public:
    engine::Ref<Manager::PlayerSkinManager> playerSkinManager;
    engine::Ref<Dialogs::UnlockedNewSkinDialog> unlockedNewSkinDialog;
    // The decline button; the offer itself shows and hides it.
    engine::Ref<engine::SceneObject> noThanksButton;

    static void Describe(engine::Fields<ButtonRVGetUnlockedNewSkin>& f);

    void Awake() override;
    void Start() override;

    void OnClickButtonRVGetUnlockedNewSkin();
    void GetSkin(bool callback);
    void ReadyNextRV(bool callback);

private:
    engine::Subscription m_VideoLoaded;
};

}  // namespace Kestrova::UI
