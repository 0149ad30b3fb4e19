#include "manager/Preloader.h"

#include "LaunchOptions.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "manager/AbTestManager.h"
#include "manager/HapticManager.h"
#include "manager/PlayerSkinManager.h"
#include "manager/SoundManager.h"
#include "util/EncryptedPrefs.h"
#include "util/KEY.h"
#include "util/SceneNames.h"

namespace Kestrova::Manager {

void Preloader::Awake()
{
    SoundManager::Initialize();
    HapticManager::Initialize();
    AbTestManager::Initialize();
    // A start level is this run's own (the profile counts from it without saving it) unless
    // it is to be written.
    const LaunchOptions& launch = LaunchOptions::Current();
    if (auto level = launch.startLevel) {
        if (*level < 1) engine::EngineErrorF("--level {} ignored: levels start at 1", *level);
        else if (launch.saveStartLevel) EncryptedPrefs::SaveInt(Util::Constants::KEY::LEVEL_COUNT, *level);
    }
    if (auto skin = LaunchOptions::Current().startSkin) {
        if (*skin >= 1 && *skin <= PlayerSkinManager::SKIN_COUNT) {
            // With the starter skin, as every played save has it: a save without it would be
            // given it, and made to wear it, on the first level.
            EncryptedPrefs::SaveBool(PlayerSkinManager::OwnershipKey(1), true);
            EncryptedPrefs::SaveBool(PlayerSkinManager::OwnershipKey(*skin), true);
            EncryptedPrefs::SaveInt(Util::Constants::KEY::CURRENT_PLAYER_SKIN, *skin);
        } else {
            engine::EngineErrorF("--skin {} ignored: skins are 1 to {}", *skin, PlayerSkinManager::SKIN_COUNT);
        }
    }
    engine::World::Current().LoadScene(Util::SceneNames::MAIN);
}

}  // namespace Kestrova::Manager
