#pragma once
// A ball joint with a cone (a shoulder, a hip, the neck): the connected body's twist axis
// may swing away from the joint's axis by up to the swing limits (about the swing axis and
// about the third axis) and twist about it by up to the twist limit, all in degrees.

#include "engine/physics/Joint.h"

namespace engine {

class ConeTwistJoint : public Joint {
public:
    const Vec3& SwingAxis() const { return m_SwingAxis; }
    void SetSwingAxis(const Vec3& axis);
    float Swing1Limit() const { return m_Swing1Limit; }
    float Swing2Limit() const { return m_Swing2Limit; }
    float TwistLimit() const { return m_TwistLimit; }
    void SetLimits(float swing1Degrees, float swing2Degrees, float twistDegrees);

    JointSettings Settings() const override;

    static void Describe(Fields<ConeTwistJoint>& f);

private:
    Vec3 m_SwingAxis{0.0f, 1.0f, 0.0f};
    float m_Swing1Limit = 30.0f;
    float m_Swing2Limit = 30.0f;
    float m_TwistLimit = 20.0f;
};

}  // namespace engine
