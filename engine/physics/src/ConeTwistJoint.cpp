/*
 * Keeps a cone-twist joint's swing axis and three limits and packs them into a JointSettings with
 * limits switched on. Changed receives true for a new axis and false for new limits.
 */
#include "engine/physics/ConeTwistJoint.h"
#include "engine/core/ReflectJson.h"

namespace engine {

void ConeTwistJoint::Describe(Fields<ConeTwistJoint>& f)
{
    f.Base<Joint>()
        .Field("swingAxis", &ConeTwistJoint::m_SwingAxis)
        .Field("swing1Limit", &ConeTwistJoint::m_Swing1Limit)
        .Field("swing2Limit", &ConeTwistJoint::m_Swing2Limit)
        .Field("twistLimit", &ConeTwistJoint::m_TwistLimit);
}

void ConeTwistJoint::SetSwingAxis(const Vec3& axis)
{
    m_SwingAxis = axis;
    Changed(true);
}

// Stores all three angles, in degrees, before the single Changed call, so they are reported
// together.
void ConeTwistJoint::SetLimits(float swing1Degrees, float swing2Degrees, float twistDegrees)
{
    m_Swing1Limit = swing1Degrees;
    m_Swing2Limit = swing2Degrees;
    m_TwistLimit = twistDegrees;
    Changed(false);
}

JointSettings ConeTwistJoint::Settings() const
{
    JointSettings s;
    s.kind = JointSettings::EKind::CONE_TWIST;
    s.useLimits = true;
    s.swingAxis = m_SwingAxis;
    s.swing1 = m_Swing1Limit;
    s.swing2 = m_Swing2Limit;
    s.twist = m_TwistLimit;
    return s;
}

}  // namespace engine
