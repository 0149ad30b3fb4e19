#pragma once
// Draws a sprite in the world: a textured quad in its object's xy plane, facing −z, sized by
// the sprite's pixels over pixelsPerUnit and centred on the object. The colour tints it and
// its alpha fades it; sprites always draw blended, after the opaque scene, farthest first
// (sortingOrder breaks ties between sprites at the same distance, higher on top). With no
// sprite it draws nothing.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Sprite.h"

#include <memory>
#include <string>

namespace engine {

class SpriteRenderer : public Component {
public:
    std::shared_ptr<const Sprite> sprite;
    Color color{1, 1, 1, 1};
    float pixelsPerUnit = 100.0f;
    bool flipX = false;
    bool flipY = false;
    int sortingOrder = 0;

    static void Describe(Fields<SpriteRenderer>& f);

    // Loads the sprite at a resource path; a missing sprite is reported and the renderer
    // keeps none. An empty path clears it.
    bool SetSprite(const std::string& path);
    // Local size of the quad (before the transform's scale), zero without a sprite.
    Vec2 Size() const;
};

}  // namespace engine
