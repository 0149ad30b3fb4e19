// A UI sprite is uploaded as the mip level of its picture that its drawn size reads, so the
// texture must hold that level's texels, follow a sprite drawn larger, and come back at the
// same size and with the same texels after it was dropped for not being drawn.

#include "RenderTestSupport.h"

#include "engine/render/src/Textures.h"
#include "engine/ui/Sprite.h"
#include "engine/visual/PngWriter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using engine::render::HalvedLevel;
using engine::render::Textures;

// A picture of 2 × 2 blocks of one colour each, so every coarser level is known exactly:
// level 1 has each block's colour as one texel.
std::vector<uint8_t> BlockPicture(int width, int height)
{
    std::vector<uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int bx = x / 2, by = y / 2;
            rgba.insert(rgba.end(), {static_cast<uint8_t>(bx * 9), static_cast<uint8_t>(by * 13),
                                     static_cast<uint8_t>((bx + by) % 2 ? 200 : 40), static_cast<uint8_t>(255 - bx)});
        }
    return rgba;
}

// A sprite read from a PNG file, as the game's are: its pixels are dropped once uploaded and
// decoded again for the next upload.
std::shared_ptr<engine::Sprite> PngSprite(int width, int height, const std::vector<uint8_t>& rgba)
{
    const auto dir = std::filesystem::temp_directory_path() / ("springline-sprite-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "blocks.png").string();
    std::string error;
    EXPECT_TRUE(engine::WritePng(path, width, height, rgba, error)) << error;
    std::ifstream in(path, std::ios::binary);
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove_all(dir);
    std::shared_ptr<engine::Sprite> sprite = engine::Sprite::FromPng(std::move(bytes), error);
    EXPECT_TRUE(sprite) << error;
    return sprite;
}

std::shared_ptr<engine::Sprite> PngSprite(int width, int height) { return PngSprite(width, height, BlockPicture(width, height)); }

// The texels of one level of a texture, read back through a framebuffer.
std::vector<uint8_t> TexelsOf(GLuint texture, int width, int height, int level = 0)
{
    GLuint fb = 0;
    glGenFramebuffers(1, &fb);
    glBindFramebuffer(GL_FRAMEBUFFER, fb);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, level);
    std::vector<uint8_t> px(static_cast<size_t>(width) * static_cast<size_t>(height) * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb);
    return px;
}

}  // namespace

TEST(SpriteTexture, HalvingAveragesEvenBlocksAndCentresOddSizes)
{
    int w = 8, h = 4;
    const std::vector<uint8_t> level1 = HalvedLevel(BlockPicture(8, 4), w, h);
    ASSERT_EQ(w, 4);
    ASSERT_EQ(h, 2);
    const std::vector<uint8_t> blocks = BlockPicture(8, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(level1[(y * w + x) * 4 + c], blocks[(2 * y * 8 + 2 * x) * 4 + c]) << x << "," << y;

    // 3 × 1 → 1 × 1 takes the middle texel; 1 × 1 stays.
    const std::vector<uint8_t> row = {0, 0, 0, 0, 90, 120, 150, 255, 255, 255, 255, 255};
    w = 3, h = 1;
    EXPECT_EQ(HalvedLevel(row, w, h), (std::vector<uint8_t>{90, 120, 150, 255}));
    EXPECT_EQ(w, 1);
    EXPECT_EQ(h, 1);
}

TEST(SpriteTexture, LevelFollowsTheLargestDrawnSize)
{
    rendertest::Window();  // a current GL context
    auto sprite = PngSprite(64, 32);
    ASSERT_TRUE(sprite);
    struct Step {
        const char* what;
        engine::Vec2 drawn;
        int level;
    };
    const std::vector<Step> steps = {
        {"a quarter of its size: level 2", {16, 8}, 2},
        {"drawn smaller: the finer texture serves", {8, 4}, 2},
        {"half its size: uploaded again from level 1", {32, 16}, 1},
        {"a little larger than level 1 still reads it most", {40, 20}, 1},
        {"full size and beyond: the picture itself", {100, 50}, 0},
    };
    Textures textures;
    for (const Step& s : steps) {
        EXPECT_NE(textures.SpriteDrawnAt(sprite, s.drawn), 0u) << s.what;
        EXPECT_EQ(textures.SpriteLevel(sprite.get()), s.level) << s.what;
        EXPECT_FALSE(textures.SpriteMipmapped(sprite.get())) << s.what;
    }
    // Drawn in the scene at any size: the whole chain, which then serves the UI too.
    EXPECT_NE(textures.Sprite(sprite), 0u);
    EXPECT_TRUE(textures.SpriteMipmapped(sprite.get()));
    EXPECT_NE(textures.SpriteDrawnAt(sprite, {16, 8}), 0u);
    EXPECT_TRUE(textures.SpriteMipmapped(sprite.get()));
}

TEST(SpriteTexture, DroppedWhenNotDrawnAndUploadedAgainAtTheDrawnLevel)
{
    rendertest::Window();
    auto sprite = PngSprite(64, 32);
    ASSERT_TRUE(sprite);
    Textures textures;
    const GLuint first = textures.SpriteDrawnAt(sprite, {32, 16});
    ASSERT_NE(first, 0u);
    const std::vector<uint8_t> before = TexelsOf(first, 32, 16);
    int w = 64, h = 32;
    EXPECT_EQ(before, HalvedLevel(BlockPicture(64, 32), w, h));

    // Not drawn for a few seconds of frames: the texture goes.
    for (int frame = 0; frame < 320; ++frame) textures.EndFrame();
    EXPECT_EQ(textures.SpriteLevel(sprite.get()), -1);

    // Drawn again at the same size: decoded anew from its PNG, the same level, the same texels.
    const GLuint again = textures.SpriteDrawnAt(sprite, {32, 16});
    ASSERT_NE(again, 0u);
    EXPECT_EQ(textures.SpriteLevel(sprite.get()), 1);
    EXPECT_EQ(TexelsOf(again, 32, 16), before);
}

// A sprite drawn in the scene is sampled from its whole mip chain, made on the CPU: each level
// must hold the texels the driver's own glGenerateMipmap makes of the same picture (rounding
// included), so the scene looks the same either way. Noisy texels make the roundings show.
TEST(SpriteTexture, ASceneSpritesChainIsTheOneTheDriverMakes)
{
    rendertest::Window();
    const int width = 32, height = 8;
    std::vector<uint8_t> picture;
    unsigned seed = 7;
    for (int i = 0; i < width * height * 4; ++i) {
        seed = seed * 1103515245u + 12345u;
        picture.push_back(static_cast<uint8_t>(seed >> 16));
    }
    auto sprite = PngSprite(width, height, picture);
    ASSERT_TRUE(sprite);
    Textures textures;
    const GLuint ours = textures.Sprite(sprite);
    ASSERT_NE(ours, 0u);

    GLuint drivers = 0;
    glGenTextures(1, &drivers);
    glBindTexture(GL_TEXTURE_2D, drivers);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, picture.data());
    glGenerateMipmap(GL_TEXTURE_2D);
    int w = width, h = height;
    for (int level = 0; w >= 1 && h >= 1; ++level) {
        EXPECT_EQ(TexelsOf(ours, w, h, level), TexelsOf(drivers, w, h, level)) << "level " << level << ", " << w << " x " << h;
        if (w == 1 && h == 1) break;
        w = std::max(1, w / 2);
        h = std::max(1, h / 2);
    }
    glDeleteTextures(1, &drivers);
}
