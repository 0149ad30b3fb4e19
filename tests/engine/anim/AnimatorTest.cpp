// Trigger-driven poses: blending in game time, bones a pose leaves alone, a disabled
// animator, and rigs with bad bones or fields.

#include "AnimFixture.h"

using namespace engine;
using springline_test::AngleBetween;
using testing_support::LogRecorder;
using springline_test::AnimTest;

namespace {

// Where one bone should end up. The position is compared only when hasPosition is set; otherwise
// it is just a filler.
struct BoneTarget {
    const char* path;  // under Hero
    Vec3 euler;
    bool hasPosition;
    Vec3 position;
};

// The Flip pose of Rigs/Hero.json.
const BoneTarget FLIP[] = {
    {"Hips", {60, 0, 0}, true, {0, 0.5f, 0.25f}},
    {"Hips/Spine", {30, 0, 0}, false, {}},
    {"Hips/Spine/Arm", {0, 0, 90}, false, {}},
};

TEST_F(AnimTest, TriggerBlendsEveryBoneToItsPoseOverTheBlendTime)
{
    Animator* a = MakeHero();
    ASSERT_EQ(a->BoundBoneCount(), 3u);
    // At 60 frames a second 0.2 s is 12 frames, which puts the checks after 6 frames at exactly
    // half.
    a->blendTime = 0.2f;
    a->Play("Idle");
    const Vec3 armStart = arm->GetTransform().LocalPosition();

    a->SetTrigger("Flip");
    Frames(6);  // 0.1 s: half way
    EXPECT_TRUE(a->IsBlending());
    EXPECT_EQ(a->CurrentPoseName(), "Flip");
    EXPECT_NEAR(a->BlendProgress(), 0.5f, 1e-3f);
    for (auto& b : FLIP) {
        const Transform& t = hero->FindChild(b.path)->GetTransform();
        // The full turn is measured from no rotation, where the bones start. Half way, half of it
        // must remain: 30 of 60 degrees for Hips, 15 of 30 for Spine and 45 of 90 for Arm.
        float full = AngleBetween(Quat(1, 0, 0, 0), QuatFromEuler(b.euler));
        EXPECT_NEAR(AngleBetween(t.LocalRotation(), QuatFromEuler(b.euler)), full / 2, 0.05f) << b.path;
    }
    EXPECT_NEAR(hips->GetTransform().LocalPosition().y, 0.75f, 1e-3f) << "from 1 towards 0.5";

    // Seven more frames make 13 in all, one past the 12 of the blend, so rounding in the summed
    // frame times cannot leave it just short of its end.
    RunFor(0.1f + 1.0f / 60);
    EXPECT_FALSE(a->IsBlending());
    EXPECT_EQ(a->BlendProgress(), 1.0f);
    for (auto& b : FLIP) {
        const Transform& t = hero->FindChild(b.path)->GetTransform();
        EXPECT_LT(AngleBetween(t.LocalRotation(), QuatFromEuler(b.euler)), 1e-2f) << b.path;
        if (b.hasPosition) {
            EXPECT_EQ(t.LocalPosition(), b.position) << b.path;
        }
    }
    EXPECT_EQ(arm->GetTransform().LocalPosition(), armStart) << "a pose without a position leaves it";
}

TEST_F(AnimTest, BlendRunsInGameTime)
{
    Animator* a = MakeHero();
    a->Play("Idle");
    Time::SetTimeScale(0.5f);
    a->SetTrigger("Flip");
    RunFor(0.2f);  // 0.1 s of game time, blend is 0.15 s
    EXPECT_TRUE(a->IsBlending());
    // Another 12 frames at half speed bring game time to 0.2 s, past the end of the blend. Had it
    // run in real time, it would already have been over at the first check.
    RunFor(0.2f);
    EXPECT_FALSE(a->IsBlending());
    // The time scale is global and not part of the fixture's world, so it is put back for the
    // cases that follow.
    Time::SetTimeScale(1.0f);
}

TEST_F(AnimTest, APoseLeavesTheBonesItDoesNotNameAlone)
{
    Animator* a = MakeHero();
    // Play puts the bones in the pose without a blend, so Flip's values for Hips are in place
    // before Wave starts. Wave turns only the arm here, and Hips must still hold Flip's rotation
    // and position half a second later.
    a->Play("Flip");
    a->SetTrigger("Wave");
    RunFor(0.5f);
    EXPECT_LT(AngleBetween(arm->GetTransform().LocalRotation(), QuatFromEuler({0, 0, 150})), 1e-2f);
    EXPECT_LT(AngleBetween(hips->GetTransform().LocalRotation(), QuatFromEuler({60, 0, 0})), 1e-2f);
    EXPECT_EQ(hips->GetTransform().LocalPosition(), Vec3(0, 0.5f, 0.25f));
}

TEST_F(AnimTest, DisabledAnimatorLeavesTheBonesAloneAndBlendsBackWhenEnabled)
{
    Animator* a = MakeHero();
    a->Play("Idle");
    a->SetEnabled(false);
    // A ragdoll takes the bones over.
    hips->GetTransform().SetLocalRotation(QuatFromEuler({0, 40, 80}));
    hips->GetTransform().SetLocalPosition({1, 0.2f, -3});
    // Read back from the transform rather than computed again, so the later comparison can be
    // exact.
    const Quat fallen = hips->GetTransform().LocalRotation();

    // Both ways of asking for a pose are tried while the animator is off, and neither may write to
    // a bone. They name the same pose, so the end result is Flip whichever of them counts once it
    // is enabled.
    a->SetTrigger("Flip");
    a->Play("Flip");
    RunFor(1.0f);
    EXPECT_EQ(hips->GetTransform().LocalRotation(), fallen);
    EXPECT_EQ(hips->GetTransform().LocalPosition(), Vec3(1, 0.2f, -3));

    a->SetEnabled(true);
    Frames(1);
    EXPECT_TRUE(a->IsBlending()) << "blends from where the ragdoll left the bones";
    // After a single frame Hips must still be more than a degree from its target, which rules out
    // a jump straight to the pose.
    EXPECT_GT(AngleBetween(hips->GetTransform().LocalRotation(), QuatFromEuler({60, 0, 0})), 1.0f);
    RunFor(0.2f);
    EXPECT_LT(AngleBetween(hips->GetTransform().LocalRotation(), QuatFromEuler({60, 0, 0})), 1e-2f);
    EXPECT_EQ(hips->GetTransform().LocalPosition(), Vec3(0, 0.5f, 0.25f));
}

// A figure whose bones only the picture reads: stepped and posed only when something looks at
// it, and then exactly where stepping and posing every frame would have put it.
TEST_F(AnimTest, AnAnimatorPosingWhenReadLeavesTheBonesWherePosingEveryFrameWould)
{
    // MakeHero overwrites the fixture's bone pointers, so each figure's bones are saved before the
    // next one is built. From here on hips, spine and arm belong to the lazy figure.
    Animator* every = MakeHero();
    SceneObject* const everyBones[] = {hips, spine, arm};
    Animator* lazy = MakeHero();
    SceneObject* const lazyBones[] = {hips, spine, arm};
    // As content authors it: posing when read from the start.
    lazy->SetEnabled(false);
    // The flag is set between switching off and on, so the animator is never enabled with the old
    // value once this setup is done.
    lazy->posesWhenRead = true;
    lazy->SetEnabled(true);
    for (Animator* a : {every, lazy}) {
        // Both animators get the same settings and the same frames, so any difference can come
        // only from when the bones are posed. A blend of 0.3 s lasts 18 frames, and the first look
        // after 5 falls inside one.
        a->blendTime = 0.3f;
        a->loopPoses = {"Flip", "Wave"};
        a->Play("Idle");
    }
    // Compares exactly, without a tolerance: catching up must repeat the same steps, not just come
    // close. Reading a transform does not pose the bones, so the pending steps must be worked off
    // before this is called.
    auto same = [&](const char* when) {
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(lazyBones[i]->GetTransform().LocalRotation(), everyBones[i]->GetTransform().LocalRotation())
                << when << ": " << lazyBones[i]->Name();
            EXPECT_EQ(lazyBones[i]->GetTransform().LocalPosition(), everyBones[i]->GetTransform().LocalPosition())
                << when << ": " << lazyBones[i]->Name();
        }
    };
    const Quat standing = hips->GetTransform().LocalRotation();
    Frames(5);
    EXPECT_TRUE(lazy->IsBlending());
    // Progress is current even though the bones are not: the lazy animator answers for its state
    // without having posed anything.
    EXPECT_EQ(lazy->BlendProgress(), every->BlendProgress());
    EXPECT_EQ(hips->GetTransform().LocalRotation(), standing) << "nothing has read the bones yet";
    PoseAnimatedBones(world);  // as before a frame is drawn
    same("drawn half way into a blend");

