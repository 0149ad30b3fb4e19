// Which pairs report collision and trigger callbacks, to whom, and how often.

#include "engine/physics/PhysicsFixture.h"

#include <cmath>

namespace physics_test {
namespace {

// Steps small scenes and compares the text log written by the recorders with the callbacks that
// each pair of colliders should cause. The table-driven part takes a setup function, which builds
// a scene and may return a driver, and checks the whole log against a list in exact order. The
// tests after it build their scenes by hand, because they look into the collision data, act from
// inside callbacks, or change, remove or wake objects between steps. An object's own lines appear
// only once Record has been called on it, so the choice of recorded objects is part of each
// expectation.
class ContactRulesTest;
using Driver = std::function<void(int step)>;

// This struct and the fixture refer to each other: the setup signature needs the fixture's name,
// and the fixture takes this struct as its parameter type. The forward declaration breaks the
// circle, as a reference parameter does not need the complete class.
struct ContactCase {
    const char* name;
    // Returns the action to run before each step, or nullptr, which makes an empty Driver, when
    // gravity alone moves the scene.
    std::function<Driver(ContactRulesTest&)> setup;
    int steps;
    std::vector<std::string> expected;  // in callback order
};

// The setup lambdas in CASES are not members of the fixture, so the helpers they call on it must
// be public here.
class ContactRulesTest : public PhysicsTest, public ::testing::WithParamInterface<ContactCase> {
public:
    using PhysicsTest::Body;
    using PhysicsTest::Box;
    using PhysicsTest::Capsule;
    using PhysicsTest::Make;
    using PhysicsTest::Record;
    using PhysicsTest::Slab;
    using PhysicsTest::Sphere;
};

// Moves an object along x by dx per step.
Driver Slide(SceneObject* o, float dx)
{
    // Total travel is dx times the number of steps: 60 calls at 0.1 carry an object from x = -3 to
    // x = 3. The raw pointer is kept in the closure, so the object has to live until the last
    // step.
    return [o, dx](int) { o->GetTransform().Translate(Vec3(dx, 0, 0), ESpace::WORLD); };
}

const ContactCase CASES[] = {
    {"BodyThroughTriggerBox",
     [](ContactRulesTest& t) -> Driver {
         // The zone reaches up to y = 0.5, so the ball of radius 0.25 touches it with its centre
         // at 0.75 and leaves at -0.75. Falling from 3 that takes about 0.68 s and 0.87 s, well
         // inside the 2 s that 100 steps last.
         SceneObject* zone = t.Make("Zone", Vec3(0.0f));
         t.Box(zone, Vec3(2, 1, 2), true);
         t.Record(zone);
         SceneObject* ball = t.Make("Ball", Vec3(0, 3, 0));
         t.Sphere(ball, 0.25f);
         t.Body(ball, 1.0f);
         t.Record(ball);
         return nullptr;
     },
     100,
     {"Zone TriggerEnter Ball", "Ball TriggerEnter Zone", "Zone TriggerExit Ball", "Ball TriggerExit Zone"}},
    {"KinematicTriggerCapsuleThroughStaticTrigger",
     [](ContactRulesTest& t) -> Driver {
         // Both colliders are triggers, and the kinematic body on one of them is enough for
         // reports. They overlap while the probe's centre is within 0.5 + 0.2 = 0.7 of the goal
         // along x, roughly steps 23 to 37 of 60.
         SceneObject* goal = t.Make("Goal", Vec3(0.0f));
         t.Box(goal, Vec3(1, 2, 1), true);
         t.Record(goal);
         SceneObject* probe = t.Make("Probe", Vec3(-3, 0, 0));
         t.Capsule(probe, 0.2f, 1.0f, ECapsuleDirection::Y_AXIS, true);
         t.Body(probe, 1.0f)->SetKinematic(true);
         t.Record(probe);
         return Slide(probe, 0.1f);
     },
     60,
     {"Goal TriggerEnter Probe", "Probe TriggerEnter Goal", "Goal TriggerExit Probe", "Probe TriggerExit Goal"}},
    {"StaticTriggerAgainstStaticCollider",
     [](ContactRulesTest& t) -> Driver {
         // The wall does cross the fan, overlapping it while its x is between -1.5 and 1.5, but
         // neither object has a body, so the expected log is empty.
         SceneObject* fan = t.Make("Fan", Vec3(0.0f));
         t.Box(fan, Vec3(2, 2, 2), true);
         t.Record(fan);
         SceneObject* wall = t.Make("Wall", Vec3(-3, 0, 0));
         t.Box(wall, Vec3(1, 1, 1));
         t.Record(wall);
         return Slide(wall, 0.1f);  // moved by code, still static
     },
     60,
     {}},
    {"KinematicSolidThroughStaticSolid",
     [](ContactRulesTest& t) -> Driver {
         // The lift spans y = -0.3 to 0.7 and so cuts through the slab's top face at 0. The
         // overlap is real, yet a kinematic solid against a static one reports nothing.
         t.Record(t.Slab());
         SceneObject* lift = t.Make("Lift", Vec3(-3, 0.2f, 0));
         t.Box(lift, Vec3(1, 1, 1));
         t.Body(lift, 5.0f)->SetKinematic(true);
         t.Record(lift);
         return Slide(lift, 0.1f);
     },
     40,
     {}},
    {"DynamicBodyRestingOnSlab",
     [](ContactRulesTest& t) -> Driver {
         // The crate lands after about 20 steps and then rests for the remainder. A contact that
         // flickered while resting would add Exit and Enter lines and fail the comparison.
         t.Record(t.Slab());
         SceneObject* crate = t.Make("Crate", Vec3(0, 1, 0));
         t.Box(crate, Vec3(0.5f));
         t.Body(crate, 2.0f);
         t.Record(crate);
         return nullptr;
     },
     200,
     {"Slab CollisionEnter Crate", "Crate CollisionEnter Slab"}},
    {"BounceOffAndComeBack",
     [](ContactRulesTest& t) -> Driver {
         t.Record(t.Slab());
         SceneObject* crate = t.Make("Crate", Vec3(0, 1, 0));
         t.Box(crate, Vec3(0.5f));
         RigidBody* rb = t.Body(crate, 2.0f);
         t.Record(crate);
         return [rb](int step) {
             // By step 100 the crate has long landed. At 4 m/s upwards it is in the air for 2 * 4
             // / 9.81 = 0.82 s, about 41 steps, so the second landing falls near step 141 and
             // still fits into the 200.
             if (step == 100) rb->SetVelocity(Vec3(0, 4, 0));
         };
     },
     200,
     {"Slab CollisionEnter Crate", "Crate CollisionEnter Slab", "Slab CollisionExit Crate", "Crate CollisionExit Slab",
      "Slab CollisionEnter Crate", "Crate CollisionEnter Slab"}},
    {"DynamicBodyOnKinematicPlatform",
     [](ContactRulesTest& t) -> Driver {
         // Unlike the kinematic lift over the static slab, this pair has a dynamic side, the ball,
         // and therefore reports.
         SceneObject* platform = t.Make("Platform", Vec3(0.0f));
         t.Box(platform, Vec3(3, 0.3f, 3));
         t.Body(platform, 10.0f)->SetKinematic(true);
         t.Record(platform);
         SceneObject* ball = t.Make("Ball", Vec3(0, 1, 0));
         t.Sphere(ball, 0.25f);
         t.Body(ball, 1.0f);
         t.Record(ball);
         return nullptr;
     },
     100,
     {"Platform CollisionEnter Ball", "Ball CollisionEnter Platform"}},
    {"TwoKinematicSolids",
     [](ContactRulesTest& t) -> Driver {
         // The boxes pass straight through each other, overlapping while B is within 1 m of A, but
         // two kinematic bodies produce no collision.
         SceneObject* a = t.Make("A", Vec3(0.0f));
         t.Box(a, Vec3(1.0f));
         t.Body(a, 1.0f)->SetKinematic(true);
         t.Record(a);
         SceneObject* b = t.Make("B", Vec3(-3, 0, 0));
         t.Box(b, Vec3(1.0f));
         t.Body(b, 1.0f)->SetKinematic(true);
         t.Record(b);
         return Slide(b, 0.1f);
     },
     60,
     {}},
    {"ColliderOnChildOfBody",
     [](ContactRulesTest& t) -> Driver {
         // The collider sits on Feet and the body on its parent Player. The slab is told about
         // Feet, the collider's object, while both Feet and Player hear of the slab. Feet comes
         // first although Player is recorded first, so the order does not follow the Record calls.
         t.Record(t.Slab());
         SceneObject* player = t.Make("Player", Vec3(0, 1, 0));
         SceneObject* feet = t.Make("Feet", Vec3(0, 0.5f, 0), player);
         t.Box(feet, Vec3(0.4f));
         t.Body(player, 1.0f);
         t.Record(player);
         t.Record(feet);
         return nullptr;
     },
     100,
     {"Slab CollisionEnter Feet", "Feet CollisionEnter Slab", "Player CollisionEnter Slab"}},
};

TEST_P(ContactRulesTest, ReportsEachTransitionOnceToBothSides)
{
    const ContactCase& c = GetParam();
    Driver drive = c.setup(*this);
    for (int step = 0; step < c.steps; ++step) {
        // The driver acts before the step of the same number, so that step already works with the
        // moved object or the new velocity.
        if (drive) drive(step);
        Steps(1);
    }
    // Comparing the whole vector catches missing, repeated, extra and reordered callbacks alike.
    EXPECT_EQ(log.lines, c.expected) << log.All();
}

INSTANTIATE_TEST_SUITE_P(Cases, ContactRulesTest, ::testing::ValuesIn(CASES),
                         [](const ::testing::TestParamInfo<ContactCase>& info) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names and needs them to be unique, which limits what a case's name
                             // may be.
                             return std::string(info.param.name);
                         });

class ContactTest : public PhysicsTest {};

TEST_F(ContactTest, ResizedCapsuleSwitchedToTriggerFallsThroughTheSlab)
{
    Record(Slab());
    // Height counts the round ends: with radius 0.3 and height 0.6 the capsule is a ball whose
    // centre rests at 0.3.
    SceneObject* player = Make("Player", Vec3(0, 0.5f, 0));
    CapsuleCollider* capsule = Capsule(player, 0.3f, 0.6f);
    RigidBody* rb = Body(player, 1.12f);
    Record(player);
    Steps(60);
    ASSERT_NEAR(player->GetTransform().Position().y, 0.3f, 0.02f) << "rests on the slab";
    ASSERT_EQ(log.Count("Player CollisionEnter Slab"), 1) << log.All();

    // The new half height of 0.9 takes the capsule from its resting centre at 0.3 down to -0.6,
    // right through the slab's top face. The one step that follows must therefore both end the
    // solid contact and begin the trigger one.
    capsule->SetRadius(0.1f);
    capsule->SetHeight(1.8f);
    capsule->SetTrigger(true);
    Steps(1);
    EXPECT_LT(rb->Velocity().y, 0.0f) << "nothing holds it up any more";
    EXPECT_EQ(log.Count("Player CollisionExit Slab"), 1) << log.All();
    EXPECT_EQ(log.Count("Player TriggerEnter Slab"), 1) << log.All();
    EXPECT_EQ(log.Count("Slab TriggerEnter Player"), 1) << log.All();

    Steps(50);
    EXPECT_LT(player->GetTransform().Position().y, -2.0f);
    EXPECT_EQ(log.Count("Player TriggerExit Slab"), 1) << log.All();
    EXPECT_EQ(log.Count("Player CollisionEnter Slab"), 1) << "no second landing" << log.All();
}

TEST_F(ContactTest, CollisionCarriesTheOtherSide)
{
    SceneObject* tramp = Slab("Trampoline");
    tramp->SetTag("Trampoline");
    ContactRecorder* trampEars = Record(tramp);
    // The ball's underside starts at y = 2, so it drops 2 m and lands after about 0.64 s, or 32 of
    // the 60 steps. Gravity adds about 0.2 m/s per step, which the 0.3 tolerance on the impact
    // speed leaves room for.
    SceneObject* ball = Make("Ball", Vec3(0, 2.25f, 0));
    SphereCollider* ballCollider = Sphere(ball, 0.25f);
    RigidBody* rb = Body(ball, 1.0f);
    ContactRecorder* ballEars = Record(ball);
    Steps(60);

    ASSERT_EQ(ballEars->collisions.size(), 1u) << log.All();
    const Collision& hit = ballEars->collisions[0];
    EXPECT_EQ(hit.gameObject, tramp);
    EXPECT_EQ(hit.collider, tramp->GetComponent<BoxCollider>());
    // The slab has a collider but no body, so the ball sees a null rigidbody here.
    EXPECT_EQ(hit.rigidbody, nullptr);
    EXPECT_EQ(hit.GetTag(), "Trampoline");
    // Fell 2 m: about 6.3 m/s; the ground comes up at the ball.
    EXPECT_NEAR(hit.relativeVelocity.y, std::sqrt(2 * 9.81f * 2.0f), 0.3f);
    ASSERT_GE(hit.ContactCount(), 1);
    EXPECT_NEAR(hit.GetContact(0).normal.y, 1.0f, 1e-3f) << "points towards the receiver";
    EXPECT_NEAR(hit.GetContact(0).point.y, 0.0f, 0.05f);
    EXPECT_EQ(hit.GetContact(0).thisCollider, ballCollider);

    // The slab's view mirrors the ball's: the relative velocity is the other side's minus the
    // receiver's own, and the normal points towards the receiver, so both change sign.
    ASSERT_EQ(trampEars->collisions.size(), 1u);
    const Collision& seen = trampEars->collisions[0];
    EXPECT_EQ(seen.gameObject, ball);
    EXPECT_EQ(seen.rigidbody, rb);
    EXPECT_EQ(seen.GetTag(), "Untagged");
    EXPECT_NEAR(seen.relativeVelocity.y, -hit.relativeVelocity.y, 1e-4f);
    EXPECT_NEAR(seen.GetContact(0).normal.y, -1.0f, 1e-3f);
}

TEST_F(ContactTest, CallbacksRunInColliderCreationOrder)
{
    // Objects made in one order, colliders in another: callbacks follow the colliders.
    SceneObject* late = Make("Late", Vec3(0.0f));
    SceneObject* early = Make("Early", Vec3(0.0f));
    // The two zones have the same place and size, so the ball enters and leaves both in the same
    // step and only the tie-break decides. Objects and recorders are both made Late first; the
    // colliders alone are made Early first.
    Box(early, Vec3(2.0f), true);
    Box(late, Vec3(2.0f), true);
    Record(late);
    Record(early);
    SceneObject* ball = Make("Ball", Vec3(0, 3, 0));
    Sphere(ball, 0.25f);
    Body(ball, 1.0f);
    Steps(60);
    std::vector<std::string> expected = {"Early TriggerEnter Ball", "Late TriggerEnter Ball", "Early TriggerExit Ball",
                                         "Late TriggerExit Ball"};
    EXPECT_EQ(log.lines, expected) << log.All();
}

TEST_F(ContactTest, ADeepTriggerReportsEntryAndExitWithinAStepOfTheOverlap)
{
    // Deep inside a large trigger Bullet's kept contact points go stale; the exit must still
    // come as soon as the ball is out.
    SceneObject* zone = Make("Zone", Vec3(0.0f));
    Box(zone, Vec3(4.0f), true);
    // A busy world elsewhere: Bullet drops pairs whose boxes parted a few at a time.
    Slab("Floor", -20.0f, 20.0f);
    // A grid of six by five with 3 m spacing keeps the pebbles apart, and at y = -19.7 with radius
    // 0.3 they start resting on the floor's top at -20.
    for (int i = 0; i < 30; ++i) {
        SceneObject* pebble = Make("Pebble", Vec3(-8.0f + float(i % 6) * 3, -19.7f, -8.0f + float(i / 6) * 3));
        Sphere(pebble, 0.3f);
        // Without sleep the pebbles stay active and keep their pairs in play for the whole run.
        Body(pebble, 1.0f)->SetCanSleep(false);
    }
    SceneObject* ball = Make("Ball", Vec3(0, 4, 0));
    Sphere(ball, 0.25f);
    RigidBody* rb = Body(ball, 1.0f);
    ContactRecorder* ears = Record(ball);
    float enteredAt = 1e9f, leftAt = 1e9f, enterSpeed = 0, leaveSpeed = 0;
    // The callback reads the pose and speed after the step, while the overlap was found on the
    // pose before it; the checks below step back from these values.
    ears->onTriggerEnter = [&](Collider&) {
        enteredAt = ball->GetTransform().Position().y;
        enterSpeed = -rb->Velocity().y;
    };
    ears->onTriggerExit = [&](Collider&) {
        leftAt = ball->GetTransform().Position().y;
        leaveSpeed = -rb->Velocity().y;
    };
    Steps(100);
    ASSERT_EQ(log.Count("Ball TriggerEnter Zone"), 1) << log.All();
    ASSERT_EQ(log.Count("Ball TriggerExit Zone"), 1) << log.All();
    // Overlaps are found on the poses a step starts from: reported after the first step that
    // starts overlapping (or apart), not one later.
    const float dt = Time::FixedDeltaTime();
    // Contact begins at y = 2 + 0.25 = 2.25. Adding one step of travel gives the pose the
    // reporting step started from, which must overlap; adding two gives the one before, which must
    // not. At nearly 6 m/s a step is about 0.12 m. The exit at -2.25 is bracketed in the same way.
    EXPECT_LT(enteredAt + enterSpeed * dt, 2.25f);
    EXPECT_GE(enteredAt + 2 * enterSpeed * dt, 2.25f);
    EXPECT_LT(leftAt + leaveSpeed * dt, -2.25f);
    EXPECT_GE(leftAt + 2 * leaveSpeed * dt, -2.25f);
}

TEST_F(ContactTest, ATrampolineCallbackRelaunchesTheBodyEveryLanding)
{
    SceneObject* tramp = Slab("Trampoline");
    tramp->SetTag("Trampoline");
    SceneObject* ball = Make("Ball", Vec3(0, 1, 0));
    Sphere(ball, 0.25f);
    RigidBody* rb = Body(ball, 1.12f);
    ContactRecorder* ears = Record(ball);
    ears->onCollisionEnter = [rb](const Collision& c) {
        if (c.GetTag() == "Trampoline") rb->SetVelocity(Vec3(0, 6, 0));
    };
    float highest = 0;
    for (int i = 0; i < 150; ++i) {
        // The first landing comes near step 20 and a flight at 6 m/s lasts 1.22 s, about 61 steps,
        // so 150 steps leave room for a second landing. Height is tracked only after the first
        // one, to measure the launch and not the initial drop.
        Steps(1);
        if (log.Count("Ball CollisionEnter Trampoline") >= 1)
            highest = std::max(highest, ball->GetTransform().Position().y);
    }
    EXPECT_GE(log.Count("Ball CollisionEnter Trampoline"), 2) << log.All();
    // Launched at 6 m/s from resting height 0.25: apex 0.25 + 36 / (2 g).
    EXPECT_NEAR(highest, 0.25f + 36.0f / (2 * 9.81f), 0.1f);
}

TEST_F(ContactTest, CallbacksMayRebuildTheWorldAroundThem)
{
    // Landing on the slab: the callback destroys the slab, switches a second body to
    // kinematic, disables a trigger and creates a new collider, all at once.
    SceneObject* slab = Slab();
    SceneObject* ball = Make("Ball", Vec3(0, 1, 0));
    SphereCollider* ballShape = Sphere(ball, 0.25f);
    RigidBody* rb = Body(ball, 1.0f);
    ContactRecorder* ears = Record(ball);

    SceneObject* other = Make("Other", Vec3(5, 3, 0));
    Sphere(other, 0.25f);
    RigidBody* otherBody = Body(other, 1.0f);

    // The zone lies between the slab and the place of the later net, so the ball would enter it on
    // the way down if it were still active.
    SceneObject* zone = Make("Zone", Vec3(0, -1.5f, 0));
    Box(zone, Vec3(2, 1, 2), true);
    Record(zone);

    SceneObject* spawned = nullptr;
    float otherHeight = 0;
    ears->onCollisionEnter = [&](const Collision& c) {
        // The same callback runs again when the ball lands on the net; without this test it would
        // repeat the whole rebuild.
        if (c.gameObject != slab) return;
        world.Destroy(slab);
        otherBody->SetKinematic(true);
        otherHeight = other->GetTransform().Position().y;
        zone->SetActive(false);
        spawned = Make("Net", Vec3(0, -4, 0));
        Box(spawned, Vec3(4, 0.5f, 4));
        Record(spawned);
        rb->AddForce(Vec3(0, 1, 0), EForceMode::IMPULSE);
        ballShape->SetRadius(0.35f);
    };
    Steps(200);
    ASSERT_NE(spawned, nullptr);
    EXPECT_EQ(log.Count("Ball CollisionEnter Slab"), 1) << log.All();
    EXPECT_EQ(log.Count("Ball TriggerEnter Zone"), 0) << "the disabled trigger is gone" << log.All();
    EXPECT_EQ(log.Count("Ball CollisionEnter Net"), 1) << "the new collider caught it" << log.All();
    EXPECT_NEAR(ball->GetTransform().Position().y, -4 + 0.25f + 0.35f, 0.05f) << "landed with its new radius";
    EXPECT_LT(otherHeight, 3.0f);
    // The comparison is exact because a kinematic body must not drift at all, not even for the
    // rest of the step in which it was switched.
    EXPECT_EQ(other->GetTransform().Position().y, otherHeight) << "kinematic from where it was";
}

TEST_F(ContactTest, ASceneLoadFromACallbackLeavesAConsistentWorld)
{
    content.Scene("Next", R"({"objects": [{"name": "Floor", "transform": {"position": [0, -0.5, 0]},
                                             "components": [{"type": "BoxCollider", "size": [10, 1, 10]}]}]})");
    Slab();
    // A and B start about 0.32 m apart with radii adding up to 0.5, so they overlap each other
    // from the beginning as well as falling to the slab. The handler on A takes a collision with
    // either.
    SceneObject* a = Make("A", Vec3(0, 0.5f, 0));
    Sphere(a, 0.25f);
    Body(a, 1.0f);
    ContactRecorder* ears = Record(a);
    SceneObject* b = Make("B", Vec3(0.3f, 0.6f, 0));
    Sphere(b, 0.25f);
    Body(b, 1.0f);
    Record(b);
    SceneObject* keeper = Make("Keeper", Vec3(0, 2, 0));
    Sphere(keeper, 0.25f);
    Body(keeper, 1.0f);
    world.DontDestroyOnLoad(keeper);
    // The first landing tears the scene down at once, with more callbacks of that step pending.
    ears->onCollisionEnter = [&](const Collision&) {
        ears->onCollisionEnter = nullptr;
        world.LoadSceneNow("Next");
    };
    Steps(100);
    EXPECT_NE(world.Find("Floor"), nullptr);
    // The keeper is the one remaining body; the two colliders are its own and the new floor's.
    EXPECT_EQ(Physics().BodyCount(), 1);
    EXPECT_EQ(Physics().ColliderCount(), 2);
    EXPECT_NEAR(keeper->GetTransform().Position().y, 0.25f, 0.02f) << "the survivor lands on the new floor";
}

