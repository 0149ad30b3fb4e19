// Cost of one fixed physics step on a stage-sized world: 60 static box colliders (the
// ground and a field of platforms), the character's capsule bouncing across them and an
// eleven-bone ragdoll falling and settling. Once through our physics layer (syncing
// transforms, stepping, writing poses back, diffing and dispatching contacts) and once
// through bare Bullet set up the same way, so the difference is what the layer costs.
// Every 300 steps (6 s) both worlds are put back to their start, off the clock.

#include "engine/core/FixedStepClock.h"
#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include "BareBullet.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using engine::Quat;
using engine::Vec3;

constexpr int RESET_EVERY = 300;
// One step of the game's fixed-step clock.
const float DT = static_cast<float>(engine::FixedStepClock().Step());

// ---- the stage, described once for both worlds ----

struct Platform {
    // The centre of the box, not a corner: the bare world puts a box of half `size` at this point.
    // The ground, 1 thick at y = -0.5, so has its top at y = 0.
    Vec3 position;
    Vec3 size;
};

// The ground and 59 platforms in rows of six, the tenth row one short. Both worlds build from this
// list, so a change here reaches both alike.
std::vector<Platform> Platforms()
{
    std::vector<Platform> out;
    out.push_back({{0, -0.5f, 12}, {30, 1, 40}});  // ground
    for (int i = 0; i < 59; ++i) {
        int col = i % 6, row = i / 6;
        // Columns lie 3 apart, centred on x = 0, and the heights cycle through 0.5, 1.1 and 1.7.
        // For i = 8, col is 2 and row is 1, which gives x = -1.5, y = 0.5 (3 % 3 is 0) and z = 3.
        out.push_back({{(col - 2.5f) * 3.0f, 0.5f + float((col + row) % 3) * 0.6f, row * 3.0f}, {1.5f, 0.3f, 1.5f}});
    }
    return out;
}

// The capsule cannot leave x = 0.5, so with its radius of 0.3 it spans 0.2 to 0.8. Of the platform
// columns it overlaps just the one at x = 1.5, whose near edge is at 0.75; moving x changes what
// it hits for the whole run.
const Vec3 CAPSULE_START(0.5f, 4.0f, 0.0f);
const Vec3 CAPSULE_VELOCITY(0.0f, 0.0f, 3.0f);
// The height is measured over the round caps, so the straight part is 1.0 - 2 * 0.3 = 0.4 long.
constexpr float CAPSULE_RADIUS = 0.3f, CAPSULE_HEIGHT = 1.0f, CAPSULE_MASS = 1.12f;
constexpr float BOUNCINESS = 0.8f;

struct Bone {
    const char* name;
    // A parent must stand earlier in BONES than its children: our world looks up the parent's
    // object while it creates the child.
    int parent;     // index, -1 for the pelvis
    Vec3 position;  // relative to the parent bone
    char shape;     // 'b' box, 's' sphere, 'x' capsule along x, 'y' capsule along y
    // A box uses all three as full edge lengths, a sphere reads only x, and a capsule takes its
    // radius from x and its height, caps included, from y.
    Vec3 size;      // box size, or (radius, height)
    float mass;
    char joint;  // 'c' cone-twist, 'h' hinge, 0 none
    Vec3 anchor;
    Vec3 axis;
    // In degrees. A cone-twist has its two swings in x and y and its twist in z; a hinge has its
    // lowest and highest angle in x and y and leaves z unread.
    Vec3 limits;
};

