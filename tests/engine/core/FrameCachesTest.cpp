// The frame loop's caches: world transforms kept until something above them moves, the
// activity of an object kept until it or an ancestor changes, and hook lists that hold
// only the components whose type has the hook.

#include "engine/core/ReflectJson.h"
#include "engine/core/SteadySpin.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace {

using engine::Quat;
using engine::SceneObject;
using engine::Vec3;

// The world pose walked up the chain the long way, for comparison with the cache.
engine::Mat4 ChainMatrix(const SceneObject& o)
{
    const engine::Transform& t = o.GetTransform();
    engine::Mat4 local = glm::translate(engine::Mat4(1.0f), t.LocalPosition()) * glm::toMat4(t.LocalRotation()) *
                         glm::scale(engine::Mat4(1.0f), t.LocalScale());
    return o.Parent() ? ChainMatrix(*o.Parent()) * local : local;
}

TEST(TransformCache, WorldPosesFollowEveryKindOfChange)
{
    engine::World world;
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b", a);
    SceneObject* c = world.CreateObject("c", b);
    SceneObject* other = world.CreateObject("other");
    b->GetTransform().SetLocalPosition({1, 0, 0});
    c->GetTransform().SetLocalPosition({0, 2, 0});
    EXPECT_EQ(c->GetTransform().Position(), Vec3(1, 2, 0));  // read once: cached

    struct Step {
        const char* what;
        std::function<void()> change;
        Vec3 expected;
        bool known = true;  // besides agreeing with the chain
    };
    const std::vector<Step> steps = {
        {"root moved", [&] { a->GetTransform().SetPosition({10, 0, 0}); }, {11, 2, 0}},
        {"middle turned", [&] { b->GetTransform().SetLocalEulerAngles({0, 0, 90}); }, {9, 0, 0}},
        {"root scaled", [&] { a->GetTransform().SetLocalScale({2, 2, 2}); }, {8, 0, 0}},
        {"reparented, pose kept", [&] { c->SetParent(other); }, {8, 0, 0}},
        {"new parent moved", [&] { other->GetTransform().SetPosition({0, 0, 5}); }, {8, 0, 5}},
        {"back under b, local kept", [&] { c->SetParent(b, false); }, {0, 0, 0}, false},
        {"pose from the simulation", [&] { c->GetTransform().SetWorldPoseFromSimulation({1, 1, 1}, Quat(1, 0, 0, 0)); },
         {1, 1, 1}},
        {"root moved again", [&] { a->GetTransform().SetPosition({11, 0, 0}); }, {2, 1, 1}},
    };
    for (const Step& s : steps) {
        s.change();
        if (s.known) {
            EXPECT_NEAR(glm::length(c->GetTransform().Position() - s.expected), 0.0f, 1e-4f) << s.what;
        }
        for (SceneObject* o : {a, b, c, other}) {
            Vec3 p(ChainMatrix(*o)[3]);
            EXPECT_NEAR(glm::length(o->GetTransform().Position() - p), 0.0f, 1e-4f) << s.what << ": " << o->Name();
        }
    }
}

TEST(TransformCache, WorldVersionMovesWithAnyAncestorWrite)
{
    engine::World world;
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b", a);
    uint64_t v0 = b->GetTransform().WorldVersion();
    a->GetTransform().SetPosition({1, 0, 0});
    uint64_t v1 = b->GetTransform().WorldVersion();
    EXPECT_NE(v0, v1);
    // A write-back from the simulation is not a write by code.
    EXPECT_EQ(b->GetTransform().SetWorldPoseFromSimulation({0, 3, 0}, Quat(1, 0, 0, 0)), v1);
    EXPECT_EQ(b->GetTransform().Position(), Vec3(0, 3, 0));
}

