/*
 * Picks the profile the run will use, preferring the reference set in the scene, and makes its own
 * object outlive scene loads.
 */
#include "manager/PlayerDataManager.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"

namespace Kestrova::Manager {

void PlayerDataManager::Describe(engine::Fields<PlayerDataManager>& f)
{
    f.Field("player", &PlayerDataManager::player);
}

void PlayerDataManager::Awake()
{
    Singleton::Awake();
    // A surplus copy stops here, before it searches for a profile or marks its object to persist.
    if (IsDestroying()) return;
    if (!player) {
        player = GetSceneObject().GetComponentInChildren<Model::Player>(true);
        if (!player)
            engine::EngineErrorF(
                "PlayerDataManager on \"{}\": no Player is set or found below it; the game has no profile",
                GetSceneObject().Name());
    }
    engine::World::Current().DontDestroyOnLoad(&GetSceneObject());
}

}  // namespace Kestrova::Manager
