#include "engine/render/FontSet.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <unordered_map>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace engine {

char32_t NextCodePoint(const std::string& s, size_t& i)
{
    auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    unsigned char c = byte(i);
    int len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + static_cast<size_t>(len) > s.size()) {
        ++i;
        return 0xFFFD;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = byte(i + static_cast<size_t>(k));
        if ((cc >> 6) != 0x2) {
            ++i;
            return 0xFFFD;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += static_cast<size_t>(len);
    return cp;
}

FontOptions FontOptions::SystemDefaults()
{
    FontOptions o;
    o.primaryFiles = {"/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
                      "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc"};
    o.primaryFamily = "WenQuanYi Micro Hei";
    o.fallbackFiles = {"/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", "/usr/share/fonts/TTF/DejaVuSans.ttf",
                       "/usr/share/fonts/dejavu/DejaVuSans.ttf"};
    o.fallbackFamily = "DejaVu Sans";
    return o;
}

const std::vector<FontSet::Language>& FontSet::Languages()
{
    static const std::vector<Language> all = {
        {"Latin", "en", U"AaZz\u00e9\u00df\u00f1\u00e7"},
        {"Cyrillic", "ru", U"\u0416\u0436\u042f\u044f\u0411"},
        {"Japanese", "ja", U"\u3042\u30a2\u30ab\u65e5\u672c"},
        {"Korean", "ko", U"\ud55c\uad6d\uc5b4"},
        {"Simplified Chinese", "zh-cn", U"\u7b80\u4f53\u4eec\u8fd9"},
        {"Traditional Chinese", "zh-tw", U"\u7e41\u9ad4\u5011\u9019"},
    };
    return all;
}

namespace {

// A font file, read where FreeType asks rather than mapped or loaded whole. FreeType copies
// the tables it keeps (character map, metrics, glyph locations) into memory of its own and
// reads each glyph's outline once for a font's glyph cache; a mapping would in addition keep
// resident every page those reads touched, and the kernel maps neighbouring pages in blocks
// of 64 KB, which made most of the 5 MB CJK face part of the game's memory.
class FontFile {
public:
    static std::shared_ptr<const FontFile> Open(const std::string& path)
    {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) return nullptr;
        auto file = std::shared_ptr<FontFile>(new FontFile(fd));
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size <= 0) return nullptr;
        file->m_Size = static_cast<Sint64>(st.st_size);
        return file;
    }
    ~FontFile() { ::close(m_Fd); }
    FontFile(const FontFile&) = delete;
    FontFile& operator=(const FontFile&) = delete;

    // A stream of its own over the file (FreeType seeks and reads each font's stream on its
    // own), holding the file open until the font closes it.
    SDL_RWops* NewStream(std::shared_ptr<const FontFile> self) const;

    Sint64 Size() const { return m_Size; }
    // Reads up to n bytes at an offset; the count read, 0 at the end or on an error.
    size_t ReadAt(Sint64 offset, void* to, size_t n) const
    {
        size_t done = 0;
        while (done < n) {
            const ssize_t got = ::pread(m_Fd, static_cast<char*>(to) + done, n - done, static_cast<off_t>(offset) +
                                                                                      static_cast<off_t>(done));
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) break;
            done += static_cast<size_t>(got);
        }
        return done;
    }

private:
    explicit FontFile(int fd) : m_Fd(fd) {}
    int m_Fd;
    Sint64 m_Size = 0;
};

// FreeType reads a face in many small pieces (a table directory entry, a glyph's header), so
// a stream keeps the block it read last.
struct FontStream {
    static constexpr size_t BLOCK = 4096;
    std::shared_ptr<const FontFile> file;
    Sint64 position = 0;
    Sint64 blockStart = -1;
    size_t blockSize = 0;
    uint8_t block[BLOCK];

    static FontStream& Of(SDL_RWops* rw) { return *static_cast<FontStream*>(rw->hidden.unknown.data1); }