// A spin waits for a read, so the pose must come out exactly as turning it at every call
// would, whenever and however it is read: two hierarchies, one turned eagerly and one spun,
// read now and then in different ways, with the turn changed and the rotation set in between.
TEST(TransformCache, SpinsReadLateAreTheTurnsMadeAtOnce)
{
    engine::World world;
    SceneObject* eager = world.CreateObject("eager");
    SceneObject* eagerChild = world.CreateObject("eagerChild", eager);
    SceneObject* spun = world.CreateObject("spun");
    SceneObject* spunChild = world.CreateObject("spunChild", spun);
    for (SceneObject* c : {eagerChild, spunChild}) c->GetTransform().SetLocalPosition({0, 1.5f, 0.25f});

    const Quat slow = engine::QuatFromEuler({0.0f, 0.8f, 0.0f}), fast = engine::QuatFromEuler({-2.0f, 0.3f, 1.1f});
    enum class ERead { NONE, LOCAL, CHILD_MATRIX, EULER, ROTATE };
    struct Run {
        int spins;
        Quat turn;
        ERead read;
    };
    const Run runs[] = {
        {1, slow, ERead::LOCAL},        {37, slow, ERead::CHILD_MATRIX}, {5, fast, ERead::NONE},
        {300, slow, ERead::EULER},      {2, fast, ERead::ROTATE},        {1000, fast, ERead::CHILD_MATRIX},
        {12, slow, ERead::NONE},        {7, fast, ERead::LOCAL},
    };
    for (const Run& run : runs) {
        for (int i = 0; i < run.spins; ++i) {
            engine::Transform& e = eager->GetTransform();
            e.SetLocalRotation(e.LocalRotation() * run.turn);
            spun->GetTransform().Spin(run.turn);
        }
        // Spins count as writes at once: whoever follows the versions sees the move.
        EXPECT_EQ(spun->GetTransform().Version(), eager->GetTransform().Version());
        EXPECT_EQ(spunChild->GetTransform().WorldVersion(), eagerChild->GetTransform().WorldVersion());
        switch (run.read) {
        case ERead::NONE: break;
        case ERead::LOCAL: EXPECT_EQ(spun->GetTransform().LocalRotation(), eager->GetTransform().LocalRotation()); break;
        case ERead::CHILD_MATRIX:
            EXPECT_EQ(spunChild->GetTransform().LocalToWorldMatrix(), eagerChild->GetTransform().LocalToWorldMatrix());
            break;
        case ERead::EULER: EXPECT_EQ(spun->GetTransform().EulerAngles(), eager->GetTransform().EulerAngles()); break;
        case ERead::ROTATE:
            for (SceneObject* o : {eager, spun}) o->GetTransform().Rotate({0, 0, 5});
            break;
        }
    }
    EXPECT_EQ(spun->GetTransform().LocalRotation(), eager->GetTransform().LocalRotation());
    EXPECT_EQ(spunChild->GetTransform().Position(), eagerChild->GetTransform().Position());

    // A rotation set outright replaces the turns still waiting.
    for (int i = 0; i < 9; ++i) spun->GetTransform().Spin(fast);
    spun->GetTransform().SetLocalRotation(slow);
    EXPECT_EQ(spun->GetTransform().LocalRotation(), glm::normalize(slow));
    spun->GetTransform().Spin(fast);
    spun->GetTransform().SetWorldPoseFromSimulation({0, 0, 0}, slow);
    EXPECT_EQ(spun->GetTransform().LocalRotation(), glm::normalize(slow));
}

TEST(ActiveCache, ActivityFollowsAncestorsAndReparenting)
{
    engine::World world;
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b", a);
    SceneObject* c = world.CreateObject("c", b);
    SceneObject* off = world.CreateObject("off");
    off->SetActive(false);
    EXPECT_TRUE(c->ActiveInHierarchy());
    a->SetActive(false);
    EXPECT_FALSE(b->ActiveInHierarchy());
    EXPECT_FALSE(c->ActiveInHierarchy());
    c->SetParent(nullptr);
    EXPECT_TRUE(c->ActiveInHierarchy());
    c->SetParent(off);
    EXPECT_FALSE(c->ActiveInHierarchy());
    off->SetActive(true);
    EXPECT_TRUE(c->ActiveInHierarchy());
    a->SetActive(true);
    b->SetActive(false);
    EXPECT_TRUE(a->ActiveInHierarchy());
    EXPECT_FALSE(b->ActiveInHierarchy());
}

