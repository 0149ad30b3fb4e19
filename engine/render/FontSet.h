#pragma once
// The faces every text of the game is drawn with. Springline speaks Latin-script
// languages, Russian, Japanese, Korean and both written forms of Chinese, so one main face
// that covers them all (WenQuanYi Micro Hei) comes first, a Latin face (DejaVu Sans) catches
// symbols the main face lacks, and fontconfig may add a face for a language neither covers.
// Each character is drawn with the first face that has it; a character no face has is drawn
// with the first face (as its empty box), so a text never disappears.
//
// Opening checks every language against the faces found and gives one warning per language
// no face covers, naming it: the game still runs and draws those texts with the fallback.
// Faces are found by file path first and through fontconfig second; the options let tests
// and odd systems choose. Sizes are in pixels; bitmaps are 8-bit coverage, rows top down.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct FontOptions {
    std::vector<std::string> primaryFiles;   // first one that opens is the main face
    std::string primaryFamily;               // fontconfig family when no file opens
    std::vector<std::string> fallbackFiles;
    std::string fallbackFamily;
    bool useFontconfig = true;

    // The system's usual places for WenQuanYi Micro Hei and DejaVu Sans.
    static FontOptions SystemDefaults();
};

enum EFontStyle : int { FONT_STYLE_NORMAL = 0, FONT_STYLE_BOLD = 1, FONT_STYLE_ITALIC = 2 };

struct FontMetrics {
    int ascent = 0;    // pixels above the baseline
    int descent = 0;   // pixels below the baseline (positive)
    int lineSkip = 0;  // baseline to baseline
};

struct CoverageBitmap {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> coverage;  // width * height, rows top down
};

class FontSet {
public:
    // A language the game ships and characters that show whether a face covers it.
    struct Language {
        std::string name;
        std::string fontconfigLang;  // "ja", "zh-cn" ...
        std::u32string samples;
    };
    static const std::vector<Language>& Languages();

    // Opens the faces the options name. warnings gets one line per language that no face
    // covers, and one when no face at all could be opened (texts then draw nothing).
    static std::unique_ptr<FontSet> Open(const FontOptions& options, std::vector<std::string>& warnings);
    ~FontSet();
    FontSet(const FontSet&) = delete;
    FontSet& operator=(const FontSet&) = delete;

    int FaceCount() const;
    // Family name and file of a face, for messages.
    std::string FaceName(int face) const;
    // The face that draws a code point (see above); -1 when no face is open.
    int FaceFor(char32_t codePoint) const;
    bool FaceHas(int face, char32_t codePoint) const;
    // Names of the languages that no face covers.
    const std::vector<std::string>& UncoveredLanguages() const { return m_Uncovered; }

    FontMetrics Metrics(int face, int pixelSize, int style) const;
    // Advance width of a UTF-8 string drawn in one face.
    int MeasureWidth(int face, int pixelSize, int style, const std::string& utf8) const;
    // The string drawn in one face, white coverage; empty for an empty string.
    CoverageBitmap Rasterize(int face, int pixelSize, int style, const std::string& utf8) const;

    // Closes the faces no text has measured or drawn since the last call (an open face holds
    // its shaping tables and glyph cache: a few hundred kilobytes for the CJK face); they open
    // again when a text asks for them, with the same glyphs.
    void CloseUnusedFaces() const;

private:
    FontSet();
    struct Impl;
    std::unique_ptr<Impl> m;
    std::vector<std::string> m_Uncovered;
};

// Decodes the next code point of a UTF-8 string at i and moves i past it; malformed bytes
// come out as U+FFFD one byte at a time.
char32_t NextCodePoint(const std::string& utf8, size_t& i);

}  // namespace engine
