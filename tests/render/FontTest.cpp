// Fonts: every language the game ships draws with real glyphs from the system fonts, a
// missing font is named by language and its text still draws, and the layout wraps the
// way each script wraps.

#include "engine/render/FontSet.h"
#include "engine/render/src/TextLayout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Counts the pixels covered by more than half, so the faint edges of antialiased glyphs do not
// pass for drawn text.
int Ink(const engine::CoverageBitmap& b)
{
    return static_cast<int>(std::count_if(b.coverage.begin(), b.coverage.end(), [](uint8_t c) { return c > 128; }));
}

std::string Utf8(const std::u32string& s)
{
    std::string out;
    for (char32_t c : s) {
        if (c < 0x80) out += static_cast<char>(c);
        else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+65E5 gives 0xE0 | 6, 0x80 | 0x17 and 0x80 |
            // 0x25, which is E6 97 A5.
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

TEST(Fonts, EveryLanguageOfTheGameHasItsGlyphs)
{
    std::vector<std::string> warnings;
    auto fonts = engine::FontSet::Open(engine::FontOptions::SystemDefaults(), warnings);
    // The message is built only when the check fails, so front() is not reached on an empty list.
    EXPECT_TRUE(warnings.empty()) << warnings.front();
    ASSERT_GE(fonts->FaceCount(), 2);
    EXPECT_EQ(fonts->FaceName(0), "WenQuanYi Micro Hei");
    for (const auto& lang : engine::FontSet::Languages()) {
        for (char32_t cp : lang.samples)
            EXPECT_TRUE(fonts->FaceHas(fonts->FaceFor(cp), cp)) << lang.name << " U+" << std::hex << static_cast<int>(cp);
        // The whole sample string is drawn with the face chosen for its first character, not with
        // a face per character as in the loop above.
        auto bmp = fonts->Rasterize(fonts->FaceFor(lang.samples[0]), 32, engine::FONT_STYLE_NORMAL, Utf8(lang.samples));
        EXPECT_GT(Ink(bmp), 60) << lang.name;
    }
}

TEST(Fonts, MissingFontIsNamedByLanguageAndTextStillDraws)
{
    engine::FontOptions only = engine::FontOptions::SystemDefaults();
    // The file path, the family name and the fontconfig lookup are all disabled together; with one
    // of them left, the primary font could still be found and nothing would be missing.
    only.primaryFiles = {"/nonexistent/wqy-microhei.ttc"};
    only.primaryFamily.clear();
    only.useFontconfig = false;
    std::vector<std::string> warnings;
    auto fonts = engine::FontSet::Open(only, warnings);
    ASSERT_EQ(fonts->FaceCount(), 1);
    EXPECT_EQ(fonts->FaceName(0), "DejaVu Sans");
    // The order counts: the list is compared as a whole, and warning i must name language i.
    const std::vector<std::string> expected = {"Japanese", "Korean", "Simplified Chinese", "Traditional Chinese"};
    EXPECT_EQ(fonts->UncoveredLanguages(), expected);
    // Stops the test on a mismatch, because the loop below indexes warnings by the size of
    // expected.
    ASSERT_EQ(warnings.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NE(warnings[i].find(expected[i]), std::string::npos) << warnings[i];
        EXPECT_NE(warnings[i].find("DejaVu Sans"), std::string::npos) << warnings[i];
    }
    // Drawn with the fallback: boxes, but never nothing.
    EXPECT_GT(Ink(fonts->Rasterize(fonts->FaceFor(U'日'), 32, 0, "日本語")), 30);
    // DejaVu Sans has Cyrillic, so these are real glyphs and the floor is higher than for the
    // boxes.
    EXPECT_GT(Ink(fonts->Rasterize(fonts->FaceFor(U'Ж'), 32, 0, "Русский")), 60);
}

// A face stays open once, changed to the size and style each text asks for; a size and style
// asked for again after many others draws and measures exactly as it did the first time.
TEST(Fonts, ASizeAskedForAgainAfterManyOthersOrAfterItWasClosedDrawsTheSame)
{
    std::vector<std::string> warnings;
    auto fonts = engine::FontSet::Open(engine::FontOptions::SystemDefaults(), warnings);
    ASSERT_GE(fonts->FaceCount(), 1);
    const std::string text = "Level 12 \xe6\x97\xa5\xe6\x9c\xac x3";
    struct Seen {
        engine::CoverageBitmap bitmap;
        int width = 0;
        engine::FontMetrics metrics;
    };
    // Takes the picture, the width and the metrics for one size and style, always from face 0, so
    // that two looks can be compared field by field.
    auto look = [&](int px, int style) {
        return Seen{fonts->Rasterize(0, px, style, text), fonts->MeasureWidth(0, px, style, text),
                    fonts->Metrics(0, px, style)};
    };
    for (int style : {engine::FONT_STYLE_NORMAL, engine::FONT_STYLE_BOLD}) {
        const Seen first = look(21, style);
        // Eleven passes ask for 22 other sizes: 10, 13, 16 and so on to 40, and each of those plus
        // one. None of them is 21, so the size under test is not asked for again until the loop is
        // over.
        for (int px = 10; px <= 40; px += 3) {
            look(px, style);
            // The XOR flips the bold bit, so the weight changes between neighbouring requests as
            // well as the size.
            look(px + 1, style ^ engine::FONT_STYLE_BOLD);
        }
        const Seen again = look(21, style);
        EXPECT_EQ(again.bitmap.width, first.bitmap.width) << "style " << style;
        EXPECT_EQ(again.bitmap.height, first.bitmap.height) << "style " << style;
        EXPECT_TRUE(again.bitmap.coverage == first.bitmap.coverage) << "style " << style;
        EXPECT_EQ(again.width, first.width) << "style " << style;
        EXPECT_EQ(again.metrics.ascent, first.metrics.ascent);
        EXPECT_EQ(again.metrics.descent, first.metrics.descent);
        EXPECT_EQ(again.metrics.lineSkip, first.metrics.lineSkip);
    }
    // Faces closed while no text used them open again with the same glyphs.
    const Seen open = look(21, engine::FONT_STYLE_BOLD);
    fonts->CloseUnusedFaces();
    fonts->CloseUnusedFaces();  // nothing was asked for in between: every face is closed
    const Seen reopened = look(21, engine::FONT_STYLE_BOLD);
    EXPECT_EQ(reopened.bitmap.width, open.bitmap.width);
    EXPECT_TRUE(reopened.bitmap.coverage == open.bitmap.coverage);
    EXPECT_EQ(reopened.width, open.width);
    EXPECT_EQ(reopened.metrics.lineSkip, open.metrics.lineSkip);
    EXPECT_TRUE(fonts->FaceHas(fonts->FaceFor(U'日'), U'日'));
}

TEST(Fonts, MalformedUtf8DecodesAsReplacementCharacters)
{
    // Read in order: 'a'; 0xFF, which can start no character; the three bytes of 日; and a lone
    // 0xE6 whose continuation bytes are cut off by the end of the string. Each of the two bad
    // bytes gives one U+FFFD, and the good characters around them survive.
    const std::string s = "a\xff\xe6\x97\xa5\xe6";
    // NextCodePoint moves this index itself, so it must advance on bad bytes too or the loop would
    // not end.
    size_t i = 0;
    std::vector<char32_t> cps;
    while (i < s.size()) cps.push_back(engine::NextCodePoint(s, i));
    EXPECT_EQ(cps, (std::vector<char32_t>{U'a', 0xFFFD, U'日', 0xFFFD}));
}

// The tests of this suite share one font set, opened before the first of them and deleted after
// the last, so the fonts are not opened again for each test.
class Layout : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        std::vector<std::string> warnings;
        // release() hands ownership to the static pointer, and TearDownTestSuite frees it. The
        // warnings are not checked here.
        fonts = engine::FontSet::Open(engine::FontOptions::SystemDefaults(), warnings).release();
    }
    static void TearDownTestSuite() { delete fonts; }
    // Lays out one run at size 24 in normal style. The wrap width is also the box width, so lines
    // are aligned inside the same space they are wrapped to.
    static engine::render::LayoutResult Lay(const std::string& text, float wrap, float align = 0)
    {
        engine::render::LayoutRequest r;
        r.runs.push_back({text, {1, 1, 1, 1}, 24, 0});
        r.wrapWidth = wrap;
        r.boxWidth = wrap;
        r.alignX = align;
        return engine::render::LayOutText(*fonts, r);
    }
    // Static because SetUpTestSuite runs before any fixture object exists, and googletest makes a
    // new object for each test.
    static inline engine::FontSet* fonts = nullptr;
};