    size_t Read(void* to, size_t n)
    {
        auto* out = static_cast<uint8_t*>(to);
        size_t done = 0;
        while (done < n && position < file->Size()) {
            const size_t left = n - done;
            if (position >= blockStart && blockStart >= 0 && position < blockStart + static_cast<Sint64>(blockSize)) {
                const size_t at = static_cast<size_t>(position - blockStart);
                const size_t take = std::min(left, blockSize - at);
                std::memcpy(out + done, block + at, take);
                done += take;
                position += static_cast<Sint64>(take);
            } else if (left >= BLOCK) {
                // A large read (a whole table) goes straight to its destination.
                const size_t got = file->ReadAt(position, out + done, left);
                if (got == 0) break;
                done += got;
                position += static_cast<Sint64>(got);
            } else {
                blockStart = position;
                blockSize = file->ReadAt(position, block, BLOCK);
                if (blockSize == 0) {
                    blockStart = -1;
                    break;
                }
            }
        }
        return done;
    }
};

SDL_RWops* FontFile::NewStream(std::shared_ptr<const FontFile> self) const
{
    SDL_RWops* rw = SDL_AllocRW();
    if (!rw) return nullptr;
    auto* stream = new FontStream();
    stream->file = std::move(self);
    rw->type = SDL_RWOPS_UNKNOWN;
    rw->hidden.unknown.data1 = stream;
    rw->size = [](SDL_RWops* r) -> Sint64 { return FontStream::Of(r).file->Size(); };
    rw->seek = [](SDL_RWops* r, Sint64 offset, int whence) -> Sint64 {
        FontStream& st = FontStream::Of(r);
        const Sint64 base = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? st.position : st.file->Size();
        if (base + offset < 0) return SDL_SetError("font stream: seek before the start");
        st.position = base + offset;
        return st.position;
    };
    rw->read = [](SDL_RWops* r, void* to, size_t size, size_t count) -> size_t {
        if (size == 0 || count == 0) return 0;
        return FontStream::Of(r).Read(to, size * count) / size;
    };
    rw->write = [](SDL_RWops*, const void*, size_t, size_t) -> size_t { return 0; };
    rw->close = [](SDL_RWops* r) -> int {
        delete &FontStream::Of(r);
        SDL_FreeRW(r);
        return 0;
    };
    return rw;
}

struct Face {
    std::string family;
    std::string file;
    int index = 0;
    std::shared_ptr<const FontFile> source;
};

struct FcMatchResult {
    std::string file;
    std::string family;
    int index = 0;
    FcCharSet* charset = nullptr;  // owned by the caller (destroy)
};

// Asks fontconfig for the best face for a pattern ("DejaVu Sans", ":lang=ja").
bool FontconfigMatch(const std::string& pattern, FcMatchResult& out)
{
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(pattern.c_str()));
    if (!pat) return false;
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &result);
    FcPatternDestroy(pat);
    if (!match) return false;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    FcCharSet* cs = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch;
    if (ok) {
        out.file = reinterpret_cast<const char*>(file);
        if (FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch)
            out.family = reinterpret_cast<const char*>(family);
        int index = 0;
        if (FcPatternGetInteger(match, FC_INDEX, 0, &index) == FcResultMatch) out.index = index;
        if (FcPatternGetCharSet(match, FC_CHARSET, 0, &cs) == FcResultMatch) out.charset = FcCharSetCopy(cs);
    }
    FcPatternDestroy(match);
    return ok;
}

std::string Lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

}  // namespace

// Each face is open once, at the size and style the last text asked for. An open font is a
// FreeType face of its own with its shaping tables and glyph cache (about 450 KB for the CJK
// face, 250 KB for the Latin one), and texts come in many sizes and two styles, so a font per
// size and style held several megabytes; changing the one open font's size or style draws the
// same glyphs. Laid-out texts and their textures are kept by the renderer, so a face is asked
// for another size only when a text is laid out or drawn for the first time.
struct FontSet::Impl {
    struct OpenFont {
        TTF_Font* font = nullptr;
        int px = 0;
        int style = 0;
        bool usedSinceClose = false;
    };
    std::vector<Face> faces;
    // The open font of each face (none until a text asks for the face, or once closed).
    mutable std::vector<OpenFont> open;
    mutable std::unordered_map<char32_t, int> faceOf;
    bool ttfStarted = false;