// clang-format off
const Bone BONES[] = {
    {"Pelvis", -1, {0, 1.0f, 0}, 'b', {0.34f, 0.2f, 0.2f}, 10, 0, {}, {}, {}},
    {"Spine", 0, {0, 0.3f, 0}, 'b', {0.32f, 0.36f, 0.2f}, 10, 'c', {0, -0.15f, 0}, {0, 1, 0}, {30, 30, 20}},
    {"Head", 1, {0, 0.33f, 0}, 's', {0.11f, 0, 0}, 4, 'c', {0, -0.13f, 0}, {0, 1, 0}, {40, 40, 30}},
    {"UpperArmL", 1, {-0.3f, 0.12f, 0}, 'x', {0.05f, 0.3f, 0}, 2, 'c', {0.15f, 0, 0}, {1, 0, 0}, {60, 60, 30}},
    {"LowerArmL", 3, {-0.29f, 0, 0}, 'x', {0.045f, 0.28f, 0}, 1.5f, 'h', {0.145f, 0, 0}, {0, 1, 0}, {0, 130, 0}},
    {"UpperArmR", 1, {0.3f, 0.12f, 0}, 'x', {0.05f, 0.3f, 0}, 2, 'c', {-0.15f, 0, 0}, {1, 0, 0}, {60, 60, 30}},
    {"LowerArmR", 5, {0.29f, 0, 0}, 'x', {0.045f, 0.28f, 0}, 1.5f, 'h', {-0.145f, 0, 0}, {0, 1, 0}, {-130, 0, 0}},
    {"ThighL", 0, {-0.1f, -0.3f, 0}, 'y', {0.07f, 0.45f, 0}, 6, 'c', {0, 0.22f, 0}, {0, 1, 0}, {45, 30, 15}},
    {"ShinL", 7, {0, -0.45f, 0}, 'y', {0.06f, 0.45f, 0}, 4, 'h', {0, 0.225f, 0}, {1, 0, 0}, {-130, 0, 0}},
    {"ThighR", 0, {0.1f, -0.3f, 0}, 'y', {0.07f, 0.45f, 0}, 6, 'c', {0, 0.22f, 0}, {0, 1, 0}, {45, 30, 15}},
    {"ShinR", 9, {0, -0.45f, 0}, 'y', {0.06f, 0.45f, 0}, 4, 'h', {0, 0.225f, 0}, {1, 0, 0}, {-130, 0, 0}},
};
// clang-format on
constexpr int BONE_COUNT = sizeof(BONES) / sizeof(BONES[0]);
const Vec3 RAGDOLL_START(0.0f, 5.0f, 16.0f);

// Adds up the offsets from the bone to the pelvis, whose parent of -1 ends the walk. No rotation
// is applied, so this holds only for the start pose, where each bone is unrotated. LowerArmL (4,
// then 3, 1, 0) gives x = -0.29 - 0.3 = -0.59 and y = 0.12 + 0.3 + 1.0 = 1.42 from RAGDOLL_START,
// so (-0.59, 6.42, 16) in the world.
Vec3 BoneWorldPosition(int i)
{
    Vec3 p = BONES[i].position;
    for (int k = BONES[i].parent; k >= 0; k = BONES[k].parent) p += BONES[k].position;
    return RAGDOLL_START + p;
}

// ---- our layer ----

class Bouncer : public engine::Component {
public:
    long long hits = 0;
    // Sits on the capsule so that the layer has a real callback to dispatch in the measured step.
    // It adds up contact points at the start of a touch; Reset leaves the sum alone, so it runs on
    // over all episodes.
    void OnCollisionEnter(const engine::Collision& c) override
    {
        hits += c.ContactCount();
        benchmark::DoNotOptimize(hits);
    }
};

struct OurWorld {
    engine::World world;
    engine::SceneObject* capsule = nullptr;
    engine::RigidBody* capsuleBody = nullptr;
    std::vector<engine::SceneObject*> bones;

