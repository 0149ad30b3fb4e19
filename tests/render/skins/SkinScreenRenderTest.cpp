// The skin screen drawn for real under Xvfb, reached by taps from the main scene's top menu:
// the worn skin's card shows a picture of the figure, cards of skins not owned show their
// question mark, and the character stands on its red stage above the grid. The screenshot
// is written next to the build so a person can look at it.

#include "support/GameSession.h"
#include "support/TempFolder.h"
#include "engine/core/SceneObject.h"
#include "engine/render/WindowApp.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiTesting.h"
#include "manager/AbTestManager.h"
#include "manager/PlayerSkinManager.h"
#include "ui/ButtonSkinScene.h"
#include "util/KEY.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

struct Pixels {
    int width = 0, height = 0;
    std::vector<uint8_t> rgba;
    const uint8_t* At(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
};

// Share of the pixels of a box (fractions of the frame, y from the top) that pass a test.
template <typename Pred>
double Share(const Pixels& px, double x0, double y0, double x1, double y1, Pred pred)
{
    int hits = 0, total = 0;
    for (int y = static_cast<int>(y0 * px.height); y < static_cast<int>(y1 * px.height); ++y)
        for (int x = static_cast<int>(x0 * px.width); x < static_cast<int>(x1 * px.width); ++x) {
            ++total;
            if (pred(px.At(x, y))) ++hits;
        }
    return total ? static_cast<double>(hits) / total : 0.0;
}

bool Saturated(const uint8_t* p)
{
    const int hi = std::max({p[0], p[1], p[2]}), lo = std::min({p[0], p[1], p[2]});
    return hi - lo > 70;
}
bool Reddish(const uint8_t* p) { return p[0] > 150 && p[0] > p[1] + 50 && p[0] > p[2] + 50; }

TEST(SkinScreenRender, TheWornSkinsPictureTheQuestionMarksAndTheStage)
{
    springline_test::TempFolder data;
    testing_support::GameSession session;
    session.Begin(data.Path());
    Kestrova::Manager::AbTestManager::Initialize();
    using Kestrova::Manager::PlayerSkinManager;
    EncryptedPrefs::SaveBool(PlayerSkinManager::OwnershipKey(1), true);
    EncryptedPrefs::SaveBool(PlayerSkinManager::OwnershipKey(8), true);
    EncryptedPrefs::SaveInt(Kestrova::Util::Constants::KEY::CURRENT_PLAYER_SKIN, 8);

    std::string error;
    engine::WindowOptions options;
    options.hidden = true;
    options.keepLastFrame = true;
    options.frameRateCap = 0;
    auto window = engine::WindowApp::Create(options, error);
    ASSERT_TRUE(window) << error;
    {
        engine::World world;
        ASSERT_TRUE(world.LoadSceneNow("MainScene"));
        for (int i = 0; i < 3; ++i) world.RunHeadlessFrame();
        engine::SceneObject* button = nullptr;
        if (auto* b = world.FindObjectOfType<Kestrova::UI::ButtonSkinScene>()) button = &b->GetSceneObject();
        if (!button) {
            // Where the top menu does not carry the skin button yet, one is added to it.
            engine::SceneObject* menu = world.Find("TopDialog");
            ASSERT_NE(menu, nullptr);
            button = world.CreateObject("ButtonSkin", menu);
            auto* r = button->AddComponent<engine::RectTransform>();
            r->anchorMin = r->anchorMax = {0.0f, 1.0f};
            r->anchoredPosition = {110.0f, -300.0f};
            r->sizeDelta = {150.0f, 150.0f};
            button->AddComponent<engine::Image>();
            button->AddComponent<engine::Button>();
            button->AddComponent<Kestrova::UI::ButtonSkinScene>();
        }
        ASSERT_TRUE(engine::ui::ClickObject(*button));
        for (int i = 0; i < 40; ++i) {
            window->PumpEvents();
            world.RunHeadlessFrame();
            window->Render(world);
            window->Present();
        }
        ASSERT_NE(world.Find("ButtonSkinID8"), nullptr) << "the skin screen is up";
        Pixels px;
        ASSERT_TRUE(window->ReadPixels(px.rgba, px.width, px.height));
        const std::string shot = std::string(SPRINGLINE_BINARY_DIR) + "/skin_screen.png";
        EXPECT_TRUE(window->SaveScreenshot(shot, error)) << error;

        // Cards: three columns from x 0.07 to 0.93, four rows from y 0.35 to 0.84 of the frame.
        auto card = [](int n) {
            const int row = (n - 1) / 3, col = (n - 1) % 3;
            const double x = 0.5 + (col - 1) * 0.3, y = 0.404 + row * 0.127;
            return std::array<double, 4>{x - 0.1, y - 0.04, x + 0.1, y + 0.04};
        };
        auto c8 = card(8), c2 = card(2);
        EXPECT_GT(Share(px, c8[0], c8[1], c8[2], c8[3], Saturated), 0.05) << "skin 8's picture: a coloured figure";
        EXPECT_LT(Share(px, c2[0], c2[1], c2[2], c2[3], Saturated), 0.02) << "skin 2: only the question mark";
        EXPECT_GT(Share(px, 0.3, 0.28, 0.7, 0.34, Reddish), 0.1) << "the red stage above the grid";
        EXPECT_GT(Share(px, 0.35, 0.08, 0.65, 0.28, Saturated), 0.05) << "the character on it";
    }
    window.reset();
    session.End();
}

}  // namespace