TEST_F(ContactTest, DeactivatedOrDestroyedObjectsLeaveTheWorld)
{
    SceneObject* slab = Slab();
    SceneObject* ball = Make("Ball", Vec3(0, 0.5f, 0));
    Sphere(ball, 0.25f);
    Body(ball, 1.0f);
    Steps(30);
    ASSERT_NEAR(ball->GetTransform().Position().y, 0.25f, 0.02f);
    EXPECT_EQ(Physics().ColliderCount(), 2);
    EXPECT_EQ(Physics().BodyCount(), 1);

    Steps(150);
    ASSERT_TRUE(ball->GetComponent<RigidBody>()->IsSleeping()) << "resting long enough to sleep";

    slab->SetActive(false);
    // There is no step between the switch and this count, so deactivation must take the collider
    // out at once.
    EXPECT_EQ(Physics().ColliderCount(), 1);
    Steps(30);
    EXPECT_LT(ball->GetTransform().Position().y, 0.0f) << "woke up and fell through where the slab was";

    slab->SetActive(true);
    SceneObject* second = Make("Second", Vec3(3, 0.5f, 0));
    Sphere(second, 0.25f);
    Body(second, 1.0f);
    Steps(30);
    EXPECT_NEAR(second->GetTransform().Position().y, 0.25f, 0.02f) << "the slab is back";

    world.Destroy(second);
    world.Destroy(slab);
    Steps(1);
    // What remains is the first ball, still falling: it was already below the slab when that was
    // switched on again.
    EXPECT_EQ(Physics().ColliderCount(), 1);
    EXPECT_EQ(Physics().BodyCount(), 1);
}

