/*
 * Holds a body's settings, velocities and pending pushes, and reports changes to the PhysicsWorld
 * that OnEnable registers it with. Setters store the value first and then notify the world through
 * m_Physics, so a body without a world simply keeps its values. Velocities can be set here between
 * steps, and PullBodies writes the simulated ones back into the same members. Pushes either change
 * a velocity at once or add up in pending members.
 */
#include "engine/physics/RigidBody.h"
#include "engine/core/ReflectJson.h"
#include "engine/core/GlobalState.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
uint64_t g_NextBodySerial = 1;
GlobalReset s_Reset("rigid body serials", [] { g_NextBodySerial = 1; });
}

// The serial is taken at construction, so disabling and enabling a body does not change it.
RigidBody::RigidBody() : m_Serial(g_NextBodySerial++) {}

RigidBody::~RigidBody()
{
    if (m_Physics) m_Physics->Unregister(*this);
}

void RigidBody::Describe(Fields<RigidBody>& f)
{
    f.Field("mass", &RigidBody::m_Mass)
        .Field("drag", &RigidBody::m_Drag)
        .Field("angularDrag", &RigidBody::m_AngularDrag)
        .Field("useGravity", &RigidBody::m_UseGravity)
        .Field("isKinematic", &RigidBody::m_IsKinematic)
        .Field("detectCollisions", &RigidBody::m_DetectCollisions)
        .Field("maxAngularVelocity", &RigidBody::m_MaxAngularVelocity)
        .Field("freezePositionX", &RigidBody::m_FreezePositionX)
        .Field("freezePositionY", &RigidBody::m_FreezePositionY)
        .Field("freezePositionZ", &RigidBody::m_FreezePositionZ)
        .Field("freezeRotationX", &RigidBody::m_FreezeRotationX)
        .Field("freezeRotationY", &RigidBody::m_FreezeRotationY)
        .Field("freezeRotationZ", &RigidBody::m_FreezeRotationZ)
        .Field("canSleep", &RigidBody::m_CanSleep)
        .Field("velocity", &RigidBody::m_Velocity)
        .Field("angularVelocity", &RigidBody::m_AngularVelocity);
}

void RigidBody::OnEnable()
{
    World::Current().EnsureSystem<PhysicsWorld>().Register(*this);
}

void RigidBody::OnDisable()
{
    if (m_Physics) m_Physics->Unregister(*this);
}

void RigidBody::StructureChanged()
{
    // True marks changes to mass, kinematic state, collision detection or frozen axes;
    // PropertiesChanged passes false for drag, gravity and sleep settings.
    if (m_Physics) m_Physics->Changed(*this, true);
}

void RigidBody::PropertiesChanged()
{
    if (m_Physics) m_Physics->Changed(*this, false);
}

void RigidBody::SetMass(float mass)
{
    if (mass == m_Mass) return;
    m_Mass = mass;
    StructureChanged();
}

void RigidBody::SetDrag(float drag)
{
    m_Drag = drag;
    PropertiesChanged();
}

void RigidBody::SetAngularDrag(float drag)
{
    m_AngularDrag = drag;
    PropertiesChanged();
}

void RigidBody::SetUseGravity(bool use)
{
    if (use == m_UseGravity) return;
    m_UseGravity = use;
    // A sleeping body has to wake, or switching gravity on would leave it hanging where it rests.
    m_Woken = true;
    PropertiesChanged();
}

void RigidBody::SetKinematic(bool kinematic)
{
    if (kinematic == m_IsKinematic) return;
    m_IsKinematic = kinematic;
    StructureChanged();
}

void RigidBody::SetDetectCollisions(bool detect)
{
    if (detect == m_DetectCollisions) return;
    m_DetectCollisions = detect;
    StructureChanged();
}

void RigidBody::SetMaxAngularVelocity(float radiansPerSecond)
{
    // No notice to the world is needed: PullBodies reads the limit afresh for each body it writes
    // back and scales a faster spin down to it, taking a negative limit as 0.
    m_MaxAngularVelocity = radiansPerSecond;
}

void RigidBody::SetCanSleep(bool canSleep)
{
    m_CanSleep = canSleep;
    PropertiesChanged();
}

uint32_t RigidBody::Constraints() const
{
    return (m_FreezePositionX ? FREEZE_POSITION_X : 0u) | (m_FreezePositionY ? FREEZE_POSITION_Y : 0u) |
           (m_FreezePositionZ ? FREEZE_POSITION_Z : 0u) | (m_FreezeRotationX ? FREEZE_ROTATION_X : 0u) |
           (m_FreezeRotationY ? FREEZE_ROTATION_Y : 0u) | (m_FreezeRotationZ ? FREEZE_ROTATION_Z : 0u);
}

