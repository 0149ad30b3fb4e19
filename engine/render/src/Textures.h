#pragma once
// GL textures for what the scene shows as pictures: sprites (uploaded when first drawn,
// dropped when the resource is gone or after a few seconds not drawn: the top menu's pictures
// are not kept through a level, nor the level's through the result screen; a sprite drawn
// again decodes its picture anew) and text pieces (one coverage texture per string, face,
// size and style, dropped after a few seconds unused). Both caches live as long as the GL
// context.

#include "TextLayout.h"

#include "engine/render/FontSet.h"
#include "engine/ui/Sprite.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>

namespace engine::render {

// A block of a sprite's texels that are all fully opaque, in texels with rows counted from the
// top, half-open: [x0, x1) × [y0, y1). Empty when x1 <= x0.
struct TexelBlock {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool Empty() const { return x1 <= x0 || y1 <= y0; }
};

// The largest block of fully opaque texels found by growing a block out from the picture's
// centre (rows of `rgba` from the top, 4 bytes a texel); empty when the centre is not opaque.
TexelBlock OpaqueBlockAroundCentre(const uint8_t* rgba, int width, int height);

struct TextTexture {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    long long lastUsed = 0;
};

class Textures {
public:
    ~Textures();

    // Texture of a sprite, uploaded on first use; 0 for no sprite.
    GLuint Sprite(const std::shared_ptr<const engine::Sprite>& sprite);
    // Texture of one laid-out piece of text; a zero texture when it has no pixels.
    const TextTexture& Text(const FontSet& fonts, const LayoutPiece& piece);
    // White 1 × 1, for untextured draws that still bind something.
    GLuint White();
    // The opaque block found in a sprite's picture when it was uploaded (empty before).
    TexelBlock OpaqueBlock(const engine::Sprite* sprite) const;

    // Ends a frame: forgets sprites whose resource is gone, and sprites and texts unused for a while.
    void EndFrame();
    size_t TextCount() const { return m_Texts.size(); }

private:
    struct SpriteEntry {
        std::weak_ptr<const engine::Sprite> sprite;
        GLuint texture = 0;
        TexelBlock opaque;
        long long lastUsed = 0;
    };
    std::unordered_map<const engine::Sprite*, SpriteEntry> m_Sprites;
    std::unordered_map<std::string, TextTexture> m_Texts;
    GLuint m_White = 0;
    long long m_Frame = 0;
};

}  // namespace engine::render