TEST_F(Layout, WrapsWordsAtSpacesAndIdeographsAnywhere)
{
    struct Case {
        const char* text;
        int lines;
    };
    // The counts hold for size 24 and the width of 170 used below. The 12 kana, at about 24 pixels
    // each, need some 288: too much for one line, but within two. "one\ntwo" is short enough for
    // one line, so its second comes from the newline alone.
    const Case cases[] = {
        {"Springline", 1},
        {"Hold to flip and release to land", 2},
        {"\xe3\x82\xbf\xe3\x83\x83\xe3\x83\x97\xe3\x81\x97\xe3\x81\xa6\xe3\x82\xb8\xe3\x83\xa3\xe3\x83\xb3\xe3\x83\x97"
         "\xe3\x81\x97\xe3\x82\x88\xe3\x81\x86",  // タップしてジャンプしよう, no spaces at all
         2},
        {"one\ntwo", 2},
    };
    for (const Case& c : cases) {
        auto l = Lay(c.text, 170);
        EXPECT_EQ(l.lineCount, c.lines) << c.text;
        // Half a pixel of slack for fractional widths.
        EXPECT_LE(l.width, 170.5f) << c.text;
        for (auto& p : l.pieces) EXPECT_GE(p.position.x, 0.0f) << c.text;
    }
}

