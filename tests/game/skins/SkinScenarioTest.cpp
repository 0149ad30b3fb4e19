// A player's way through the skin screen, by taps only: the top menu's skin button, a
// purchase, the way back, and the next level played in the new skin, whose chest bone
// carries the limp body when the level is lost.

#include "SkinFixture.h"

#include "controller/PlayerController.h"
#include "engine/core/Input.h"
#include "engine/physics/RigidBody.h"
#include "util/AppUtil.h"

#include <fmt/format.h>

using namespace skins_test;

namespace {

void Touch(engine::World& world, bool down)
{
    engine::Input::SetMousePosition({engine::Screen::Width() * 0.5f, engine::Screen::Height() * 0.5f});
    engine::Input::SetMouseButtonLevel(0, down);
    world.RunHeadlessFrame();
}

TEST_F(SkinFixture, BuyASkinGoBackAndLoseTheNextLevelInIt)
{
    StoreMoney(620);
    LoadMain();
    engine::SceneObject* skinButton = TopMenuSkinButton();
    ASSERT_NE(skinButton, nullptr);
    ASSERT_TRUE(ClickAndLoad(*skinButton, "SkinScene"));
    ASSERT_TRUE(engine::ui::ClickObject("ButtonGetSkinRandomly"));
    const int bought = Profile().PlayerSkinID();
    ASSERT_NE(bought, 1);
    EXPECT_EQ(Profile().Money(), 120);
    ASSERT_TRUE(ClickAndLoad("ButtonCloseSkinSelect", "MainScene"));

    engine::SceneObject* skin = m_World->Find(fmt::format("Skin_{:02}", bought));
    ASSERT_NE(skin, nullptr) << "the next level is played in skin " << bought;
    EXPECT_EQ(m_World->Find("Skin_01"), nullptr);
    engine::SceneObject* chest = m_World->FindWithTag("PlayerRigidBodySpine");
    ASSERT_NE(chest, nullptr);
    bool inSkin = false;
    for (engine::SceneObject* o = chest; o; o = o->Parent()) inSkin = inSkin || o == skin;
    EXPECT_TRUE(inSkin) << "the chest bone is the new skin's";
    auto* chestBody = chest->GetComponent<engine::RigidBody>();
    ASSERT_NE(chestBody, nullptr);
    EXPECT_TRUE(chestBody->IsKinematic()) << "animated while the character is alive";

    // Start, then hold for good: the character spins into a bad landing and goes limp.
    Frames(30);
    Touch(*m_World, true);
    Frames(3);
    Touch(*m_World, false);
    Frames(20);
    ASSERT_TRUE(Kestrova::Util::AppUtil::IS_PLAYING);
    const float startY = chestBody->Position().y;
    engine::Input::SetMouseButtonLevel(0, true);
    int frames = 0;
    while (!Kestrova::Util::AppUtil::IS_GAMEOVER && frames++ < 60 * 30) m_World->RunHeadlessFrame();
    engine::Input::SetMouseButtonLevel(0, false);
    ASSERT_TRUE(Kestrova::Util::AppUtil::IS_GAMEOVER);
    EXPECT_FALSE(Kestrova::Util::AppUtil::IS_PLAYER_WON);
    EXPECT_FALSE(chestBody->IsKinematic()) << "the chest is a ragdoll bone now";
    Frames(30);
    EXPECT_GT(glm::length(chestBody->Position() - engine::Vec3(chestBody->Position().x, startY, chestBody->Position().z)) +
                  glm::length(chestBody->Velocity()),
              0.1f)
        << "and the physics moves it";
}

}  // namespace
