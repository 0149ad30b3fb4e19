// Registration of every type of game/extensions/: the button-input triggers.

#include "GameTypes.h"

#include "engine/core/ReflectJson.h"
#include "extensions/ObservableLongPointerDownTrigger.h"
#include "extensions/ObservableShortPointerDownTrigger.h"

namespace Kestrova {

void RegisterExtensionTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Extensions::ObservableShortPointerDownTrigger>("ObservableShortPointerDownTrigger");
    r.RegisterComponent<Extensions::ObservableLongPointerDownTrigger>("ObservableLongPointerDownTrigger");
}

}  // namespace Kestrova
