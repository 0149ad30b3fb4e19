#pragma once
// A simulated body: mass, drag, gravity, velocities and the forces that change them. Its
// shape is the set of colliders on its object and on child objects without a body of their
// own; centre of mass and inertia come from those colliders and follow their changes.
//
// Between steps the body's velocities are plain values that code reads and writes. Forces
// and accelerations accumulate (forces added in several frames before one step add up) and
// act over the next fixed step; impulses and velocity changes act at once. After each step
// the body writes its pose back to its transform; a transform written by code teleports the
// body before the next step. A kinematic body is not simulated: it follows its transform
// and pushes dynamic bodies out of its way.
//
// A body that detects no collisions takes part in no contact or overlap, nor do the
// colliders it carries. A kinematic one is then left out of the simulation altogether, so a
// bone that only follows an animation costs nothing until it is handed to the physics; its
// joints still take their frames when they first come alive, and act once both of their
// bodies are in the simulation again.
//
// Freezing a position axis keeps that world coordinate of the body still; freezing rotation
// axes keeps the body turning only about the axes left free, so a body that may only pitch
// stays an exact rotation about x.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

#include <cstdint>

namespace engine {

class PhysicsWorld;
namespace detail {
struct BodyProxy;
}

enum class EForceMode {
    FORCE,            // newtons (newton-metres), over the next step, scaled by 1/mass (inverse inertia)
    ACCELERATION,     // m/s² (rad/s²), over the next step, whatever the mass
    IMPULSE,          // newton-seconds, at once, scaled by 1/mass (inverse inertia)
    VELOCITY_CHANGE,  // m/s (rad/s), at once, whatever the mass
};

template <>
struct EnumNames<EForceMode> {
    static std::vector<std::string> Get() { return {"Force", "Acceleration", "Impulse", "VelocityChange"}; }
};

// Bit flags for RigidBody::SetConstraints.
enum ERigidBodyConstraints : uint32_t {
    FREEZE_NONE = 0,
    FREEZE_POSITION_X = 1u << 0,
    FREEZE_POSITION_Y = 1u << 1,
    FREEZE_POSITION_Z = 1u << 2,
    FREEZE_ROTATION_X = 1u << 3,
    FREEZE_ROTATION_Y = 1u << 4,
    FREEZE_ROTATION_Z = 1u << 5,
    FREEZE_POSITION = FREEZE_POSITION_X | FREEZE_POSITION_Y | FREEZE_POSITION_Z,
    FREEZE_ROTATION = FREEZE_ROTATION_X | FREEZE_ROTATION_Y | FREEZE_ROTATION_Z,
    FREEZE_ALL = FREEZE_POSITION | FREEZE_ROTATION,
};

class RigidBody : public Component {
public:
    RigidBody();
    ~RigidBody() override;

    float Mass() const { return m_Mass; }
    void SetMass(float mass);
    // Linear and angular drag: exponential decay rates in 1/s (v *= e^(-drag·t)).
    float Drag() const { return m_Drag; }
    void SetDrag(float drag);
    float AngularDrag() const { return m_AngularDrag; }
    void SetAngularDrag(float drag);
    bool UseGravity() const { return m_UseGravity; }
    void SetUseGravity(bool use);
    bool IsKinematic() const { return m_IsKinematic; }
    void SetKinematic(bool kinematic);
    bool DetectCollisions() const { return m_DetectCollisions; }
    void SetDetectCollisions(bool detect);
    float MaxAngularVelocity() const { return m_MaxAngularVelocity; }
    void SetMaxAngularVelocity(float radiansPerSecond);
    uint32_t Constraints() const;
    void SetConstraints(uint32_t flags);
    bool CanSleep() const { return m_CanSleep; }
    // A body that may sleep stops being simulated after resting a while; any velocity, force
    // or transform write wakes it.
    void SetCanSleep(bool canSleep);

    Vec3 Velocity() const { return m_Velocity; }
    void SetVelocity(const Vec3& v);
    // Radians per second, world axes.
    Vec3 AngularVelocity() const { return m_AngularVelocity; }
    void SetAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& force, EForceMode mode = EForceMode::FORCE);
    void AddTorque(const Vec3& torque, EForceMode mode = EForceMode::FORCE);
    // A force at a world point: the force plus the torque it makes about the centre of mass.
    void AddForceAtPosition(const Vec3& force, const Vec3& worldPoint, EForceMode mode = EForceMode::FORCE);

    // Pose of the body's scene object.
    Vec3 Position() const;
    Quat Rotation() const;
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

    // Centre of mass in the object's local frame and in the world, and the principal moments
    // of inertia (kg·m²), as derived from the attached colliders.
    Vec3 CenterOfMass() const;
    Vec3 WorldCenterOfMass() const;
    Vec3 InertiaTensor() const;

    bool IsSleeping() const;
    void WakeUp();

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<RigidBody>& f);

private:
    friend class PhysicsWorld;

    Vec3 ApplyFreezeLinear(const Vec3& v) const;
    Vec3 ApplyFreezeAngular(const Vec3& w) const;
    void StructureChanged();
    void PropertiesChanged();

    float m_Mass = 1.0f;
    float m_Drag = 0.0f;
    float m_AngularDrag = 0.05f;
    bool m_UseGravity = true;
    bool m_IsKinematic = false;
    bool m_DetectCollisions = true;
    float m_MaxAngularVelocity = 7.0f;
    bool m_FreezePositionX = false, m_FreezePositionY = false, m_FreezePositionZ = false;
    bool m_FreezeRotationX = false, m_FreezeRotationY = false, m_FreezeRotationZ = false;
    bool m_CanSleep = true;

    Vec3 m_Velocity{0.0f};
    Vec3 m_AngularVelocity{0.0f};
    // Accumulated until the next step.
    Vec3 m_PendingForce{0.0f};
    Vec3 m_PendingAcceleration{0.0f};
    Vec3 m_PendingTorque{0.0f};
    Vec3 m_PendingAngularAcceleration{0.0f};
    // Torque impulses given before the body has a shape in the world.
    Vec3 m_PendingAngularImpulse{0.0f};
    bool m_Woken = false;

    uint64_t m_Serial;
    PhysicsWorld* m_Physics = nullptr;
    detail::BodyProxy* m_Proxy = nullptr;
};

}  // namespace engine
