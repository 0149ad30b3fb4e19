#include "Textures.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace engine::render {

namespace {
// Frames a text texture or a sprite's texture survives without being drawn. A text's
// texture is rarely drawn again once left (a count moved on, a tweened label changed size:
// none came back after a second in a level), so it goes after one; a sprite's costs its
// picture decoded again, so it is kept a few seconds.
constexpr long long TEXT_KEEP_FRAMES = 60;
constexpr long long SPRITE_KEEP_FRAMES = 240;

// Levels of a full mip chain down to 1 × 1.
int MipLevels(int width, int height)
{
    int levels = 1;
    for (int size = std::max(width, height); size > 1; size /= 2) ++levels;
    return levels;
}

// The level a trilinear sample of a picture drawn `drawn` pixels large weighs most: the GL's
// level of detail (from the more shrunk axis) rounded to the nearest level.
int LevelDrawnAt(int width, int height, Vec2 drawn, int levels)
{
    if (!(drawn.x > 0.0f) || !(drawn.y > 0.0f)) return 0;
    const float shrink = std::max(static_cast<float>(width) / drawn.x, static_cast<float>(height) / drawn.y);
    if (!(shrink > 1.0f)) return 0;
    return std::clamp(static_cast<int>(std::lround(std::log2(shrink))), 0, levels - 1);
}
}  // namespace

std::vector<uint8_t> HalvedLevel(const std::vector<uint8_t>& rgba, int& width, int& height)
{
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    // Each texel is a bilinear sample of the finer level at its own centre: for an even size
    // the mean of a 2 × 2 block, for an odd one weighted across the three texels it spans.
    auto source = [](int to, int from, int i, int& i0, int& i1, float& f) {
        const float x = std::clamp((static_cast<float>(i) + 0.5f) * static_cast<float>(from) / static_cast<float>(to) - 0.5f,
                                   0.0f, static_cast<float>(from - 1));
        i0 = static_cast<int>(x);
        i1 = std::min(i0 + 1, from - 1);
        f = x - static_cast<float>(i0);
    };
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y) {
        int y0, y1;
        float fy;
        source(h, height, y, y0, y1, fy);
        for (int x = 0; x < w; ++x) {
            int x0, x1;
            float fx;
            source(w, width, x, x0, x1, fx);
            auto at = [&](int px, int py, int c) {
                return static_cast<float>(rgba[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4 + static_cast<size_t>(c)]);
            };
            for (int c = 0; c < 4; ++c) {
                const float top = at(x0, y0, c) + (at(x1, y0, c) - at(x0, y0, c)) * fx;
                const float bottom = at(x0, y1, c) + (at(x1, y1, c) - at(x0, y1, c)) * fx;
                out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(std::lround(top + (bottom - top) * fy));
            }
        }
    }
    width = w;
    height = h;
    return out;
}

std::vector<uint8_t> ChainLevel(const std::vector<uint8_t>& rgba, int& width, int& height)
{
    const int w = std::max(1, width / 2), h = std::max(1, height / 2);
    if (!(width == 2 * w || width == 1) || !(height == 2 * h || height == 1)) return HalvedLevel(rgba, width, height);
    // Halved exactly (or a side of one texel kept): the GL's filter blends each row's pair
    // first and then the two rows, rounding half up at each step (HalvedLevel rounds once, at
    // the end, and differs by one in a few texels).
    const int dx = width == 1 ? 0 : 1, dy = height == 1 ? 0 : 1;
    auto at = [&](int px, int py, int c) {
        return rgba[(static_cast<size_t>(py) * static_cast<size_t>(width) + static_cast<size_t>(px)) * 4 + static_cast<size_t>(c)];
    };
    auto blend = [](int a, int b) { return (a + b + 1) >> 1; };
    std::vector<uint8_t> out(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                const int x0 = (dx + 1) * x, y0 = (dy + 1) * y;
                const int top = blend(at(x0, y0, c), at(x0 + dx, y0, c));
                const int bottom = blend(at(x0, y0 + dy, c), at(x0 + dx, y0 + dy, c));
                out[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4 + static_cast<size_t>(c)] =
                    static_cast<uint8_t>(blend(top, bottom));
            }
    width = w;
    height = h;
    return out;
}

