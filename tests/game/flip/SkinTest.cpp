// The skin put on the character at the start of a level, its fall-back, and the ragdoll it
// turns into when the character goes limp.

#include "FlipFixture.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "manager/PlayerSkinManager.h"
#include "engine/visual/Camera.h"

#include <fmt/format.h>

#include <algorithm>
#include <vector>

using namespace flip_test;

namespace {

// Checks which figure the character wears after the main scene has loaded, and how that figure
// behaves once the character goes limp. The skin id is read from the save during loading, so it
// has to be written before LoadMain or StartLevel. While the character lives, the skin's bodies
// are kinematic and follow the animator; going limp turns the animator off and gives them to
// physics. The later tests then let frames pass and compare heights, speeds and joint anchors to
// see that the figure falls in one piece and comes to rest.
struct SkinCase {
    int skinId;
    // False means the id must fall back to the figure already in the scene.
    bool fromTemplate;
};

class SkinChoice : public FlipFixture, public ::testing::WithParamInterface<SkinCase> {};

// The two branches differ in where the skin comes from; the checks after them hold for both, since
// the controller treats any figure alike once it is worn.
TEST_P(SkinChoice, TheSelectedSkinOrTheBuiltInFigure)
{
    EncryptedPrefs::SaveBool(KEY::IS_HAVE_SKIN_1, true);
    EncryptedPrefs::SaveInt(KEY::CURRENT_PLAYER_SKIN, GetParam().skinId);
    SetLevel(3);
    LoadMain();
    engine::SceneObject* skin = Probe().Skin();
    ASSERT_NE(skin, nullptr);
    if (GetParam().fromTemplate) {
        EXPECT_NE(skin, Probe().DefaultSkin());
        // The id is padded to two digits: 7 gives Skin_07 and 12 gives Skin_12.
        EXPECT_EQ(skin->Name(), fmt::format("Skin_{:02}", GetParam().skinId));
        // The built-in figure is switched off and not removed, so it can still be reached here.
        EXPECT_FALSE(Probe().DefaultSkin()->ActiveSelf());
        ASSERT_NE(Probe().Chest(), nullptr);
        EXPECT_TRUE(Probe().Chest()->GetSceneObject().CompareTag("PlayerRigidBodySpine"));
    } else {
        EXPECT_EQ(skin, Probe().DefaultSkin());
        EXPECT_TRUE(skin->ActiveSelf());
    }
    EXPECT_EQ(skin->Parent(), Controller().playerContainer.Get());
    EXPECT_EQ(skin->GetTransform().LocalPosition(), engine::Vec3(0.0f));
    ASSERT_NE(Probe().Animator(), nullptr);
    // Poses are asked for by name, so a skin lacking one of these could not show that part of a
    // jump or landing.
    for (const char* pose : {"Squat", "Jump", "Hold", "UnHold", "PerfectLanding", "SafeLandingBack",
                             "SafeLandingFront", "GirigiriLanding"})
        EXPECT_TRUE(Probe().Animator()->HasPose(pose)) << pose;
}

// Every id a save may hold wears its own skin; ids outside 1 to 12 wear the built-in figure.
INSTANTIATE_TEST_SUITE_P(Ids, SkinChoice,
                         ::testing::Values(SkinCase{1, true}, SkinCase{2, true}, SkinCase{7, true}, SkinCase{12, true},
                                           SkinCase{13, false}, SkinCase{-4, false}, SkinCase{0, false}));

TEST_F(FlipFixture, TheRagdollSkinIsAHumanoidOfAboutTwentyKilograms)
{
    SetLevel(3);
    LoadMain();
    engine::SceneObject* skin = Probe().Skin();
    // No skin is written to the save here, so this also shows which one a clean save wears.
    ASSERT_EQ(skin->Name(), "Skin_01");
    auto bodies = skin->GetComponentsInChildren<engine::RigidBody>();
    EXPECT_GE(bodies.size(), 10u);
    float mass = 0;
    for (auto* b : bodies) {
        mass += b->Mass();
        EXPECT_TRUE(b->IsKinematic()) << b->GetSceneObject().Name() << " follows the animation while alive";
    }
    EXPECT_NEAR(mass, 20.0f, 1.0f);
    // The joints link the bones into a tree whose root is the hips, so eleven bodies would need
    // ten joints.
    EXPECT_EQ(skin->GetComponentsInChildren<engine::Joint>().size(), bodies.size() - 1) << "one joint a bone but the hips";
    EXPECT_TRUE(Probe().Animator()->HasPose("SkinSelectDance"));
    // As many bones are bound to the animation as there are bodies.
    EXPECT_EQ(Probe().Animator()->BoundBoneCount(), bodies.size());
}

TEST_F(FlipFixture, GoingLimpHandsEveryBoneToThePhysicsAndTheJointsHold)
{
    SetLevel(3);
    StartLevel();
    engine::SceneObject* skin = Probe().Skin();
    // The height before the fall, which the check after 45 frames is measured from.
    float chestStart = Probe().Chest()->Position().y;
    Probe().GoLimp();
    EXPECT_FALSE(Controller().isAlive);
    // As a trigger the capsule no longer pushes against anything, so it cannot shove the bones
    // that lie inside it.
    EXPECT_TRUE(Probe().Capsule()->IsTrigger());
    // A running animator would keep writing poses over what physics does to the bones.
    EXPECT_FALSE(Probe().Animator()->Enabled());
    for (auto* b : skin->GetComponentsInChildren<engine::RigidBody>()) {
        EXPECT_FALSE(b->IsKinematic()) << b->GetSceneObject().Name();
        EXPECT_TRUE(b->UseGravity());
    }
    EXPECT_TRUE(Probe().Body()->IsKinematic()) << "the bones carry the figure; its own trigger capsule is held";
    for (auto* c : skin->GetComponentsInChildren<engine::Collider>()) EXPECT_FALSE(c->IsTrigger()) << c->GetSceneObject().Name();
    // A character goes limp once: a second time changes nothing.
    Probe().Capsule()->SetTrigger(false);
    // The capsule was made solid by hand just before, so a second pass through the limp code would
    // show by turning it back into a trigger.
    Probe().GoLimp();
    EXPECT_FALSE(Probe().Capsule()->IsTrigger());
    Probe().Capsule()->SetTrigger(true);

    Frames(45);
    EXPECT_LT(Probe().Chest()->Position().y, chestStart - 0.5f) << "the limp body falls";
    for (auto* j : skin->GetComponentsInChildren<engine::Joint>()) {
        EXPECT_TRUE(j->IsActiveInSimulation()) << j->GetSceneObject().Name();
        // The two anchors of a joint are the same point seen from its two bodies, so the distance
        // between them is how far the joint has been pulled apart.
        EXPECT_LT(glm::length(j->WorldAnchor() - j->ConnectedWorldAnchor()), 0.05f) << j->GetSceneObject().Name();
    }
}

// A limp character lies on the ground where it fell, with the ragdoll skin or the built-in
// figure, and the failure camera stays above the ground.
class LimpRest : public FlipFixture, public ::testing::WithParamInterface<int> {};

TEST_P(LimpRest, ALimpCharacterComesToRestAboveTheGround)
{
    EncryptedPrefs::SaveBool(KEY::IS_HAVE_SKIN_1, true);
    EncryptedPrefs::SaveInt(KEY::CURRENT_PLAYER_SKIN, GetParam());
    SetLevel(3);
    StartLevel();
    engine::SceneObject* ground = m_World->FindWithTag("Ground");
    ASSERT_NE(ground, nullptr);
    auto* groundBox = ground->GetComponent<engine::BoxCollider>();
    ASSERT_NE(groundBox, nullptr);
    // The top face is the object's height plus the box's centre plus half its size: at -0.5 with
    // centre 0 and size 1 it is 0. This holds for a ground that is neither scaled nor rotated.
    const float groundTop = ground->GetTransform().Position().y + groundBox->Center().y + groundBox->Size().y * 0.5f;
    Probe().Obstacle();
    ASSERT_FALSE(Controller().isAlive);
    Frames(60 * 8);
    // A figure without a chest body is judged by the character's own body instead.
    engine::RigidBody* figure = Probe().Chest() ? Probe().Chest() : Probe().Body();
    EXPECT_GT(figure->Position().y, groundTop - 0.05f) << "the figure went through the ground";
    EXPECT_LT(glm::length(figure->Velocity()), 0.5f) << "the figure has come to rest";
    // The margin is wider than for the chest, as a hand or foot may settle lower than the trunk.
    for (auto* body : Probe().Skin()->GetComponentsInChildren<engine::RigidBody>())
        EXPECT_GT(body->Position().y, groundTop - 0.2f) << body->GetSceneObject().Name();
    EXPECT_GT(Controller().GetSceneObject().GetTransform().Position().y, groundTop - 0.05f);
    EXPECT_GT(engine::Camera::Main()->GetTransform().Position().y, groundTop);
}

INSTANTIATE_TEST_SUITE_P(RagdollAndBuiltInFigure, LimpRest, ::testing::Values(1, 2));

}  // namespace
