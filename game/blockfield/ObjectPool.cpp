/*
 * Keeps a list of references to copies of one template and reuses inactive ones. A caller gives a
 * copy back by deactivating it, as the active flag alone marks it as in use.
 */
#include "blockfield/ObjectPool.h"

#include "engine/core/World.h"

#include <string>

namespace Kestrova::Util {

void ObjectPool::CreatePool(std::shared_ptr<const engine::ObjectTemplate> obj, int maxCount)
{
    _poolObj = std::move(obj);
    _poolObjList.clear();
    for (int i = 0; i < maxCount; ++i)
        if (engine::SceneObject* copy = CreateNewObject()) copy->SetActive(false);
}

engine::SceneObject* ObjectPool::GetObject()
{
    for (auto& ref : _poolObjList) {
        // An entry whose object is gone is skipped, yet stays in the list.
        engine::SceneObject* o = ref.Get();
        if (o && !o->ActiveSelf()) {
            o->SetActive(true);
            return o;
        }
    }
    engine::SceneObject* copy = CreateNewObject();
    if (copy) copy->SetActive(true);
    return copy;
}

engine::SceneObject* ObjectPool::CreateNewObject()
{
    if (!_poolObj) return nullptr;
    engine::SceneObject* copy = engine::World::Current().Instantiate(_poolObj, &GetSceneObject());
    if (!copy) return nullptr;
    // The size is read before the append: with two entries, R becomes R3.
    copy->SetName(copy->Name() + std::to_string(_poolObjList.size() + 1));
    _poolObjList.emplace_back(copy);
    return copy;
}

}  // namespace Kestrova::Util
