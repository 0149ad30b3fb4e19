#pragma once
// A text label placed in the world: floating praise words, signs on the course. The string
// is UTF-8, styled with the same rich-text tags as a UI Text (<b>, <i>, <size=N>,
// <color=...>), and drawn in its object's xy plane facing −z, like a sprite. fontSize sets
// the height of one em: fontSize × 0.1 world units, so fontSize 10 is one metre tall before
// the transform's scale (a <size=N> tag scales its run the same way). The alignment places
// the block of lines around the object's position; with a non-zero width the lines wrap at
// that many world units. The label draws blended, after the opaque scene.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"
#include "engine/ui/Text.h"

#include <string>
#include <vector>

namespace engine {

class TextMesh : public Component {
public:
    std::string text;
    float fontSize = 10.0f;
    Color color{1, 1, 1, 1};
    ETextAnchor alignment = ETextAnchor::MIDDLE_CENTER;
    bool richText = true;
    float lineSpacing = 1.0f;
    float width = 0.0f;  // wrapping width in world units; 0 never wraps
    int sortingOrder = 0;

    static constexpr float WORLD_UNITS_PER_POINT = 0.1f;

    static void Describe(Fields<TextMesh>& f);

    // Styled runs of the current string. A run at the label's own size carries size −1;
    // RunSize gives every run's size in font points.
    std::vector<TextRun> Runs() const;
    float RunSize(const TextRun& run) const { return run.size < 0 ? fontSize : static_cast<float>(run.size); }
};

}  // namespace engine
