// The physics step in the game's own world: a stage of the game loaded as it is played (the
// stage with its gimmicks, the goal, the spectators, the character with its rig), the
// character launched along the path and going limp halfway through each episode so its
// bones join the simulation, then put back off the clock. Once through our physics layer
// stepping the loaded scene (syncing, stepping, writing poses back, contacts and their
// callbacks), once through bare Bullet holding the same objects, built from the scene's
// components the way a program written straight on Bullet would hold them: static and
// trigger objects, the moving character, and the bones added with their joints when the
// character goes limp.
//
// The two halves run by turns in one benchmark, an episode (300 steps) of each, each timed in
// the thread's CPU time after two warm-up episodes; the counters are the medians over the
// pairs (ours_us, bare_us a step) and the median of the pairs' ratios (ratio). Pinned to one
// core, as bench/run does:
//
//   taskset -c 2 build/bench/bench/physics_game --benchmark_repetitions=5
//
// Instructions a step of each half (the same steps; divide by the "steps" counter):
//
//   valgrind --tool=callgrind --toggle-collect='*StepOurLayer*' build/bench/bench/physics_game --episodes=4
//   valgrind --tool=callgrind --toggle-collect='*StepBareBullet*' build/bench/bench/physics_game --episodes=4
//
// (bench/run does both with INSTRUCTIONS=1.)

#include "BenchSession.h"

#include "controller/PlayerController.h"
#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "util/AppUtil.h"

#include "BareBullet.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <vector>

namespace {

using engine::Quat;
using engine::Vec3;
using Kestrova::Controller::PlayerController;

constexpr int STAGE = 16;  // the long stage with a saw, tunnel pads and a bar
constexpr int EPISODE_STEPS = 300;
constexpr int LIMP_AT = 150;
const Vec3 LAUNCH_VELOCITY(0.0f, 7.0f, 3.5f);
const Vec3 LAUNCH_SPIN(4.0f, 0.0f, 0.0f);

btVector3 Bt(const Vec3& v)
{
    return {v.x, v.y, v.z};
}
btQuaternion Bt(const Quat& q)
{
    return {q.x, q.y, q.z, q.w};
}
btTransform ObjectPose(const engine::Transform& t)
{
    return btTransform(Bt(t.Rotation()), Bt(t.Position()));
}
btTransform ColliderPose(const engine::Collider& c)
{
    const engine::Transform& t = c.GetTransform();
    return btTransform(Bt(t.Rotation()), Bt(t.TransformPoint(c.Center())));
}

// ---- the game's world, stepped through our layer ----

struct Bone {
    engine::RigidBody* body;
    Vec3 localPosition;
    Quat localRotation;
};

struct GameWorld {
    bench::Session& session;
    engine::World world;
    engine::PhysicsWorld* physics = nullptr;
    PlayerController* controller = nullptr;
    engine::RigidBody* root = nullptr;
    engine::Collider* capsule = nullptr;
    btTransform start;
    std::vector<Bone> bones;

    explicit GameWorld(bench::Session& s) : session(s)
    {
        session.PrepareLevel(STAGE);
        world.LoadSceneNow("MainScene");
        for (int i = 0; i < 60 && !Kestrova::Util::AppUtil::GAME_IS_READY; ++i) world.RunHeadlessFrame();
        for (int i = 0; i < 30; ++i) world.RunHeadlessFrame();
        physics = &world.EnsureSystem<engine::PhysicsWorld>();
        auto controllers = world.FindObjectsOfType<PlayerController>();
        if (controllers.empty()) return;
        controller = controllers.front();
        root = controller->GetSceneObject().GetComponent<engine::RigidBody>();
        capsule = controller->GetSceneObject().GetComponent<engine::Collider>();
        start = ObjectPose(controller->GetTransform());
        for (engine::RigidBody* b : controller->GetSceneObject().GetComponentsInChildren<engine::RigidBody>())
            if (b != root)
                bones.push_back({b, b->GetTransform().LocalPosition(), b->GetTransform().LocalRotation()});
    }

    bool Ready() const { return root && capsule && !bones.empty(); }

