#pragma once
// Draws the UI the way UiLayer reports it: canvases in draw order, and in each canvas its
// images (plain, sprite, linear and radial fills) and texts, rotated about their pivots.
// Screen-space canvases draw in pixels over the scene; a world-space canvas draws its
// canvas units in its object's xy plane.

#include "QuadBatch.h"
#include "TextPainter.h"
#include "Textures.h"

#include "engine/ui/UiLayer.h"

#include <functional>
#include <vector>

namespace engine::render {

class UiPainter {
public:
    UiPainter(Textures& textures, TextPainter& text) : m_Textures(textures), m_Text(text) {}

    // Emits the items of one canvas layer. `place` maps a point of the layer's space (screen
    // pixels, or canvas units for a world-space canvas) to the batch's space.
    void PaintLayer(QuadBatch& batch, const UiCanvasLayer& layer, const std::function<Vec3(Vec2)>& place);

    // The screen rect inside which a screen-space item surely paints every pixel fully opaque
    // (so nothing under it can show); false when there is none. Uploads the item's sprite.
    bool OpaqueArea(const UiDrawItem& item, const UiCanvasLayer& layer, Rect& area);

private:
    // The texture of an image's sprite (0 without one): in a world-space canvas its whole mip
    // chain, on the screen the level of it for the size it is drawn at.
    GLuint ImageTexture(const UiDrawItem& item, const UiCanvasLayer& layer);
    void PaintImage(QuadBatch& batch, const UiDrawItem& item, GLuint texture, const std::function<Vec3(Vec2)>& place);
    void PaintText(QuadBatch& batch, const UiDrawItem& item, const std::function<Vec3(Vec2)>& place);

    Textures& m_Textures;
    TextPainter& m_Text;
};

}  // namespace engine::render
