// Into the skin screen from the top menu and back to the main scene.

#include "SkinFixture.h"

#include "support/LogRecorder.h"

using namespace skins_test;

namespace {

// Each leg goes through ClickAndLoad, which marks the recorded loads before the tap, so the
// MainScene load that starts the test cannot pass for the one that ends it.
TEST_F(SkinFixture, TheTopMenuSkinButtonOpensTheSkinScreenAndItsBackButtonReturns)
{
    LoadMain();
    ASSERT_NE(m_World->Find("TopDialog"), nullptr) << "the main scene opens with the top menu";
    engine::SceneObject* button = TopMenuSkinButton();
    ASSERT_NE(button, nullptr);

    ASSERT_TRUE(ClickAndLoad(*button, "SkinScene"));
    EXPECT_EQ(m_World->Find("TopDialog"), nullptr) << "the top menu is closed";
    EXPECT_EQ(m_Session.publisher->CountOf("GameStarted"), 0u) << "the tap on the button is not the level's first touch";
    EXPECT_NE(m_World->Find("ButtonCloseSkinSelect"), nullptr);

    ASSERT_TRUE(ClickAndLoad("ButtonCloseSkinSelect", "MainScene"));
    // ClickAndLoad has already run one frame in the new scene; these add the three LoadMain gives.
    Frames(3);
    EXPECT_NE(m_World->Find("TopDialog"), nullptr) << "the main scene opens with the top menu again";
}

}  // namespace
