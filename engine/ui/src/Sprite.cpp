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

std::shared_ptr<Sprite> Sprite::FromPixels(int width, int height, std::vector<uint8_t> rgba)
{
    auto s = std::make_shared<Sprite>();
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        EngineErrorF("Sprite::FromPixels: {} bytes do not make a {} x {} RGBA picture; using an empty sprite",
                     rgba.size(), width, height);
        return s;
    }
    s->width = width;
    s->height = height;
    s->pixels = std::move(rgba);
    return s;
}

std::shared_ptr<Sprite> Sprite::Decode(const std::vector<uint8_t>& bytes, std::string& error)
{
    if (bytes.empty()) {
        error = "the file is empty";
        return nullptr;
    }
    int w = 0, h = 0, channels = 0;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!data) {
        const char* why = stbi_failure_reason();
        error = std::string("not a readable PNG (") + (why ? why : "unknown reason") + ")";
        return nullptr;
    }
    auto s = std::make_shared<Sprite>();
    s->width = w;
    s->height = h;
    s->pixels.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    stbi_image_free(data);
    return s;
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
            std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            std::string error;
            auto s = Decode(bytes, error);
            // A broken picture is always worth a line, even when the caller only tried.
            if (!s) EngineError("sprite \"" + path + "\" (Resources/" + path + ".png): " + error);
            return s;
        });
}

}  // namespace engine
