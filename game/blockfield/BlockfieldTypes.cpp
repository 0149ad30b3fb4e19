// Registration of every type of game/blockfield/: the block field.

#include "GameTypes.h"

#include "blockfield/FloorManager.h"
#include "engine/core/Reflect.h"

namespace Kestrova {

void RegisterBlockfieldTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Manager::FloorManager>("FloorManager");
}

}  // namespace Kestrova
