// Registration of every type of game/blockfield/: the block field.

#include "GameTypes.h"

#include "blockfield/FloorManager.h"
#include "engine/core/ReflectJson.h"
#include "blockfield/BallManager.h"
#include "blockfield/BlockManager.h"
#include "blockfield/BlockRowManager.h"
#include "blockfield/ObjectPool.h"
#include "blockfield/Showroom.h"

namespace Kestrova {

// The lower-case f matters: this is the spelling RegisterGameTypes calls. Types from three
// namespaces (Manager, Util and Kestrova itself) are registered under bare names, so two classes
// with the same name in different namespaces would need different strings.
void RegisterBlockfieldTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Manager::FloorManager>("FloorManager");
    r.RegisterComponent<Manager::BlockRowManager>("BlockRowManager");
    r.RegisterComponent<Util::ObjectPool>("ObjectPool");
    r.RegisterComponent<Manager::BallManager>("BallManager");
    r.RegisterComponent<Manager::BlockManager>("BlockManager");
    r.RegisterComponent<Showroom>("Showroom");
}

}  // namespace Kestrova
