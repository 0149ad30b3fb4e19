#include "UiPainter.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// Rotation about the item's pivot, then the layer's mapping.
std::function<Vec3(Vec2)> Rotated(const UiDrawItem& item, const std::function<Vec3(Vec2)>& place)
{
    if (std::fabs(item.rollDegrees) < 1e-4f) return place;
    Vec2 pivot(item.screenRect.x + item.pivot.x * item.screenRect.width,
               item.screenRect.y + item.pivot.y * item.screenRect.height);
    float a = item.rollDegrees * DEG2RAD;
    float c = std::cos(a), s = std::sin(a);
    return [=](Vec2 p) {
        Vec2 d = p - pivot;
        return place(pivot + Vec2(d.x * c - d.y * s, d.x * s + d.y * c));
    };
}

}  // namespace

GLuint UiPainter::ImageTexture(const UiDrawItem& item, const UiCanvasLayer& layer)
{
    const Image& img = *item.image;
    if (!img.sprite) return 0;
    if (layer.renderMode == ERenderMode::WORLD_SPACE) return m_Textures.Sprite(img.sprite);
    // The picture's size on screen, taken at the item's own scale where that is below one: a
    // picture growing in (a tween from nothing) is uploaded once, for its full size.
    const Vec2 scale = item.pixelScale / std::max(layer.scaleFactor, 1e-6f);
    const Vec2 drawn(item.drawRect.width / std::clamp(scale.x, 1e-3f, 1.0f),
                     item.drawRect.height / std::clamp(scale.y, 1e-3f, 1.0f));
    return m_Textures.SpriteDrawnAt(img.sprite, drawn);
}

void UiPainter::PaintLayer(QuadBatch& batch, const UiCanvasLayer& layer, const std::function<Vec3(Vec2)>& place)
{
    for (const UiDrawItem& item : layer.items) {
        if (item.image) PaintImage(batch, item, ImageTexture(item, layer), place);
        else if (item.text) PaintText(batch, item, place);
    }
}

void UiPainter::PaintImage(QuadBatch& batch, const UiDrawItem& item, GLuint tex,
                           const std::function<Vec3(Vec2)>& basePlace)
{
    const Image& img = *item.image;
    const Color c = item.color;
    if (c.a <= 0.0f) return;
    const Rect r = item.drawRect;
    if (r.width <= 0 || r.height <= 0) return;
    BatchState state{tex ? EBatchMode::TEXTURE : EBatchMode::COLOR, tex ? tex : m_Textures.White(), false};
    auto place = Rotated(item, basePlace);
    // A point at fractions (fx, fy) of the drawn rect, with its sprite coordinate (rows of a
    // sprite run top down).
    auto vertex = [&](float fx, float fy) {
        return BatchVertex{place({r.x + fx * r.width, r.y + fy * r.height}), {fx, 1.0f - fy}, c};
    };

    if (img.type == EImageType::FILLED && img.fillMethod == EFillMethod::RADIAL_360) {
        float amount = img.ClampedFillAmount();
        if (amount <= 0.0f) return;
        if (amount >= 1.0f) {
            batch.Quad(state, vertex(0, 0), vertex(1, 0), vertex(1, 1), vertex(0, 1));
            return;
        }
        // A fan from the centre: the start and end of the sweep and every corner between
        // them, since the rect's outline is straight between its corners.
        float start = img.RadialStartDegrees() * DEG2RAD;
        float sweep = img.RadialSweepDegrees() * DEG2RAD;
        std::vector<float> angles{start};
        const float hw = r.width * 0.5f, hh = r.height * 0.5f;
        const float k = std::atan2(hh, hw);
        const float cornerAngles[4] = {k, PI - k, PI + k, 2.0f * PI - k};
        for (int turn = -1; turn <= 2; ++turn)
            for (float ca : cornerAngles) {
                float a = ca + 2.0f * PI * static_cast<float>(turn);
                if ((sweep > 0 && a > start && a < start + sweep) || (sweep < 0 && a < start && a > start + sweep))
                    angles.push_back(a);
            }
        angles.push_back(start + sweep);
        if (sweep > 0) std::sort(angles.begin() + 1, angles.end() - 1);
        else std::sort(angles.begin() + 1, angles.end() - 1, std::greater<float>());
        // Angles are true angles on screen, as pointer hits measure them.
        auto edge = [&](float a) {
            float dx = std::cos(a), dy = std::sin(a);
            float t = std::min(std::fabs(dx) > 1e-6f ? hw / std::fabs(dx) : 1e30f,
                               std::fabs(dy) > 1e-6f ? hh / std::fabs(dy) : 1e30f);
            return vertex(0.5f + dx * t / r.width, 0.5f + dy * t / r.height);
        };
        BatchVertex centre = vertex(0.5f, 0.5f);
        for (size_t i = 0; i + 1 < angles.size(); ++i) batch.Triangle(state, centre, edge(angles[i]), edge(angles[i + 1]));
        return;
    }
    Rect f = img.FillFraction();
    if (f.width <= 0 || f.height <= 0) return;
    batch.Quad(state, vertex(f.x, f.y), vertex(f.x + f.width, f.y), vertex(f.x + f.width, f.y + f.height),
               vertex(f.x, f.y + f.height));
}