void RigidBody::SetConstraints(uint32_t flags)
{
    if (flags == Constraints()) return;
    m_FreezePositionX = flags & FREEZE_POSITION_X;
    m_FreezePositionY = flags & FREEZE_POSITION_Y;
    m_FreezePositionZ = flags & FREEZE_POSITION_Z;
    m_FreezeRotationX = flags & FREEZE_ROTATION_X;
    m_FreezeRotationY = flags & FREEZE_ROTATION_Y;
    m_FreezeRotationZ = flags & FREEZE_ROTATION_Z;
    // Must follow the new flags, which ApplyFreezeLinear and ApplyFreezeAngular read. Freezing
    // position Y turns a velocity of (3, 2, 1) into (3, 0, 1); releasing the axis later does not
    // bring the 2 back.
    m_Velocity = ApplyFreezeLinear(m_Velocity);
    m_AngularVelocity = ApplyFreezeAngular(m_AngularVelocity);
    StructureChanged();
}

Vec3 RigidBody::ApplyFreezeLinear(const Vec3& v) const
{
    return {m_FreezePositionX ? 0.0f : v.x, m_FreezePositionY ? 0.0f : v.y, m_FreezePositionZ ? 0.0f : v.z};
}

Vec3 RigidBody::ApplyFreezeAngular(const Vec3& w) const
{
    return {m_FreezeRotationX ? 0.0f : w.x, m_FreezeRotationY ? 0.0f : w.y, m_FreezeRotationZ ? 0.0f : w.z};
}

void RigidBody::SetVelocity(const Vec3& v)
{
    m_Velocity = ApplyFreezeLinear(v);
    m_Woken = true;
}

void RigidBody::SetAngularVelocity(const Vec3& w)
{
    m_AngularVelocity = ApplyFreezeAngular(w);
    m_Woken = true;
}

void RigidBody::AddForce(const Vec3& force, EForceMode mode)
{
    // A kinematic body only follows its transform.
    if (m_IsKinematic) return;
    // A mass of zero or less counts as 1 so that the impulse division stays finite; an impulse of
    // 10 on a mass of 2 adds 5 to the velocity.
    float mass = m_Mass > 0 ? m_Mass : 1.0f;
    switch (mode) {
        case EForceMode::FORCE:
            m_PendingForce += force;
            break;
        case EForceMode::ACCELERATION:
            m_PendingAcceleration += force;
            break;
        case EForceMode::IMPULSE:
            m_Velocity += ApplyFreezeLinear(force / mass);
            break;
        case EForceMode::VELOCITY_CHANGE:
            m_Velocity += ApplyFreezeLinear(force);
            break;
    }
    m_Woken = true;
}

void RigidBody::AddTorque(const Vec3& torque, EForceMode mode)
{
    if (m_IsKinematic) return;
    switch (mode) {
        case EForceMode::FORCE:
            m_PendingTorque += torque;
            break;
        case EForceMode::ACCELERATION:
            m_PendingAngularAcceleration += torque;
            break;
        case EForceMode::IMPULSE: {
            Vec3 dw;
            // Turning an angular impulse into a change of spin needs the inertia the world holds.
            // Without a world, or when the call returns false, the impulse is kept in
            // m_PendingAngularImpulse instead of being lost.
            if (m_Physics && m_Physics->ApplyInverseInertia(*this, torque, dw))
                m_AngularVelocity += dw;
            else
                m_PendingAngularImpulse += torque;
            break;
        }
        case EForceMode::VELOCITY_CHANGE:
            m_AngularVelocity += ApplyFreezeAngular(torque);
            break;
    }
    m_Woken = true;
}

void RigidBody::AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, EForceMode mode)
{
    AddForce(force, mode);
    // The lever arm runs from the centre of mass to the point: a force of (0, 10, 0) applied 2
    // along x from the centre gives a torque of (0, 0, 20).
    AddTorque(glm::cross(worldPoint - WorldCenterOfMass(), force), mode);
}

Vec3 RigidBody::Position() const
{
    return GetTransform().Position();
}
Quat RigidBody::Rotation() const
{
    return GetTransform().Rotation();
}
void RigidBody::MovePosition(const Vec3& p)
{
    GetTransform().SetPosition(p);
}
void RigidBody::MoveRotation(const Quat& q)
{
    GetTransform().SetRotation(q);
}

Vec3 RigidBody::CenterOfMass() const
{
    // Zero without a world, which makes WorldCenterOfMass fall back to the transform's own origin.
    return m_Physics ? m_Physics->CenterOfMassLocal(*this) : Vec3(0.0f);
}
Vec3 RigidBody::WorldCenterOfMass() const
{
    return GetTransform().TransformPoint(CenterOfMass());
}
Vec3 RigidBody::InertiaTensor() const
{
    return m_Physics ? m_Physics->PrincipalInertia(*this) : Vec3(0.0f);
}

bool RigidBody::IsSleeping() const
{
    return m_Physics && m_Physics->IsSleeping(*this);
}

void RigidBody::WakeUp()
{
    // The flag is set even without a world; with one, the world is told at once as well.
    m_Woken = true;
    if (m_Physics) m_Physics->WakeUp(*this);
}

}  // namespace engine
