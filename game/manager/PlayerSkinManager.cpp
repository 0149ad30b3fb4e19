/*
 * Sorts the skin ids into owned and not owned from the saved flags, and maps an id to its
 * template.
 */
#include "manager/PlayerSkinManager.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Random.h"
#include "util/EncryptedPrefs.h"

#include <string>

namespace Kestrova::Manager {

void PlayerSkinManager::Describe(engine::Fields<PlayerSkinManager>& f)
{
    f.Field("playerSkinObjectList", &PlayerSkinManager::playerSkinObjectList);
}

void PlayerSkinManager::Awake() { UpdatOwnSkinStatus(); }

std::string PlayerSkinManager::OwnershipKey(int SkinId) { return "IS_HAVE_SKIN_" + std::to_string(SkinId); }

void PlayerSkinManager::UpdatOwnSkinStatus()
{
    // Both lists are refilled from scratch; without clearing, a second refresh would list every id
    // twice.
    OwnSkinList.clear();
    NotOwnSkinList.clear();
    for (int n = 1; n <= SKIN_COUNT; ++n) {
        if (EncryptedPrefs::LoadBool(OwnershipKey(n), false)) OwnSkinList.push_back(n);
        else NotOwnSkinList.push_back(n);
    }
}

bool PlayerSkinManager::CheckSkinPosession(int SkinId)
{
    if (SkinId < 1 || SkinId > SKIN_COUNT) return false;
    // Reads the save and not OwnSkinList, so the answer holds even when the lists are out of date.
    return EncryptedPrefs::LoadBool(OwnershipKey(SkinId), false);
}

int PlayerSkinManager::PickNotOwnedPosition() const
{
    return engine::Random::Range(0, static_cast<int>(NotOwnSkinList.size()) - 1);
}

std::shared_ptr<const engine::ObjectTemplate> PlayerSkinManager::TemplateOf(int SkinId) const
{
    // Checked against the authored list, which may be shorter than SKIN_COUNT.
    if (SkinId < 1 || SkinId > static_cast<int>(playerSkinObjectList.size())) return nullptr;
    return playerSkinObjectList[static_cast<size_t>(SkinId - 1)];
}

}  // namespace Kestrova::Manager