Textures::~Textures()
{
    for (auto& [k, e] : m_Sprites) glDeleteTextures(1, &e.texture);
    for (auto& [k, t] : m_Texts)
        if (t.texture) glDeleteTextures(1, &t.texture);
    if (m_White) glDeleteTextures(1, &m_White);
}

TexelBlock OpaqueBlockAroundCentre(const uint8_t* rgba, int width, int height)
{
    if (width <= 0 || height <= 0) return {};
    // Opaque texels counted over every block from the top-left corner, so any block is tested
    // in constant time.
    const size_t stride = static_cast<size_t>(width) + 1;
    std::vector<int> sums(stride * (static_cast<size_t>(height) + 1), 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int opaque = rgba[(static_cast<size_t>(y) * width + x) * 4 + 3] == 255 ? 1 : 0;
            sums[(y + 1) * stride + x + 1] =
                opaque + sums[y * stride + x + 1] + sums[(y + 1) * stride + x] - sums[y * stride + x];
        }
    auto allOpaque = [&](int x0, int y0, int x1, int y1) {
        const int n = sums[y1 * stride + x1] - sums[y0 * stride + x1] - sums[y1 * stride + x0] + sums[y0 * stride + x0];
        return n == (x1 - x0) * (y1 - y0);
    };
    TexelBlock b{width / 2, height / 2, width / 2 + 1, height / 2 + 1};
    if (!allOpaque(b.x0, b.y0, b.x1, b.y1)) return {};
    for (bool grew = true; grew;) {
        grew = false;
        if (b.x0 > 0 && allOpaque(b.x0 - 1, b.y0, b.x0, b.y1)) --b.x0, grew = true;
        if (b.x1 < width && allOpaque(b.x1, b.y0, b.x1 + 1, b.y1)) ++b.x1, grew = true;
        if (b.y0 > 0 && allOpaque(b.x0, b.y0 - 1, b.x1, b.y0)) --b.y0, grew = true;
        if (b.y1 < height && allOpaque(b.x0, b.y1, b.x1, b.y1 + 1)) ++b.y1, grew = true;
    }
    return b;
}

TexelBlock Textures::OpaqueBlock(const engine::Sprite* sprite) const
{
    auto it = m_Sprites.find(sprite);
    return it != m_Sprites.end() ? it->second.opaque : TexelBlock{};
}

