/*
 * Lists the reflected fields of a text component and turns its text into styled runs, by parsing
 * rich text or as one plain run.
 */
#include "engine/visual/TextMesh.h"
#include "engine/core/ReflectJson.h"

namespace engine {

void TextMesh::Describe(Fields<TextMesh>& f)
{
    f.Field("text", &TextMesh::text)
        .Field("fontSize", &TextMesh::fontSize)
        .Field("color", &TextMesh::color)
        .Field("alignment", &TextMesh::alignment)
        .Field("richText", &TextMesh::richText)
        .Field("lineSpacing", &TextMesh::lineSpacing)
        .Field("width", &TextMesh::width)
        .Field("sortingOrder", &TextMesh::sortingOrder);
}

std::vector<TextRun> TextMesh::Runs() const
{
    if (richText) return Text::ParseRichText(text, color, -1);
    // Plain empty text gives no runs, not one empty run.
    if (text.empty()) return {};
    return {TextRun{text, color, -1, false, false}};
}

}  // namespace engine