bool UiPainter::OpaqueArea(const UiDrawItem& item, const UiCanvasLayer& layer, Rect& area)
{
    if (!item.image || item.color.a < 1.0f || std::fabs(item.rollDegrees) >= 1e-4f) return false;
    const Image& img = *item.image;
    const Rect r = item.drawRect;
    if (r.width <= 0 || r.height <= 0) return false;
    // In fractions of the drawn rect (fy up), as PaintImage places the sprite.
    Rect f{0, 0, 1, 1};
    if (img.type == EImageType::FILLED && img.fillMethod == EFillMethod::RADIAL_360) {
        if (img.ClampedFillAmount() < 1.0f) return false;
    } else {
        f = img.FillFraction();
    }
    float left = f.x, right = f.x + f.width, bottom = f.y, top = f.y + f.height;
    // Pixels whose centres lie this far inside the block's edge sample only its texels.
    float marginX = 1.0f, marginY = 1.0f;
    if (ImageTexture(item, layer)) {
        const TexelBlock b = m_Textures.OpaqueBlock(img.sprite.get());
        if (b.Empty()) return false;
        const float w = static_cast<float>(img.sprite->width), h = static_cast<float>(img.sprite->height);
        // A trilinear sample at a level reads two texels of it and of the next, each of which
        // averages about 2^level texels of the picture (a little more for odd sizes): keep
        // clear of the block's edge by four of the coarser level's texels. (A bilinear sample
        // of the level drawn alone reaches less far.)
        const float texelsPerPixel = std::max(w / r.width, h / r.height);
        const int level = texelsPerPixel > 1.0f ? static_cast<int>(std::ceil(std::log2(texelsPerPixel))) + 1 : 1;
        const float reach = 4.0f * std::ldexp(1.0f, level) + 1.0f;
        left = std::max(left, (static_cast<float>(b.x0) + reach) / w);
        right = std::min(right, (static_cast<float>(b.x1) - reach) / w);
        bottom = std::max(bottom, 1.0f - (static_cast<float>(b.y1) - reach) / h);
        top = std::min(top, 1.0f - (static_cast<float>(b.y0) + reach) / h);
    }
    area = Rect::MinMax({r.x + left * r.width + marginX, r.y + bottom * r.height + marginY},
                        {r.x + right * r.width - marginX, r.y + top * r.height - marginY});
    return area.width > 0 && area.height > 0;
}

void UiPainter::PaintText(QuadBatch& batch, const UiDrawItem& item, const std::function<Vec3(Vec2)>& basePlace)
{
    const Text& text = *item.text;
    // Every run's alpha is the text's own times the multiplier's, so a text at alpha 0 (a
    // faded-out label) has nothing to show; its glyphs would still be shaded.
    if (item.color.a <= 0.0f) return;
    const auto& runs = text.Runs();
    if (runs.empty()) return;
    const Rect r = item.screenRect;
    const float pxPerUnit = std::max(item.pixelScale.y, 1e-4f);
    const Vec2 align = Text::AlignmentFraction(text.alignment);

    auto request = [&](float sizeScale) {
        LayoutRequest q;
        for (const TextRun& run : runs) {
            int style = (run.bold ? FONT_STYLE_BOLD : 0) | (run.italic ? FONT_STYLE_ITALIC : 0);
            q.runs.push_back({run.text, run.color, static_cast<float>(run.size) * sizeScale * pxPerUnit, style});
        }
        q.wrapWidth = r.width;
        q.boxWidth = r.width;
        q.alignX = align.x;
        q.lineSpacing = text.lineSpacing;
        return q;
    };

    float sizeScale = 1.0f;
    if (text.bestFit && text.fontSize > 0) {
        // The largest size (in whole units) at which the text fits its rect.
        int hi = std::min(text.fontSize, text.bestFitMaxSize);
        int lo = std::max(1, std::min(text.bestFitMinSize, hi));
        auto fits = [&](int size) {
            const LayoutResult& l = m_Text.Layout(request(static_cast<float>(size) / static_cast<float>(text.fontSize)));
            return l.height <= r.height + 0.5f && l.width <= r.width + 0.5f;
        };
        int best = lo;
        while (lo <= hi) {
            int mid = (lo + hi) / 2;
            if (fits(mid)) {
                best = mid;
                lo = mid + 1;
            } else {
                hi = mid - 1;
            }
        }
        sizeScale = static_cast<float>(best) / static_cast<float>(text.fontSize);
    }
    LayoutRequest q = request(sizeScale);
    const LayoutResult& layout = m_Text.Layout(q);
    float top = r.y + r.height - (r.height - layout.height) * (1.0f - align.y);
    auto place = Rotated(item, basePlace);
    const bool snap = std::fabs(item.rollDegrees) < 1e-4f;
    const float left = snap ? std::round(r.x) : r.x;
    const float snappedTop = snap ? std::round(top) : top;
    m_Text.Emit(batch, q, layout, [&](Vec2 p) { return place({left + p.x, snappedTop - p.y}); }, item.multiplier);
}

}  // namespace engine::render