GLuint Textures::White()
{
    if (!m_White) {
        const uint8_t px[4] = {255, 255, 255, 255};
        glGenTextures(1, &m_White);
        glBindTexture(GL_TEXTURE_2D, m_White);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    return m_White;
}

int Textures::SpriteLevel(const engine::Sprite* sprite) const
{
    auto it = m_Sprites.find(sprite);
    return it != m_Sprites.end() ? it->second.level : -1;
}

bool Textures::SpriteMipmapped(const engine::Sprite* sprite) const
{
    auto it = m_Sprites.find(sprite);
    return it != m_Sprites.end() && it->second.mipmapped;
}

Textures::SpriteEntry* Textures::Live(const std::shared_ptr<const engine::Sprite>& sprite)
{
    auto it = m_Sprites.find(sprite.get());
    if (it == m_Sprites.end()) return nullptr;
    if (it->second.sprite.lock() == sprite) return &it->second;
    // The address was reused by a new sprite: the old texture is stale.
    glDeleteTextures(1, &it->second.texture);
    m_Sprites.erase(it);
    return nullptr;
}

GLuint Textures::Sprite(const std::shared_ptr<const engine::Sprite>& sprite)
{
    if (!sprite || sprite->width <= 0 || sprite->height <= 0) return 0;
    if (SpriteEntry* e = Live(sprite); e && e->mipmapped && e->level == 0) {
        e->lastUsed = m_Frame;
        return e->texture;
    }
    return Upload(sprite, 0, true);
}

GLuint Textures::SpriteDrawnAt(const std::shared_ptr<const engine::Sprite>& sprite, Vec2 drawn)
{
    if (!sprite || sprite->width <= 0 || sprite->height <= 0) return 0;
    const int level = LevelDrawnAt(sprite->width, sprite->height, drawn, MipLevels(sprite->width, sprite->height));
    // A texture from this level or a finer one shows the picture at this size as well: only a
    // draw needing more detail than it holds uploads it again.
    if (SpriteEntry* e = Live(sprite); e && e->level <= level) {
        e->lastUsed = m_Frame;
        return e->texture;
    }
    return Upload(sprite, level, false);
}

GLuint Textures::Upload(const std::shared_ptr<const engine::Sprite>& sprite, int level, bool mipmapped)
{
    const std::vector<uint8_t>& pixels = sprite->Pixels();
    if (pixels.size() < static_cast<size_t>(sprite->width) * static_cast<size_t>(sprite->height) * 4) return 0;
    const int width = sprite->width, height = sprite->height;
    level = mipmapped ? 0 : std::clamp(level, 0, MipLevels(width, height) - 1);
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    if (mipmapped) {
        // The chain made here rather than by glGenerateMipmap: a software driver makes it by
        // drawing, which finishes every draw of the frame so far first, and its first use
        // compiles the driver's blitting shaders (about 90 ms on llvmpipe).
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        int w = width, h = height;
        std::vector<uint8_t> texels;
        for (GLint i = 1; w > 1 || h > 1; ++i) {
            texels = ChainLevel(i == 1 ? pixels : texels, w, h);
            glTexImage2D(GL_TEXTURE_2D, i, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
        }
    } else if (level > 0) {
        // Only the level drawn is kept: the picture halved `level` times, each level filtered
        // from the one before as the GL makes a mip chain.
        int w = width, h = height;
        std::vector<uint8_t> texels = HalvedLevel(pixels, w, h);
        for (int i = 1; i < level; ++i) texels = HalvedLevel(texels, w, h);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    } else {
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    }
    // One level alone is sampled bilinearly: a software rasteriser then takes its fast path,
    // with no level of detail worked out per pixel.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mipmapped ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const TexelBlock opaque = OpaqueBlockAroundCentre(pixels.data(), width, height);
    // The GL holds its own copy now.
    sprite->DropPixels();
    if (auto it = m_Sprites.find(sprite.get()); it != m_Sprites.end()) glDeleteTextures(1, &it->second.texture);
    m_Sprites[sprite.get()] = {sprite, t, opaque, m_Frame, level, mipmapped};
    return t;
}

const TextTexture& Textures::Text(const FontSet& fonts, const LayoutPiece& piece)
{
    std::string key = std::to_string(piece.face) + '|' + std::to_string(piece.rasterSize) + '|' +
                      std::to_string(piece.style) + '|' + piece.text;
    auto it = m_Texts.find(key);
    if (it != m_Texts.end()) {
        it->second.lastUsed = m_Frame;
        return it->second;
    }
    TextTexture t;
    t.lastUsed = m_Frame;
    CoverageBitmap bmp = fonts.Rasterize(piece.face, piece.rasterSize, piece.style, piece.text);
    if (bmp.width > 0 && bmp.height > 0) {
        t.width = bmp.width;
        t.height = bmp.height;
        glGenTextures(1, &t.texture);
        glBindTexture(GL_TEXTURE_2D, t.texture);
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, bmp.width, bmp.height, 0, GL_RED, GL_UNSIGNED_BYTE, bmp.coverage.data());
        // One byte a texel, read as white with the coverage as alpha: the batch draws texts
        // with the program it draws pictures with (one linked program fewer in the driver).
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_R, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_G, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_B, GL_ONE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_A, GL_RED);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    return m_Texts.emplace(std::move(key), t).first->second;
}

void Textures::EndFrame()
{
    ++m_Frame;
    const bool sweep = m_Frame % 60 == 0;
    for (auto it = m_Sprites.begin(); it != m_Sprites.end();) {
        if (it->second.sprite.expired() || (sweep && m_Frame - it->second.lastUsed > SPRITE_KEEP_FRAMES)) {
            glDeleteTextures(1, &it->second.texture);
            it = m_Sprites.erase(it);
        } else {
            ++it;
        }
    }
    if (!sweep) return;
    for (auto it = m_Texts.begin(); it != m_Texts.end();) {
        if (m_Frame - it->second.lastUsed > TEXT_KEEP_FRAMES) {
            if (it->second.texture) glDeleteTextures(1, &it->second.texture);
            it = m_Texts.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace engine::render
