#pragma once
// GL textures for what the scene shows as pictures: sprites (uploaded when first drawn,
// dropped when the resource is gone or after a few seconds not drawn: the top menu's pictures
// are not kept through a level, nor the level's through the result screen; a sprite drawn
// again decodes its picture anew) and text pieces (one coverage texture per string, face,
// size and style, dropped after a few seconds unused). Both caches live as long as the GL
// context.

#include "TextLayout.h"

#include "engine/core/Math.h"
#include "engine/render/FontSet.h"
#include "engine/ui/Sprite.h"

#include <epoxy/gl.h>

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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

// The next coarser mip level of an RGBA picture (rows from the top), as a GL makes its mip
// chain; `width` and `height` become its size.
std::vector<uint8_t> HalvedLevel(const std::vector<uint8_t>& rgba, int& width, int& height);
// The next level of a mip chain as the driver's glGenerateMipmap makes it, to the byte where
// a side is halved exactly (llvmpipe's filter); elsewhere as HalvedLevel.
std::vector<uint8_t> ChainLevel(const std::vector<uint8_t>& rgba, int& width, int& height);

struct TextTexture {
    GLuint texture = 0;
    int width = 0;
    int height = 0;
    long long lastUsed = 0;
};

class Textures {
public:
    ~Textures();

    // Texture of a sprite with its whole mip chain, sampled trilinearly (a sprite in the scene,
    // drawn at any size); uploaded on first use; 0 for no sprite.
    GLuint Sprite(const std::shared_ptr<const engine::Sprite>& sprite);
    // Texture of a sprite drawn flat on the screen, at most `drawn` pixels (its whole picture's
    // width and height there): the mip level of its picture that a trilinear sample of that
    // size reads most, alone, sampled bilinearly. A sprite drawn larger later is uploaded
    // again from a finer level; one also drawn in the scene keeps its whole chain.
    GLuint SpriteDrawnAt(const std::shared_ptr<const engine::Sprite>& sprite, Vec2 drawn);
    // Texture of one laid-out piece of text; a zero texture when it has no pixels.
    const TextTexture& Text(const FontSet& fonts, const LayoutPiece& piece);
    // White 1 × 1, for untextured draws that still bind something.
    GLuint White();
    // The opaque block found in a sprite's picture when it was uploaded (empty before).
    TexelBlock OpaqueBlock(const engine::Sprite* sprite) const;
    // The level of its picture a sprite's texture starts at (0: full size, each level half the
    // one before), and whether the finer ones follow; -1 when it has no texture.
    int SpriteLevel(const engine::Sprite* sprite) const;
    bool SpriteMipmapped(const engine::Sprite* sprite) const;

    // Ends a frame: forgets sprites whose resource is gone, and sprites and texts unused for a while.
    void EndFrame();
    size_t TextCount() const { return m_Texts.size(); }

private:
    struct SpriteEntry {
        std::weak_ptr<const engine::Sprite> sprite;
        GLuint texture = 0;
        TexelBlock opaque;
        long long lastUsed = 0;
        int level = 0;           // the picture's mip level the texture holds as its own level 0
        bool mipmapped = false;  // the coarser levels follow (trilinear), or that level alone
    };
    // The entry of a live sprite, or nullptr (a stale one, whose address a new sprite took, is
    // deleted).
    SpriteEntry* Live(const std::shared_ptr<const engine::Sprite>& sprite);
    // (Re)uploads a sprite's texture: the whole chain, or its picture's mip level `level` alone.
    GLuint Upload(const std::shared_ptr<const engine::Sprite>& sprite, int level, bool mipmapped);
    std::unordered_map<const engine::Sprite*, SpriteEntry> m_Sprites;
    std::unordered_map<std::string, TextTexture> m_Texts;
    GLuint m_White = 0;
    long long m_Frame = 0;
};

}  // namespace engine::render
