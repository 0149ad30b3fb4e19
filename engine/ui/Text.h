#pragma once
// A UI text: a UTF-8 string drawn in its rect at a font size (canvas units), colour and
// alignment. The renderer shapes and draws it with the system fonts; headless, the text is
// state that tests and the game read.
//
// With richText on, a few uGUI tags style parts of the string: <b>..</b>, <i>..</i>,
// <size=N>..</size> and <color=#rrggbb>..</color> (also #rrggbbaa and the usual colour
// names such as red or yellow). The string is split into runs of one style each; a tag
// that is not one of these, or a closing tag with nothing open, stays in the text as
// written. A run without a colour tag has the text's colour; a colour tag's alpha is
// multiplied by the text's alpha, so fading the text fades every run. The renderer
// multiplies the run colours by the item's multiplier (button tint, canvas-group alpha).
//
// bestFit asks the renderer for the largest size between bestFitMinSize and bestFitMaxSize
// at which the text fits its rect, in place of fontSize.

#include "engine/ui/Graphic.h"

#include <string>
#include <vector>

namespace engine {

enum class ETextAnchor {
    UPPER_LEFT = 0,
    UPPER_CENTER,
    UPPER_RIGHT,
    MIDDLE_LEFT,
    MIDDLE_CENTER,
    MIDDLE_RIGHT,
    LOWER_LEFT,
    LOWER_CENTER,
    LOWER_RIGHT,
};

template <>
struct EnumNames<ETextAnchor> {
    static std::vector<std::string> Get()
    {
        return {"UPPER_LEFT", "UPPER_CENTER", "UPPER_RIGHT", "MIDDLE_LEFT", "MIDDLE_CENTER",
                "MIDDLE_RIGHT", "LOWER_LEFT", "LOWER_CENTER", "LOWER_RIGHT"};
    }
};

// One stretch of text in one style.
struct TextRun {
    std::string text;
    Color color;
    int size = 14;
    bool bold = false;
    bool italic = false;
    bool operator==(const TextRun&) const = default;
};

class Text : public Graphic {
public:
    std::string text;
    int fontSize = 14;
    ETextAnchor alignment = ETextAnchor::UPPER_LEFT;
    bool richText = true;
    float lineSpacing = 1.0f;
    bool bestFit = false;
    int bestFitMinSize = 10;
    int bestFitMaxSize = 40;

    static void Describe(Fields<Text>& f);

    // The styled runs of the current string (one run with the whole string when richText is
    // off). Recomputed only when text, colour, size or richText change.
    const std::vector<TextRun>& Runs() const;
    // The string without its tags.
    std::string PlainText() const;

    // Horizontal and vertical placement of an alignment: 0 left/lower, 0.5 centre, 1 right/upper.
    static Vec2 AlignmentFraction(ETextAnchor anchor);
    static std::vector<TextRun> ParseRichText(const std::string& source, Color baseColor, int baseSize);

private:
    mutable std::vector<TextRun> m_Runs;
    mutable std::string m_RunsSource;
    mutable Color m_RunsColor;
    mutable int m_RunsSize = -1;
    mutable bool m_RunsRich = true;
};

}  // namespace engine
