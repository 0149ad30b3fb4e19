// A static trigger moved by code every step (a pendulum's head swung by a tween) keeps its box
// out of the broadphase's per-step work while nothing is near it. Whatever comes near it or
// looks for it must find it exactly where it would have been: the same callbacks at the same
// steps, the same poses, the same ray hits as with every box handed over at every move.

#include "engine/physics/PhysicsFixture.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <functional>

namespace physics_test {
namespace {

// The head hangs 5 m below a pivot at (0, 5, 0) and swings ±45° in x, 2.4 s each way.
constexpr float SWING_RADIUS = 5.0f;
constexpr float HEAD_RADIUS = 0.85f;
constexpr int SWING_STEPS = 240;

Vec3 HeadAt(int step)
{
    const float angle = glm::radians(45.0f) * std::sin(2.0f * glm::pi<float>() * float(step) / SWING_STEPS);
    return Vec3(SWING_RADIUS * std::sin(angle), SWING_RADIUS * (1.0f - std::cos(angle)), 0.0f);
}

std::string Bits(const Vec3& v)
{
    char text[96];
    std::snprintf(text, sizeof text, "(%a %a %a)", v.x, v.y, v.z);
    return text;
}

struct Course {
    World& world;
    ContactLog& log;
    SceneObject* head = nullptr;
    std::vector<SceneObject*> watched;  // objects whose poses go into the trace

    SceneObject* Make(const std::string& name, const Vec3& at)
    {
        SceneObject* o = world.CreateObject(name);
        o->GetTransform().SetPosition(at);
        o->AddComponent<ContactRecorder>()->log = &log;
        return o;
    }
    SceneObject* Ball(const std::string& name, const Vec3& at, bool gravity = true)
    {
        SceneObject* b = Make(name, at);
        b->AddComponent<SphereCollider>()->SetRadius(0.2f);
        auto* body = b->AddComponent<RigidBody>();
        body->SetMass(1.0f);
        body->SetUseGravity(gravity);
        watched.push_back(b);
        return b;
    }
    SceneObject* Block(const std::string& name, const Vec3& at, const Vec3& size, bool kinematic)
    {
        SceneObject* b = Make(name, at);
        b->AddComponent<BoxCollider>()->SetSize(size);
        if (kinematic) {
            auto* body = b->AddComponent<RigidBody>();
            body->SetKinematic(true);
            watched.push_back(b);
        }
        return b;
    }
};

struct Scenario {
    const char* name;
    int steps;
    std::function<void(Course&)> build;
    std::function<void(Course&, int step)> beforeStep;  // may be empty
    const char* expected;                              // a callback the run must report
    int stillFrom = -1;  // the head is left where it is for 4 steps from here
    int jumpAt = -1;     // the head is 6 m higher for this one step
};

void PrintTo(const Scenario& s, std::ostream* os)
{
    *os << s.name;
}

// A ray straight down onto the head's centre, trigger hits included.
std::string RayAtTheHead(Course& c)
{
    const Vec3 centre = c.head->GetTransform().Position();
    RaycastHit hit;
    if (!Physics::Raycast(centre + Vec3(0, 3, 0), Vec3(0, -1, 0), hit, 10.0f, true)) return "ray missed";
    return "ray hit " + hit.collider->GetSceneObject().Name() + " at " + Bits(hit.point);
}

const Scenario SCENARIOS[] = {
    {"a ball dropped onto a post in the swing's path", 700,
     [](Course& c) {
         c.Block("Post", Vec3(2.0f, -0.7f, 0), Vec3(0.4f, 0.4f, 0.4f), false);
         c.Ball("Ball", Vec3(2.0f, 8.0f, 0));
     },
     nullptr, "Head TriggerEnter Ball"},
    {"a kinematic block slid into the swing's path and left there", 600,
     [](Course& c) { c.Block("Block", Vec3(12.0f, 0.4f, 0), Vec3(0.5f, 0.5f, 0.5f), true); },
     [](Course& c, int step) {
         if (step < 300) c.world.Find("Block")->GetTransform().Translate(Vec3(-0.04f, 0, 0), ESpace::WORLD);
     },
     "Block TriggerEnter Head"},
    {"balls made where the head is and where it is about to be", 400, nullptr,
     [](Course& c, int step) {
         if (step == 150) c.Ball("Inside", c.head->GetTransform().Position(), false);
         if (step == 250) c.Ball("Ahead", HeadAt(step + 3), false);
     },
     "Inside TriggerEnter Head", 60, 90},
    {"a ray cast at the head between the steps", 300, nullptr,
     [](Course& c, int step) {
         if (step % 7 == 0) c.log.lines.push_back(RayAtTheHead(c));
     },
     "ray hit Head"},
};

class HeldBoxTest : public ::testing::TestWithParam<Scenario> {
protected:
    HeldBoxTest() { RegisterPhysicsTypes(); }
    testing_support::TempContent content;