    OurWorld()
    {
        for (const Platform& p : Platforms()) {
            auto* o = world.CreateObject("Platform");
            o->GetTransform().SetPosition(p.position);
            auto* box = o->AddComponent<engine::BoxCollider>();
            box->SetSize(p.size);
            box->SetBounciness(BOUNCINESS);
        }
        capsule = world.CreateObject("Player");
        auto* cc = capsule->AddComponent<engine::CapsuleCollider>();
        cc->SetRadius(CAPSULE_RADIUS);
        cc->SetHeight(CAPSULE_HEIGHT);
        cc->SetBounciness(BOUNCINESS);
        capsuleBody = capsule->AddComponent<engine::RigidBody>();
        capsuleBody->SetMass(CAPSULE_MASS);
        // Leaves motion in the y-z plane and tipping about x. The bare capsule's linear factor (0,
        // 1, 1) and angular factor (1, 0, 0) must say the same, or the two worlds part ways.
        capsuleBody->SetConstraints(engine::FREEZE_POSITION_X | engine::FREEZE_ROTATION_Y | engine::FREEZE_ROTATION_Z);
        capsule->AddComponent<Bouncer>();

        auto* root = world.CreateObject("Ragdoll");
        root->GetTransform().SetPosition(RAGDOLL_START);
        for (int i = 0; i < BONE_COUNT; ++i) {
            const Bone& b = BONES[i];
            // Bones nest under their parent bones, with the pelvis under a root object that has
            // neither collider nor body. Nothing in the simulation moves that root, so Reset can
            // restore the bones from local poses alone.
            auto* o = world.CreateObject(b.name, b.parent < 0 ? root : bones[b.parent]);
            o->GetTransform().SetLocalPosition(b.position);
            if (b.shape == 'b')
                o->AddComponent<engine::BoxCollider>()->SetSize(b.size);
            else if (b.shape == 's')
                o->AddComponent<engine::SphereCollider>()->SetRadius(b.size.x);
            else {
                auto* c = o->AddComponent<engine::CapsuleCollider>();
                c->SetRadius(b.size.x);
                c->SetHeight(b.size.y);
                c->SetDirection(b.shape == 'x' ? engine::ECapsuleDirection::X_AXIS : engine::ECapsuleDirection::Y_AXIS);
            }
            o->AddComponent<engine::RigidBody>()->SetMass(b.mass);
            bones.push_back(o);
        }
        for (int i = 0; i < BONE_COUNT; ++i) {
            const Bone& b = BONES[i];
            // Skips the pelvis, which has no joint; its parent of -1 would otherwise be used as an
            // index below.
            if (!b.joint) continue;
            engine::Joint* j = nullptr;
            if (b.joint == 'c') {
                auto* c = bones[i]->AddComponent<engine::ConeTwistJoint>();
                c->SetLimits(b.limits.x, b.limits.y, b.limits.z);
                j = c;
            } else {
                auto* h = bones[i]->AddComponent<engine::HingeJoint>();
                h->SetLimits(true, b.limits.x, b.limits.y);
                j = h;
            }
            j->SetAnchor(b.anchor);
            j->SetAxis(b.axis);
            j->SetConnectedBody(bones[b.parent]->GetComponent<engine::RigidBody>());
        }
        Reset();
    }

    // Must put back the same poses and velocities as BareWorld::Reset, or the two halves would
    // time different motion. It also runs at the end of the constructor, so the first episode
    // starts like the later ones.
    void Reset()
    {
        capsule->GetTransform().SetPositionAndRotation(CAPSULE_START, Quat(1, 0, 0, 0));
        capsuleBody->SetVelocity(CAPSULE_VELOCITY);
        capsuleBody->SetAngularVelocity(Vec3(0.0f));
        for (int i = 0; i < BONE_COUNT; ++i) {
            bones[i]->GetTransform().SetLocalPosition(BONES[i].position);
            bones[i]->GetTransform().SetLocalRotation(Quat(1, 0, 0, 0));
            auto* rb = bones[i]->GetComponent<engine::RigidBody>();
            rb->SetVelocity(Vec3(0.0f));
            rb->SetAngularVelocity(Vec3(0.0f));
        }
        // A tip so it does not land balanced.
        bones[0]->GetComponent<engine::RigidBody>()->SetAngularVelocity(Vec3(1.5f, 0, 0.5f));
    }
};

// ---- bare Bullet ----

btVector3 Bt(const Vec3& v)
{
    return {v.x, v.y, v.z};
}

// The same joint frames the layer builds: a hinge turns about the frame's z, a cone-twist
// twists about x and swings about y.
btQuaternion FrameRotation(const Bone& b)
{
    btVector3 axis = Bt(b.axis).normalized();
    // The helper direction must not be near parallel to the axis, or the subtraction below would
    // leave almost nothing to normalize. An elbow's axis (0, 1, 0) therefore takes x as its helper
    // and gets y = (1, 0, 0), x = (0, 0, 1) and z = (0, 1, 0).
    btVector3 ref = std::fabs(axis.y()) < 0.9f ? btVector3(0, 1, 0) : btVector3(1, 0, 0);
    btVector3 y = (ref - ref.dot(axis) * axis).normalized();
    btVector3 x, z;
    if (b.joint == 'h') {
        x = y.cross(axis);
        z = axis;
    } else {
        x = axis;
        z = axis.cross(y);
    }
    // The constructor takes its numbers row by row, so the three axes are written as columns; as
    // rows they would give the inverse rotation.
    btMatrix3x3 m(x.x(), y.x(), z.x(), x.y(), y.y(), z.y(), x.z(), y.z(), z.z());
    btQuaternion q;
    m.getRotation(q);
    return q;
}

