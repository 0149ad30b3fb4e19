#pragma once
// A hinge: the bodies turn against each other only about the joint's axis (an elbow, a
// knee), optionally between two limit angles in degrees.

#include "engine/physics/Joint.h"

namespace engine {

class HingeJoint : public Joint {
public:
    bool UseLimits() const { return m_UseLimits; }
    float MinLimit() const { return m_MinLimit; }
    float MaxLimit() const { return m_MaxLimit; }
    void SetLimits(bool use, float minDegrees, float maxDegrees);

    JointSettings Settings() const override;

    static void Describe(Fields<HingeJoint>& f);

private:
    bool m_UseLimits = false;
    float m_MinLimit = -90.0f;
    float m_MaxLimit = 90.0f;
};

}  // namespace engine
