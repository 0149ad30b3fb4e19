// The course gimmicks on their real templates: the pendulum's start and pass, the gate's
// label and colour, the coin collected once, the spectators' collapse, and the spins.

#include "CourseFixture.h"

#include "controller/AudienceController.h"
#include "controller/AutoRotate.h"
#include "controller/CalculateGateController.h"
#include "controller/ChainSawController.h"
#include "controller/CoinController.h"
#include "controller/FanController.h"
#include "controller/PendulumController.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/core/Time.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/RigidBody.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/TextMesh.h"

#include <glm/gtc/quaternion.hpp>

#include <cmath>
#include <cstring>
#include <limits>

using namespace course_test;
using Kestrova::Controller::AudienceController;
using Kestrova::Controller::CalculateGateController;
using Kestrova::Controller::ChainSawController;
using Kestrova::Controller::PendulumController;

namespace {

float Roll(const engine::SceneObject& hinge)
{
    float r = hinge.GetTransform().EulerAngles().z;
    return r > 180.0f ? r - 360.0f : r;
}

TEST_F(CourseFixture, APendulumFarBelowWaitsUntilTheCharacterIsWithinEightyUnits)
{
    engine::SceneObject* player = Player({0.0f, 100.0f, 0.0f});
    engine::SceneObject* p = Make("Prefabs/Course/Pendulum");
    auto* pc = p->GetComponent<PendulumController>();
    AppUtil::IS_PLAYING = true;
    Frames(120);
    EXPECT_FALSE(pc->IsStarted());
    EXPECT_FLOAT_EQ(Roll(*pc->Hinge.Get()), 0.0f);
    player->GetTransform().SetPosition({0.0f, 79.0f, 0.0f});
    Frames(1);
    EXPECT_TRUE(pc->IsStarted());
    // Half way through the first half swing, eased in and out: about half of −45°.
    Frames(72);
    EXPECT_NEAR(Roll(*pc->Hinge.Get()), -22.5f, 2.0f);
    Frames(72);
    EXPECT_NEAR(Roll(*pc->Hinge.Get()), -45.0f, 0.5f);
    Frames(144);
    EXPECT_NEAR(Roll(*pc->Hinge.Get()), 45.0f, 0.5f) << "and back the other way";
    EXPECT_FALSE(pc->isPassed);
}

TEST_F(CourseFixture, APendulumPassedBeforePlaySwingsAnywayAndIsPassedOncePlayStarts)
{
    engine::SceneObject* player = Player({0.0f, -20.0f, 0.0f});
    engine::SceneObject* p = Make("Prefabs/Course/Pendulum");
    auto* pc = p->GetComponent<PendulumController>();
    AppUtil::IS_PLAYING = false;
    Frames(60);
    EXPECT_TRUE(pc->IsStarted());
    EXPECT_FALSE(pc->isPassed);
    EXPECT_LT(Roll(*pc->Hinge.Get()), -1.0f) << "swinging";
    AppUtil::IS_PLAYING = true;
    Frames(1);
    EXPECT_TRUE(pc->isPassed);
    // The half swing under way ends, and the pendulum stays where it stopped.
    Frames(200);
    const float stopped = Roll(*pc->Hinge.Get());
    EXPECT_NEAR(stopped, -45.0f, 0.5f);
    Frames(200);
    EXPECT_FLOAT_EQ(Roll(*pc->Hinge.Get()), stopped);
    (void)player;
}

struct GateCase {
    int multiplication, addition, hp, colorId;
    const char* label;
    int colorAfter;
    engine::Color color;
};

const engine::Color RED{1, 0, 0, 1}, BLUE{0.1254902f, 0.6666667f, 1, 1}, ORANGE{1, 0.6117647f, 0, 1},
    GREEN{0.13333334f, 0.8627451f, 0, 1};

const GateCase GATES[] = {
    {2, 3, 0, 1, "x2", 1, RED},    // the "x" number wins
    {0, 3, 0, 3, "+3", 3, ORANGE},
    {0, 0, 0, 4, "1", 4, GREEN},   // nothing set shows 1
    {0, 0, 5, 2, "5", 2, BLUE},
    {0, 0, 0, 7, "1", 2, BLUE},    // colours outside 1 to 4 read blue, and the id says so
    {0, 0, 0, 0, "1", 2, BLUE},
};

class Gate : public CourseFixture, public ::testing::WithParamInterface<GateCase> {};

TEST_P(Gate, ShowsItsSignAndNumberInItsColour)
{
    const GateCase& c = GetParam();
    engine::SceneObject* gate = Make("Prefabs/Course/Gate");
    auto* gc = gate->GetComponent<CalculateGateController>();
    gc->MultiplicationGateNumber = c.multiplication;
    gc->AdditionGateNumber = c.addition;
    gc->gateHP = c.hp;
    gc->CalculateGateColorID = c.colorId;
    Frames(1);
    EXPECT_EQ(gc->HpTextTop.Get()->text, c.label);
    EXPECT_EQ(gc->CalculateGateColorID, c.colorAfter);
    EXPECT_EQ(gc->GateObjectSprite.Get()->color, c.color);
}

INSTANTIATE_TEST_SUITE_P(Labels, Gate, ::testing::ValuesIn(GATES));

TEST_F(CourseFixture, AGateBouncesItsLabelWhenTheCharacterPassesInPlay)
{
    engine::SceneObject* gate = Make("Prefabs/Course/Gate");
    auto* gc = gate->GetComponent<CalculateGateController>();
    Frames(1);
    engine::Transform& label = gc->HpTextTopObject.Get()->GetTransform();
    const engine::Vec3 rest = label.LocalScale();
    Player();
    gc->OnTriggerEnter(PlayerCollider());
    EXPECT_FALSE(gc->isPassed) << "not before play";
    AppUtil::IS_PLAYING = true;
    gc->OnTriggerEnter(PlayerCollider());
    EXPECT_TRUE(gc->isPassed);
    Frames(3);
    EXPECT_GT(label.LocalScale().x, rest.x);
    EXPECT_FLOAT_EQ(label.LocalScale().z, rest.z);
    Frames(30);
    EXPECT_EQ(label.LocalScale(), rest);
}

TEST_F(CourseFixture, ACoinIsCollectedOnceByTheCharacterAndIgnoresASecondTouch)
{
    engine::SceneObject* coin = Make("Prefabs/Course/CourseCoin");
    auto* cc = coin->GetComponent<CoinController>();
    auto* sparkles = coin->GetComponent<engine::ParticleSystem>();
    ASSERT_TRUE(cc && sparkles && cc->CoinObject.Get());
    Frames(1);
    engine::SceneObject* player = Player();
    player->SetTag("Untagged");
    cc->OnTriggerEnter(PlayerCollider());
    EXPECT_FALSE(cc->isCorrected);
    player->SetTag("Player");
    cc->OnTriggerEnter(PlayerCollider());
    EXPECT_TRUE(cc->isCorrected);
    EXPECT_FALSE(cc->CoinObject.Get()->ActiveSelf());
    EXPECT_TRUE(sparkles->IsPlaying());
    sparkles->Stop();
    sparkles->Clear();
    cc->OnTriggerEnter(PlayerCollider());
    EXPECT_FALSE(sparkles->IsPlaying()) << "a second touch plays nothing";
    EXPECT_FALSE(cc->CoinObject.Get()->ActiveSelf());
}

// The spins: per rendered frame for the saw, the fan and the coin, per second for AutoRotate,
// at 60 and at 30 frames a second.
class Spins : public CourseFixture, public ::testing::WithParamInterface<double> {};

float AngleTurned(const engine::Quat& from, const engine::Quat& to)
{
    return glm::degrees(glm::angle(glm::inverse(from) * to));
}

TEST_P(Spins, FramesForTheGimmicksSecondsForAutoRotate)
{
    const double dt = GetParam();
    engine::SceneObject* saw = Make("Prefabs/Course/Saw");
    engine::SceneObject* fan = Make("Prefabs/Course/Fan", {0, 0, 10});
    engine::SceneObject* coin = Make("Prefabs/Course/CourseCoin", {0, 0, 20});
    engine::SceneObject* spinner = Make("Prefabs/Course/Spinner", {0, 0, 30});
    engine::Transform& blade = saw->GetComponent<ChainSawController>()->chainsaw.Get()->GetTransform();
    engine::Transform& fins = fan->GetComponent<FanController>()->FanFinsTransform.Get()->GetTransform();
    engine::Transform& body = coin->GetComponent<CoinController>()->CoinObject.Get()->GetTransform();
    engine::Transform& prop = spinner->GetTransform();
    m_World->RunFrame(dt);
    const engine::Quat b0 = blade.LocalRotation(), f0 = fins.LocalRotation(), c0 = body.LocalRotation(),
                       p0 = prop.LocalRotation();
    for (int i = 0; i < 5; ++i) m_World->RunFrame(dt);
    EXPECT_NEAR(AngleTurned(b0, blade.LocalRotation()), 10.0f, 0.05f);
    EXPECT_NEAR(AngleTurned(f0, fins.LocalRotation()), 50.0f, 0.05f);
    EXPECT_NEAR(AngleTurned(c0, body.LocalRotation()), 5.0f, 0.05f);
    EXPECT_NEAR(AngleTurned(p0, prop.LocalRotation()), 48.0f * 5 * dt, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(FrameRates, Spins, ::testing::Values(1.0 / 60.0, 1.0 / 30.0));

// A decoration keeps its turn while the speed and the frame time stay the same: the pose must
// still be, bit for bit, that of turning it by speed × frame time every frame, through frame
// times that change and come back, a speed changed by code, and a frame time of zero.
TEST_F(CourseFixture, ADecorationTurnsBySpeedTimesFrameTimeWhateverChangesBetweenFrames)
{
    engine::SceneObject* spinner = Make("Prefabs/Course/Spinner", {0, 0, 30});
    AutoRotate* rotate = spinner->GetComponent<AutoRotate>();
    ASSERT_NE(rotate, nullptr);
    struct Stretch {
        int frames;
        double frameTime;
        engine::Vec3 speed;
    };
    const Stretch stretches[] = {
        {3, 1.0 / 60.0, {0, 48, 0}}, {2, 1.0 / 30.0, {0, 48, 0}}, {4, 1.0 / 60.0, {0, 48, 0}},
        {2, 1.0 / 60.0, {10, -48, 3}}, {1, 0.0, {10, -48, 3}}, {3, 0.021, {0, 48, 0}},
    };
    m_World->RunFrame(1.0 / 60.0);
    engine::Quat expected = spinner->GetTransform().LocalRotation();
    for (const Stretch& s : stretches) {
        rotate->speed = s.speed;
        for (int i = 0; i < s.frames; ++i) {
            m_World->RunFrame(s.frameTime);
            expected = glm::normalize(expected * engine::QuatFromEuler(s.speed * engine::Time::DeltaTime()));
        }
        const engine::Quat got = spinner->GetTransform().LocalRotation();
        EXPECT_EQ(std::memcmp(&got, &expected, sizeof(engine::Quat)), 0)
            << s.frames << " frames of " << s.frameTime << " s at speed " << s.speed.y;
    }
}

// A spectator standing on a stand, and what is dropped on it.
struct HitCase {
    const char* name;
    const char* tag;
    bool capsule;  // a ragdoll bone's shape
    bool collapses;
};

const HitCase HITS[] = {
    {"the character", "Player", true, true},
    {"a limp body's bone", "Untagged", true, true},
    {"any other object", "Untagged", false, true},
    {"the ground", "Ground", false, false},
};

class Spectator : public CourseFixture, public ::testing::WithParamInterface<HitCase> {};

TEST_P(Spectator, CollapsesOnceWhenAnythingButTheGroundHitsIt)
{
    const HitCase& c = GetParam();
    engine::SceneObject* stand = m_World->CreateObject("Stand");
    stand->GetTransform().SetPosition({0, -1.5f, 0});
    stand->AddComponent<engine::BoxCollider>()->SetSize({4, 1, 4});
    engine::SceneObject* figure = Make("Prefabs/Course/Audience_1", {0, 0, 0});
    auto* ac = figure->GetComponent<AudienceController>();
    ASSERT_NE(ac, nullptr);
    Frames(30);
    EXPECT_TRUE(ac->isAlive) << "standing on its stand";
    EXPECT_TRUE(figure->GetComponentsInChildren<engine::RigidBody>().empty())
        << "a standing figure has nothing in the physics but its box";
    const engine::Vec3 chestStart = figure->FindChild(AudienceController::RAGDOLL_CHEST)->GetTransform().Position();

    engine::SceneObject* hitter = m_World->CreateObject("Hitter");
    hitter->SetTag(c.tag);
    hitter->GetTransform().SetPosition({0, 2.0f, 0});
    if (c.capsule) {
        auto* cap = hitter->AddComponent<engine::CapsuleCollider>();
        cap->SetRadius(0.1f);
        cap->SetHeight(0.4f);
    } else {
        hitter->AddComponent<engine::BoxCollider>()->SetSize({0.3f, 0.3f, 0.3f});
    }
    hitter->AddComponent<engine::RigidBody>()->SetVelocity({0, -6, 0});
    Frames(60);
    EXPECT_EQ(ac->isAlive, !c.collapses) << c.name;
    if (!c.collapses) return;
    engine::RigidBody* chest = ac->CharacterChestRigidBody.Get();
    ASSERT_NE(chest, nullptr) << "the ragdoll's chest";
    EXPECT_GE(figure->GetComponentsInChildren<engine::RigidBody>().size(), 10u);
    EXPECT_FALSE(ac->playerAnimator.Get()->Enabled());
    EXPECT_TRUE(figure->GetComponent<engine::BoxCollider>()->IsTrigger()) << "its own box lets the bones go";
    for (auto* b : figure->GetComponentsInChildren<engine::RigidBody>()) {
        EXPECT_TRUE(b->Enabled()) << b->GetSceneObject().Name();
        EXPECT_FALSE(b->IsKinematic()) << b->GetSceneObject().Name();
        EXPECT_TRUE(b->UseGravity());
    }
    for (auto* cap : figure->GetComponentsInChildren<engine::CapsuleCollider>()) EXPECT_FALSE(cap->IsTrigger());
    EXPECT_GT(glm::length(chest->Position() - chestStart), 0.3f) << "knocked off its feet";
    for (auto* j : figure->GetComponentsInChildren<engine::Joint>()) {
        EXPECT_TRUE(j->IsActiveInSimulation()) << j->GetSceneObject().Name();
        EXPECT_LT(glm::length(j->WorldAnchor() - j->ConnectedWorldAnchor()), 0.05f) << j->GetSceneObject().Name();
    }
    // Once: a second hit changes nothing.
    const size_t bodies = figure->GetComponentsInChildren<engine::RigidBody>().size();
    figure->GetComponent<engine::BoxCollider>()->SetTrigger(false);
    ac->Collapse();
    EXPECT_FALSE(figure->GetComponent<engine::BoxCollider>()->IsTrigger());
    EXPECT_EQ(figure->GetComponentsInChildren<engine::RigidBody>().size(), bodies) << "no second ragdoll";
}

INSTANTIATE_TEST_SUITE_P(Hitters, Spectator, ::testing::ValuesIn(HITS));

// The collapse pushes the chest along the world's z (with a little lift), whichever way the
// figure faces: on the stands a figure faces the course, side-on to the push.
TEST_F(CourseFixture, ACollapsingSpectatorIsPushedAlongTheWorldsZWhicheverWayItFaces)
{
    for (float yaw : {90.0f, -90.0f, 180.0f}) {
        engine::SceneObject* stand = m_World->CreateObject("Stand");
        stand->GetTransform().SetPosition({0, -1.5f, 0});
        stand->AddComponent<engine::BoxCollider>()->SetSize({4, 1, 4});
        engine::SceneObject* figure = Make("Prefabs/Course/Audience_1", {0, 0, 0});
        figure->GetTransform().SetRotation(glm::angleAxis(glm::radians(yaw), engine::Vec3(0, 1, 0)));
        auto* ac = figure->GetComponent<AudienceController>();
        Frames(5);
        const engine::Vec3 start = figure->FindChild(AudienceController::RAGDOLL_CHEST)->GetTransform().Position();
        ac->Collapse();
        engine::RigidBody* chest = ac->CharacterChestRigidBody.Get();
        ASSERT_NE(chest, nullptr);
        Frames(3);
        const engine::Vec3 v = chest->Velocity();
        const engine::Vec3 moved = chest->Position() - start;
        EXPECT_GT(v.z, 1.0f) << "yaw " << yaw;
        EXPECT_GT(moved.z, 0.02f) << "yaw " << yaw;
        EXPECT_LT(std::fabs(v.x), 0.25f * v.z) << "yaw " << yaw;
        m_World->Destroy(figure);
        m_World->Destroy(stand);
        Frames(1);
    }
}

// Figures cheer while the character is within CHEER_DISTANCE along the course of each of
// them, and stop as it goes; the crowd they are watched in follows the character both ways.
TEST_F(CourseFixture, SpectatorsCheerWhileTheCharacterIsNearEachOfThem)
{
    engine::SceneObject* player = Player({5.0f, 0.0f, -40.0f});
    engine::Animator* first = Make("Prefabs/Course/Audience_1", {0, 0, 0})->GetComponent<AudienceController>()->playerAnimator.Get();
    engine::Animator* second = Make("Prefabs/Course/Audience_2", {0, 0, 30})->GetComponent<AudienceController>()->playerAnimator.Get();
    struct Step {
        float z;
        bool first, second;
    };
    const Step steps[] = {{-40, false, false}, {-15, true, false}, {20, false, true},
                          {120, false, false}, {45, false, true}, {-10, true, false}};
    for (const Step& s : steps) {
        player->GetTransform().SetPosition({5.0f, 0.0f, s.z});
        Frames(2);
        EXPECT_EQ(first->Enabled(), s.first) << "character at z " << s.z;
        EXPECT_EQ(second->Enabled(), s.second) << "character at z " << s.z;
    }
}

// The crowd looks at its figures only where a figure's cheer can change: at the very ends of
// its cheering distance (a float step either side), and after a figure was switched off and on
// again, each figure must still cheer exactly when the character is within the distance.
TEST_F(CourseFixture, SpectatorsCheerExactlyToTheEndsOfTheirDistanceAndAfterBeingSwitchedOnAgain)
{
    engine::SceneObject* player = Player({5.0f, 0.0f, -40.0f});
    const float at = 0.1f;  // not a round number, so the ends are not exactly at -+16
    Make("Prefabs/Course/Audience_2", {0, 0, 100});  // the first figure: the crowd is kept on it
    engine::SceneObject* figure = Make("Prefabs/Course/Audience_1", {0, 0, at});
    engine::Animator* animator = figure->GetComponent<AudienceController>()->playerAnimator.Get();
    Frames(2);
    const float reach = AudienceController::CHEER_DISTANCE;
    const float inf = std::numeric_limits<float>::infinity();
    for (float end : {at - reach, at + reach}) {
        for (float z : {std::nextafter(std::nextafter(end, -inf), -inf), std::nextafter(end, -inf), end,
                        std::nextafter(end, inf), std::nextafter(std::nextafter(end, inf), inf), end}) {
            player->GetTransform().SetPosition({5.0f, 0.0f, z});
            Frames(1);
            EXPECT_EQ(animator->Enabled(), std::fabs(z - at) <= reach) << "character at z " << z;
        }
    }
    player->GetTransform().SetPosition({5.0f, 0.0f, at + 3.0f});
    Frames(2);
    ASSERT_TRUE(animator->Enabled());
    // Switched off while the character stays near; when the figure comes back it cheers again.
    figure->SetActive(false);
    animator->SetEnabled(false);
    Frames(2);
    figure->SetActive(true);
    Frames(2);
    EXPECT_TRUE(animator->Enabled()) << "back on, near the character";
}

// A standing figure's meshes come with the first picture made of it (a run that draws
// nothing never builds them); one that collapsed before any picture wears its ragdoll's.
TEST_F(CourseFixture, ASpectatorsMeshesComeWithTheFirstPictureOfIt)
{
    Player({5.0f, 0.0f, -40.0f});
    const size_t look = Make("Prefabs/Course/Audience_1_Look", {0, 0, -100})->GetComponentsInChildren<engine::MeshRenderer>().size();
    ASSERT_GT(look, 10u);
    engine::SceneObject* seen = Make("Prefabs/Course/Audience_1", {0, 0, 0});
    engine::SceneObject* fallen = Make("Prefabs/Course/Audience_1", {0, 0, 10});
    Frames(5);
    EXPECT_TRUE(seen->GetComponentsInChildren<engine::MeshRenderer>().empty());
    fallen->GetComponent<AudienceController>()->Collapse();
    Frames(1);
    engine::PoseAnimatedBones(*m_World);  // as before a frame is drawn
    std::vector<engine::MeshRenderer*> meshes = seen->GetComponentsInChildren<engine::MeshRenderer>();
    EXPECT_EQ(meshes.size(), look);
    for (auto* m : meshes) EXPECT_TRUE(m->IsAwake());
    EXPECT_EQ(seen->FindChild("Hips/Spine/Head")->GetComponents<engine::MeshRenderer>().size(),
              m_World->Find("Audience_1_Look")->FindChild("Hips/Spine/Head")->GetComponents<engine::MeshRenderer>().size());
    EXPECT_EQ(fallen->GetComponentsInChildren<engine::MeshRenderer>().size(), look) << "the ragdoll's, and only those";
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.Errors().front();
}

// The ragdoll made at the collapse takes over the cheering figure where it stands: every
// bone in the pose the cheer left it in, every mesh drawn where the standing figure drew it.
TEST_F(CourseFixture, ACollapsingSpectatorsRagdollTakesOverItsPoseAndItsLook)
{
    Player({5.0f, 0.0f, 8.0f});  // near enough along the course for the cheer, clear of the figure
    engine::SceneObject* figure = Make("Prefabs/Course/Audience_1", {0, 0, 0});
    figure->GetTransform().SetRotation(glm::angleAxis(glm::radians(90.0f), engine::Vec3(0, 1, 0)));
    figure->GetTransform().SetLocalScale(engine::Vec3(0.9f));
    auto* ac = figure->GetComponent<AudienceController>();
    Frames(50);  // part way into a blend of the cheer
    ASSERT_TRUE(ac->playerAnimator.Get()->IsBlending());
    engine::PoseAnimatedBones(*m_World);

    struct Drawn {
        engine::EPrimitiveMesh mesh;
        engine::Color color;
        engine::Mat4 model;
    };
    auto drawn = [](engine::SceneObject& o) {
        std::vector<Drawn> out;
        for (auto* m : o.GetComponentsInChildren<engine::MeshRenderer>()) out.push_back({m->mesh, m->color, m->ModelMatrix()});
        return out;
    };
    const std::vector<Drawn> standing = drawn(*figure);
    std::vector<std::pair<std::string, engine::Mat4>> bones;
    for (const char* path : {"Hips", "Hips/Spine", "Hips/Spine/Head", "Hips/Spine/UpperArmL/LowerArmL", "Hips/UpperLegR/LowerLegR"})
        bones.emplace_back(path, figure->FindChild(path)->GetTransform().LocalToWorldMatrix());

    ac->Collapse();
    engine::SceneObject* ragdoll = ac->CharacterChestRigidBody.Get()->GetSceneObject().Parent()->Parent();
    ASSERT_NE(ragdoll, figure);
    auto same = [](const engine::Mat4& a, const engine::Mat4& b) {
        for (int c = 0; c < 4; ++c)
            for (int r = 0; r < 4; ++r)
                if (std::fabs(a[c][r] - b[c][r]) > 1e-5f) return false;
        return true;
    };
    for (const auto& [path, world] : bones) {
        engine::SceneObject* bone = ragdoll->FindChild(path);
        ASSERT_NE(bone, nullptr) << path;
        EXPECT_TRUE(same(bone->GetTransform().LocalToWorldMatrix(), world)) << path;
    }
    const std::vector<Drawn> now = drawn(*ragdoll);
    ASSERT_EQ(now.size(), standing.size());
    for (const Drawn& d : standing) {
        bool found = false;
        for (const Drawn& n : now)
            found = found || (n.mesh == d.mesh && n.color == d.color && same(n.model, d.model));
        EXPECT_TRUE(found) << "a standing mesh at " << d.model[3].x << ", " << d.model[3].y << ", " << d.model[3].z;
    }
    Frames(1);
    EXPECT_EQ(drawn(*figure).size(), standing.size()) << "the standing bones are gone, only the ragdoll draws";
}

}  // namespace
