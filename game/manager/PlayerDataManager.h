#pragma once
// Owner of the player's profile for the whole run. It survives scene loads, and the copy
// that every reload of the main scene brings removes itself, so every screen sees the one
// profile that was loaded at start: PlayerDataManager::Required()->Player().

#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "model/Player.h"
#include "util/Singleton.h"

namespace Kestrova::Manager {

class PlayerDataManager : public Util::Singleton<PlayerDataManager> {
public:
    static void Describe(engine::Fields<PlayerDataManager>& f);

    Model::Player* Player() const { return player.Get(); }

    void Awake() override;

    // Set in the scene; when it is not, the profile on the manager's own object or below it.
    engine::Ref<Model::Player> player;
};

}  // namespace Kestrova::Manager
