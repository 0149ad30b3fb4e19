#pragma once
// The settings dialog over the top menu: the sound and vibration switches and the privacy
// button. While sound effects are held back for the whole build (isPlaySFX_AB), a sound
// switch would switch nothing, so the dialog hides it.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/SceneObject.h"

namespace Kestrova::Dialogs {

class SettingDialog : public engine::Component {
public:
    engine::Ref<engine::SceneObject> buttonSe;

    static void Describe(engine::Fields<SettingDialog>& f);

    void Start() override;
};

}  // namespace Kestrova::Dialogs
