/*
 * Holds a hinge's angle limits in degrees and hands them on as the settings its constraint is
 * built from.
 */
#include "engine/physics/HingeJoint.h"
#include "engine/core/ReflectJson.h"

namespace engine {

void HingeJoint::Describe(Fields<HingeJoint>& f)
{
    f.Base<Joint>()
        .Field("useLimits", &HingeJoint::m_UseLimits)
        .Field("minLimit", &HingeJoint::m_MinLimit)
        .Field("maxLimit", &HingeJoint::m_MaxLimit);
}

void HingeJoint::SetLimits(bool use, float minDegrees, float maxDegrees)
{
    m_UseLimits = use;
    m_MinLimit = minDegrees;
    m_MaxLimit = maxDegrees;
    // False keeps the captured frame, so new limits do not shift the joint's rest pose.
    Changed(false);
}

JointSettings HingeJoint::Settings() const
{
    JointSettings s;
    s.kind = JointSettings::EKind::HINGE;
    s.useLimits = m_UseLimits;
    // Limits of 30 and -10 come out as -10 and 30.
    s.minLimit = std::min(m_MinLimit, m_MaxLimit);
    s.maxLimit = std::max(m_MinLimit, m_MaxLimit);
    return s;
}

}  // namespace engine
