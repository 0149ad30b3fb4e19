/*
 * Loads PNG sprites in two stages: FromPng reads just the header for the size and keeps the
 * compressed bytes, and the pixels are decoded when Pixels is first called or earlier on another
 * thread by StartDecoding. DropPixels returns a sprite to its compressed stage, from which Pixels
 * can decode it again. Sprites made by FromPixels or Decode hold only pixels, so they have nothing
 * to decode again and DropPixels leaves them alone.
 */
#include "engine/ui/Sprite.h"

#include "engine/core/Log.h"

#include <cstring>
#include <fstream>
#include <iterator>

// stb_image is compiled here once, PNG only; its own code is not held to our warnings.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wall"
#pragma GCC diagnostic ignored "-Wextra"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wunused-but-set-variable"
#pragma GCC diagnostic ignored "-Wimplicit-fallthrough"
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace engine {

namespace {
bool s_DecodeAhead = false;

// The pixels of a PNG whose header was read already; empty (with why) when its data is damaged.
std::vector<uint8_t> DecodePixels(const std::vector<uint8_t>& png, std::string& why)
{
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (!data) {
        const char* reason = stbi_failure_reason();
        why = std::string("not a readable PNG (") + (reason ? reason : "unknown reason") + ")";
        return {};
    }
    // The decoder was asked for 4 channels, so there are four bytes per pixel whatever the file
    // holds: 2 x 2 makes 16. The buffer belongs to stb_image, hence the copy before it is freed.
    std::vector<uint8_t> pixels(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return pixels;
}
}  // namespace

// Affects sprites that the loader reads from now on; those already loaded are not started.
void Sprite::DecodeAhead(bool ahead) { s_DecodeAhead = ahead; }

std::shared_ptr<Sprite> Sprite::FromPixels(int width, int height, std::vector<uint8_t> rgba)
{
    auto s = std::make_shared<Sprite>();
    s->m_HasPixels = true;
    // The product is taken in size_t because 40000 x 40000 x 4 does not fit an int. On a mismatch
    // the caller still gets a sprite, not null.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        EngineErrorF("Sprite::FromPixels: {} bytes do not make a {} x {} RGBA picture; using an empty sprite",
                     rgba.size(), width, height);
        return s;
    }
    s->width = width;
    s->height = height;
    s->m_Pixels = std::move(rgba);
    return s;
}

// Decodes at once, so damaged picture data is reported here through error and not at first use.
// The PNG bytes are then let go, which makes the pixels permanent.
std::shared_ptr<Sprite> Sprite::Decode(const std::vector<uint8_t>& bytes, std::string& error)
{
    auto s = FromPng(bytes, error);
    if (!s) return nullptr;
    s->m_Pixels = DecodePixels(s->m_Png, error);
    if (s->m_Pixels.empty()) return nullptr;
    s->m_HasPixels = true;
    s->m_Png.clear();
    return s;
}

// Only the header is checked, so a file with damaged data passes here and fails later in Pixels.
std::shared_ptr<Sprite> Sprite::FromPng(std::vector<uint8_t> bytes, std::string& error)
{
    if (bytes.empty()) {
        error = "the file is empty";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels) || w <= 0 || h <= 0) {
        const char* why = stbi_failure_reason();
        error = std::string("not a readable PNG (") + (why ? why : "unknown reason") + ")";
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->width = w;
    s->height = h;
    s->m_Png = std::move(bytes);
    return s;
}

void Sprite::StartDecoding() const
{
    if (m_HasPixels || m_Decoding.valid() || m_Png.empty()) return;
    // The task reads m_Png through a pointer, so those bytes must stay unchanged and in place
    // until it ends. Pixels keeps to this by calling get() before it may clear them.
    m_Decoding = std::async(std::launch::async, [png = &m_Png] {
        std::string ignored;
        return DecodePixels(*png, ignored);
    });
}

const std::vector<uint8_t>& Sprite::Pixels() const
{
    if (m_HasPixels) return m_Pixels;
    // get() waits for the task and leaves the future invalid, so StartDecoding can run again after
    // DropPixels.
    m_Pixels = m_Decoding.valid() ? m_Decoding.get() : std::vector<uint8_t>{};
    std::string why;
    // Covers both a sprite that was never started and a failed task; the task threw its reason
    // away, so decoding again recovers it for the message.
    if (m_Pixels.empty() && !m_Png.empty()) m_Pixels = DecodePixels(m_Png, why);
    if (m_Pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        EngineError("sprite \"" + Path() + "\" (Resources/" + Path() + ".png): " +
                    (why.empty() ? "the picture does not decode to its size" : why));
        m_Pixels.clear();
        m_Png.clear();  // said once: the sprite stays empty
    }
    m_HasPixels = true;
    return m_Pixels;
}

void Sprite::DropPixels() const
{
    if (m_Png.empty() || !m_HasPixels) return;
    m_HasPixels = false;
    // The swap gives the memory back; clear() would keep the capacity.
    std::vector<uint8_t>().swap(m_Pixels);
}

void Sprite::RegisterLoader()
{
    Resources::RegisterLoader(
        typeid(Sprite), {".png"},
        [](const std::filesystem::path& file, const std::string& path, bool report) -> std::shared_ptr<Resource> {
            std::ifstream in(file, std::ios::binary);
            if (!in) {
                if (report) EngineError("cannot read sprite \"" + path + "\" (" + file.string() + ")");
                return nullptr;
            }
            // Stream buffer iterators copy raw bytes; istream_iterator would skip those that look
            // like whitespace.
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string error;
            auto s = FromPng(std::move(bytes), error);
            // A broken picture is always worth a line, even when the caller only tried.
            if (!s) EngineError("sprite \"" + path + "\" (Resources/" + path + ".png): " + error);
            else if (s_DecodeAhead) s->StartDecoding();
            return s;
        });
}

}  // namespace engine
