// How bodies and transforms stay in step, what colliders give a body, ray queries, debug
// lines, and what happens with absurd authored values.

#include "engine/physics/PhysicsFixture.h"

#include "engine/core/Log.h"

#include <cmath>

namespace physics_test {
namespace {

// Builds small scenes, runs a counted number of physics steps and compares positions, mass
// properties, ray hits and logged errors with values worked out by hand. A step is 0.02 s, so 50
// of them make a second, and the expected distances rest on that. Poses travel both ways: the
// simulation moves the transform, and a transform written by code moves the body at the next step
// or ray query. A collider belongs to a body on its own object or on one above it. The fixture
// gathers engine errors through a log listener for as long as a test lives.
class BodyStateTest : public PhysicsTest {
protected:
    std::vector<std::string> errors;
    // Initialised after errors, which the callback writes to; the destructor body removes it
    // before errors is destroyed.
    int listener = Log::AddListener([this](ELogLevel level, std::string_view line) {
        if (level == ELogLevel::ENGINE_ERROR) errors.emplace_back(line);
    });
    ~BodyStateTest() override { Log::RemoveListener(listener); }
};

TEST_F(BodyStateTest, TransformWrittenByCodeTeleportsTheBodyAndKeepsItsVelocity)
{
    SceneObject* o = Make("Ball", Vec3(0.0f));
    Sphere(o, 0.25f);
    RigidBody* rb = Body(o, 1.0f, false);
    rb->SetVelocity(Vec3(1, 0, 0));
    Steps(10);
    EXPECT_NEAR(o->GetTransform().Position().x, 0.2f, 1e-5f);
    o->GetTransform().SetPosition(Vec3(5, 5, 5));
    Steps(1);
    // One step of 0.02 s at speed 1 from the new place gives 5.02; a velocity worked out from the
    // jump itself would show up here.
    EXPECT_NEAR(o->GetTransform().Position().x, 5.02f, 1e-5f);
    EXPECT_NEAR(o->GetTransform().Position().y, 5.0f, 1e-5f);
    EXPECT_NEAR(rb->Velocity().x, 1.0f, 1e-6f);
}

TEST_F(BodyStateTest, KinematicBodyFollowsItsTransformAndPushesDynamicBodies)
{
    Slab();
    SceneObject* pusher = Make("Pusher", Vec3(-2, 0.5f, 0));
    Box(pusher, Vec3(1.0f));
    RigidBody* kin = Body(pusher, 50.0f);
    kin->SetKinematic(true);
    SceneObject* crate = Make("Crate", Vec3(0, 0.25f, 0));
    Box(crate, Vec3(0.5f));
    Body(crate, 1.0f);
    Steps(10);
    for (int i = 0; i < 60; ++i) {
        pusher->GetTransform().Translate(Vec3(0.02f, 0, 0), ESpace::WORLD);
        Steps(1);
    }
    // 60 moves of 0.02 add 1.2, so it ends at x -0.8. The transform drives a kinematic body, so
    // gravity leaves its height alone.
    EXPECT_NEAR(pusher->GetTransform().Position().x, -2 + 60 * 0.02f, 1e-4f) << "no gravity, no drift";
    EXPECT_NEAR(pusher->GetTransform().Position().y, 0.5f, 1e-6f);
    float front = pusher->GetTransform().Position().x + 0.5f;
    EXPECT_GT(crate->GetTransform().Position().x, front + 0.25f - 0.05f) << "pushed ahead of the pusher";
}

TEST_F(BodyStateTest, DynamicChildKeepsItsParentAndLandsInWorldSpace)
{
    SceneObject* rig = Make("Rig", Vec3(10, 2, 0));
    // The turned parent makes local and world axes differ, so a world pose written back as a local
    // one would put the ball in the wrong place.
    rig->GetTransform().SetRotation(AngleAxis(90, Vec3(0, 1, 0)));
    SceneObject* ball = Make("Ball", Vec3(10, 3, 1), rig);
    Sphere(ball, 0.25f);
    Body(ball, 1.0f);
    SceneObject* ground = Make("Ground", Vec3(10, -0.5f, 0));
    // Its top is at y 0, so the ball comes to rest with its centre at its radius, 0.25.
    Box(ground, Vec3(4, 1, 4));
    Steps(100);
    EXPECT_EQ(ball->Parent(), rig);
    Vec3 p = ball->GetTransform().Position();
    EXPECT_NEAR(p.x, 10.0f, 1e-3f);
    EXPECT_NEAR(p.y, 0.25f, 0.02f);
    EXPECT_NEAR(p.z, 1.0f, 1e-3f);
    EXPECT_EQ(rig->GetTransform().Position(), Vec3(10, 2, 0)) << "the parent does not move";
}

TEST_F(BodyStateTest, CentreOfMassAndInertiaComeFromTheColliders)
{
    SceneObject* o = Make("Dumbbell", Vec3(0, 0, 0));
    Box(o, Vec3(1.0f));
    SceneObject* weight = Make("Weight", Vec3(2, 0, 0), o);
    BoxCollider* far = Box(weight, Vec3(1.0f));
    RigidBody* rb = Body(o, 4.0f, false);
    // Two equal cubes: centre halfway, inertia about y = 2·(m/6 + m·1²) with m = 2 each.
    EXPECT_NEAR(rb->CenterOfMass().x, 1.0f, 1e-5f);
    Vec3 inertia = rb->InertiaTensor();
    // Both cubes lie on the x axis, so no offset term is added about x: 2·(2/6) = 0.667.
    EXPECT_NEAR(inertia.x, 4.0f / 6.0f, 1e-4f);
    EXPECT_NEAR(inertia.y, 2 * (2.0f / 6.0f + 2.0f), 1e-4f);

    // Grow the far cube to 8 times the volume: the centre moves towards it.
    far->SetSize(Vec3(2.0f));
    // Volumes 1 and 8 share the mass, so the centre is (0·1 + 2·8)/9 = 1.78. It is read with no
    // step in between, so a resized collider must count at once.
    EXPECT_NEAR(rb->CenterOfMass().x, 2.0f * 8.0f / 9.0f, 1e-4f);

    // A lone capsule: solid-cylinder-plus-hemispheres moments.
    SceneObject* c = Make("Capsule", Vec3(5, 0, 0));
    Capsule(c, 0.5f, 3.0f);
    RigidBody* cb = Body(c, 1.0f, false);
    // The height of 3 includes the two round ends, which leaves a cylinder of 3 - 2·0.5 = 2.
    float r = 0.5f, len = 2.0f;
    // Mass is split by volume: the cylinder gets 0.75 and the ends, together one sphere, get 0.25.
    float vc = PI * r * r * len, vs = 4.0f / 3.0f * PI * r * r * r, mc = vc / (vc + vs), ms = vs / (vc + vs);
    EXPECT_NEAR(cb->InertiaTensor().y, mc * r * r / 2 + ms * 0.4f * r * r, 1e-5f);
    // The len terms in the second part move the half spheres out to the ends of the cylinder. In
    // numbers: 0.75·0.396 + 0.25·1.475 = 0.666.
    EXPECT_NEAR(cb->InertiaTensor().x,
                mc * (r * r / 4 + len * len / 12) + ms * (0.4f * r * r + len * len / 4 + 3 * len * r / 8), 1e-5f);

    // Spinning about the offset centre: the object itself orbits that point.
    rb->SetAngularVelocity(Vec3(0, 1, 0));
    Steps(50);
    Vec3 centre = rb->WorldCenterOfMass();
    EXPECT_NEAR(centre.x, 2.0f * 8.0f / 9.0f, 1e-3f);
    EXPECT_NEAR(centre.z, 0.0f, 1e-3f);
}

TEST_F(BodyStateTest, MaterialsAverageBetweenTheTwoColliders)
{
    struct Case {
        const char* name;
        float bounciness;                     // of both the ball and the slab
        float friction;                       // of both
        float slide;                          // initial sliding speed
        float reboundAtLeast, reboundAtMost;  // highest point after the first landing, as a share of the drop
        // The rough slide should end after v²/(2·friction·g) = 4/11.77 = 0.34, and gets 0.1 to
        // spare.
        float stopWithin;                     // sliding distance (negative: keeps sliding the whole time)
    };
    const Case cases[] = {
        {"defaults: lands and rests", 0.0f, 0.6f, 0.0f, 0.0f, 0.02f, 0.0f},
        {"bouncy", 0.9f, 0.6f, 0.0f, 0.6f, 0.95f, 0.0f},
        {"frictionless slide", 0.0f, 0.0f, 2.0f, 0.0f, 0.02f, -1.0f},
        {"rough slide", 0.0f, 0.6f, 2.0f, 0.0f, 0.02f, 4.0f / (2 * 0.6f * 9.81f) + 0.1f},
    };
    float x = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one world, so each gets its own slab 20 further along; the slabs are 8
        // wide and cannot touch.
        x += 20;
        SceneObject* slab = Make(std::string("Slab") + c.name, Vec3(x, -0.15f, 0));
        BoxCollider* floor = Box(slab, Vec3(8, 0.3f, 8));
        floor->SetBounciness(c.bounciness);
        floor->SetFriction(c.friction);
        const float drop = 1.0f;
        SceneObject* o = Make(std::string("Crate") + c.name, Vec3(x, 0.25f + drop, -3));
        BoxCollider* box = Box(o, Vec3(0.5f));
        box->SetBounciness(c.bounciness);
        box->SetFriction(c.friction);
        RigidBody* rb = Body(o, 1.0f);
        // Keeps the crate from tumbling, which would change the height of its centre and blur both
        // measurements.
        rb->SetConstraints(FREEZE_ROTATION);
        bool landed = false;
        float apex = 0;
        for (int i = 0; i < 60; ++i) {
            Steps(1);
            // Once true it stays true. The upward speed catches a bounce that happens between two
            // samples and is never seen below 0.26. Without this flag the height of the drop
            // itself would count as the apex.
            landed = landed || rb->Velocity().y > 0 || o->GetTransform().Position().y < 0.26f;
            if (landed) apex = std::max(apex, o->GetTransform().Position().y - 0.25f);
        }
        EXPECT_GE(apex / drop, c.reboundAtLeast);
        EXPECT_LE(apex / drop, c.reboundAtMost);
        if (c.slide == 0) continue;
        rb->SetVelocity(Vec3(0, 0, c.slide));
        // 100 steps are 2 s, so without friction the crate covers 4, from z -3 to 1, and is still
        // on the slab.
        Steps(100);
        float slid = o->GetTransform().Position().z + 3;
        if (c.stopWithin < 0)
            EXPECT_NEAR(slid, c.slide * 2.0f, 0.05f);
        else
            EXPECT_LT(slid, c.stopWithin);
    }
}

TEST_F(BodyStateTest, SlowMotionRunsFewerStepsPerFrame)
{
    SceneObject* o = Make("Ball", Vec3(0.0f));
    Sphere(o, 0.25f);
    Body(o, 1.0f);
    Time::SetTimeScale(0.5f);
    for (int i = 0; i < 60; ++i) world.RunHeadlessFrame();
    Time::SetTimeScale(1.0f);
    EXPECT_EQ(Physics().StepCount(), 25) << "half a second of game time";
    // The fall is 1.226 in 0.5 s. Adding gravity to the speed and then moving by it, once a step,
    // would give 1.275, which is outside the tolerance.
    EXPECT_NEAR(o->GetTransform().Position().y, -9.81f * 0.5f * 0.5f / 2, 1e-3f);
}

TEST_F(BodyStateTest, AColliderMovedUnderAnotherBodyJoinsIt)
{
    SceneObject* a = Make("A", Vec3(0.0f));
    RigidBody* ra = Body(a, 1.0f, false);
    SceneObject* b = Make("B", Vec3(5, 0, 0));
    RigidBody* rbB = Body(b, 1.0f, false);
    Sphere(b, 0.5f);
    SceneObject* part = Make("Part", Vec3(1, 0, 0), a);
    SphereCollider* s = Sphere(part, 0.5f);
    EXPECT_EQ(s->AttachedRigidbody(), ra);
    float before = rbB->InertiaTensor().y;
    // The part keeps its place in the world, x 1, which is -4 seen from b at 5; the mean of 0 and
    // -4 is the -2 expected below.
    part->SetParent(b);
    Steps(1);
    EXPECT_EQ(s->AttachedRigidbody(), rbB);
    EXPECT_GT(rbB->InertiaTensor().y, before) << "the body now has two spheres";
    EXPECT_NEAR(rbB->CenterOfMass().x, -2.0f, 1e-4f) << "halfway between its two spheres";
    b->SetActive(false);
    b->SetActive(true);
    EXPECT_EQ(s->AttachedRigidbody(), rbB);
}

// A collider that moves every frame (a swinging pendulum's head) is not looked up again while
// the hierarchy stays as it is; it still finds the body it is moved under, or that comes above it.
TEST_F(BodyStateTest, AMovingStaticColliderStillJoinsTheBodyItComesUnder)
{
    SceneObject* b = Make("B", Vec3(5, 0, 0));
    RigidBody* rbB = Body(b, 1.0f, false);
    SceneObject* head = Make("Head", Vec3(0, 0, 0));
    SphereCollider* s = Sphere(head, 0.5f);
    for (int i = 1; i <= 5; ++i) {
        head->GetTransform().SetLocalPosition(Vec3(0, 0.1f * static_cast<float>(i), 0));
        Steps(1);
        EXPECT_EQ(s->AttachedRigidbody(), nullptr);
    }
    head->SetParent(b);
    head->GetTransform().SetLocalPosition(Vec3(1, 0, 0));
    Steps(1);
    EXPECT_EQ(s->AttachedRigidbody(), rbB) << "moved under a body";

    SceneObject* c = Make("C", Vec3(0, 0, 0));
    SceneObject* tip = Make("Tip", Vec3(0, 0, 0), c);
    SphereCollider* t = Sphere(tip, 0.5f);
    for (int i = 1; i <= 3; ++i) {
        tip->GetTransform().SetLocalPosition(Vec3(0, 0.1f * static_cast<float>(i), 0));
        Steps(1);
    }
    // No parent changes here, so watching the hierarchy alone would not be enough: a new body must
    // also cause the lookup.
    RigidBody* rbC = Body(c, 1.0f, false);
    tip->GetTransform().SetLocalPosition(Vec3(0, 1, 0));
    Steps(1);
    EXPECT_EQ(t->AttachedRigidbody(), rbC) << "a body added above it";
}

TEST_F(BodyStateTest, RaycastReturnsTheFirstColliderHit)
{
    SceneObject* nearBox = Make("Near", Vec3(0, 0, 5));
    BoxCollider* nearCollider = Box(nearBox, Vec3(2.0f));
    Box(Make("Far", Vec3(0, 0, 10)), Vec3(2.0f));
    SceneObject* zone = Make("Zone", Vec3(0, 0, 2));
    BoxCollider* zoneCollider = Box(zone, Vec3(1.0f), true);
    SceneObject* player = Make("Player", Vec3(0, 0, -3));
    RigidBody* rb = Body(player, 1.0f, false);
    SceneObject* head = Make("Head", Vec3(0, 0, -3), player);
    SphereCollider* headCollider = Sphere(head, 0.5f);
    Sphere(player, 0.1f);

    RaycastHit hit;
    // No step is run in this test, so the queries have to take in new and moved colliders
    // themselves. The zone's face at 1.5 is nearer, but triggers are left out by default; the near
    // box begins at 5 - 1 = 4.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_EQ(hit.collider, nearCollider);
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.point.z, 4.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.z, -1.0f, 1e-3f);

    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit, 10.0f, true));
    EXPECT_EQ(hit.collider, zoneCollider) << "triggers only when asked";

    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit, 3.0f)) << "out of reach";
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 1, 0), hit)) << "nothing up there";
    EXPECT_FALSE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0.0f), hit)) << "no direction";

    // Backwards into the body's child collider, which belongs to the body.
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, -1), hit));
    // The head's surface is at -3 + 0.5 = -2.5 and hides the body's own small sphere, which begins
    // at -2.9.
    EXPECT_EQ(hit.collider, headCollider);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);

    // Moved by code and not yet stepped: the query sees the new place.
    nearBox->GetTransform().SetPosition(Vec3(0, 0, 7));
    ASSERT_TRUE(Physics::Raycast(Vec3(0, 0, 0), Vec3(0, 0, 1), hit));
    EXPECT_NEAR(hit.distance, 6.0f, 1e-3f);
}

