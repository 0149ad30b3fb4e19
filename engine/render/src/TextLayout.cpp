/*
 * Turns styled text runs into positioned pieces in one pass through four stages: code points are
 * grouped into words, words are measured, lines are filled greedily, and each line is aligned and
 * cut into pieces. Later stages rely on earlier ones, as wrapping reads the measured widths and
 * placement reads the x offsets that wrapping assigned. Text is measured at a quantized raster
 * size and multiplied by a per-run scale, so widths, positions and line heights are all in the
 * requested pixel size.
 */
#include "TextLayout.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

// Coarser steps at larger sizes let near sizes share one raster size: 33 and 34 both give 34, and
// 97 to 100 all give 100. Past 32 it rounds up, so glyphs are scaled down rather than up until the
// cap of 512.
int QuantizeRasterSize(float px)
{
    if (!std::isfinite(px) || px < 4) return 4;
    int p = static_cast<int>(std::lround(px));
    if (p <= 32) return p;
    if (p <= 96) return (p + 1) / 2 * 2;
    return std::min(512, (p + 3) / 4 * 4);
}

namespace {

enum class EKind { WORD, SPACE, BREAKABLE, NEWLINE };

EKind KindOf(char32_t c)
{
    if (c == U'\n') return EKind::NEWLINE;
    // Tested before the ranges below, because U+3000 lies inside the first of them and would
    // otherwise count as a breakable character.
    if (c == U' ' || c == U'\t' || c == 0x3000) return EKind::SPACE;
    if ((c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
        (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF))
        return EKind::BREAKABLE;
    // Everything else joins its neighbours, including hyphens and the no-break space U+00A0, so a
    // line never breaks at those.
    return EKind::WORD;
}

// A stretch of one word in a single run and face; x is its offset from the line's start, set once
// it is put on a line.
struct Seg {
    int run = 0;
    int face = 0;
    std::string text;
    float width = 0;
    float x = 0;
};

struct Word {
    EKind kind = EKind::WORD;
    std::vector<Seg> segs;
    float width = 0;
};

struct Line {
    std::vector<Seg> segs;
    float width = 0;
    bool wrapped = false;  // begun by a wrap rather than by '\n'
};

}  // namespace

LayoutResult LayOutText(const FontSet& fonts, const LayoutRequest& req)
{
    LayoutResult out;
    if (fonts.FaceCount() == 0) return out;
    const auto& runs = req.runs;
    std::vector<int> raster(runs.size());
    std::vector<float> scale(runs.size());
    for (size_t r = 0; r < runs.size(); ++r) {
        raster[r] = QuantizeRasterSize(runs[r].pixelSize);
        // A size below 1 counts as 1, which keeps the scale above zero: 2 px is rastered at 4 and
        // scaled by 0.5.
        scale[r] = std::max(runs[r].pixelSize, 1.0f) / static_cast<float>(raster[r]);
    }
    auto measure = [&](const Seg& s) {
        auto r = static_cast<size_t>(s.run);
        return static_cast<float>(fonts.MeasureWidth(s.face, raster[r], runs[r].style, s.text)) * scale[r];
    };

    // Words: runs of word characters (possibly spanning runs and faces), single spaces,
    // single breakable characters and newlines.
    std::vector<Word> words;
    int lastFace = 0;
    for (size_t r = 0; r < runs.size(); ++r) {
        const std::string& t = runs[r].text;
        size_t i = 0;
        while (i < t.size()) {
            size_t start = i;
            char32_t cp = NextCodePoint(t, i);
            // Dropping the carriage return makes "\r\n" a single line break.
            if (cp == U'\r') continue;
            EKind kind = KindOf(cp);
            int face = fonts.FaceFor(cp);
            // Spaces stay in the face around them, so a line is not cut into needless pieces.
            if (kind == EKind::SPACE && fonts.FaceHas(lastFace, cp)) face = lastFace;
            lastFace = face;
            std::string bytes = t.substr(start, i - start);
            // The previous word may come from an earlier run, so a word whose style changes
            // halfway still wraps as a whole.
            if (kind == EKind::WORD && !words.empty() && words.back().kind == EKind::WORD) {
                Word& w = words.back();
                if (w.segs.back().run == static_cast<int>(r) && w.segs.back().face == face) w.segs.back().text += bytes;
                else w.segs.push_back({static_cast<int>(r), face, bytes});
                continue;
            }
            Word w;
            w.kind = kind;
            // A newline carries no segment, so its width stays 0 and nothing of it reaches a
            // piece.
            if (kind != EKind::NEWLINE) w.segs.push_back({static_cast<int>(r), face, bytes});
            words.push_back(std::move(w));
        }
    }
    for (Word& w : words) {
        w.width = 0;
        for (Seg& s : w.segs) {
            s.width = measure(s);
            w.width += s.width;
        }
    }

    // Greedy lines.
    std::vector<Line> lines(1);
    // Width without trailing spaces and tabs, so they do not shift centred or right-aligned text.
    auto trimmedWidth = [](const Line& l) {
        float w = l.width;
        for (auto it = l.segs.rbegin(); it != l.segs.rend(); ++it) {
            bool blank = it->text.find_first_not_of(" \t") == std::string::npos && it->text != "\xe3\x80\x80";
            if (!blank) break;
            w -= it->width;
        }
        return std::max(0.0f, w);
    };
    auto lineHasInk = [](const Line& l) {
        for (auto& s : l.segs)
            if (s.text.find_first_not_of(" \t") != std::string::npos) return true;
        return false;
    };
    for (const Word& w : words) {
        if (w.kind == EKind::NEWLINE) {
            // The new line is not marked as wrapped, so spaces typed after a newline survive as an
            // indent. Text ending in a newline gets a last empty line that adds to the height.
            lines.emplace_back();
            continue;
        }
        Line* line = &lines.back();
        // A space that a wrap pushed to the start of a line is dropped.
        if (w.kind == EKind::SPACE && line->wrapped && !lineHasInk(*line)) continue;
        // A word moves down only if the line already has ink, so one wider than the limit sits on
        // its own line and overflows. Spaces never cause a wrap, and the half pixel absorbs
        // rounding: at a limit of 100, 60 + 40.4 stays and 60 + 41 wraps.
        if (w.kind != EKind::SPACE && req.wrapWidth > 0 && lineHasInk(*line) &&
            line->width + w.width > req.wrapWidth + 0.5f) {
            lines.emplace_back();
            // The pointer is taken again because growing the vector may have moved the lines.
            line = &lines.back();
            line->wrapped = true;
        }
        for (Seg s : w.segs) {
            s.x = line->width;
            line->width += s.width;
            line->segs.push_back(std::move(s));
        }
    }

    // Metrics and placement.
    float y = 0;
    for (Line& line : lines) {
        float ascent = 0, descent = 0, skip = 0;
        auto take = [&](int run, int face) {
            auto r = static_cast<size_t>(run);
            FontMetrics m = fonts.Metrics(face, raster[r], runs[r].style);
            ascent = std::max(ascent, static_cast<float>(m.ascent) * scale[r]);
            descent = std::max(descent, static_cast<float>(m.descent) * scale[r]);
            skip = std::max(skip, static_cast<float>(m.lineSkip) * scale[r]);
        };
        for (auto& s : line.segs) take(s.run, s.face);
        // An empty line borrows the first run's metrics in face 0, so blank lines keep a height.
        if (line.segs.empty() && !runs.empty()) take(0, 0);
        float lineHeight = std::max(skip, ascent + descent) * std::max(0.0f, req.lineSpacing);
        float width = trimmedWidth(line);
        // With a box of 200, a width of 120 and alignX 0.5 the line starts at 40; a line wider
        // than the box starts at a negative offset unless alignX is 0.
        float offset = (req.boxWidth - width) * req.alignX;
        float baseline = y + ascent;

        // Neighbouring segments of one run and face become one piece.
        for (size_t i = 0; i < line.segs.size();) {
            size_t j = i + 1;
            std::string text = line.segs[i].text;
            while (j < line.segs.size() && line.segs[j].run == line.segs[i].run && line.segs[j].face == line.segs[i].face)
                text += line.segs[j++].text;
            const Seg& s = line.segs[i];
            auto r = static_cast<size_t>(s.run);
            // Blank pieces are left out, yet their width is already in the x of what follows.
            if (text.find_first_not_of(" \t") != std::string::npos) {
                FontMetrics m = fonts.Metrics(s.face, raster[r], runs[r].style);
                LayoutPiece p;
                p.text = std::move(text);
                p.face = s.face;
                p.rasterSize = raster[r];
                p.style = runs[r].style;
                p.run = s.run;
                p.scale = scale[r];
                // The top is the shared baseline less the piece's own ascent: with a line ascent
                // of 30, a piece of ascent 12 starts 18 lower than the line's top.
                p.position = {offset + s.x, baseline - static_cast<float>(m.ascent) * scale[r]};
                out.pieces.push_back(std::move(p));
            }
            i = j;
        }
        out.width = std::max(out.width, width);
        y += lineHeight;
    }
    out.height = y;
    out.lineCount = static_cast<int>(lines.size());
    return out;
}

}  // namespace engine::render
