// The visual components headless: camera conversions (the game turns touches into world
// points with them), the main camera rule, the primitive shapes and their bounds, and the
// authored fields as scene files spell them.

#include "engine/EngineTypes.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/visual/Camera.h"
#include "engine/visual/Light.h"
#include "engine/visual/MeshRenderer.h"
#include "engine/visual/PrimitiveMesh.h"
#include "engine/visual/SpriteRenderer.h"
#include "engine/visual/TextMesh.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

namespace {

// Asserts on numbers the visual components work out; no picture is compared. The fixture starts
// the engine once for its tests, fixes the screen size before each of them and gives each an empty
// world, which tests fill through MakeCamera, by hand or from a scene file. The shape tests stand
// outside the fixture, because their geometry comes from free functions that take a shape or a
// detail and need no world. Exact comparison is kept for places where two ways of computing must
// agree to the bit; elsewhere a tolerance fits the size of the values.
class Visual : public ::testing::Test {
protected:
    static void SetUpTestSuite() { engine::InitEngine(SPRINGLINE_CONTENT_DIR); }
    // The size is static state, so it is set again before each test. The pixel values expected
    // below follow from it: half of 540 by 960 is the centre at (270, 480).
    void SetUp() override { engine::Screen::SetSize(540, 960); }
    engine::World world;

    // The default tag makes the new camera a candidate for Camera::Main(); pass another tag to
    // keep it out of that choice.
    engine::Camera* MakeCamera(engine::Vec3 position, engine::Vec3 euler, const char* tag = "MainCamera")
    {
        engine::SceneObject* o = world.CreateObject("Camera");
        o->SetTag(tag);
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetEulerAngles(euler);
        return o->AddComponent<engine::Camera>();
    }
};

// Each axis is held to eps on its own, so with eps 0.02 a point can be almost 0.035 away and still
// pass. EXPECT rather than ASSERT lets one call report all three axes.
void ExpectNear(const engine::Vec3& a, const engine::Vec3& b, float eps, const std::string& what)
{
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST_F(Visual, CameraMapsWorldToScreenAndBack)
{
    engine::Camera* cam = MakeCamera({0, 2, -10}, {0, 0, 0});
    // Straight ahead lands in the middle of the screen at its distance.
    ExpectNear(cam->WorldToScreenPoint({0, 2, 5}), {270, 480, 15}, 1e-3f, "centre");
    // At distance d the top edge of the screen is d·tan(30°) above the axis.
    const float top = 15.0f * std::tan(30.0f * engine::DEG2RAD);
    // 15 · tan(30°) is about 8.66, so a point at height 10.66 must land on y = 960: screen y grows
    // upwards. The expected z stays 15 although the point is about 17.3 from the camera, because z
    // is the depth along the view axis, not the distance to the point.
    ExpectNear(cam->WorldToScreenPoint({0, 2 + top, 5}), {270, 960, 15}, 1e-2f, "top edge");

    struct Case {
        engine::Vec3 position, euler, screen;
    };
    // One camera without rotation, one turned and tilted, and one tilted by 300°, the same as
    // -60°, with a point only half a unit ahead.
    const Case cases[] = {
        {{0, 2, -10}, {0, 0, 0}, {10, 20, 3}},
        {{6, 4, -6}, {20, -40, 0}, {500, 900, 12}},
        {{-3, 1, 2}, {300, 90, 10}, {135, 700, 0.5f}},
    };
    for (const Case& c : cases) {
        engine::Camera* k = MakeCamera(c.position, c.euler, "Untagged");
        engine::Vec3 world = k->ScreenToWorldPoint(c.screen);
        // The tolerance grows with depth, as rounding errors do: 0.003 at depth 0.5 and 0.026 at
        // depth 12.
        ExpectNear(k->WorldToScreenPoint(world), c.screen, 2e-3f * (1 + c.screen.z), "round trip");
        engine::Ray ray = k->ScreenPointToRay({c.screen.x, c.screen.y});
        EXPECT_NEAR(glm::length(ray.direction), 1.0f, 1e-5f);
        // The world point lies on the ray through its screen point.
        engine::Vec3 along = world - ray.origin;
        // The cross product with a unit vector is as long as the point's distance from the ray's
        // line, which is why the direction's length is checked first.
        EXPECT_NEAR(glm::length(glm::cross(along, ray.direction)), 0.0f, 1e-3f * (1 + c.screen.z));
    }
}

TEST_F(Visual, MainCameraIsTheActiveEnabledCameraTaggedMainCamera)
{
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    engine::Camera* other = MakeCamera({0, 0, 0}, {0, 0, 0}, "Untagged");
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    engine::Camera* inactive = MakeCamera({0, 0, 0}, {0, 0, 0});
    // This camera has the right tag and was created before the one expected, so Main() has to pass
    // over it rather than stop at the first tag that fits.
    inactive->GetSceneObject().SetActive(false);
    engine::Camera* main = MakeCamera({0, 0, 0}, {0, 0, 0});
    EXPECT_EQ(engine::Camera::Main(), main);
    // Disabling the component is a separate switch from deactivating its object. The same call now
    // has to give null, so an earlier answer must not be kept.
    main->SetEnabled(false);
    EXPECT_EQ(engine::Camera::Main(), nullptr);
    (void)other;
}

TEST_F(Visual, AbsurdCameraValuesAreKeptUsable)
{
    engine::Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 0;
    cam->nearClipPlane = 0;
    // The far plane lies behind the near one here, so the safe far value has to be held against
    // the safe near value, not just above zero.
    cam->farClipPlane = -5;
    EXPECT_GE(cam->SafeFieldOfView(), 1.0f);
    EXPECT_GT(cam->SafeNearClip(), 0.0f);
    EXPECT_GT(cam->SafeFarClip(), cam->SafeNearClip());
    // The projection has to work from the corrected values: the tangent of half a zero field of
    // view is 0, and dividing by it would not give a finite pixel.
    engine::Vec3 p = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y));
}

