/*
 * Turns text requests into textured quads, with layouts cached between frames. A caller passes the
 * same request to Layout and then to Emit, which takes glyph textures from the shared texture
 * cache and tints them by run. Both stay idle while there are no fonts. EndFrame advances the
 * frame counter that ages the layouts, so a layout reference should not be held across it.
 */
#include "TextPainter.h"

#include <cstring>
#include <utility>

namespace engine::render {

namespace {

void AppendFloat(std::string& key, float f)
{
    char buf[sizeof(float)];
    std::memcpy(buf, &f, sizeof(float));
    key.append(buf, sizeof(float));
}

std::string KeyOf(const LayoutRequest& r)
{
    // Colour is left out, so runs that differ only in tint share one layout; any new request field
    // that affects layout must be added here.
    std::string key;
    for (auto& run : r.runs) {
        key += run.text;
        key += '\x1f';
        AppendFloat(key, run.pixelSize);
        key += static_cast<char>('0' + run.style);
    }
    AppendFloat(key, r.wrapWidth);
    AppendFloat(key, r.boxWidth);
    AppendFloat(key, r.alignX);
    AppendFloat(key, r.lineSpacing);
    return key;
}

constexpr long long LAYOUT_KEEP_FRAMES = 120;
// How often the font faces no text asked for in between are closed (a few seconds).
constexpr long long FONT_FACES_CLOSE_FRAMES = 240;

}  // namespace

const FontSet* TextPainter::Fonts()
{
    // The source is cleared before it is called, so it is asked once even if it gives no fonts.
    if (m_Source) m_Fonts = std::exchange(m_Source, nullptr)();
    return m_Fonts;
}

const LayoutResult& TextPainter::Layout(const LayoutRequest& request)
{
    if (!Fonts()) return m_Empty;
    std::string key = KeyOf(request);
    auto it = m_Layouts.find(key);
    if (it == m_Layouts.end()) it = m_Layouts.emplace(std::move(key), Entry{LayOutText(*m_Fonts, request), 0}).first;
    // Stamped on hits and misses alike, replacing the 0 a new entry starts with.
    it->second.lastUsed = m_Frame;
    return it->second.layout;
}

void TextPainter::Emit(QuadBatch& batch, const LayoutRequest& request, const LayoutResult& layout,
                       const std::function<Vec3(Vec2)>& place, const Color& k)
{
    if (!Fonts()) return;
    for (const LayoutPiece& p : layout.pieces) {
        const TextTexture& t = m_Textures.Text(*m_Fonts, p);
        if (!t.texture) continue;
        if (p.run < 0 || p.run >= static_cast<int>(request.runs.size())) continue;
        const Color& rc = request.runs[static_cast<size_t>(p.run)].color;
        Color c{rc.r * k.r, rc.g * k.g, rc.b * k.b, rc.a * k.a};
        if (c.a <= 0.0f) continue;
        float w = static_cast<float>(t.width) * p.scale;
        float h = static_cast<float>(t.height) * p.scale;
        Vec2 tl = p.position;
        BatchState s{EBatchMode::TEXTURE, t.texture, false};
        // Corners run from bottom-left; y grows down, so the bottom edge takes v = 1.
        batch.Quad(s, {place({tl.x, tl.y + h}), {0, 1}, c}, {place({tl.x + w, tl.y + h}), {1, 1}, c},
                   {place({tl.x + w, tl.y}), {1, 0}, c}, {place(tl), {0, 0}, c});
    }
}

void TextPainter::EndFrame()
{
    ++m_Frame;
    if (m_Fonts && m_Frame % FONT_FACES_CLOSE_FRAMES == 0) m_Fonts->CloseUnusedFaces();
    if (m_Frame % 60 != 0) return;
    for (auto it = m_Layouts.begin(); it != m_Layouts.end();) {
        // With a sweep every 60 frames, a layout last used at frame 0 survives frame 120 and goes
        // at 180.
        if (m_Frame - it->second.lastUsed > LAYOUT_KEEP_FRAMES) it = m_Layouts.erase(it);
        else ++it;
    }
}

}  // namespace engine::render
