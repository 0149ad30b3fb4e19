/*
 * Binds the sprite renderer's authored fields, swaps its sprite by resource path and works out the
 * quad's size from the sprite's pixels.
 */
#include "engine/visual/SpriteRenderer.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/Resources.h"

namespace engine {

void SpriteRenderer::Describe(Fields<SpriteRenderer>& f)
{
    f.Field("sprite", &SpriteRenderer::sprite)
        .Field("color", &SpriteRenderer::color)
        .Field("pixelsPerUnit", &SpriteRenderer::pixelsPerUnit)
        .Field("flipX", &SpriteRenderer::flipX)
        .Field("flipY", &SpriteRenderer::flipY)
        .Field("sortingOrder", &SpriteRenderer::sortingOrder);
}

bool SpriteRenderer::SetSprite(const std::string& path)
{
    if (path.empty()) {
        sprite.reset();
        // Clearing on purpose counts as success; false means only a failed load.
        return true;
    }
    // The resource system reports a missing or broken sprite itself, naming the path.
    auto s = Resources::Load<Sprite>(path);
    if (!s) {
        // The previous sprite goes too, so a failed load never leaves an old picture showing.
        sprite.reset();
        return false;
    }
    sprite = std::move(s);
    return true;
}

Vec2 SpriteRenderer::Size() const
{
    if (!sprite || sprite->width <= 0 || sprite->height <= 0) return {0, 0};
    // Zero or negative pixelsPerUnit falls back to 100: a 200 x 50 sprite is then 2 x 0.5 units.
    float ppu = pixelsPerUnit > 0.0f ? pixelsPerUnit : 100.0f;
    return {static_cast<float>(sprite->width) / ppu, static_cast<float>(sprite->height) / ppu};
}

}  // namespace engine