    ~Impl()
    {
        for (auto& f : open)
            if (f.font) TTF_CloseFont(f.font);
        if (ttfStarted) TTF_Quit();
    }

    static int TtfStyle(int style)
    {
        int ttfStyle = TTF_STYLE_NORMAL;
        if (style & FONT_STYLE_BOLD) ttfStyle |= TTF_STYLE_BOLD;
        if (style & FONT_STYLE_ITALIC) ttfStyle |= TTF_STYLE_ITALIC;
        return ttfStyle;
    }

    TTF_Font* OpenAt(int face, int px, int style) const
    {
        const Face& f = faces[static_cast<size_t>(face)];
        SDL_RWops* rw = f.source->NewStream(f.source);
        TTF_Font* font = rw ? TTF_OpenFontIndexRW(rw, 1, px, f.index) : nullptr;
        if (font) {
            TTF_SetFontStyle(font, TtfStyle(style));
            TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
        }
        return font;
    }

    // The face's font at a pixel size and style; the pointer is good until the next call.
    TTF_Font* Get(int face, int px, int style) const
    {
        if (face < 0 || face >= static_cast<int>(faces.size())) return nullptr;
        px = std::clamp(px, 2, 1024);
        if (open.size() < faces.size()) open.resize(faces.size());
        OpenFont& f = open[static_cast<size_t>(face)];
        if (!f.font) {
            f.font = OpenAt(face, px, style);
            if (!f.font) return nullptr;
            f.px = px;
            f.style = style;
        }
        if (f.px != px) {
            if (TTF_SetFontSize(f.font, px) != 0) return nullptr;
            f.px = px;
        }
        if (f.style != style) {
            TTF_SetFontStyle(f.font, TtfStyle(style));
            f.style = style;
        }
        f.usedSinceClose = true;
        return f.font;
    }

    // Whether a face has a glyph depends on neither size nor style, so the open font answers
    // at the size it has.
    bool Has(int face, char32_t cp) const
    {
        TTF_Font* f = face >= 0 && static_cast<size_t>(face) < open.size() ? open[static_cast<size_t>(face)].font
                                                                           : nullptr;
        if (!f) f = Get(face, 16, 0);
        return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(cp));
    }

    bool AddFile(const std::string& path, int index, const std::string& family)
    {
        for (auto& f : faces)
            if (f.file == path && f.index == index) return true;
        auto file = FontFile::Open(path);
        if (!file) return false;
        faces.push_back({family, path, index, file});
        if (!Get(static_cast<int>(faces.size()) - 1, 16, 0)) {
            faces.pop_back();
            return false;
        }
        if (faces.back().family.empty()) {
            const char* name = TTF_FontFaceFamilyName(Get(static_cast<int>(faces.size()) - 1, 16, 0));
            faces.back().family = name ? name : std::filesystem::path(path).stem().string();
        }
        return true;
    }

    // The first file that opens, else the fontconfig face of that family (only when
    // fontconfig really has that family, not its substitute).
    void AddOne(const std::vector<std::string>& files, const std::string& family, bool useFc)
    {
        for (auto& file : files)
            if (AddFile(file, 0, "")) return;
        if (!useFc || family.empty()) return;
        FcMatchResult r;
        if (FontconfigMatch(family, r)) {
            if (Lower(r.family) == Lower(family)) AddFile(r.file, r.index, r.family);
            if (r.charset) FcCharSetDestroy(r.charset);
        }
    }
};

FontSet::FontSet() : m(std::make_unique<Impl>()) {}
FontSet::~FontSet() = default;

