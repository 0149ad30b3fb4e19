/*
 * Reflects the colour and raycast flag that derived graphics also include.
 */
#include "engine/ui/Graphic.h"
#include "engine/core/ReflectJson.h"

namespace engine {

void Graphic::Describe(Fields<Graphic>& f)
{
    f.Field("color", &Graphic::color).Field("raycastTarget", &Graphic::raycastTarget);
}

}  // namespace engine
