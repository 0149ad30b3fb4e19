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
#include <utility>

namespace engine::render {

// Where the painter gets its fonts the first time it has a text to lay out; may give none.
using FontSource = std::function<const FontSet*()>;

class TextPainter {
public:
    TextPainter(FontSource fonts, Textures& textures) : m_Source(std::move(fonts)), m_Textures(textures) {}

    // Layout of a request, from the cache when the same request was made recently.
    const LayoutResult& Layout(const LayoutRequest& request);

    // Emits the pieces of a layout. `place` maps a point in layout pixels (x right, y down
    // from the block's top-left) to the target space; each piece takes its run's colour in
    // the request (colour is not part of a layout) times the multiplier.
    void Emit(QuadBatch& batch, const LayoutRequest& request, const LayoutResult& layout,
              const std::function<Vec3(Vec2)>& place, const Color& multiplier);

    void EndFrame();
    // The fonts, asked of the source on the first call: a frame without text (the window's
    // first) does not wait for the system's font search.
    const FontSet* Fonts();

private:
    struct Entry {
        LayoutResult layout;
        long long lastUsed = 0;
    };
    FontSource m_Source;
    const FontSet* m_Fonts = nullptr;
    Textures& m_Textures;
    std::unordered_map<std::string, Entry> m_Layouts;
    long long m_Frame = 0;
    LayoutResult m_Empty;
};

}  // namespace engine::render