TEST_F(Layout, AlignsLinesInsideTheBoxAndSharesTheBaseline)
{
    auto left = Lay("Hi", 300, 0.0f);
    auto centre = Lay("Hi", 300, 0.5f);
    auto right = Lay("Hi", 300, 1.0f);
    ASSERT_EQ(left.pieces.size(), 1u);
    // Centring puts half of the free space on the left: a text 24 wide in the box of 300 would
    // move by 138. The tolerance of 1 leaves room for rounding to whole pixels.
    EXPECT_NEAR(centre.pieces[0].position.x - left.pieces[0].position.x, (300 - left.width) / 2, 1.0f);
    EXPECT_NEAR(right.pieces[0].position.x + right.width, 300, 1.0f);

    // A big run and a small one on one line: the small one's top sits lower.
    engine::render::LayoutRequest r;
    r.runs.push_back({"Big", {1, 1, 1, 1}, 48, 0});
    r.runs.push_back({"small", {1, 1, 1, 1}, 16, 0});
    auto mixed = engine::render::LayOutText(*fonts, r);
    ASSERT_EQ(mixed.pieces.size(), 2u);
    EXPECT_EQ(mixed.lineCount, 1);
    // y grows downwards and marks the top of a piece. On a shared baseline the tops differ by the
    // difference in ascent: at an ascent of 0.9 of the size, 43.2 less 14.4 is 28.8, well past 10.
    // Pieces aligned by their tops would fail here.
    EXPECT_GT(mixed.pieces[1].position.y, mixed.pieces[0].position.y + 10);
}

}  // namespace
