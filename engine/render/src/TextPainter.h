#pragma once
// Puts laid-out text into the batch. The UI and the world labels both describe a text as
// styled runs in a box; this painter lays them out (keeping recent layouts, since most
// texts are the same from one frame to the next), fits best-fit texts, and emits one quad
// per piece through a mapping from layout pixels to the target space.

#include "QuadBatch.h"
#include "TextLayout.h"
#include "Textures.h"

#include "engine/render/FontSet.h"

#include <functional>
#include <string>
#include <unordered_map>

namespace engine::render {

class TextPainter {
public:
    TextPainter(const FontSet* fonts, Textures& textures) : m_Fonts(fonts), m_Textures(textures) {}

    // Layout of a request, from the cache when the same request was made recently.
    const LayoutResult& Layout(const LayoutRequest& request);

    // Emits the pieces of a layout. `place` maps a point in layout pixels (x right, y down
    // from the block's top-left) to the target space; each piece takes its run's colour in
    // the request (colour is not part of a layout) times the multiplier.
    void Emit(QuadBatch& batch, const LayoutRequest& request, const LayoutResult& layout,
              const std::function<Vec3(Vec2)>& place, const Color& multiplier);

    void EndFrame();
    const FontSet* Fonts() const { return m_Fonts; }

private:
    struct Entry {
        LayoutResult layout;
        long long lastUsed = 0;
    };
    const FontSet* m_Fonts;
    Textures& m_Textures;
    std::unordered_map<std::string, Entry> m_Layouts;
    long long m_Frame = 0;
    LayoutResult m_Empty;
};

}  // namespace engine::render
