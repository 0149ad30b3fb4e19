/*
 * Turns table text into rows of strings: Load fetches a text resource and hands its text to Parse,
 * which cuts it into lines and each line into fields. Nothing is kept between calls. Lines are
 * views into the caller's text, but fields are copies, so the rows outlive the resource.
 */
#include "util/CSVReader.h"

#include "engine/core/Resources.h"

#include <algorithm>

namespace Kestrova::Util {

std::vector<std::string_view> CSVReader::SplitLines(std::string_view text)
{
    std::vector<std::string_view> lines;
    size_t start = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n' && text[i] != '\r') continue;
        lines.push_back(text.substr(start, i - start));
        // Without this skip a CR LF pair would end two lines and add an empty row.
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

CSVReader::Row CSVReader::SplitFields(std::string_view line)
{
    // Counting the quotes from the end of the line makes the whole split one pass.
    std::vector<bool> splitsAt(line.size(), false);
    size_t quotesAfter = 0;
    for (size_t i = line.size(); i-- > 0;) {
        // In 1,"2,3",4 the commas have 2, 1 and 0 quotes after them, so the outer two split and
        // the fields are 1, 23 and 4.
        if (line[i] == ',') splitsAt[i] = quotesAfter % 2 == 0;
        else if (line[i] == '"') ++quotesAfter;
    }
    Row fields;
    std::string field;
    for (size_t i = 0; i < line.size(); ++i) {
        if (splitsAt[i]) {
            fields.push_back(std::move(field));
            field.clear();
        } else if (line[i] != '"' && line[i] != ',') {
            field += line[i];
        }
    }
    // No comma follows the last field, so it is added here; an empty line thus gives one empty
    // field.
    fields.push_back(std::move(field));
    return fields;
}

CSVReader::Rows CSVReader::Parse(std::string_view text)
{
    Rows rows;
    for (std::string_view line : SplitLines(text)) rows.push_back(SplitFields(line));
    return rows;
}

CSVReader::Rows CSVReader::Load(const std::string& path)
{
    auto asset = engine::Resources::Load<engine::TextAsset>(path);
    return asset ? Parse(asset->text) : Rows{};
}

}  // namespace Kestrova::Util