    struct Run {
        std::vector<std::string> trace;
        int mostHeld = 0;
        long long checked = 0;
        long long mismatches = 0;
    };

    static Run Play(const Scenario& s, PhysicsWorld::EBoxHolding holding)
    {
        Run run;
        World world;
        ContactLog log;
        Course course{world, log, nullptr, {}};
        PhysicsWorld& physics = world.EnsureSystem<PhysicsWorld>();
        physics.SetHoldingBoxes(holding);
        course.head = course.Make("Head", HeadAt(0));
        course.head->AddComponent<SphereCollider>()->SetRadius(HEAD_RADIUS);
        course.head->GetComponent<SphereCollider>()->SetTrigger(true);
        // Far below, so that the head is alone at first.
        course.Block("Floor", Vec3(0, -30.0f, 0), Vec3(40.0f, 1.0f, 40.0f), false);
        if (s.build) s.build(course);
        for (int step = 0; step < s.steps; ++step) {
            if (step < s.stillFrom || step >= s.stillFrom + 4)
                course.head->GetTransform().SetPosition(HeadAt(step) + Vec3(0, step == s.jumpAt ? 6.0f : 0.0f, 0));
            if (s.beforeStep) s.beforeStep(course, step);
            world.RunFrame(Time::FixedDeltaTime());
            for (auto& line : log.lines) run.trace.push_back(std::to_string(step) + " " + line);
            log.lines.clear();
            for (SceneObject* o : course.watched)
                run.trace.push_back(std::to_string(step) + " " + o->Name() + " " + Bits(o->GetTransform().Position()));
            run.mostHeld = std::max(run.mostHeld, physics.HeldBoxCount());
        }
        run.checked = physics.CheckedHeldMoveCount();
        run.mismatches = physics.HeldBoxMismatchCount();
        return run;
    }
};

TEST_P(HeldBoxTest, WhatComesNearOrLooksFindsTheBoxWhereItWouldBe)
{
    using enum PhysicsWorld::EBoxHolding;
    const Scenario& s = GetParam();
    const Run everyMove = Play(s, OFF);
    EXPECT_EQ(everyMove.mostHeld, 0);
    const bool reported = std::any_of(everyMove.trace.begin(), everyMove.trace.end(),
                                      [&](const std::string& l) { return l.find(s.expected) != std::string::npos; });
    EXPECT_TRUE(reported) << "the case never reports \"" << s.expected << "\"";
    for (auto holding : {ON, CHECKED}) {
        SCOPED_TRACE(holding == ON ? "held" : "held and checked");
        const Run held = Play(s, holding);
        EXPECT_GT(held.mostHeld, 0) << "the head was never held: the case shows nothing";
        ASSERT_EQ(held.trace.size(), everyMove.trace.size());
        for (size_t i = 0; i < held.trace.size(); ++i) ASSERT_EQ(held.trace[i], everyMove.trace[i]) << "line " << i;
        // Bullet's own update of each held move must agree with the one worked out.
        EXPECT_EQ(held.mismatches, 0);
        if (holding == CHECKED) {
            EXPECT_GT(held.checked, 20);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldBoxTest, ::testing::ValuesIn(SCENARIOS),
                         [](const ::testing::TestParamInfo<Scenario>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p))) name += *p;
                             return name;
                         });

}  // namespace
}  // namespace physics_test