// Rays meet the colliders that have stood still long enough to be among the fixed ones through
// an index of them by place, made again whenever one comes, moves or goes.
TEST_F(BodyStateTest, RaysFindStillCollidersAddedMovedAndRemovedAlongACourse)
{
    Box(Make("Ground", Vec3(0, -0.5f, 50)), Vec3(4.0f, 1.0f, 100.0f));
    std::vector<SceneObject*> posts;
    for (int i = 0; i < 20; ++i) {
        posts.push_back(Make("Post", Vec3(0, 1, float(5 * i))));
        Box(posts.back(), Vec3(1.0f));
    }
    Steps(10);
    // Straight down onto post i from above, and along the course from just behind it.
    auto down = [&](float z) {
        // A miss gives -100, far from any value expected below, so it cannot pass for a hit.
        RaycastHit hit;
        return Physics::Raycast(Vec3(0, 5, z), Vec3(0, -1, 0), hit) ? hit.point.y : -100.0f;
    };
    auto along = [&](float z) {
        RaycastHit hit;
        return Physics::Raycast(Vec3(0, 1, z), Vec3(0, 0, 1), hit, 100.0f) ? hit.point.z : -100.0f;
    };
    EXPECT_NEAR(down(35), 1.5f, 1e-3f) << "the top of post 7";
    EXPECT_NEAR(down(37.5f), 0.0f, 1e-3f) << "the ground between posts 7 and 8";
    EXPECT_NEAR(along(36), 39.5f, 1e-3f) << "the front of post 8";

    world.Destroy(posts[8]);
    // Moved from 60 to 41.5, so its front is at 41, ahead of post 9's at 44.5.
    posts[12]->GetTransform().SetPosition(Vec3(0, 1, 41.5f));
    // It spans y 2.5 to 3.5, above the ray that runs along at y 1, so only the downward rays meet
    // it.
    SceneObject* late = Make("Late", Vec3(0, 3, 37.5f));
    Box(late, Vec3(1.0f));
    Steps(10);
    EXPECT_NEAR(down(37.5f), 3.5f, 1e-3f) << "the post come late";
    EXPECT_NEAR(along(36), 41.0f, 1e-3f) << "post 8 gone, post 12 moved in front of post 9";
    EXPECT_NEAR(down(60), 0.0f, 1e-3f) << "nothing left where post 12 stood";
    late->GetTransform().SetPosition(Vec3(0, 3, 90.0f));
    EXPECT_NEAR(down(37.5f), 0.0f, 1e-3f) << "moved by code and not yet stepped";
    // Post 18 stands at 90 too, with its top at 1.5; the late box above it is met first.
    EXPECT_NEAR(down(90), 3.5f, 1e-3f);
}

