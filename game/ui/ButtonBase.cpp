#include "ui/ButtonBase.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

namespace Kestrova::UI {

void ButtonBase::Awake()
{
    button = GetSceneObject().GetComponent<engine::Button>();
    if (!button)
        engine::EngineErrorF("{} on \"{}\": the object has no Button, so it will never be tapped",
                             TypeName().empty() ? "button" : TypeName(), GetSceneObject().Name());
}

void ButtonBase::Vibrate()
{
    [[maybe_unused]] bool vibrationOn = EncryptedPrefs::LoadBool(Util::Constants::KEY::IS_VIBRATION, true);
}

}  // namespace Kestrova::UI
