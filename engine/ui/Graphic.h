#pragma once
// What images and texts share: a colour, whether pointers can hit it, and the tint a
// button lays over its target graphic. The colour drawn is color × tint, with the alpha
// further multiplied by the canvas groups above (see CanvasGroup and UiLayer).

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

namespace engine {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Set by a Button that targets this graphic; not authored.
    Color tint{1, 1, 1, 1};

    static void Describe(Fields<Graphic>& f);

    // color × tint.
    Color TintedColor() const { return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a}; }
};

}  // namespace engine