struct Calls {
    int fixed = 0, update = 0, late = 0;
};

class NoHooks : public engine::Component {};
class UpdateOnly : public engine::Component {
public:
    Calls* calls = nullptr;
    void Update() override { ++calls->update; }
};
class InheritsUpdate : public UpdateOnly {};
class AllThree : public engine::Component {
public:
    Calls* calls = nullptr;
    void FixedUpdate() override { ++calls->fixed; }
    void Update() override { ++calls->update; }
    void LateUpdate() override { ++calls->late; }
};
// First-frame and destruction hooks, each noted with the frame it ran in.
class Lifecycle : public engine::Component {
public:
    std::vector<std::string>* log = nullptr;
    std::string name;
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) { log->push_back(name + "." + hook + "@" + std::to_string(engine::Time::FrameCount())); }
};
class InheritsDestroy : public Lifecycle {};

TEST(HookLists, ATypeNamesTheHooksItOverrides)
{
    using engine::Component;
    EXPECT_EQ(Component::HooksOf<NoHooks>(), 0);
    EXPECT_EQ(Component::HooksOf<UpdateOnly>(), engine::HOOK_UPDATE);
    EXPECT_EQ(Component::HooksOf<InheritsUpdate>(), engine::HOOK_UPDATE);
    EXPECT_EQ(Component::HooksOf<AllThree>(), engine::HOOK_FIXED_UPDATE | engine::HOOK_UPDATE | engine::HOOK_LATE_UPDATE);
    constexpr uint8_t LIFECYCLE = engine::HOOK_START | engine::HOOK_UPDATE | engine::HOOK_ON_DISABLE | engine::HOOK_ON_DESTROY;
    EXPECT_EQ(Component::HooksOf<Lifecycle>(), LIFECYCLE);
    EXPECT_EQ(Component::HooksOf<InheritsDestroy>(), LIFECYCLE);

    engine::World world;
    SceneObject* o = world.CreateObject("o");
    EXPECT_EQ(o->AddComponent<NoHooks>()->Hooks(), 0);
    // Attached without its type known: every hook is called, as before.
    EXPECT_EQ(o->AttachComponent(std::make_unique<NoHooks>())->Hooks(), engine::HOOK_ALL);
}

TEST(HookLists, HooksReachExactlyTheLiveComponentsThatHaveThem)
{
    engine::World world;
    Calls calls;
    SceneObject* o = world.CreateObject("o");
    o->AddComponent<NoHooks>();
    o->AddComponent<InheritsUpdate>()->calls = &calls;
    auto* all = o->AddComponent<AllThree>();
    all->calls = &calls;
    for (int i = 0; i < 6; ++i) world.RunHeadlessFrame();
    EXPECT_EQ(calls.update, 12);
    EXPECT_EQ(calls.late, 6);
    EXPECT_EQ(calls.fixed, 5);  // six frames of 1/60 s hold five steps of 0.02 s

    // Disabled, deactivated, added, destroyed: the lists follow at the next frame.
    calls = {};
    all->SetEnabled(false);
    world.RunHeadlessFrame();
    EXPECT_EQ(calls.update, 1);
    EXPECT_EQ(calls.late, 0);
    all->SetEnabled(true);
    o->SetActive(false);
    world.RunHeadlessFrame();
    EXPECT_EQ(calls.update, 1);
    o->SetActive(true);
    SceneObject* child = world.CreateObject("child", o);
    child->AddComponent<UpdateOnly>()->calls = &calls;
    calls = {};
    world.RunHeadlessFrame();  // the new one starts this frame
    world.RunHeadlessFrame();
    EXPECT_EQ(calls.update, 2 * 3);  // Start, then Update in the same frame
    world.Destroy(child);
    world.RunHeadlessFrame();
    calls = {};
    world.RunHeadlessFrame();
    EXPECT_EQ(calls.update, 2);
}

