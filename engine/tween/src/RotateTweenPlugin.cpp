/*
 * Tweens a transform's rotation, local or world, in two stages: Capture reads the start and works
 * out the target and the arc, then Apply writes the orientation for an eased progress. Capture has
 * to come first, as Apply relies on what it stored.
 */
#include "engine/tween/src/RotateTweenPlugin.h"

#include <glm/gtc/constants.hpp>

#include <cmath>

namespace engine {

RotateTweenPlugin::RotateTweenPlugin(Transform& transform, const Vec3& endEuler, ERotateMode mode, bool local)
    : m_Transform(&transform), m_Guard(transform.Owner()), m_End(endEuler), m_Mode(mode), m_Local(local)
{
}

Quat RotateTweenPlugin::Read() const { return m_Local ? m_Transform->LocalRotation() : m_Transform->Rotation(); }

void RotateTweenPlugin::Write(const Quat& q)
{
    if (m_Local) m_Transform->SetLocalRotation(q);
    else m_Transform->SetRotation(q);
}

void RotateTweenPlugin::Capture(bool relative)
{
    m_StartQ = Read();
    m_StartEuler = EulerFromQuat(m_StartQ);
    m_TargetEuler = relative ? m_StartEuler + m_End : m_End;
    m_TargetQ = QuatFromEuler(m_TargetEuler);
    // glm::slerp's first steps, which depend on the ends only.
    float cosTheta = glm::dot(m_StartQ, m_TargetQ);
    m_ArcEnd = m_TargetQ;
    // q and -q are the same orientation; a negative dot product means the negated target is the
    // nearer of the two.
    if (cosTheta < 0.0f) {
        m_ArcEnd = -m_TargetQ;
        cosTheta = -cosTheta;
    }
    m_ArcStraight = cosTheta > 1.0f - glm::epsilon<float>();
    if (!m_ArcStraight) {
        m_ArcAngle = std::acos(cosTheta);
        m_ArcSin = std::sin(m_ArcAngle);
    }
}

void RotateTweenPlugin::Apply(float eased)
{
    // At 1 the sine form would land on m_ArcEnd, which may be the negated target; on a straight
    // arc Capture works out no sine to divide by.
    if (m_Mode == ERotateMode::FAST) {
        // TweenValue<Quat>::Lerp, with the arc's set-up kept from Capture: the same operations.
        if (eased == 1.0f || m_ArcStraight) Write(TweenValue<Quat>::Lerp(m_StartQ, m_TargetQ, eased));
        else Write((std::sin((1.0f - eased) * m_ArcAngle) * m_StartQ + std::sin(eased * m_ArcAngle) * m_ArcEnd) / m_ArcSin);
    } else {
        Write(QuatFromEuler(TweenValue<Vec3>::Lerp(m_StartEuler, m_TargetEuler, eased)));
    }
}

}  // namespace engine
