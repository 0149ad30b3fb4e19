#pragma once
// The main menu of the main scene: the player's money, the settings gear, the skin-screen
// button and the three upgrade buttons with their video companions (which run themselves).
// The money follows the profile: every change, a purchase or a reward, shows at once,
// grouped the way the player's language writes numbers. The skin-screen button is there
// only while the skin screen or the skin-unlock offer is switched on.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/Text.h"

namespace Kestrova::Dialogs {

class TopDialog : public engine::Component {
public:
    engine::Ref<engine::Text> currentMoney;
    engine::Ref<engine::SceneObject> ButtonSkin;

    static void Describe(engine::Fields<TopDialog>& f);

    void Awake() override;
    void Start() override;
    void UpdateMoney();
};

}  // namespace Kestrova::Dialogs
