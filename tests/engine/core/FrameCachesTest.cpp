// The frame loop's caches: world transforms kept until something above them moves, the
// activity of an object kept until it or an ancestor changes, and hook lists that hold
// only the components whose type has the hook.

#include "engine/core/ReflectJson.h"
#include "engine/core/World.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>
#include <gtest/gtest.h>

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

TEST(HookLists, ATypeNamesTheHooksItOverrides)
{
    using engine::Component;
    EXPECT_EQ(Component::HooksOf<NoHooks>(), 0);
    EXPECT_EQ(Component::HooksOf<UpdateOnly>(), engine::HOOK_UPDATE);
    EXPECT_EQ(Component::HooksOf<InheritsUpdate>(), engine::HOOK_UPDATE);
    EXPECT_EQ(Component::HooksOf<AllThree>(), engine::HOOK_ALL);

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

}  // namespace
