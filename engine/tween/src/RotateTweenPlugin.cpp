#include "engine/tween/src/RotateTweenPlugin.h"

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
}

void RotateTweenPlugin::Apply(float eased)
{
    if (m_Mode == ERotateMode::FAST) {
        Write(TweenValue<Quat>::Lerp(m_StartQ, m_TargetQ, eased));
    } else {
        Write(QuatFromEuler(TweenValue<Vec3>::Lerp(m_StartEuler, m_TargetEuler, eased)));
    }
}

}  // namespace engine
