/*
 * Looks up the ObjectPool on its own scene object during Awake, keeps it for Pool(), and has it
 * filled from blockRow. If there is none, it logs an error and Pool() stays empty.
 */
#include "blockfield/BlockRowManager.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

namespace Kestrova::Manager {

void BlockRowManager::Describe(engine::Fields<BlockRowManager>& f)
{
    f.Field("floorManager", &BlockRowManager::floorManager)
        .Field("blockRow", &BlockRowManager::blockRow)
        .Field("checkpointTemplate", &BlockRowManager::checkpointTemplate)
        .Field("bestDistanceTemplate", &BlockRowManager::bestDistanceTemplate);
}

void BlockRowManager::Awake()
{
    Singleton::Awake();
    // Checked after the singleton step, so an object already being destroyed does not fill a pool.
    if (GetSceneObject().IsDestroying()) return;
    _pool = GetSceneObject().GetComponent<Util::ObjectPool>();
    if (!_pool) {
        engine::EngineErrorF("BlockRowManager on \"{}\": no ObjectPool on the same object", GetSceneObject().Name());
        return;
    }
    _pool->CreatePool(blockRow, BULLET_MAX);
}

}  // namespace Kestrova::Manager