// Resting bodies asleep on their slabs and in a trigger zone keep their contacts, without a
// callback, for as long as they sleep, also when another one leaves the world beside them
// (Bullet then reorders its list of touching pairs); one moved away by code reports both
// exits and then its landing.
TEST_F(ContactTest, SleepingBodiesKeepTheirContactsUntilMoved)
{
    // The zone spans x = 0.5 to 3.5, which takes in Crate2 at x = 1 and Crate3 at x = 3 but not
    // the crates at -3 and -1.
    SceneObject* zone = Make("Zone", Vec3(2, 0.5f, 0));
    Box(zone, Vec3(3, 1, 3), true);
    std::vector<SceneObject*> crates;
    for (int i = 0; i < 4; ++i) {
        SceneObject* slab = Make("Slab" + std::to_string(i), Vec3(float(i) * 2 - 3, -0.15f, 0));
        Box(slab, Vec3(1, 0.3f, 1));
        SceneObject* crate = Make("Crate" + std::to_string(i), Vec3(float(i) * 2 - 3, 0.25f, 0));
        Box(crate, Vec3(0.5f));
        Body(crate, 1.0f);
        Record(crate);
        crates.push_back(crate);
    }
    Steps(200);
    for (SceneObject* crate : crates) {
        ASSERT_TRUE(crate->GetComponent<RigidBody>()->IsSleeping()) << crate->Name();
        // Dropping the five letters of "Crate" leaves the index, so Crate2 is matched with Slab2.
        EXPECT_EQ(log.Count(crate->Name() + " CollisionEnter Slab" + crate->Name().substr(5)), 1) << log.All();
    }
    EXPECT_EQ(log.Count("Crate3 TriggerEnter Zone"), 1) << log.All();
    EXPECT_EQ(log.Count("Crate2 TriggerEnter Zone"), 1) << log.All();
    // Four crates on their slabs plus two crates in the zone.
    EXPECT_EQ(Physics().ContactCount(), 6);

    log.lines.clear();
    Steps(60);
    world.Destroy(crates[0]);
    Steps(60);
    // Destroying Crate0 removes its slab contact without a line in the log, and the other crates
    // must neither wake nor report anything.
    EXPECT_EQ(log.All(), "");
    EXPECT_EQ(Physics().ContactCount(), 5);
    for (int i = 1; i < 4; ++i) EXPECT_TRUE(crates[size_t(i)]->GetComponent<RigidBody>()->IsSleeping());

    // Moving a sleeping body through its transform must end both contacts in the next step. The
    // zone's exit comes first, its collider being older than the slab's. Crates 1 and 3 keep their
    // slabs and Crate3 the zone, which makes three contacts.
    crates[2]->GetTransform().SetPosition(Vec3(1, 3, 0));
    Steps(1);
    EXPECT_EQ(log.All(), "  Crate2 TriggerExit Zone\n  Crate2 CollisionExit Slab2\n");
    EXPECT_EQ(Physics().ContactCount(), 3);
    log.lines.clear();
    Steps(120);
    EXPECT_EQ(log.All(), "  Crate2 TriggerEnter Zone\n  Crate2 CollisionEnter Slab2\n");
    EXPECT_EQ(Physics().ContactCount(), 5);
}

}  // namespace
}  // namespace physics_test
