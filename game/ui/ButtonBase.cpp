#include "ui/ButtonBase.h"

#include "engine/core/SceneObject.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

namespace Kestrova::UI {

void ButtonBase::Awake() { button = GetSceneObject().GetComponent<engine::Button>(); }

void ButtonBase::Vibrate()
{
    [[maybe_unused]] bool vibrationOn = EncryptedPrefs::LoadBool(Util::Constants::KEY::IS_VIBRATION, true);
}

}  // namespace Kestrova::UI