    // On round the loop through two blend starts, each starting from the bones, unread.
    Frames(40);
    PoseAnimatedBones(world);
    same("two blends later");
    // A trigger is taken at the same step, whatever was looked at in between.
    Frames(3);
    // The three frames before this are still unposed in the lazy figure, so the trigger arrives
    // with steps pending and must not be applied to them.
    for (Animator* a : {every, lazy}) a->SetTrigger("Idle");
    Frames(4);
    EXPECT_EQ(lazy->CurrentPoseName(), every->CurrentPoseName());
    EXPECT_EQ(lazy->BlendProgress(), every->BlendProgress());
    // Longer unseen than the frame times kept for it.
    Frames(static_cast<int>(Animator::MAX_UNSEEN_STEPS) + 37);
    PoseAnimatedBones(world);
    same("a long while unseen");
    Frames(7);
    // A ragdoll taking over starts from the exact pose.
    every->SetEnabled(false);
    lazy->SetEnabled(false);
    // Nothing posed the bones during the last 7 frames, so this passes only if switching off
    // brings them up to date first.
    same("switched off");
}

TEST_F(AnimTest, TriggersAreTakenOncePerStepTheLatestWinning)
{
    Animator* a = MakeHero();
    a->Play("Idle");

    a->SetTrigger("Flip");
    // Set and reset fall between two frames, so no step ever sees the trigger.
    a->ResetTrigger("Flip");
    EXPECT_FALSE(a->IsTriggerSet("Flip"));
    RunFor(0.5f);
    EXPECT_EQ(a->CurrentPoseName(), "Idle") << "a reset trigger is never taken";

    a->SetTrigger("Flip");
    a->SetTrigger("Wave");
    // One step takes one trigger and clears the rest; otherwise Flip would start on the next frame
    // and cut Wave short.
    Frames(1);
    EXPECT_EQ(a->CurrentPoseName(), "Wave");
    EXPECT_FALSE(a->IsTriggerSet("Flip")) << "the others are spent with it";
}