// A steady spin is turned by the frame loop from its own list: it has no Update hook, it turns
// exactly as turning it by speed × frame time each frame would, only while it is enabled on an
// active object, and one attached without its type known turns from its Update instead.
TEST(HookLists, SteadySpinsTurnFromTheFrameLoopWhileLive)
{
    engine::World world;
    SceneObject* o = world.CreateObject("spun");
    SceneObject* other = world.CreateObject("attached");
    auto* spin = o->AddComponent<engine::SteadySpin>();
    auto* attached = static_cast<engine::SteadySpin*>(other->AttachComponent(std::make_unique<engine::SteadySpin>()));
    EXPECT_EQ(spin->Hooks(), engine::HOOK_STEADY_SPIN);
    EXPECT_EQ(attached->Hooks(), engine::HOOK_ALL);
    for (engine::SteadySpin* s : {spin, attached}) s->speed = {3.0f, 48.0f, -7.5f};

    Quat expected = o->GetTransform().LocalRotation(), expectedAttached = other->GetTransform().LocalRotation();
    auto frame = [&](bool turns) {
        world.RunHeadlessFrame();
        const float dt = engine::Time::DeltaTime();
        if (turns) expected = glm::normalize(expected * engine::QuatFromEuler(spin->speed * dt));
        expectedAttached = glm::normalize(expectedAttached * engine::QuatFromEuler(attached->speed * dt));
    };
    for (int i = 0; i < 4; ++i) frame(true);
    spin->SetEnabled(false);
    frame(false);
    spin->SetEnabled(true);
    o->SetActive(false);
    frame(false);
    o->SetActive(true);
    spin->speed = {0.0f, -20.0f, 0.0f};
    for (int i = 0; i < 3; ++i) frame(true);
    const Quat got = o->GetTransform().LocalRotation(), gotAttached = other->GetTransform().LocalRotation();
    EXPECT_EQ(std::memcmp(&got, &expected, sizeof(Quat)), 0);
    EXPECT_EQ(std::memcmp(&gotAttached, &expectedAttached, sizeof(Quat)), 0);
}

// The start pass looks only at the components still waiting for their first frame: one that
// woke disabled or on an object switched off starts once it is both enabled and active, in
// hierarchy order with the others of that frame and before its first Update; one destroyed
// before it started never starts; an active object going away runs OnDisable then OnDestroy.
TEST(HookLists, FirstFrameHooksWaitForEnabledAndActiveAndCome)
{
    std::vector<std::string> log;  // outlives the world: its objects' OnDestroy hooks write here
    engine::World world;
    auto add = [&](SceneObject* o, const std::string& name) {
        auto* c = o->AddComponent<Lifecycle>();
        c->log = &log;
        c->name = name;
        return c;
    };
    SceneObject* a = world.CreateObject("a");
    SceneObject* b = world.CreateObject("b");
    SceneObject* off = world.CreateObject("off", b);
    off->SetActive(false);
    Lifecycle* later = add(b, "later");
    later->SetEnabled(false);
    add(off, "offChild");
    add(a, "first");
    SceneObject* gone = world.CreateObject("gone", a);
    add(gone, "gone");  // awake at once, then switched off before its first frame
    gone->SetActive(false);
    world.Destroy(gone);
    world.RunHeadlessFrame();  // frame 1
    using V = std::vector<std::string>;
    EXPECT_EQ(log, (V{"later.OnDisable@0", "gone.OnDisable@0", "first.Start@1", "first.Update@1", "gone.OnDestroy@1"}));
    log.clear();
    off->SetActive(true);
    later->SetEnabled(true);
    add(a, "lateOnA");  // woke last, comes first
    world.RunHeadlessFrame();  // frame 2
    EXPECT_EQ(log, (V{"lateOnA.Start@2", "later.Start@2", "offChild.Start@2", "first.Update@2", "lateOnA.Update@2",
                      "later.Update@2", "offChild.Update@2"}));
    log.clear();
    world.Destroy(b);
    world.RunHeadlessFrame();  // frame 3
    EXPECT_EQ(log, (V{"first.Update@3", "lateOnA.Update@3", "later.Update@3", "offChild.Update@3", "later.OnDisable@3",
                      "later.OnDestroy@3", "offChild.OnDisable@3", "offChild.OnDestroy@3"}));
    EXPECT_TRUE(engine::Component::AwaitingStart().empty());
}