    void Launch()
    {
        for (const Bone& b : bones) {
            b.body->GetTransform().SetLocalPosition(b.localPosition);
            b.body->GetTransform().SetLocalRotation(b.localRotation);
            b.body->SetKinematic(true);
            b.body->SetUseGravity(false);
            b.body->SetDetectCollisions(false);
            for (auto* c : b.body->GetSceneObject().GetComponents<engine::Collider>()) c->SetTrigger(true);
        }
        capsule->SetTrigger(false);
        root->SetKinematic(false);
        const btVector3& o = start.getOrigin();
        const btQuaternion& q = start.getRotation();
        root->GetTransform().SetPositionAndRotation(Vec3(o.x(), o.y(), o.z()), Quat(q.w(), q.x(), q.y(), q.z()));
        root->SetVelocity(LAUNCH_VELOCITY);
        root->SetAngularVelocity(LAUNCH_SPIN);
    }

    // What going limp does to the physics (PlayerController::SetRagDall).
    void GoLimp()
    {
        capsule->SetTrigger(true);
        for (const Bone& b : bones) {
            b.body->SetKinematic(false);
            b.body->SetUseGravity(true);
            b.body->SetDetectCollisions(true);
            for (auto* c : b.body->GetSceneObject().GetComponents<engine::Collider>()) c->SetTrigger(false);
        }
        root->SetVelocity(Vec3(0.0f));
        root->SetAngularVelocity(Vec3(0.0f));
        root->SetKinematic(true);
    }
};

// ---- the same objects on bare Bullet ----

std::unique_ptr<btCollisionShape> ShapeOf(const engine::Collider& c)
{
    const engine::ColliderGeometry g = c.Geometry();
    const Vec3 s = glm::abs(c.GetTransform().LossyScale());
    switch (g.kind) {
        case engine::ColliderGeometry::EKind::BOX: {
            // As our layer builds a box: a thin one has a thinner margin than Bullet's 0.04.
            const Vec3 half = g.size * s * 0.5f;
            auto box = std::make_unique<btBoxShape>(Bt(half));
            box->setMargin(std::min(0.04f, 0.5f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case engine::ColliderGeometry::EKind::SPHERE:
            return std::make_unique<btSphereShape>(g.radius * std::max({s.x, s.y, s.z}));
        case engine::ColliderGeometry::EKind::CAPSULE: break;
    }
    const int a = g.axis;
    const float r = g.radius * std::max(s[(a + 1) % 3], s[(a + 2) % 3]);
    const float len = std::max(0.0f, g.height * s[a] - 2 * r);
    if (a == 0) return std::make_unique<btCapsuleShapeX>(r, len);
    if (a == 2) return std::make_unique<btCapsuleShapeZ>(r, len);
    return std::make_unique<btCapsuleShape>(r, len);
}

// Half the smallest extent of a shape: our layer turns on continuous collision detection for
// a dynamic body of one shape from it, and so does this world.
float MinHalfExtent(const engine::Collider& c)
{
    const engine::ColliderGeometry g = c.Geometry();
    const Vec3 s = glm::abs(c.GetTransform().LossyScale());
    if (g.kind == engine::ColliderGeometry::EKind::BOX) {
        const Vec3 h = g.size * s * 0.5f;
        return std::min({h.x, h.y, h.z});
    }
    return g.radius * std::max({s.x, s.y, s.z});
}

void SetContinuous(btRigidBody& rb, float minHalfExtent)
{
    rb.setCcdMotionThreshold(0.5f * minHalfExtent);
    rb.setCcdSweptSphereRadius(0.9f * minHalfExtent);
}

// The frame a joint's axis and settings give, as our layer and any Bullet program lay it out:
// a hinge turns about the frame's z, a cone-twist twists about x and swings about y.
btQuaternion FrameRotation(const engine::Joint& j)
{
    const engine::JointSettings settings = j.Settings();
    Vec3 axis = glm::length(j.Axis()) < 1e-6f ? Vec3(1, 0, 0) : glm::normalize(j.Axis());
    auto perpendicular = [](const Vec3& v) {
        Vec3 ref = std::fabs(v.y) < 0.9f ? Vec3(0, 1, 0) : Vec3(1, 0, 0);
        return glm::normalize(ref - glm::dot(ref, v) * v);
    };
    Vec3 x, y, z;
    if (settings.kind == engine::JointSettings::EKind::HINGE) {
        y = perpendicular(axis);
        x = glm::cross(y, axis);
        z = axis;
    } else {
        Vec3 s = settings.swingAxis - glm::dot(settings.swingAxis, axis) * axis;
        y = glm::length(s) < 1e-6f ? perpendicular(axis) : glm::normalize(s);
        x = axis;
        z = glm::cross(axis, y);
    }
    btMatrix3x3 m(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
    btQuaternion q;
    m.getRotation(q);
    return q;
}

struct BareWorld : bench::BareBulletWorld {
    std::vector<std::unique_ptr<btCollisionShape>> shapes;
    std::vector<std::unique_ptr<btCollisionObject>> objects;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::unique_ptr<btRigidBody> root;
    btTransform rootStart;
    btVector3 rootInertia{1, 1, 1};
    float rootMass = 1;
    btVector3 rootLinearFactor{1, 1, 1}, rootAngularFactor{1, 1, 1};
    struct BareBone {
        std::unique_ptr<btRigidBody> body;
        btTransform fromRoot;  // centre-of-mass pose relative to the root's object
    };
    std::vector<BareBone> bones;
    std::vector<std::unique_ptr<btTypedConstraint>> joints;
    bool limp = false;

    btCollisionObject* AddStatic(const engine::Collider& c, int extraFlags)
    {
        shapes.push_back(ShapeOf(c));
        auto o = std::make_unique<btCollisionObject>();
        o->setCollisionShape(shapes.back().get());
        o->setWorldTransform(ColliderPose(c));
        o->setCollisionFlags(extraFlags | (c.IsTrigger() ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        o->setFriction(c.Friction());
        o->setRestitution(c.Bounciness());
        world.addCollisionObject(o.get());
        objects.push_back(std::move(o));
        return objects.back().get();
    }

    explicit BareWorld(const GameWorld& game)
    {
        std::map<const engine::RigidBody*, std::vector<const engine::Collider*>> kinematicSolids;
        std::map<const engine::RigidBody*, size_t> boneIndex;
        for (size_t i = 0; i < game.bones.size(); ++i) boneIndex[game.bones[i].body] = i;
        bones.resize(game.bones.size());
        rootStart = ColliderPose(*game.capsule);

        game.world.ForEachObject([&](engine::SceneObject& o) {
            if (!o.ActiveInHierarchy()) return;
            for (auto* c : o.GetComponents<engine::Collider>()) {
                if (!c->IsActiveAndEnabled()) continue;
                engine::RigidBody* body = c->AttachedRigidbody();
                if (!body) {
                    // A static collider never moves: out of the per-step box updates.
                    AddStatic(*c, btCollisionObject::CF_STATIC_OBJECT)->setActivationState(ISLAND_SLEEPING);
                } else if (auto it = boneIndex.find(body); it != boneIndex.end()) {
                    BareBone& b = bones[it->second];
                    shapes.push_back(ShapeOf(*c));
                    btVector3 inertia;
                    shapes.back()->calculateLocalInertia(body->Mass(), inertia);
                    btRigidBody::btRigidBodyConstructionInfo info(body->Mass(), nullptr, shapes.back().get(), inertia);
                    b.body = std::make_unique<btRigidBody>(info);
                    b.body->setFriction(c->Friction());
                    b.body->setRestitution(c->Bounciness());
                    b.body->setDamping(0, 1 - std::exp(-body->AngularDrag()));
                    b.body->setSleepingThresholds(0.1f, 0.1f);
                    SetContinuous(*b.body, MinHalfExtent(*c));
                    b.fromRoot = rootStart.inverse() * ColliderPose(*c);
                } else if (body == game.root) {
                    shapes.push_back(ShapeOf(*c));
                    rootMass = body->Mass();
                    shapes.back()->calculateLocalInertia(rootMass, rootInertia);
                    btRigidBody::btRigidBodyConstructionInfo info(rootMass, nullptr, shapes.back().get(), rootInertia);
                    root = std::make_unique<btRigidBody>(info);
                    root->setFriction(c->Friction());
                    root->setRestitution(c->Bounciness());
                    root->setDamping(0, 1 - std::exp(-body->AngularDrag()));
                    root->setSleepingThresholds(0.1f, 0.1f);
                    const uint32_t f = body->Constraints();
                    rootLinearFactor = btVector3(f & engine::FREEZE_POSITION_X ? 0 : 1,
                                                 f & engine::FREEZE_POSITION_Y ? 0 : 1,
                                                 f & engine::FREEZE_POSITION_Z ? 0 : 1);
                    rootAngularFactor = btVector3(f & engine::FREEZE_ROTATION_X ? 0 : 1,
                                                  f & engine::FREEZE_ROTATION_Y ? 0 : 1,
                                                  f & engine::FREEZE_ROTATION_Z ? 0 : 1);
                    root->setLinearFactor(rootLinearFactor);
                    root->setAngularFactor(rootAngularFactor);
                    // Gyroscopic terms would feed spin into the frozen axes.
                    if (f & engine::FREEZE_ROTATION) root->setFlags(0);
                    SetContinuous(*root, MinHalfExtent(*c));
                    world.addRigidBody(root.get());
                } else if (body->IsKinematic() && body->DetectCollisions()) {
                    // A course piece moved by the game: its triggers apart, its solids one
                    // kinematic body, never asleep.
                    if (c->IsTrigger())
                        AddStatic(*c, btCollisionObject::CF_KINEMATIC_OBJECT)->setActivationState(DISABLE_DEACTIVATION);
                    else
                        kinematicSolids[body].push_back(c);
                }
            }
        });

        for (auto& [body, solids] : kinematicSolids) {
            const btTransform pose = ObjectPose(body->GetTransform());
            btCollisionShape* shape = nullptr;
            if (solids.size() == 1) {
                shapes.push_back(ShapeOf(*solids.front()));
                shape = shapes.back().get();
            } else {
                auto compound = std::make_unique<btCompoundShape>(solids.size() > 8);
                for (const engine::Collider* c : solids) {
                    shapes.push_back(ShapeOf(*c));
                    compound->addChildShape(pose.inverse() * ColliderPose(*c), shapes.back().get());
                }
                shape = compound.get();
                shapes.push_back(std::move(compound));
            }
            btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, shape, btVector3(0, 0, 0));
            auto rb = std::make_unique<btRigidBody>(info);
            rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
            rb->setWorldTransform(solids.size() == 1 ? ColliderPose(*solids.front()) : pose);
            rb->setFriction(solids.front()->Friction());
            rb->setRestitution(solids.front()->Bounciness());
            world.addRigidBody(rb.get());
            rb->setActivationState(DISABLE_DEACTIVATION);
            bodies.push_back(std::move(rb));
        }

        // The joints between bones, their frames taken in the pose the bones have now.
        for (size_t i = 0; i < game.bones.size(); ++i) {
            engine::RigidBody* body = game.bones[i].body;
            for (auto* j : body->GetSceneObject().GetComponents<engine::Joint>()) {
                auto other = boneIndex.find(j->ConnectedBody());
                if (other == boneIndex.end() || !bones[i].body || !bones[other->second].body) continue;
                const engine::Transform& t = body->GetTransform();
                const btTransform frameWorld(FrameRotation(*j) * Bt(t.Rotation()), Bt(t.TransformPoint(j->Anchor())));
                const btTransform comA = rootStart * bones[i].fromRoot;
                const btTransform comB = rootStart * bones[other->second].fromRoot;
                const btTransform fa = comA.inverse() * frameWorld, fb = comB.inverse() * frameWorld;
                const engine::JointSettings s = j->Settings();
                btRigidBody& a = *bones[i].body;
                btRigidBody& b = *bones[other->second].body;
                if (s.kind == engine::JointSettings::EKind::HINGE) {
                    auto h = std::make_unique<btHingeConstraint>(a, b, fa, fb, false);
                    if (s.useLimits) h->setLimit(s.minLimit * engine::DEG2RAD, s.maxLimit * engine::DEG2RAD);
                    joints.push_back(std::move(h));
                } else {
                    auto c = std::make_unique<btConeTwistConstraint>(a, b, fa, fb);
                    c->setLimit(s.swing2 * engine::DEG2RAD, s.swing1 * engine::DEG2RAD, s.twist * engine::DEG2RAD);
                    joints.push_back(std::move(c));
                }
            }
        }
    }

    bool Ready() const { return root != nullptr; }

    void Launch()
    {
        if (limp) {
            for (auto& j : joints) world.removeConstraint(j.get());
            for (auto& b : bones)
                if (b.body) world.removeRigidBody(b.body.get());
            world.removeRigidBody(root.get());
            root->setCollisionFlags(root->getCollisionFlags() &
                                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE));
            root->setMassProps(rootMass, rootInertia);
            world.addRigidBody(root.get());
            limp = false;
        }
        root->setCenterOfMassTransform(rootStart);
        root->setLinearVelocity(Bt(LAUNCH_VELOCITY) * rootLinearFactor);
        root->setAngularVelocity(Bt(LAUNCH_SPIN) * rootAngularFactor);
        root->activate(true);
    }

    // The bones join in the pose the character has, the character's capsule is held where it is.
    void GoLimp()
    {
        const btTransform rootPose = root->getCenterOfMassTransform();
        for (auto& b : bones) {
            if (!b.body) continue;
            b.body->setCenterOfMassTransform(rootPose * b.fromRoot);
            b.body->setLinearVelocity(btVector3(0, 0, 0));
            b.body->setAngularVelocity(btVector3(0, 0, 0));
            world.addRigidBody(b.body.get());
        }
        for (auto& j : joints) world.addConstraint(j.get(), true);
        world.removeRigidBody(root.get());
        root->setMassProps(0, btVector3(0, 0, 0));
        root->setLinearVelocity(btVector3(0, 0, 0));
        root->setAngularVelocity(btVector3(0, 0, 0));
        root->setCollisionFlags(root->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT |
                                btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world.addRigidBody(root.get());
        root->setActivationState(DISABLE_DEACTIVATION);
        limp = true;
    }
};

bench::Session& SharedSession()
{
    static bench::Session session;
    return session;
}

// The CPU time this thread has used: time the machine gave to other programs is not counted.
double ThreadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

// One step of each half, kept out of line so that an instruction count can be taken of each
// alone (callgrind --toggle-collect, see the top of this file). Going limp is part of the
// step on both sides; the launch that starts an episode is not timed on either.
[[gnu::noinline]] void StepOurLayer(GameWorld& w, int step, float dt)
{
    if (step == LIMP_AT) w.GoLimp();
    w.physics->OnFixedStep(dt);
}
[[gnu::noinline]] void StepBareBullet(BareWorld& w, int step, float dt)
{
    if (step == LIMP_AT) w.GoLimp();
    w.world.stepSimulation(dt, 0);
}

template <typename W, typename StepFn>
double EpisodeSeconds(W& w, StepFn step)
{
    const float dt = engine::Time::FixedDeltaTime();
    w.Launch();
    const double begin = ThreadSeconds();
    for (int i = 0; i < EPISODE_STEPS; ++i) step(w, i, dt);
    return ThreadSeconds() - begin;
}

double Median(std::vector<double> xs)
{
    if (xs.empty()) return 0;
    std::sort(xs.begin(), xs.end());
    const size_t n = xs.size();
    return n % 2 ? xs[n / 2] : 0.5 * (xs[n / 2 - 1] + xs[n / 2]);
}

int g_Episodes = 60;
constexpr int WARM_UP_EPISODES = 2;

// Both halves in one run, an episode of one and then an episode of the other, the order
// swapped every pair, so that whatever else the machine does falls on both alike. Each half
// is timed in this thread's CPU time; the figures are medians over the pairs.
void BM_GameWorldStep(benchmark::State& state)
{
    GameWorld game(SharedSession());
    if (!game.Ready()) {
        state.SkipWithError("the stage has no character with bones");
        return;
    }
    BareWorld bare(game);
    auto ours = [&] { return EpisodeSeconds(game, StepOurLayer); };
    auto plain = [&] { return EpisodeSeconds(bare, StepBareBullet); };
    for (int i = 0; i < WARM_UP_EPISODES; ++i) {
        ours();
        plain();
    }
    std::vector<double> oursTimes, bareTimes, ratios;
    bool oursFirst = false;
    for (auto _ : state) {
        oursFirst = !oursFirst;
        double a = 0, b = 0;
        if (oursFirst) {
            a = ours();
            b = plain();
        } else {
            b = plain();
            a = ours();
        }
        oursTimes.push_back(a);
        bareTimes.push_back(b);
        ratios.push_back(a / b);
    }
    const double perStep = 1e6 / EPISODE_STEPS;
    state.counters["ours_us"] = Median(oursTimes) * perStep;
    state.counters["bare_us"] = Median(bareTimes) * perStep;
    state.counters["ratio"] = Median(ratios);
    // Steps each half took, warm-up included: what an instruction count is divided by.
    state.counters["steps"] = double((WARM_UP_EPISODES + oursTimes.size()) * EPISODE_STEPS);
    state.counters["simulated_objects"] = game.physics->SimulatedObjectCount();
    state.counters["bare_objects"] = bare.world.getNumCollisionObjects();
}

}  // namespace

// --episodes=N: pairs of episodes a repetition (60 by default; a few are enough under callgrind).
int main(int argc, char** argv)
{
    std::vector<char*> args;
    for (int i = 0; i < argc; ++i) {
        if (std::strncmp(argv[i], "--episodes=", 11) == 0)
            g_Episodes = std::max(1, std::atoi(argv[i] + 11));
        else
            args.push_back(argv[i]);
    }
    int n = int(args.size());
    benchmark::RegisterBenchmark("BM_GameWorldStep", BM_GameWorldStep)
        ->Unit(benchmark::kMicrosecond)
        ->Iterations(g_Episodes);
    benchmark::Initialize(&n, args.data());
    if (benchmark::ReportUnrecognizedArguments(n, args.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