std::unique_ptr<FontSet> FontSet::Open(const FontOptions& options, std::vector<std::string>& warnings)
{
    std::unique_ptr<FontSet> set(new FontSet());
    if (TTF_Init() != 0) {
        warnings.push_back(std::string("fonts: the text library did not start (") + TTF_GetError() +
                           "); texts will not be drawn");
        return set;
    }
    set->m->ttfStarted = true;
    bool fc = options.useFontconfig && FcInit();
    set->m->AddOne(options.primaryFiles, options.primaryFamily, fc);
    set->m->AddOne(options.fallbackFiles, options.fallbackFamily, fc);

    for (const Language& lang : Languages()) {
        auto covered = [&] {
            for (char32_t cp : lang.samples)
                if (set->FaceFor(cp) < 0 || !set->FaceHas(set->FaceFor(cp), cp)) return false;
            return true;
        };
        if (covered()) continue;
        if (fc) {
            FcMatchResult r;
            if (FontconfigMatch("sans-serif:lang=" + lang.fontconfigLang, r)) {
                bool hasAll = r.charset != nullptr;
                for (char32_t cp : lang.samples)
                    if (hasAll && !FcCharSetHasChar(r.charset, static_cast<FcChar32>(cp))) hasAll = false;
                if (r.charset) FcCharSetDestroy(r.charset);
                if (hasAll && set->m->AddFile(r.file, r.index, r.family)) {
                    set->m->faceOf.clear();
                    if (covered()) continue;
                }
            }
        }
        set->m_Uncovered.push_back(lang.name);
        std::string fallback = set->FaceCount() > 0 ? set->FaceName(0) : "no font";
        warnings.push_back("fonts: no installed font covers " + lang.name + "; its text is drawn with " + fallback +
                           " and may show empty boxes (install fonts-wqy-microhei)");
    }
    if (set->FaceCount() == 0)
        warnings.emplace_back("fonts: no font could be opened (looked for WenQuanYi Micro Hei and DejaVu Sans); "
                              "texts will not be drawn");
    return set;
}

void FontSet::CloseUnusedFaces() const
{
    for (auto& f : m->open) {
        if (f.font && !f.usedSinceClose) {
            TTF_CloseFont(f.font);
            f.font = nullptr;
        }
        f.usedSinceClose = false;
    }
}

int FontSet::FaceCount() const { return static_cast<int>(m->faces.size()); }

std::string FontSet::FaceName(int face) const
{
    if (face < 0 || face >= FaceCount()) return "";
    return m->faces[static_cast<size_t>(face)].family;
}

bool FontSet::FaceHas(int face, char32_t cp) const { return m->Has(face, cp); }

int FontSet::FaceFor(char32_t cp) const
{
    if (m->faces.empty()) return -1;
    auto it = m->faceOf.find(cp);
    if (it != m->faceOf.end()) return it->second;
    int found = 0;
    for (int f = 0; f < FaceCount(); ++f)
        if (m->Has(f, cp)) {
            found = f;
            break;
        }
    m->faceOf[cp] = found;
    return found;
}

FontMetrics FontSet::Metrics(int face, int px, int style) const
{
    FontMetrics fm;
    if (TTF_Font* f = m->Get(face, px, style)) {
        fm.ascent = TTF_FontAscent(f);
        fm.descent = -TTF_FontDescent(f);
        fm.lineSkip = TTF_FontLineSkip(f);
    }
    return fm;
}

int FontSet::MeasureWidth(int face, int px, int style, const std::string& utf8) const
{
    TTF_Font* f = m->Get(face, px, style);
    if (!f || utf8.empty()) return 0;
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, utf8.c_str(), &w, &h) != 0) return 0;
    return w;
}

CoverageBitmap FontSet::Rasterize(int face, int px, int style, const std::string& utf8) const
{
    CoverageBitmap out;
    TTF_Font* f = m->Get(face, px, style);
    if (!f || utf8.empty()) return out;
    SDL_Surface* s = TTF_RenderUTF8_Blended(f, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (!s) return out;
    SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888 ? s
                                                                       : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb) {
        out.width = argb->w;
        out.height = argb->h;
        out.coverage.resize(static_cast<size_t>(out.width) * static_cast<size_t>(out.height));
        SDL_LockSurface(argb);
        for (int y = 0; y < out.height; ++y) {
            const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
            for (int x = 0; x < out.width; ++x)
                out.coverage[static_cast<size_t>(y) * static_cast<size_t>(out.width) + static_cast<size_t>(x)] =
                    static_cast<uint8_t>(row[x] >> 24);
        }
        SDL_UnlockSurface(argb);
        if (argb != s) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(s);
    return out;
}

}  // namespace engine
