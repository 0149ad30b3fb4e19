#pragma once
// Remains of the earlier ball-and-block field: a pool of copies of one template, made
// inactive up front and handed out on demand. Copies of a template named R are R1, R2, ...
// in the order they are made.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"

#include <memory>
#include <vector>

namespace Kestrova::Util {

class ObjectPool : public engine::Component {
public:
    // Makes maxCount inactive copies of obj under the pool's object, forgetting any earlier ones.
    void CreatePool(std::shared_ptr<const engine::ObjectTemplate> obj, int maxCount);
    // The first inactive copy, activated; a new active copy when every one is in use. Null
    // without a template.
    engine::SceneObject* GetObject();

    const std::vector<engine::Ref<engine::SceneObject>>& Objects() const { return _poolObjList; }

private:
    engine::SceneObject* CreateNewObject();

    std::vector<engine::Ref<engine::SceneObject>> _poolObjList;
    std::shared_ptr<const engine::ObjectTemplate> _poolObj;
};

}  // namespace Kestrova::Util
