// Registration of what remains of the earlier ball-and-block field.

#include "GameTypes.h"

#include "blockfield/BallManager.h"
#include "blockfield/BlockManager.h"
#include "blockfield/BlockRowManager.h"
#include "blockfield/ObjectPool.h"
#include "blockfield/Showroom.h"
#include "engine/core/Reflect.h"

namespace Kestrova {

// The capital F makes this a different C++ function from RegisterBlockfieldTypes, which
// GameTypes.h declares. The five names registered here also appear in that one, which adds
// FloorManager to them.
void RegisterBlockFieldTypes()
{
    auto& r = engine::TypeRegistry::Instance();
    r.RegisterComponent<Manager::BlockRowManager>("BlockRowManager");
    r.RegisterComponent<Util::ObjectPool>("ObjectPool");
    r.RegisterComponent<Manager::BallManager>("BallManager");
    r.RegisterComponent<Manager::BlockManager>("BlockManager");
    r.RegisterComponent<Showroom>("Showroom");
}

}  // namespace Kestrova
