/*
 * Keeps a joint's authored settings and tells the physics world of each change. Enabling registers
 * the joint; disabling or destroying it unregisters it. In between, a setter has the constraint
 * removed and the joint marked for building anew.
 */
#include "engine/physics/Joint.h"
#include "engine/core/ReflectJson.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

namespace engine {

Joint::~Joint()
{
    // Null if the joint was disabled or the physics world went first, since both clear it.
    if (m_Physics) m_Physics->Unregister(*this);
}

void Joint::Describe(Fields<Joint>& f)
{
    f.Field("connectedBody", &Joint::m_ConnectedBody)
        .Field("anchor", &Joint::m_Anchor)
        .Field("axis", &Joint::m_Axis)
        .Field("enableCollision", &Joint::m_EnableCollision);
}

void Joint::OnEnable()
{
    World::Current().EnsureSystem<PhysicsWorld>().Register(*this);
}

void Joint::OnDisable()
{
    if (m_Physics) m_Physics->Unregister(*this);
}

void Joint::Changed(bool recapture)
{
    if (m_Physics) m_Physics->Changed(*this, recapture);
}

void Joint::SetConnectedBody(RigidBody* body)
{
    m_ConnectedBody = body;
    Changed(true);
}

void Joint::SetAnchor(const Vec3& anchor)
{
    m_Anchor = anchor;
    // The connected frame was captured from the old anchor, so it must be taken again.
    Changed(true);
}

void Joint::SetAxis(const Vec3& axis)
{
    m_Axis = axis;
    Changed(true);
}

void Joint::SetEnableCollision(bool enable)
{
    m_EnableCollision = enable;
    Changed(false);
}

Vec3 Joint::WorldAnchor() const
{
    return GetTransform().TransformPoint(m_Anchor);
}

Vec3 Joint::ConnectedWorldAnchor() const
{
    Vec3 out;
    if (m_Physics && m_Physics->JointWorldAnchor(*this, out)) return out;
    // Before a frame is captured, both anchors are the same point.
    return WorldAnchor();
}

bool Joint::IsActiveInSimulation() const
{
    return m_Physics && m_Physics->JointActive(*this);
}

}  // namespace engine