TEST_F(BodyStateTest, DebugDrawOutlinesEveryCollider)
{
    Box(Make("Crate", Vec3(0.0f)), Vec3(1.0f));
    int lines = 0;
    // The bounds start inverted so that the first line replaces both; with no lines they would
    // stay that way and the checks would fail.
    Vec3 lo(1e9f), hi(-1e9f);
    Physics().DebugDraw([&](const Vec3& a, const Vec3& b, const Color&) {
        ++lines;
        lo = glm::min(lo, glm::min(a, b));
        hi = glm::max(hi, glm::max(a, b));
    });
    EXPECT_GE(lines, 12) << "a box has twelve edges";
    EXPECT_NEAR(lo.x, -0.5f, 1e-3f);
    EXPECT_NEAR(hi.y, 0.5f, 1e-3f);
}

TEST_F(BodyStateTest, AbsurdValuesAreReportedAndReplacedBySafeOnes)
{
    SceneObject* o = Make("Broken", Vec3(0, 1, 0));
    Sphere(o, -2.0f);
    RigidBody* rb = Body(o, 0.0f);
    SceneObject* cap = Make("Twisted", Vec3(3, 1, 0));
    // NaN fails every ordered comparison, so a plain "less than" test for a bad height would let
    // it through.
    CapsuleCollider* c = Capsule(cap, 0.2f, std::nanf(""));
    c->SetDirection(static_cast<ECapsuleDirection>(7));
    Steps(5);
    EXPECT_LT(o->GetTransform().Position().y, 1.0f) << "still simulated";
    // Had the mass of 0 been used as given, the inertia would be 0 as well.
    EXPECT_GT(rb->InertiaTensor().x, 0.0f);
    std::string all;
    for (auto& e : errors) all += e + "\n";
    EXPECT_NE(all.find("\"Broken\": sphere radius -2"), std::string::npos) << all;
    EXPECT_NE(all.find("RigidBody on \"Broken\": mass 0"), std::string::npos) << all;
    EXPECT_NE(all.find("\"Twisted\": capsule direction 7"), std::string::npos) << all;
    EXPECT_NE(all.find("\"Twisted\": capsule height nan"), std::string::npos) << all;
    size_t before = errors.size();
    Steps(5);
    EXPECT_EQ(errors.size(), before) << "reported once, not every step";
}

}  // namespace
}  // namespace physics_test