// Lookups by type: the answer for each exact type is remembered, so one type seen first must
// not decide for another, and a component attached without its type known is still found.
struct LookupBase : engine::Component {};
struct LookupMid : LookupBase {};
struct LookupLeaf final : LookupMid {};
struct LookupOther : LookupBase {};
struct LookupFlag {
    virtual ~LookupFlag() = default;
};
struct LookupFlagged : engine::Component, LookupFlag {};

TEST(ComponentLookup, EveryTypeIsFoundAsItselfAndAsEachOfItsBasesOnly)
{
    engine::World world;
    SceneObject* o = world.CreateObject("o");
    auto* other = o->AddComponent<LookupOther>();
    auto* leaf = o->AddComponent<LookupLeaf>();
    auto* flagged = o->AddComponent<LookupFlagged>();
    auto* untyped = static_cast<LookupMid*>(o->AttachComponent(std::make_unique<LookupMid>()));

    using engine::Component;
    struct Case {
        const char* what;
        Component* component;
        bool base, mid, leaf, other, flag;
    };
    const Case cases[] = {
        {"other", other, true, false, false, true, false},
        {"leaf", leaf, true, true, true, false, false},
        {"flagged", flagged, false, false, false, false, true},
        {"mid attached without its type", untyped, true, true, false, false, false},
    };
    // Twice, in both orders: the second pass answers from what the first remembered.
    for (int pass = 0; pass < 4; ++pass)
        for (size_t n = 0; n < std::size(cases); ++n) {
            const Case& c = cases[pass % 2 ? std::size(cases) - 1 - n : n];
            EXPECT_EQ(Component::As<LookupBase>(c.component) != nullptr, c.base) << c.what;
            EXPECT_EQ(Component::As<LookupMid>(c.component) != nullptr, c.mid) << c.what;
            EXPECT_EQ(Component::As<LookupLeaf>(c.component) != nullptr, c.leaf) << c.what;
            EXPECT_EQ(Component::As<const LookupOther>(c.component) != nullptr, c.other) << c.what;
            EXPECT_EQ(Component::As<LookupFlag>(c.component), dynamic_cast<LookupFlag*>(c.component)) << c.what;
            EXPECT_EQ(Component::As<LookupFlag>(c.component) != nullptr, c.flag) << c.what;
        }
    EXPECT_EQ(Component::As<LookupBase>(nullptr), nullptr);

    EXPECT_EQ(o->GetComponent<LookupBase>(), other);
    EXPECT_EQ(o->GetComponent<LookupMid>(), leaf);
    EXPECT_EQ(o->GetComponents<LookupBase>(), (std::vector<LookupBase*>{other, leaf, untyped}));
    EXPECT_EQ(world.FindObjectsOfType<LookupMid>(), (std::vector<LookupMid*>{leaf, untyped}));
    world.Destroy(leaf);
    EXPECT_EQ(o->GetComponent<LookupMid>(), untyped) << "a component on its way out is not found";
}

}  // namespace
