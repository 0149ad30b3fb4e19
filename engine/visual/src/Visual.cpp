/*
 * Registers this module's component types and its one asset type by name.
 */
#include "engine/visual/Visual.h"

#include "engine/core/ReflectJson.h"
#include "engine/visual/Camera.h"
#include "engine/visual/Light.h"
#include "engine/visual/Material.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/SpriteRenderer.h"
#include "engine/visual/TextMesh.h"

namespace engine {

void RegisterVisualTypes()
{
    auto& reg = TypeRegistry::Instance();
    // The string is the name the registry looks a type up by, so content with that "type" depends
    // on its spelling.
    reg.RegisterComponent<Camera>("Camera");
    reg.RegisterComponent<Light>("Light");
    reg.RegisterComponent<MeshRenderer>("MeshRenderer");
    reg.RegisterComponent<SpriteRenderer>("SpriteRenderer");
    reg.RegisterComponent<TextMesh>("TextMesh");
    reg.RegisterAsset<Material>("Material");
}

}  // namespace engine