struct BareWorld : bench::BareBulletWorld {
    // Bullet keeps plain pointers to shapes, objects and constraints, so these vectors own them.
    // Holding each by unique_ptr keeps its address fixed when a vector grows.
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> statics;
    std::vector<std::unique_ptr<btRigidBody>> bodies;  // capsule first, then the bones
    std::vector<std::unique_ptr<btTypedConstraint>> constraints;

    // Bullet treats a capsule as a box for inertia; the layer uses the true moments, and so
    // does this world, so both simulate the same motion.
    static btVector3 CapsuleInertia(float mass, float r, float height, int axis)
    {
        // The length between the cap centres; a height below two radii counts as 0 and leaves a
        // sphere.
        float len = std::max(0.0f, height - 2 * r);
        float vc = engine::PI * r * r * len, vs = 4.0f / 3.0f * engine::PI * r * r * r;
        // The mass is shared out by volume between the cylinder and the two caps. For the player's
        // capsule (r = 0.3, len = 0.4) both volumes are about 0.113, so each part gets 0.56 of the
        // 1.12, and the moments come to about 0.045 along the axis and 0.088 across it.
        float mc = mass * vc / (vc + vs), ms = mass * vs / (vc + vs);
        float along = mc * r * r / 2 + ms * 0.4f * r * r;
        // The terms in len for the caps come from the half spheres sitting away from the capsule's
        // centre; without them a long capsule would turn too easily end over end.
        float across = mc * (r * r / 4 + len * len / 12) + ms * (0.4f * r * r + len * len / 4 + 3 * len * r / 8);
        btVector3 i(across, across, across);
        i[axis] = along;
        return i;
    }

    // Without `exact` the inertia is what Bullet works out for the shape, which suits the boxes
    // and the sphere. The order of calls matters to the caller: joints find their bodies by their
    // place in `bodies`.
    btRigidBody* AddBody(btCollisionShape* shape, float mass, const btTransform& pose, const btVector3* exact = nullptr)
    {
        btVector3 inertia;
        if (exact)
            inertia = *exact;
        else
            shape->calculateLocalInertia(mass, inertia);
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        auto rb = std::make_unique<btRigidBody>(info);
        rb->setWorldTransform(pose);
        // Bullet scales spin by (1 - damping) to the power of the time step, so this value gives
        // exp(-0.05 * dt), an angular drag of 0.05 a second. Passing 0.05 itself would damp
        // slightly more.
        rb->setDamping(0, 1 - std::exp(-0.05f));
        rb->setFriction(0.6f);
        rb->setSleepingThresholds(0.1f, 0.1f);
        world.addRigidBody(rb.get());
        bodies.push_back(std::move(rb));
        return bodies.back().get();
    }

