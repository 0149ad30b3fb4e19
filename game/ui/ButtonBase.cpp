/*
 * Looks up the engine button that derived classes bind their clicks to, and holds the small steps
 * their click handlers share. A derived Awake that uses button has to call this one first, as the
 * reference is unset until then.
 */
#include "ui/ButtonBase.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

namespace Kestrova::UI {

void ButtonBase::Awake()
{
    button = GetSceneObject().GetComponent<engine::Button>();
    // A missing Button is only logged; creation goes on with button empty.
    if (!button)
        engine::EngineErrorF("{} on \"{}\": the object has no Button, so it will never be tapped",
                             TypeName().empty() ? "button" : TypeName(), GetSceneObject().Name());
}

void ButtonBase::LogOneClick() const
{
    engine::Log::Info("OnOneClick " + GetSceneObject().Name());
}

void ButtonBase::SaveTapTop()
{
    EncryptedPrefs::SaveBool(Util::Constants::KEY::IS_BUTTON_TAP_TOP, true);
}

void ButtonBase::Vibrate()
{
    [[maybe_unused]] bool vibrationOn = EncryptedPrefs::LoadBool(Util::Constants::KEY::IS_VIBRATION, true);
}

}  // namespace Kestrova::UI