TEST_F(AnimTest, UnknownPoseIsReportedOnceAndChangesNothing)
{
    Animator* a = MakeHero();
    a->Play("Idle");
    LogRecorder log;
    // The trigger is set anew before each frame, so the bad name is met five times, yet one error
    // is expected. This keeps a repeated mistake from flooding the log.
    for (int i = 0; i < 5; ++i) {
        a->SetTrigger("Dance");
        Frames(1);
    }
    EXPECT_EQ(log.CountErrors({"Dance", "Resources/Rigs/Hero.json"}), 1u) << log.AllErrors();
    EXPECT_EQ(a->CurrentPoseName(), "Idle");
}

TEST_F(AnimTest, RigNamingAMissingBoneReportsTheFileAndBoneAndAnimatesTheRest)
{
    // Recording starts before MakeHero because the missing bones are reported while the rig is
    // being set, before any frame runs.
    LogRecorder log;
    Animator* a = MakeHero("Rigs/MissingBone");
    EXPECT_TRUE(log.HasError({"Resources/Rigs/MissingBone.json", "bones[1]", "Hips/Tail", "Hero"})) << log.AllErrors();
    EXPECT_TRUE(log.HasError({"Resources/Rigs/MissingBone.json", "poses[0].bones[2]", "Hips/Wing"})) << log.AllErrors();
    EXPECT_EQ(a->BoundBoneCount(), 1u);

    a->SetTrigger("Flip");
    RunFor(0.5f);
    EXPECT_LT(AngleBetween(hips->GetTransform().LocalRotation(), QuatFromEuler({60, 0, 0})), 1e-2f);
}