    BareWorld()
    {
        for (const Platform& p : Platforms()) {
            shapes.push_back(std::make_unique<btBoxShape>(Bt(p.size * 0.5f)));
            auto o = std::make_unique<btCollisionObject>();
            o->setCollisionShape(shapes.back().get());
            o->setWorldTransform(btTransform(btQuaternion::getIdentity(), Bt(p.position)));
            o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
            o->setFriction(0.6f);
            o->setRestitution(BOUNCINESS);
            // A sleeping object counts as inactive, which lets Bullet leave its bounding box alone
            // in each step unless the world is set to refresh them all.
            o->setActivationState(ISLAND_SLEEPING);
            world.addCollisionObject(o.get());
            statics.push_back(std::move(o));
        }
        shapes.push_back(std::make_unique<btCapsuleShape>(CAPSULE_RADIUS, CAPSULE_HEIGHT - 2 * CAPSULE_RADIUS));
        btVector3 capInertia = CapsuleInertia(CAPSULE_MASS, CAPSULE_RADIUS, CAPSULE_HEIGHT, 1);
        btRigidBody* cap = AddBody(shapes.back().get(), CAPSULE_MASS, btTransform::getIdentity(), &capInertia);
        cap->setLinearFactor(btVector3(0, 1, 1));
        cap->setAngularFactor(btVector3(1, 0, 0));
        // Clears the gyroscopic flag Bullet sets by default; those terms could feed spin into the
        // axes locked above.
        cap->setFlags(0);
        cap->setRestitution(BOUNCINESS);
        // The sweep starts once a step moves the capsule more than 0.15, about 7.5 a second at
        // 0.02 s a step. The swept sphere of 0.27 stays inside the 0.3 radius.
        cap->setCcdMotionThreshold(0.5f * CAPSULE_RADIUS);
        cap->setCcdSweptSphereRadius(0.9f * CAPSULE_RADIUS);

        for (int i = 0; i < BONE_COUNT; ++i) {
            const Bone& b = BONES[i];
            if (b.shape == 'b')
                shapes.push_back(std::make_unique<btBoxShape>(Bt(b.size * 0.5f)));
            else if (b.shape == 's')
                shapes.push_back(std::make_unique<btSphereShape>(b.size.x));
            else if (b.shape == 'x')
                shapes.push_back(std::make_unique<btCapsuleShapeX>(b.size.x, b.size.y - 2 * b.size.x));
            else
                shapes.push_back(std::make_unique<btCapsuleShape>(b.size.x, b.size.y - 2 * b.size.x));
            // Worked out for each bone but passed on only for capsules, where size holds a radius
            // and a height; for the other shapes the result means nothing.
            btVector3 exact = CapsuleInertia(b.mass, b.size.x, b.size.y, b.shape == 'x' ? 0 : 1);
            bool capsule = b.shape == 'x' || b.shape == 'y';
            btRigidBody* rb =
                AddBody(shapes.back().get(), b.mass, btTransform(btQuaternion::getIdentity(), Bt(BoneWorldPosition(i))),
                        capsule ? &exact : nullptr);
            float e = b.shape == 'b' ? std::min({b.size.x, b.size.y, b.size.z}) * 0.5f : b.size.x;
            rb->setCcdMotionThreshold(0.5f * e);
            rb->setCcdSweptSphereRadius(0.9f * e);
        }
        for (int i = 0; i < BONE_COUNT; ++i) {
            const Bone& b = BONES[i];
            if (!b.joint) continue;
            btRigidBody& a = *bodies[1 + i];
            btRigidBody& p = *bodies[1 + b.parent];
            btTransform frameA(FrameRotation(b), Bt(b.anchor));
            // The same joint frame seen from the parent, taken from the poses AddBody has just
            // set, so a joint starts with no error to pull out. The spine, 0.3 above the pelvis
            // with its anchor at -0.15, gives a point 0.15 above the pelvis centre.
            btTransform frameB = p.getWorldTransform().inverse() * a.getWorldTransform() * frameA;
            std::unique_ptr<btTypedConstraint> c;
            if (b.joint == 'h') {
                auto h = std::make_unique<btHingeConstraint>(a, p, frameA, frameB, false);
                h->setLimit(b.limits.x * engine::DEG2RAD, b.limits.y * engine::DEG2RAD);
                c = std::move(h);
            } else {
                auto ct = std::make_unique<btConeTwistConstraint>(a, p, frameA, frameB);
                // Bullet takes the two swings in the other order from the layer's SetLimits, so y
                // goes before x. A thigh's {45, 30, 15} is passed as 30, 45, 15 degrees, in
                // radians.
                ct->setLimit(b.limits.y * engine::DEG2RAD, b.limits.x * engine::DEG2RAD, b.limits.z * engine::DEG2RAD);
                c = std::move(ct);
            }
            // The flag turns off collisions between the two linked bodies. A thigh's top reaches
            // 0.025 into the pelvis box in the start pose, and contacts there would fight the
            // joint.
            world.addConstraint(c.get(), true);
            constraints.push_back(std::move(c));
        }
        Reset();
    }

    void Place(btRigidBody& rb, const Vec3& p, const Vec3& v, const Vec3& w)
    {
        rb.setCenterOfMassTransform(btTransform(btQuaternion::getIdentity(), Bt(p)));
        // Bullet stores a velocity as given, so the factors are applied here to keep a start
        // velocity from moving a body along a locked axis.
        rb.setLinearVelocity(Bt(v) * rb.getLinearFactor());
        rb.setAngularVelocity(Bt(w) * rb.getAngularFactor());
        // Bodies may have fallen asleep by the end of an episode, and a sleeping one would hang at
        // its start pose instead of falling.
        rb.activate(true);
    }

