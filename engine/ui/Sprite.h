#pragma once
// A picture for UI images: straight RGBA pixels, 8 bits a channel, rows from the top of the
// picture down (as PNG stores them). Sprites load from .png resources ("Images/Coin" is
// content/Resources/Images/Coin.png) and are shared through the resource cache; the
// renderer uploads the pixels, the headless build only holds them.

#include "engine/core/Resources.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Sprite : public Resource {
public:
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;  // width * height * 4 bytes

    // The RGBA bytes of the pixel at column x, row y counted from the top.
    const uint8_t* PixelAt(int x, int y) const { return &pixels[(static_cast<size_t>(y) * width + x) * 4]; }
    float Aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }

    // A sprite made in code (generated art, tests).
    static std::shared_ptr<Sprite> FromPixels(int width, int height, std::vector<uint8_t> rgba);
    // Decodes PNG bytes; on failure returns nothing and says why in error.
    static std::shared_ptr<Sprite> Decode(const std::vector<uint8_t>& bytes, std::string& error);

    // Registers the .png loader with the resource system.
    static void RegisterLoader();
};

}  // namespace engine
