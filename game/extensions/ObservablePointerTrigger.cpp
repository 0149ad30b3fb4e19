/*
 * Finds or creates an object's pointer trigger, so repeated calls for one object share the same
 * two streams.
 */
#include "extensions/ObservablePointerTrigger.h"

#include "engine/core/SceneObject.h"

namespace Kestrova::Extensions {

ObservablePointerTrigger& ObservablePointerTrigger::On(engine::SceneObject& object)
{
    if (auto* t = object.GetComponent<ObservablePointerTrigger>()) return *t;
    return *object.AddComponent<ObservablePointerTrigger>();
}

}  // namespace Kestrova::Extensions
