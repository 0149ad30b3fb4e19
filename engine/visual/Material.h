#pragma once
// A surface look kept as a resource, so many renderers can share one authored colour set
// (the blocks' colours under "Material/"). A .json file with "type": "Material" and the
// fields color and emission. Putting a material on a renderer copies its colours; later
// changes to the renderer's colour (a tween) do not touch the shared material.

#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/core/Resources.h"

namespace engine {

class Material : public Resource {
public:
    Color color{1, 1, 1, 1};
    Color emission{0, 0, 0, 1};

    static void Describe(Fields<Material>& f);
};

}  // namespace engine
