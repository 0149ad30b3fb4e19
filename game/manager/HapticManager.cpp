/*
 * Keeps the vibration switch in a static flag, which Vibrate tests, and in the encrypted
 * preferences, which carry it between launches. Initialize has to run before the saved choice
 * counts, since the flag starts off.
 */
#include "manager/HapticManager.h"
#include "engine/core/GlobalState.h"

#include "engine/core/Log.h"
#include "engine/platform/Platform.h"
#include "manager/TutorialManager.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"

namespace Kestrova::Manager {

using Util::Constants::KEY;

void HapticManager::Initialize()
{
    SetHapticActive(EncryptedPrefs::LoadBool(KEY::IS_VIBRATION, false));
    // Has to follow SetHapticActive, which writes the loaded value back and would otherwise undo
    // this save.
    if (TutorialManager::IsFirstPlay()) EncryptedPrefs::SaveBool(KEY::IS_VIBRATION, false);
}

void HapticManager::SetHapticActive(bool value)
{
    s_HapticActive = value;
    EncryptedPrefs::SaveBool(KEY::IS_VIBRATION, value);
}

void HapticManager::ChangeHapticValue(bool value)
{
    SetHapticActive(value);
}

void HapticManager::Vibrate(engine::EHapticType type)
{
    if (!s_HapticActive) return;
    engine::Log::Warning("haptic");
    engine::Platform::Haptics().Play(type);
}

namespace {
engine::GlobalReset s_Reset("haptic switch", [] { HapticManager::s_HapticActive = false; });
}

}  // namespace Kestrova::Manager
