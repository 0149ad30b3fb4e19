/*
 * Turns a text and its style tags into runs, each a stretch of characters sharing colour, size,
 * bold and italic. ParseRichText scans once, collecting characters in a pending string that is
 * flushed into a run whenever a tag is about to change the style. Runs caches the result against
 * the fields it was built from, and PlainText joins those runs again. Tags that cannot be
 * understood stay visible as ordinary text.
 */
#include "engine/ui/Text.h"
#include "engine/core/ReflectJson.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <optional>
#include <string_view>

namespace engine {

void Text::Describe(Fields<Text>& f)
{
    f.Base<Graphic>()
        .Field("text", &Text::text)
        .Field("fontSize", &Text::fontSize)
        .Field("alignment", &Text::alignment)
        .Field("richText", &Text::richText)
        .Field("lineSpacing", &Text::lineSpacing)
        .Field("bestFit", &Text::bestFit)
        .Field("bestFitMinSize", &Text::bestFitMinSize)
        .Field("bestFitMaxSize", &Text::bestFitMaxSize);
}

Vec2 Text::AlignmentFraction(ETextAnchor anchor)
{
    // Anchors count row by row from the top left, three to a row: 0 gives (0, 1), and 5 gives
    // column 2, row 1, so (1, 0.5). The clamp keeps an out-of-range value inside the grid.
    int i = std::clamp(static_cast<int>(anchor), 0, 8);
    return {0.5f * static_cast<float>(i % 3), 1.0f - 0.5f * static_cast<float>(i / 3)};
}

namespace {

struct NamedColor {
    const char* name;
    uint32_t rgba;
};
// The colour names uGUI rich text knows.
constexpr NamedColor NAMED_COLORS[] = {
    {"aqua", 0x00ffffff},    {"black", 0x000000ff},  {"blue", 0x0000ffff},      {"brown", 0xa52a2aff},
    {"cyan", 0x00ffffff},    {"darkblue", 0x0000a0ff}, {"fuchsia", 0xff00ffff}, {"green", 0x008000ff},
    {"grey", 0x808080ff},    {"lightblue", 0xadd8e6ff}, {"lime", 0x00ff00ff},   {"magenta", 0xff00ffff},
    {"maroon", 0x800000ff},  {"navy", 0x000080ff},   {"olive", 0x808000ff},     {"orange", 0xffa500ff},
    {"purple", 0x800080ff},  {"red", 0xff0000ff},    {"silver", 0xc0c0c0ff},    {"teal", 0x008080ff},
    {"white", 0xffffffff},   {"yellow", 0xffff00ff},
};

// The top byte is red and the lowest alpha: 0xffa500ff gives red 1, green 165/255, blue 0, alpha
// 1.
Color FromRgba(uint32_t v)
{
    return {static_cast<float>((v >> 24) & 0xff) / 255.0f, static_cast<float>((v >> 16) & 0xff) / 255.0f,
            static_cast<float>((v >> 8) & 0xff) / 255.0f, static_cast<float>(v & 0xff) / 255.0f};
}

std::string_view Unquote(std::string_view v)
{
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) return v.substr(1, v.size() - 2);
    return v;
}

std::optional<Color> ParseColorValue(std::string_view v)
{
    v = Unquote(v);
    if (!v.empty() && v.front() == '#') {
        std::string_view hex = v.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return std::nullopt;
        uint32_t value = 0;
        auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        // from_chars stops at the first character that is no digit, so the end check is what
        // rejects "#12345g".
        if (ec != std::errc() || end != hex.data() + hex.size()) return std::nullopt;
        // Six digits carry no alpha, so opaque is appended: ff8000 becomes ff8000ff.
        if (hex.size() == 6) value = (value << 8) | 0xff;
        return FromRgba(value);
    }
    std::string lower(v);
    // The unsigned char parameter matters: tolower is undefined for negative char values, which
    // non-ASCII bytes can be.
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    for (auto& n : NAMED_COLORS)
        if (lower == n.name) return FromRgba(n.rgba);
    return std::nullopt;
}

std::optional<int> ParseSizeValue(std::string_view v)
{
    v = Unquote(v);
    int n = 0;
    auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
    // Accepts whole numbers from 1 to 10000 with nothing after them, so "12px" is refused and its
    // tag shows as text.
    if (ec != std::errc() || end != v.data() + v.size() || n <= 0 || n > 10000) return std::nullopt;
    return n;
}

// Style state while parsing: one stack per tag kind, the top being in force.
struct StyleStack {
    std::vector<Color> colors;
    std::vector<int> sizes;
    // Counts, not flags: in "<b><b>x</b>y</b>" the y is still bold. Separate state per kind also
    // lets tags of different kinds close in any order.
    int bold = 0;
    int italic = 0;
};

}  // namespace

