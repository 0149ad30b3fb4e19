#include "Textures.h"

#include <vector>

namespace engine::render {

namespace {
// Frames a text texture or a sprite's texture survives without being drawn (a few seconds
// at 60 fps).
constexpr long long TEXT_KEEP_FRAMES = 240;
constexpr long long SPRITE_KEEP_FRAMES = 240;
}  // namespace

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

GLuint Textures::Sprite(const std::shared_ptr<const engine::Sprite>& sprite)
{
    if (!sprite || sprite->width <= 0 || sprite->height <= 0) return 0;
    auto it = m_Sprites.find(sprite.get());
    if (it != m_Sprites.end()) {
        if (it->second.sprite.lock() == sprite) {
            it->second.lastUsed = m_Frame;
            return it->second.texture;
        }
        // The address was reused by a new sprite: the old texture is stale.
        glDeleteTextures(1, &it->second.texture);
        m_Sprites.erase(it);
    }
    const std::vector<uint8_t>& pixels = sprite->Pixels();
    if (pixels.size() < static_cast<size_t>(sprite->width) * static_cast<size_t>(sprite->height) * 4) return 0;
    GLuint t = 0;
    glGenTextures(1, &t);
    glBindTexture(GL_TEXTURE_2D, t);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, sprite->width, sprite->height, 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 pixels.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    const TexelBlock opaque = OpaqueBlockAroundCentre(pixels.data(), sprite->width, sprite->height);
    // The GL holds its own copy now.
    sprite->DropPixels();
    m_Sprites[sprite.get()] = {sprite, t, opaque, m_Frame};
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
