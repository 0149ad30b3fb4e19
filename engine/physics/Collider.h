#pragma once
// The shape of a scene object for the physics world. A collider on an object with a
// RigidBody, or on a child object below one (without a body of its own), moves with that
// body; the body's colliders together give its centre of mass and inertia. A collider with
// no body above it is static. A trigger collider does not push anything: it only reports
// when other colliders start and stop overlapping it.
//
// Shape, centre, trigger flag and material may change at run time; the change reaches the
// simulation before the next step. Sizes are in the object's local units and scale with its
// transform.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflect.h"

#include <cstdint>

namespace engine {

// The shape a collider describes, in its object's local units before scaling.
struct ColliderGeometry {
    enum class EKind { BOX, SPHERE, CAPSULE };
    EKind kind = EKind::BOX;
    Vec3 size{1.0f};   // box edge lengths
    float radius = 0;  // sphere, capsule
    float height = 0;  // capsule, total including the caps
    int axis = 1;      // capsule axis: 0 x, 1 y, 2 z
};

class PhysicsWorld;
class RigidBody;
namespace detail {
struct ColliderProxy;
}

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    bool IsTrigger() const { return m_IsTrigger; }
    void SetTrigger(bool trigger);
    const Vec3& Center() const { return m_Center; }
    void SetCenter(const Vec3& center);
    // Coulomb friction and bounciness (0 = no bounce); two touching colliders average theirs.
    float Friction() const { return m_Friction; }
    void SetFriction(float friction);
    float Bounciness() const { return m_Bounciness; }
    void SetBounciness(float bounciness);

    // The body this collider moves with, or null for a static collider.
    RigidBody* AttachedRigidbody() const;
    // Creation order of colliders: contact callbacks are dispatched in this order.
    uint64_t Serial() const { return m_Serial; }
    virtual ColliderGeometry Geometry() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<Collider>& f);

protected:
    // Tells the physics world the shape must be rebuilt before the next step.
    void ShapeChanged();

private:
    friend class PhysicsWorld;

    bool m_IsTrigger = false;
    Vec3 m_Center{0.0f};
    float m_Friction = 0.6f;
    float m_Bounciness = 0.0f;
    uint64_t m_Serial;
    PhysicsWorld* m_Physics = nullptr;
    detail::ColliderProxy* m_Proxy = nullptr;
};

}  // namespace engine