// Colour and size tags replace the enclosing value until they are closed; the base values apply
// when no such tag is open.
std::vector<TextRun> Text::ParseRichText(const std::string& source, Color baseColor, int baseSize)
{
    std::vector<TextRun> runs;
    StyleStack st;
    std::string pending;

    auto current = [&] {
        TextRun r;
        r.color = st.colors.empty() ? baseColor : st.colors.back();
        r.size = st.sizes.empty() ? baseSize : st.sizes.back();
        r.bold = st.bold > 0;
        r.italic = st.italic > 0;
        return r;
    };
    auto flush = [&] {
        if (pending.empty()) return;
        TextRun r = current();
        if (!runs.empty()) {
            TextRun& last = runs.back();
            // Joins neighbours of equal style, so "a<b></b>c" gives one run "ac" and not two.
            if (last.color == r.color && last.size == r.size && last.bold == r.bold && last.italic == r.italic) {
                last.text += pending;
                pending.clear();
                return;
            }
        }
        r.text = std::move(pending);
        // A moved-from string has no specified content, so it is emptied before being reused.
        pending.clear();
        runs.push_back(std::move(r));
    };

    std::string_view s(source);
    size_t i = 0;
    while (i < s.size()) {
        if (s[i] != '<') {
            pending += s[i++];
            continue;
        }
        size_t close = s.find('>', i + 1);
        // No '>' remains, so no further tag can complete and the rest is text.
        if (close == std::string_view::npos) {
            pending += s.substr(i);
            break;
        }
        std::string_view tag = s.substr(i + 1, close - i - 1);
        bool handled = true;
        // Text before a tag keeps the style it was written in.
        auto apply = [&](auto&& change) {
            flush();
            change();
        };
        if (tag == "b") apply([&] { ++st.bold; });
        else if (tag == "/b" && st.bold > 0) apply([&] { --st.bold; });
        else if (tag == "i") apply([&] { ++st.italic; });
        else if (tag == "/i" && st.italic > 0) apply([&] { --st.italic; });
        else if (tag == "/color" && !st.colors.empty()) apply([&] { st.colors.pop_back(); });
        else if (tag == "/size" && !st.sizes.empty()) apply([&] { st.sizes.pop_back(); });
        else if (tag.starts_with("color=")) {
            if (auto c = ParseColorValue(tag.substr(6))) {
                Color withAlpha = *c;
                // The text's own alpha fades coloured parts too: base alpha 0.5 with a tag alpha
                // of 0.5 gives 0.25.
                withAlpha.a *= baseColor.a;
                apply([&] { st.colors.push_back(withAlpha); });
            } else handled = false;
        } else if (tag.starts_with("size=")) {
            if (auto n = ParseSizeValue(tag.substr(5))) apply([&] { st.sizes.push_back(*n); });
            else handled = false;
        } else handled = false;

        // Moving on by just the '<' lets a real tag inside a false one work: in "<x<b>y", "<x" is
        // text and y is bold.
        if (handled) i = close + 1;
        else pending += s[i++];  // not a tag we know: the '<' is text, scanning goes on after it
    }
    flush();
    return runs;
}

const std::vector<TextRun>& Text::Runs() const
{
    // Every input of the runs must be compared and stored here, or a change to it would leave old
    // runs in use. The returned reference shows new content after a later rebuild, so copy the
    // runs to keep them.
    if (m_RunsSource != text || !(m_RunsColor == color) || m_RunsSize != fontSize || m_RunsRich != richText) {
        m_RunsSource = text;
        m_RunsColor = color;
        m_RunsSize = fontSize;
        m_RunsRich = richText;
        if (richText) m_Runs = ParseRichText(text, color, fontSize);
        else {
            m_Runs.clear();
            // Without rich text the tags are plain characters in one run; empty text gives no runs
            // at all, as in the parser.
            if (!text.empty()) m_Runs.push_back({text, color, fontSize, false, false});
        }
    }
    return m_Runs;
}

std::string Text::PlainText() const
{
    std::string out;
    for (auto& r : Runs()) out += r.text;
    return out;
}

}  // namespace engine
