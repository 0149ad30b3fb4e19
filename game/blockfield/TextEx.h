#pragma once
// Remains of the earlier ball-and-block field: a text helper the upgrade buttons still use.

#include "engine/ui/Text.h"

namespace Kestrova::Util {

class TextEx {
public:
    // The text's colour with this alpha; red, green and blue stay.
    static void SetTextAlpha(engine::Text& text, float alpha) { text.color.a = alpha; }
};

}  // namespace Kestrova::Util