TEST(PrimitiveMesh, ShapesHaveTheirDocumentedSizeAndOutwardWinding)
{
    using engine::EPrimitiveMesh;
    using engine::Vec3;
    struct Case {
        EPrimitiveMesh mesh;
        Vec3 min, max;
    };
    // Capsule and cylinder are 2 high and the cone 1; plane and quad have no thickness along one
    // axis, so their minimum and maximum are equal there.
    const Case cases[] = {
        {EPrimitiveMesh::CUBE, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {EPrimitiveMesh::SPHERE, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {EPrimitiveMesh::CAPSULE, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {EPrimitiveMesh::CYLINDER, {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
        {EPrimitiveMesh::CONE, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
        {EPrimitiveMesh::PLANE, {-5, 0, -5}, {5, 0, 5}},
        {EPrimitiveMesh::QUAD, {-0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}},
        {EPrimitiveMesh::RING, {-0.5f, -0.1f, -0.5f}, {0.5f, 0.1f, 0.5f}},
    };
    for (auto detail : {engine::EMeshDetail::HIGH, engine::EMeshDetail::MEDIUM, engine::EMeshDetail::LOW,
                        engine::EMeshDetail::TINY})
        for (const Case& c : cases) {
            const engine::MeshGeometry& g = engine::PrimitiveGeometry(c.mesh, detail);
            // The enum's value is used as an index, so the names must be listed in the order of
            // the values, starting at 0.
            const std::string name = engine::EnumNames<EPrimitiveMesh>::Get()[static_cast<size_t>(c.mesh)];
            ASSERT_FALSE(g.indices.empty()) << name;
            // ASSERT stops the test here because the loop below reads three indices at a time and
            // would run past the end on an incomplete triangle.
            ASSERT_EQ(g.indices.size() % 3, 0u) << name;
            ExpectNear(g.boundsMin, c.min, 0.02f, name + " min");
            ExpectNear(g.boundsMax, c.max, 0.02f, name + " max");
            int inward = 0, flat = 0;
            for (size_t t = 0; t < g.indices.size(); t += 3) {
                const auto& a = g.vertices[g.indices[t]];
                const auto& b = g.vertices[g.indices[t + 1]];
                const auto& d = g.vertices[g.indices[t + 2]];
                // The corner order decides which way this vector points: (0,0,0), (1,0,0), (0,1,0)
                // gives +z. It must agree with the sum of the three corner normals, since on a
                // curved shape a single corner's normal leans away from the face. Its length is
                // twice the triangle's area.
                Vec3 n = glm::cross(b.position - a.position, d.position - a.position);
                // A triangle without area (two corners on a pole) costs the rasteriser and
                // draws nothing.
                if (glm::length(n) < 1e-7f) ++flat;
                else if (glm::dot(n, a.normal + b.normal + d.normal) < 0) ++inward;
            }
            EXPECT_EQ(inward, 0) << name;
            EXPECT_EQ(flat, 0) << name;
            for (const auto& v : g.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f) << name;
        }
    // Each coarser detail is the cheaper one.
    const auto triangles = [](engine::EMeshDetail d) { return engine::PrimitiveGeometry(EPrimitiveMesh::SPHERE, d).indices.size(); };
    // The lambda returns index counts, three per triangle, which compare the same way as triangle
    // counts.
    EXPECT_LT(triangles(engine::EMeshDetail::TINY), triangles(engine::EMeshDetail::LOW));
    EXPECT_LT(triangles(engine::EMeshDetail::LOW), triangles(engine::EMeshDetail::MEDIUM));
    // The finest step is held to more: MEDIUM must stay below half of HIGH.
    EXPECT_LT(triangles(engine::EMeshDetail::MEDIUM), triangles(engine::EMeshDetail::HIGH) / 2);
}

TEST(PrimitiveMesh, DomeIsTheSpheresUpperHalfTriangleForTriangle)
{
    // Drawn in place of a sphere whose lower half is hidden, the dome must put the very same
    // triangles on screen where the sphere's upper half would be, or the picture changes.
    using Corners = std::array<std::array<float, 3>, 3>;
    auto key = [](const engine::MeshGeometry& g, size_t t) {
        Corners c{};
        for (size_t k = 0; k < 3; ++k) {
            const engine::Vec3& p = g.vertices[g.indices[t + k]].position;
            c[k] = {p.x, p.y, p.z};
        }
        // Sorting the corners gives a triangle the same key whichever corner its indices start
        // with. Positions are compared exactly, without a tolerance.
        std::sort(c.begin(), c.end());
        return c;
    };
    for (auto detail : {engine::EMeshDetail::HIGH, engine::EMeshDetail::MEDIUM, engine::EMeshDetail::LOW,
                        engine::EMeshDetail::TINY}) {
        const engine::MeshGeometry& sphere = engine::PrimitiveGeometry(engine::EPrimitiveMesh::SPHERE, detail);
        const engine::MeshGeometry& dome = engine::DomeGeometry(detail);
        std::set<Corners> upper, domed;
        for (size_t t = 0; t < sphere.indices.size(); t += 3) {
            bool above = true;
            // All three corners must be on or above the equator; the small margin keeps corners
            // there that rounding put just below 0.
            for (size_t k = 0; k < 3; ++k) above = above && sphere.vertices[sphere.indices[t + k]].position.y >= -1e-6f;
            if (above) upper.insert(key(sphere, t));
        }
        for (size_t t = 0; t < dome.indices.size(); t += 3) domed.insert(key(dome, t));
        EXPECT_EQ(domed, upper) << static_cast<int>(detail);
        // The sets merge repeated triangles, so this count is what shows that the dome draws none
        // twice. It also needs a sphere with no triangle crossing the equator.
        EXPECT_EQ(dome.indices.size() * 2, sphere.indices.size()) << static_cast<int>(detail);
        EXPECT_NEAR(dome.boundsMin.y, 0.0f, 1e-6f);
        EXPECT_NEAR(dome.boundsMax.y, 0.5f, 1e-6f);
    }
}

TEST_F(Visual, MeshBoundsFollowTheTransform)
{
    engine::SceneObject* o = world.CreateObject("Slab");
    o->GetTransform().SetPosition({1, 2, 3});
    o->GetTransform().SetLocalScale({4, 0.5f, 2});
    o->GetTransform().SetEulerAngles({0, 90, 0});
    auto* m = o->AddComponent<engine::MeshRenderer>();
    engine::Vec3 lo, hi;
    // The half sizes 2, 0.25 and 1 become 1, 0.25 and 2 after the turn. Around (1, 2, 3) that
    // gives x 0 to 2, y 1.75 to 2.25 and z 1 to 5.
    m->WorldBounds(lo, hi);
    // Turned a quarter about y: the 4 m side now runs along z.
    ExpectNear(lo, {0, 1.75f, 1}, 1e-4f, "min");
    ExpectNear(hi, {2, 2.25f, 5}, 1e-4f, "max");
}

// A mesh posed on its object is drawn exactly where the same mesh on a child object at that
// pose is: same matrix bit for bit, same bounds, same centre.
TEST_F(Visual, AMeshPosedOnItsObjectIsDrawnAsOnAChildAtThatPose)
{
    engine::SceneObject* bone = world.CreateObject("Bone");
    bone->GetTransform().SetPosition({0.3f, 1.2f, -2});
    bone->GetTransform().SetEulerAngles({10, 70, -25});
    bone->GetTransform().SetLocalScale(engine::Vec3(0.9f));
    const engine::Vec3 at{0.1f, -0.35f, 0.02f}, euler{90, 0, 15}, size{0.2f, 0.5f, 0.3f};
    engine::SceneObject* child = world.CreateObject("Part");
    child->SetParent(bone, false);
    child->GetTransform().SetLocalPosition(at);
    child->GetTransform().SetLocalEulerAngles(euler);
    child->GetTransform().SetLocalScale(size);
    auto* onChild = child->AddComponent<engine::MeshRenderer>();
    auto* onBone = bone->AddComponent<engine::MeshRenderer>();
    onBone->meshPosition = at;
    // The pose is stored as a quaternion, so this conversion has to match the one behind
    // SetLocalEulerAngles to the bit, or the exact comparison below fails.
    onBone->meshRotation = engine::QuatFromEuler(euler);
    onBone->meshScale = size;

    EXPECT_TRUE(onChild->ModelMatrix() == onBone->ModelMatrix());
    EXPECT_TRUE(onChild->GetTransform().Position() == onBone->ModelPosition());
    engine::Vec3 lo1, hi1, lo2, hi2;
    onChild->WorldBounds(lo1, hi1);
    onBone->WorldBounds(lo2, hi2);
    EXPECT_TRUE(lo1 == lo2 && hi1 == hi2);
    // A second renderer on the same object has its own pose. Left at its defaults, it must not
    // disturb even the last bit of the object's matrix.
    auto* plain = bone->AddComponent<engine::MeshRenderer>();
    EXPECT_TRUE(plain->ModelMatrix() == bone->GetTransform().LocalToWorldMatrix()) << "no pose: the object's own";
}

TEST_F(Visual, SceneFilesSpellTheFieldsByName)
{
    // The values below are those written in this scene, which must keep objects named Cube and
    // Label; editing it can fail this test without a change in code.
    ASSERT_TRUE(world.LoadSceneNow("RenderTest"));
    auto* cam = engine::Camera::Main();
    ASSERT_NE(cam, nullptr);
    EXPECT_EQ(cam->background, engine::ECameraBackground::GRADIENT);
    auto* light = engine::Light::Main();
    ASSERT_NE(light, nullptr);
    EXPECT_TRUE(light->fog);
    EXPECT_FLOAT_EQ(light->fogEnd, 80.0f);
    // The light travels down and away from the camera.
    EXPECT_LT(light->Direction().y, -0.5f);
    auto* cube = world.Find("Cube")->GetComponent<engine::MeshRenderer>();
    ASSERT_NE(cube, nullptr);
    EXPECT_EQ(cube->mesh, engine::EPrimitiveMesh::CUBE);
    EXPECT_GT(cube->color.r, 0.9f);
    auto* label = world.Find("Label")->GetComponent<engine::TextMesh>();
    ASSERT_NE(label, nullptr);
    auto runs = label->Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_TRUE(runs[0].bold);
    EXPECT_EQ(runs[0].text, "SPRING!");
    EXPECT_FLOAT_EQ(label->RunSize(runs[0]), 5.0f);
}

TEST_F(Visual, SpriteRendererWithoutItsSpriteSaysSoAndDrawsNothing)
{
    std::vector<std::string> lines;
    // The listener holds a reference to lines, so it is removed before lines goes out of scope.
    // Each view is copied into a string, to be read after the call that logged it.
    int id = engine::Log::AddListener([&](engine::ELogLevel, std::string_view l) { lines.emplace_back(l); });
    auto* s = world.CreateObject("Ring")->AddComponent<engine::SpriteRenderer>();
    EXPECT_FALSE(s->SetSprite("Images/NoSuchSprite"));
    engine::Log::RemoveListener(id);
    EXPECT_EQ(s->Size(), engine::Vec2(0, 0));
    bool named = false;
    // Other messages may arrive while listening, so one line naming the missing sprite is enough.
    for (auto& l : lines) named = named || l.find("Images/NoSuchSprite") != std::string::npos;
    EXPECT_TRUE(named);
}

}  // namespace
