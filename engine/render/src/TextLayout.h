#pragma once
// Lays styled runs of text out into lines: words wrap at spaces, Chinese, Japanese and
// Korean characters wrap anywhere, '\n' starts a new line, and each line is placed by the
// horizontal alignment inside the box. The result is a list of pieces, each a stretch of
// one run drawn in one face, positioned so that pieces of different sizes share the
// line's baseline. Raster sizes are quantised (a text whose size is being tweened does not
// make a new bitmap every frame); a piece is drawn at its bitmap size times its scale.

#include "engine/core/Math.h"
#include "engine/render/FontSet.h"

#include <string>
#include <vector>

namespace engine::render {

struct LayoutRun {
    std::string text;
    Color color;
    float pixelSize = 16;
    int style = FONT_STYLE_NORMAL;
};

struct LayoutRequest {
    std::vector<LayoutRun> runs;
    float wrapWidth = 0;     // pixels; 0 or less never wraps
    float boxWidth = 0;      // lines are aligned inside this width
    float alignX = 0;        // 0 left, 0.5 centre, 1 right
    float lineSpacing = 1;
};

struct LayoutPiece {
    std::string text;
    int face = 0;
    int rasterSize = 16;
    int style = FONT_STYLE_NORMAL;
    int run = 0;          // index of the run it comes from (its colour)
    Vec2 position{0.0f};  // top-left, pixels from the block's top-left, y down
    float scale = 1;      // drawn size over bitmap size
};

struct LayoutResult {
    std::vector<LayoutPiece> pieces;
    float width = 0;   // widest line
    float height = 0;  // all lines
    int lineCount = 0;
};

// The bitmap size a wanted pixel size is drawn from.
int QuantizeRasterSize(float pixelSize);

LayoutResult LayOutText(const FontSet& fonts, const LayoutRequest& request);

}  // namespace engine::render