// Animators of one rig bind its poses once between them; each still finds and drives its
// own bones, one missing a bone reports it and animates the rest, and a rig whose poses
// have a fault is reported by every animator that binds it.
TEST_F(AnimTest, AnimatorsOfOneRigShareItsPosesButEachHasItsOwnBones)
{
    Animator* first = MakeHero();
    SceneObject* firstArm = arm;
    // Builds a figure through local pointers, unlike MakeHero, so the fixture's members keep
    // pointing at the first one. Without the arm, the rig names a bone that this figure lacks.
    auto makeFigure = [&](const std::string& name, bool withArm) {
        SceneObject* root = world.CreateObject(name);
        SceneObject* spineOf = world.CreateObject("Spine", world.CreateObject("Hips", root));
        if (withArm) world.CreateObject("Arm", spineOf);
        auto* a = root->AddComponent<Animator>();
        a->SetRig(Resources::Load<RigDescription>("Rigs/Hero"));
        return a;
    };
    Animator* second = makeFigure("Second", true);
    LogRecorder log;
    Animator* armless = makeFigure("Armless", false);
    EXPECT_TRUE(log.HasError({"Resources/Rigs/Hero.json", "Hips/Spine/Arm", "Armless"})) << log.AllErrors();
    for (Animator* a : {first, second, armless}) a->SetTrigger("Flip");
    RunFor(0.5f);
    for (Animator* a : {first, second, armless}) {
        SceneObject& figure = a->GetSceneObject();
        // The spine is checked on all three, since the armless figure has one too and must animate
        // it despite its error.
        EXPECT_LT(AngleBetween(figure.FindChild("Hips/Spine")->GetTransform().LocalRotation(), QuatFromEuler({30, 0, 0})), 1e-2f)
            << figure.Name();
    }
    EXPECT_LT(AngleBetween(firstArm->GetTransform().LocalRotation(), QuatFromEuler({0, 0, 90})), 1e-2f);
    EXPECT_LT(AngleBetween(second->GetSceneObject().FindChild("Hips/Spine/Arm")->GetTransform().LocalRotation(),
                           QuatFromEuler({0, 0, 90})),
              1e-2f);

    LogRecorder again;
    // Sharing must not swallow the report: two animators on the faulty rig give two errors, one
    // each.
    MakeHero("Rigs/MissingBone");
    MakeHero("Rigs/MissingBone");
    EXPECT_EQ(again.CountErrors({"Resources/Rigs/MissingBone.json", "poses[0].bones[2]", "Hips/Wing"}), 2u)
        << again.AllErrors();
}

// A rig that must fail to load, with the pieces of text its log has to contain. They may be spread
// over several errors.
struct BadRigCase {
    const char* path;
    std::vector<std::string> mustSay;
};

TEST_F(AnimTest, RigWithABadFieldIsReportedAndTheAnimatorGoesOnWithoutIt)
{
    const BadRigCase cases[] = {
        {"Rigs/BadField", {"Resources/Rigs/BadField.json:6:", "unknown field \"rotaton\""}},
        {"Rigs/BadValue", {"Resources/Rigs/BadValue.json:6:", "rotation (Euler degrees)"}},
        {"Rigs/NoSuchRig", {"Rigs/NoSuchRig"}},
    };
    for (auto& c : cases) {
        // A new recorder for each rig, so text logged for an earlier one cannot satisfy a later
        // case.
        LogRecorder log;
        auto rig = Resources::Load<RigDescription>(c.path);
        EXPECT_EQ(rig, nullptr) << c.path;
        bool all = true;
        for (auto& piece : c.mustSay) all = all && log.AllErrors().find(piece) != std::string::npos;
        EXPECT_TRUE(all) << c.path << ":\n" << log.AllErrors();
    }
}

TEST_F(AnimTest, SceneWithABrokenRigLoadsTheObjectWithoutTheRig)
{
    LogRecorder log;
    ASSERT_TRUE(world.LoadSceneNow("BrokenRig"));
    // The fault is reported twice, from both ends: the rig file names the bad field, and the scene
    // names the rig it could not get.
    EXPECT_TRUE(log.HasError({"BadField.json", "rotaton"})) << log.AllErrors();
    EXPECT_TRUE(log.HasError({"Scenes/BrokenRig.json", "Rigs/BadField"})) << log.AllErrors();
    auto* a = world.Find("Hero")->GetComponent<Animator>();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->rig, nullptr);
    // An animator without a rig must take a trigger and run frames without harm, and still have no
    // pose.
    a->SetTrigger("Flip");
    Frames(2);
    EXPECT_EQ(a->CurrentPoseName(), "");
}

TEST_F(AnimTest, SceneAnimatorTakesItsDefaultPoseOnCreation)
{
    LogRecorder log;
    ASSERT_TRUE(world.LoadSceneNow("Effects"));
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
    auto* a = world.Find("Hero")->GetComponent<Animator>();
    EXPECT_EQ(a->blendTime, 0.1f);
    // No frame has run since the scene was loaded, so the default pose is applied during loading
    // itself. Hips is already at its place in the pose despite the 0.1 s blend time, so there is
    // no blend into it.
    EXPECT_EQ(a->CurrentPoseName(), "Idle");
    EXPECT_EQ(world.Find("Hips")->GetTransform().LocalPosition(), Vec3(0, 1, 0));
}

}  // namespace
