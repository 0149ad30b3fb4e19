#include "engine/physics/src/PhysicsWorldImpl.h"

namespace engine {

void PhysicsWorld::Impl::RemoveConstraint(JointProxy& j, bool keepCapture)
{
    if (j.constraint) {
        World().removeConstraint(j.constraint.get());
        j.constraint.reset();
        if (j.a) --j.a->joints;
        if (j.b) --j.b->joints;
    }
    j.a = j.b = nullptr;
    j.dirty = true;
    if (!keepCapture) j.captured = false;
}

void PhysicsWorld::Impl::JointWarning(JointProxy& j, const std::string& what)
{
    if (j.warned) return;
    j.warned = true;
    EngineErrorF("joint on \"{}\": {}", PathOf(j.component->GetSceneObject()), what);
}

void PhysicsWorld::Impl::RebuildJoint(JointProxy& j)
{
    RemoveConstraint(j, true);
    j.dirty = false;
    Joint& jc = *j.component;
    // A joint going with its object (its body already on the way out) has nothing to join.
    if (jc.IsDestroying() || jc.GetSceneObject().IsDestroying()) return;
    RigidBody* own = jc.GetSceneObject().GetComponent<RigidBody>();
    BodyProxy* a = own ? own->m_Proxy : nullptr;
    if (!own) {
        JointWarning(j, "needs a RigidBody on its own object; the joint does nothing");
        return;
    }
    if (!a || !a->inWorld) return;  // comes alive with its body
    RigidBody* other = jc.ConnectedBody();
    BodyProxy* b = nullptr;
    if (other) {
        if (other == own) {
            JointWarning(j, "is connected to its own body; the joint does nothing");
            return;
        }
        b = other->m_Proxy;
        if (!b || !b->inWorld) return;  // waits for the connected body
    }

    JointSettings settings = jc.Settings();
    const Transform& ta = jc.GetTransform();
    btTransform objA = ObjectPose(ta);
    btTransform frameInA(JointFactory::FrameRotation(jc.Axis(), settings),
                         objA.inverse() * ToBt(ta.TransformPoint(jc.Anchor())));
    if (!j.captured) {
        btTransform frameWorld = objA * frameInA;
        j.connectedFrame = b ? ObjectPose(b->component->GetTransform()).inverse() * frameWorld : frameWorld;
        j.captured = true;
    }
    // Taken above all the same, so a joint between bones kept out of the simulation while they
    // are animated holds the frames they had when they first came alive.
    if (a->outside || (b && b->outside)) return;
    btTransform fa = a->comFrameInverse * frameInA;
    btTransform fb = b ? b->comFrameInverse * j.connectedFrame : j.connectedFrame;

    std::unique_ptr<btTypedConstraint> c =
        JointFactory::Create(settings, *a->rb, b ? b->rb.get() : nullptr, fa, fb);
    World().addConstraint(c.get(), !jc.EnableCollision());
    j.constraint = std::move(c);
    j.a = a;
    j.b = b;
    ++a->joints;
    if (b) ++b->joints;
}

}  // namespace engine
