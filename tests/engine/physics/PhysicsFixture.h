/*
 * Each test derived from PhysicsTest gets its own world, content folder and contact log. A test
 * makes objects with Make, hangs colliders and bodies on them, and may call Record so that what an
 * object hears lands in the shared log. The builders return what they made, so a caller can set
 * more on it in the same line. Nothing here advances the world but Steps, so callbacks are to be
 * looked for after it.
 */
#pragma once
// A fresh world with the physics types registered, helpers that build bodies and colliders
// in a line, and a component that records every contact callback it hears so a test can
// assert what was reported, to whom and in what order.

#include "support/TempContent.h"

#include "engine/core/SceneObject.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace physics_test {

using namespace engine;

// "Receiver CollisionEnter Other", in the order the callbacks ran.
struct ContactLog {
    std::vector<std::string> lines;
    void Add(const std::string& receiver, const char* kind, const std::string& other)
    {
        lines.push_back(receiver + " " + kind + " " + other);
    }
    // Counts whole lines that are equal, so "Gate TriggerEnter Ball" does not count one that ends
    // in "Ball2".
    int Count(const std::string& line) const
    {
        int n = 0;
        for (auto& l : lines) n += l == line;
        return n;
    }
    // The whole log with each line indented, to be streamed into a failed assertion; an empty log
    // gives an empty string.
    std::string All() const
    {
        std::string s;
        for (auto& l : lines) s += "  " + l + "\n";
        return s;
    }
};

// A recorder works without a log or hooks, since each is tested before use. The line is logged
// before the hook runs, so a hook already finds its own contact in the log.
class ContactRecorder : public Component {
public:
    ContactLog* log = nullptr;
    std::function<void(const Collision&)> onCollisionEnter;
    std::function<void(Collider&)> onTriggerEnter;
    std::function<void(Collider&)> onTriggerExit;
    // Filled by OnCollisionEnter alone and not cleared here, so it holds a copy of every entry
    // heard, in order.
    std::vector<Collision> collisions;

    void OnCollisionEnter(const Collision& c) override
    {
        collisions.push_back(c);
        if (log) log->Add(Owner()->Name(), "CollisionEnter", c.gameObject->Name());
        if (onCollisionEnter) onCollisionEnter(c);
    }
    void OnCollisionExit(const Collision& c) override
    {
        if (log) log->Add(Owner()->Name(), "CollisionExit", c.gameObject->Name());
    }
    void OnTriggerEnter(Collider& other) override
    {
        // Names the object that holds the other collider.
        if (log) log->Add(Owner()->Name(), "TriggerEnter", other.GetSceneObject().Name());
        if (onTriggerEnter) onTriggerEnter(other);
    }
    void OnTriggerExit(Collider& other) override
    {
        if (log) log->Add(Owner()->Name(), "TriggerExit", other.GetSceneObject().Name());
        if (onTriggerExit) onTriggerExit(other);
    }
};

class PhysicsTest : public ::testing::Test {
protected:
    // The members below are built before this body runs: the types are registered after the world
    // exists but before a test adds its first component.
    PhysicsTest() { RegisterPhysicsTypes(); }

    testing_support::TempContent content;
    World world;
    ContactLog log;

    PhysicsWorld& Physics() { return world.EnsureSystem<PhysicsWorld>(); }

    SceneObject* Make(const std::string& name, const Vec3& position, SceneObject* parent = nullptr)
    {
        SceneObject* o = world.CreateObject(name, parent);
        o->GetTransform().SetPosition(position);
        return o;
    }
    ContactRecorder* Record(SceneObject* o)
    {
        auto* r = o->AddComponent<ContactRecorder>();
        r->log = &log;
        return r;
    }
    BoxCollider* Box(SceneObject* o, const Vec3& size, bool trigger = false)
    {
        auto* b = o->AddComponent<BoxCollider>();
        b->SetSize(size);
        b->SetTrigger(trigger);
        return b;
    }
    SphereCollider* Sphere(SceneObject* o, float radius, bool trigger = false)
    {
        auto* s = o->AddComponent<SphereCollider>();
        s->SetRadius(radius);
        s->SetTrigger(trigger);
        return s;
    }
    CapsuleCollider* Capsule(SceneObject* o, float radius, float height,
                             ECapsuleDirection axis = ECapsuleDirection::Y_AXIS, bool trigger = false)
    {
        auto* c = o->AddComponent<CapsuleCollider>();
        c->SetRadius(radius);
        c->SetHeight(height);
        c->SetDirection(axis);
        c->SetTrigger(trigger);
        return c;
    }
    // The returned body lets a test go on in one expression, as in Body(p, 10.0f,
    // false)->SetKinematic(true).
    RigidBody* Body(SceneObject* o, float mass, bool gravity = true)
    {
        auto* b = o->AddComponent<RigidBody>();
        b->SetMass(mass);
        b->SetUseGravity(gravity);
        return b;
    }
    // A static slab 0.3 m thick whose top face is at y = top.
    SceneObject* Slab(const std::string& name = "Slab", float top = 0.0f, float width = 10.0f)
    {
        // The centre lies half the thickness below the top: for top = -3 it is at -3.15 and the
        // box spans -3.3 to -3. No RigidBody is added, which keeps the slab static.
        SceneObject* o = Make(name, Vec3(0, top - 0.15f, 0));
        Box(o, Vec3(width, 0.3f, width));
        return o;
    }
    // One frame of exactly one fixed step of game time.
    void Steps(int n)
    {
        for (int i = 0; i < n; ++i) world.RunFrame(Time::FixedDeltaTime());
    }
};

}  // namespace physics_test
