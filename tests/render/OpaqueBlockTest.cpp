// The opaque block of a sprite decides where the scene under a UI image is not drawn at all,
// so it must never take in a texel that lets anything through. Pictures alone, no GL.

#include "engine/render/src/Textures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::render::OpaqueBlockAroundCentre;
using engine::render::TexelBlock;

// A picture from rows of characters: '#' fully opaque, '+' almost (alpha 254), '.' clear.
std::vector<uint8_t> Picture(const std::vector<std::string>& rows)
{
    std::vector<uint8_t> rgba;
    for (const std::string& row : rows)
        for (char c : row) {
            const uint8_t alpha = c == '#' ? 255 : c == '+' ? 254 : 0;
            rgba.insert(rgba.end(), {40, 50, 78, alpha});
        }
    return rgba;
}

struct BlockCase {
    const char* what;
    std::vector<std::string> rows;
    TexelBlock expected;
};

TEST(OpaqueBlock, GrowsFromTheCentreOverOpaqueTexelsOnly)
{
    const std::vector<BlockCase> cases = {
        {"fully opaque", {"####", "####", "####"}, {0, 0, 4, 3}},
        {"rounded corners stop the rows that hold them",
         {".####.", "######", "######", "######", ".####."},
         {0, 1, 6, 4}},
        {"a clear margin all round", {".....", ".###.", ".###.", ".###.", "....."}, {1, 1, 4, 4}},
        {"an almost opaque texel counts as clear", {"####", "##+#", "####"}, {}},
        {"a ring: the centre is clear", {"#####", "##.##", "#####"}, {}},
        {"an interior slightly see-through (a tinted panel)", {"####", "#++#", "#++#", "####"}, {}},
    };
    for (const BlockCase& c : cases) {
        const int height = static_cast<int>(c.rows.size());
        const int width = static_cast<int>(c.rows[0].size());
        const std::vector<uint8_t> rgba = Picture(c.rows);
        const TexelBlock b = OpaqueBlockAroundCentre(rgba.data(), width, height);
        if (c.expected.Empty()) {
            EXPECT_TRUE(b.Empty()) << c.what;
            continue;
        }
        EXPECT_EQ(b.x0, c.expected.x0) << c.what;
        EXPECT_EQ(b.y0, c.expected.y0) << c.what;
        EXPECT_EQ(b.x1, c.expected.x1) << c.what;
        EXPECT_EQ(b.y1, c.expected.y1) << c.what;
        for (int y = b.y0; y < b.y1; ++y)
            for (int x = b.x0; x < b.x1; ++x) EXPECT_EQ(c.rows[y][x], '#') << c.what << " at " << x << "," << y;
    }
}

}  // namespace
