/*
 * Binds the material's two colours to their authored keys.
 */
#include "engine/visual/Material.h"

#include "engine/core/ReflectJson.h"

namespace engine {

void Material::Describe(Fields<Material>& f)
{
    f.Field("color", &Material::color).Field("emission", &Material::emission);
}

}  // namespace engine
