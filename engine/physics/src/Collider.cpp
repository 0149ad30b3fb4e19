/*
 * Ties a collider component to the physics world: enabling registers it, disabling or destroying
 * it unregisters it, and setters report changes while m_Physics is set. Without m_Physics a setter
 * only stores its value.
 */
#include "engine/physics/Collider.h"
#include "engine/core/ReflectJson.h"
#include "engine/core/GlobalState.h"

#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

namespace engine {
namespace {
// Each construction takes the next number; the reset starts again at 1, so serials are unique only
// between two resets.
uint64_t g_NextColliderSerial = 1;
GlobalReset s_Reset("collider serials", [] { g_NextColliderSerial = 1; });
}

Collider::Collider() : m_Serial(g_NextColliderSerial++) {}

Collider::~Collider()
{
    if (m_Physics) m_Physics->Unregister(*this);
}

void Collider::Describe(Fields<Collider>& f)
{
    f.Field("isTrigger", &Collider::m_IsTrigger)
        .Field("center", &Collider::m_Center)
        .Field("friction", &Collider::m_Friction)
        .Field("bounciness", &Collider::m_Bounciness);
}

void Collider::OnEnable()
{
    World::Current().EnsureSystem<PhysicsWorld>().Register(*this);
}

void Collider::OnDisable()
{
    if (m_Physics) m_Physics->Unregister(*this);
}

void Collider::ShapeChanged()
{
    if (m_Physics) m_Physics->Changed(*this);
}

void Collider::SetTrigger(bool trigger)
{
    // Setting the same value again stops here and reports nothing, while the other setters report
    // even an equal value.
    if (trigger == m_IsTrigger) return;
    m_IsTrigger = trigger;
    ShapeChanged();
}

void Collider::SetCenter(const Vec3& center)
{
    m_Center = center;
    ShapeChanged();
}

void Collider::SetFriction(float friction)
{
    m_Friction = friction;
    ShapeChanged();
}

void Collider::SetBounciness(float bounciness)
{
    m_Bounciness = bounciness;
    ShapeChanged();
}

RigidBody* Collider::AttachedRigidbody() const
{
    return m_Physics ? m_Physics->AttachedBody(*this) : nullptr;
}

}  // namespace engine
