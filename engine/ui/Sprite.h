#pragma once
// A picture for UI images: straight RGBA pixels, 8 bits a channel, rows from the top of the
// picture down (as PNG stores them). Sprites load from .png resources ("Images/Coin" is
// content/Resources/Images/Coin.png) and are shared through the resource cache. Loading reads
// the file and its size; the pixels are decoded when first asked for, or, once a renderer
// has said it will want them (DecodeAhead), on a thread of their own as soon as the sprite
// is loaded. The renderer drops them again once they are on the GPU: a sprite read from a
// file can always decode them anew. The headless build never decodes them.

#include "engine/core/Resources.h"

#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite : public Resource {
public:
    int width = 0;
    int height = 0;

    // width * height * 4 bytes; empty when the file's picture data turns out to be damaged
    // (said once, naming the file).
    const std::vector<uint8_t>& Pixels() const;
    // The RGBA bytes of the pixel at column x, row y counted from the top.
    const uint8_t* PixelAt(int x, int y) const { return &Pixels()[(static_cast<size_t>(y) * width + x) * 4]; }
    float Aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }
    // Frees the decoded pixels when they can be decoded again (a sprite read from a PNG).
    void DropPixels() const;

    // A sprite made in code (generated art, tests).
    static std::shared_ptr<Sprite> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    // Decodes PNG bytes; on failure returns nothing and says why in error.
    static std::shared_ptr<Sprite> Decode(const std::vector<uint8_t>& bytes, std::string& error);
    // Keeps PNG bytes whose header is readable, to decode the pixels later; on a damaged
    // header returns nothing and says why in error.
    static std::shared_ptr<Sprite> FromPng(std::vector<uint8_t> bytes, std::string& error);

    // From now on every PNG sprite loaded starts decoding on a thread (a window is coming
    // that will draw them).
    static void DecodeAhead(bool ahead);

    // Registers the .png loader with the resource system.
    static void RegisterLoader();

private:
    void StartDecoding() const;

    mutable std::vector<uint8_t> m_Png;
    mutable std::vector<uint8_t> m_Pixels;
    mutable bool m_HasPixels = false;
    // Declared after m_Png: it is destroyed first, waiting for a decode still reading it.
    mutable std::future<std::vector<uint8_t>> m_Decoding;
};

}  // namespace engine
