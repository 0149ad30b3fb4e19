// The render test scene drawn for real: a red cube in the middle, the multilingual title
// at the top, over a sky gradient. The screenshot is written next to the build so a person
// can look at it.

#include "RenderTestSupport.h"

#include "engine/core/World.h"
#include "engine/visual/Camera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

rendertest::Pixels RenderScene(const std::string& scene, int frames, const std::string& screenshot = "")
{
    engine::WindowApp& window = rendertest::Window();
    engine::World world;
    EXPECT_TRUE(world.LoadSceneNow(scene));
    for (int i = 0; i < frames; ++i) {
        window.PumpEvents();
        world.RunHeadlessFrame();
        window.Render(world);
        window.Present();
    }
    rendertest::Pixels px;
    EXPECT_TRUE(window.ReadPixels(px.rgba, px.width, px.height));
    if (!screenshot.empty()) {
        std::string error;
        EXPECT_TRUE(window.SaveScreenshot(screenshot, error)) << error;
    }
    return px;
}

// Share of the pixels in a box (fractions of the frame, y from the top) that pass a test.
template <typename Pred>
double Share(const rendertest::Pixels& px, double x0, double y0, double x1, double y1, Pred pred)
{
    int hits = 0, total = 0;
    for (int y = static_cast<int>(y0 * px.height); y < static_cast<int>(y1 * px.height); ++y)
        for (int x = static_cast<int>(x0 * px.width); x < static_cast<int>(x1 * px.width); ++x) {
            ++total;
            if (pred(px.At(x, y))) ++hits;
        }
    return total ? static_cast<double>(hits) / total : 0.0;
}

bool RedDominant(const uint8_t* p) { return p[0] > 120 && p[0] > p[1] + 60 && p[0] > p[2] + 60; }

}  // namespace

TEST(SceneRender, RedCubeInTheMiddleAndTitleTextAtTheTop)
{
    const std::string shot = std::string(SPRINGLINE_BINARY_DIR) + "/render_test.png";
    rendertest::Pixels px = RenderScene("RenderTest", 30, shot);
    ASSERT_EQ(px.width, 540);
    ASSERT_EQ(px.height, 960);
    EXPECT_GT(std::filesystem::file_size(shot), 10000u);

    // The cube fills the centre of the frame.
    EXPECT_GT(Share(px, 0.42, 0.47, 0.58, 0.55, RedDominant), 0.9);
    // and is not everywhere: the corners show sky or ground.
    EXPECT_LT(Share(px, 0.0, 0.2, 0.1, 0.3, RedDominant), 0.05);

    // The title band holds dark glyphs on a light panel: many distinct shades, dark ink.
    std::set<int> shades;
    int dark = 0;
    for (int y = static_cast<int>(0.04 * px.height); y < static_cast<int>(0.12 * px.height); ++y)
        for (int x = 40; x < px.width - 40; ++x) {
            const uint8_t* p = px.At(x, y);
            int luma = (p[0] * 3 + p[1] * 6 + p[2]) / 10;
            shades.insert(luma / 4);
            if (luma < 90) ++dark;
        }
    EXPECT_GT(shades.size(), 20u);
    EXPECT_GT(dark, 500);

    // The hovering ball's soft shadow darkens the ground under it.
    auto luma = [&](double fx, double fy) {
        const uint8_t* p = px.At(static_cast<int>(fx * px.width), static_cast<int>(fy * px.height));
        return (p[0] * 3 + p[1] * 6 + p[2]) / 10;
    };
    EXPECT_LT(luma(0.148, 0.604), luma(0.148, 0.68) - 30);

    // The sky is a gradient: deeper blue at the top than near the horizon.
    const uint8_t* top = px.At(px.width / 2, 2);
    const uint8_t* lower = px.At(10, px.height * 45 / 100);
    EXPECT_LT(top[0] + top[1], lower[0] + lower[1]);
}

// The gradient's program is let go after a few seconds of views that do not show it (a
// level's ground and walls fill the window) and made again when it shows: the gradient must
// come back the same.
TEST(SceneRender, TheSkyGradientComesBackTheSameAfterFramesWithoutIt)
{
    engine::WindowApp& window = rendertest::Window();
    engine::World world;
    ASSERT_TRUE(world.LoadSceneNow("RenderTest"));
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            window.PumpEvents();
            world.RunHeadlessFrame();
            window.Render(world);
            window.Present();
        }
    };
    // The top rows hold only sky.
    auto skyRows = [&] {
        rendertest::Pixels px;
        EXPECT_TRUE(window.ReadPixels(px.rgba, px.width, px.height));
        return std::vector<uint8_t>(px.rgba.begin(), px.rgba.begin() + static_cast<long>(px.width) * 4 * 20);
    };
    engine::Camera* camera = engine::Camera::Main();
    ASSERT_NE(camera, nullptr);
    frames(2);
    const std::vector<uint8_t> before = skyRows();
    camera->background = engine::ECameraBackground::SKY;
    frames(400);
    EXPECT_NE(skyRows(), before) << "a plain sky colour, not the gradient";
    camera->background = engine::ECameraBackground::GRADIENT;
    frames(1);
    EXPECT_EQ(skyRows(), before);
}

// With holdFrames the swap of a frame waits for the next frame's drawing (or the next Present
// without one): until then the frame is still the one read back, and once swapped it is the
// one kept. The particles move each frame, so a frame lost or read one late shows.
TEST(SceneRender, AHeldFrameIsTheOneReadBackAndTheOneShownNext)
{
    rendertest::CloseWindow();
    engine::WindowOptions o;
    o.hidden = true;
    o.keepLastFrame = true;
    o.holdFrames = true;
    o.frameRateCap = 0;
    o.vsync = false;
    std::string error;
    auto window = engine::WindowApp::Create(o, error);
    ASSERT_TRUE(window) << error;
    auto read = [&] {
        rendertest::Pixels px;
        EXPECT_TRUE(window->ReadPixels(px.rgba, px.width, px.height));
        return px.rgba;
    };
    engine::World world;
    ASSERT_TRUE(world.LoadSceneNow("RenderTest"));
    std::vector<uint8_t> previous;
    // A task for the driver's idle point runs once, at the swap of the held frame.
    int idleRuns = 0;
    for (int i = 0; i < 4; ++i) {
        window->PumpEvents();
        world.RunHeadlessFrame();
        if (i == 2) window->WhenDriverIdle([&] { ++idleRuns; });
        EXPECT_EQ(idleRuns, i > 2 ? 1 : 0) << "frame " << i << ": not before the held frame is swapped";
        window->Render(world);
        EXPECT_EQ(idleRuns, i >= 2 ? 1 : 0) << "frame " << i;
        const std::vector<uint8_t> drawn = read();
        EXPECT_NE(drawn, previous) << "frame " << i << ": the particles should move between frames";
        window->Present();
        EXPECT_EQ(read(), drawn) << "frame " << i << " after its Present";
        previous = drawn;
    }
    // A Present without a frame drawn shows the held one, which is then the one kept.
    window->Present();
    EXPECT_EQ(read(), previous);
    window.reset();
}