    void Reset()
    {
        Place(*bodies[0], CAPSULE_START, CAPSULE_VELOCITY, Vec3(0.0f));
        // The pelvis gets the same tip as in OurWorld::Reset; change both together.
        for (int i = 0; i < BONE_COUNT; ++i)
            Place(*bodies[1 + i], BoneWorldPosition(i), Vec3(0.0f), i == 0 ? Vec3(1.5f, 0, 0.5f) : Vec3(0.0f));
    }
};

void BM_PhysicsStepOurLayer(benchmark::State& state)
{
    OurWorld w;
    auto& physics = w.world.EnsureSystem<engine::PhysicsWorld>();
    int steps = 0;
    double awake = 0, episodes = 0;
    for (auto _ : state) {
        physics.OnFixedStep(DT);
        if (++steps % RESET_EVERY == 0) {
            state.PauseTiming();
            // Counted before Reset sets the bodies moving again. The average lies between 0 and
            // 12, the eleven bones and the capsule, and should be close in both benchmarks if the
            // worlds settle alike.
            for (auto* b : w.bones) awake += !b->GetComponent<engine::RigidBody>()->IsSleeping();
            awake += !w.capsuleBody->IsSleeping();
            ++episodes;
            w.Reset();
            state.ResumeTiming();
        }
    }
    state.counters["contacts"] = static_cast<double>(w.capsule->GetComponent<Bouncer>()->hits);
    // A run shorter than 300 steps finishes no episode and reports 0 instead of dividing by zero.
    state.counters["awakeAtEnd"] = episodes > 0 ? awake / episodes : 0;
}
BENCHMARK(BM_PhysicsStepOurLayer)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

void BM_PhysicsStepBareBullet(benchmark::State& state)
{
    BareWorld w;
    int steps = 0;
    double awake = 0, episodes = 0;
    for (auto _ : state) {
        // With 0 substeps Bullet advances by exactly DT in one step, with no time carried over and
        // no interpolation, to match one OnFixedStep.
        w.world.stepSimulation(DT, 0);
        if (++steps % RESET_EVERY == 0) {
            state.PauseTiming();
            // `bodies` holds no platforms, so this counts the same twelve as the other benchmark.
            // A body that only wants to sleep still counts as active.
            for (auto& b : w.bodies) awake += b->isActive();
            ++episodes;
            w.Reset();
            state.ResumeTiming();
        }
    }
    state.counters["awakeAtEnd"] = episodes > 0 ? awake / episodes : 0;
}
BENCHMARK(BM_PhysicsStepBareBullet)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// Prints the usual table, then how many times bare Bullet's step ours costs.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Keeps one time per benchmark for main to compare. A plain run stores its own time, a later
    // one replacing it, until a median arrives; from then on plain runs are passed over.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            // With repetitions, the median stands for the run.
            if (r.run_type == Run::RT_Iteration || r.aggregate_name == "median") {
                std::string name = r.benchmark_name();
                // The library adds settings after a slash, such as the minimum time, so the name
                // is cut there to match the plain names main looks up. A name without a slash is
                // kept whole.
                std::string base = name.substr(0, name.find('/'));
                if (r.run_type == Run::RT_Iteration && means.count(base)) continue;
                if (r.run_type != Run::RT_Iteration) means.insert(base);
                // Given in the benchmark's own unit, microseconds for both, which is what main
                // prints as us.
                times[base] = r.GetAdjustedRealTime();
            }
    }
    std::map<std::string, double> times;
    std::set<std::string> means;
};

}  // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    auto ours = reporter.times.find("BM_PhysicsStepOurLayer");
    auto bare = reporter.times.find("BM_PhysicsStepBareBullet");
    // A filter on the command line can leave out either benchmark; the ratio is then not printed,
    // and the exit code stays 0.
    if (ours != reporter.times.end() && bare != reporter.times.end() && bare->second > 0)
        std::printf("our layer / bare Bullet: %.3f (%.2f us vs %.2f us per step)\n", ours->second / bare->second,
                    ours->second, bare->second);
    benchmark::Shutdown();
    return 0;
}
