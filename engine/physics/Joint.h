#pragma once
// A joint ties the body on its own object to a connected body (or to a fixed point in the
// world when there is none), the way ragdoll bones hang together. The anchor and axis are
// authored in the own object's local space; where the anchor sits on the connected body is
// taken from the pose the two bodies have when the joint first comes alive, so a ragdoll
// authored in its rest pose stays assembled in that pose.

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"

namespace engine {

// The kind of joint and its limits, in degrees.
struct JointSettings {
    enum class EKind { HINGE, CONE_TWIST };
    EKind kind = EKind::HINGE;
    bool useLimits = false;
    float minLimit = 0, maxLimit = 0;  // hinge
    Vec3 swingAxis{0.0f, 1.0f, 0.0f};  // cone-twist
    float swing1 = 0, swing2 = 0, twist = 0;
};

class PhysicsWorld;
class RigidBody;
namespace detail {
struct JointProxy;
}

class Joint : public Component {
public:
    ~Joint() override;

    RigidBody* ConnectedBody() const { return m_ConnectedBody.Get(); }
    void SetConnectedBody(RigidBody* body);
    const Vec3& Anchor() const { return m_Anchor; }
    void SetAnchor(const Vec3& anchor);
    const Vec3& Axis() const { return m_Axis; }
    void SetAxis(const Vec3& axis);
    bool EnableCollision() const { return m_EnableCollision; }
    void SetEnableCollision(bool enable);

    // Where the anchor is now on this body and on the connected one (or in the world): the
    // two agree while the joint holds.
    Vec3 WorldAnchor() const;
    Vec3 ConnectedWorldAnchor() const;
    // True once the joint acts in the simulation.
    bool IsActiveInSimulation() const;
    virtual JointSettings Settings() const = 0;

    void OnEnable() override;
    void OnDisable() override;

    static void Describe(Fields<Joint>& f);

protected:
    // recapture: the anchor, axis or connected body changed.
    void Changed(bool recapture);

private:
    friend class PhysicsWorld;

    Ref<RigidBody> m_ConnectedBody;
    Vec3 m_Anchor{0.0f};
    Vec3 m_Axis{1.0f, 0.0f, 0.0f};
    bool m_EnableCollision = false;
    PhysicsWorld* m_Physics = nullptr;
    detail::JointProxy* m_Proxy = nullptr;
};

}  // namespace engine
