#include "engine/tween/src/PunchTweenPlugin.h"

#include <algorithm>
#include <cmath>

namespace engine {

PunchTweenPlugin::PunchTweenPlugin(Transform& transform, EPunchChannel channel, const Vec3& punch, float duration,
                                   int vibrato, float elasticity)
    : m_Transform(&transform), m_Guard(transform.Owner()), m_Channel(channel), m_Punch(punch)
{
    // vibrato counts swings per second, as the designers tune it; a punch has at least an
    // out-swing and a back-swing. The small bias keeps 10 x 0.3 s at 3 despite rounding.
    const double perPunch = std::max(0, vibrato) * static_cast<double>(std::max(0.0f, duration));
    m_HalfWaves = std::clamp(static_cast<int>(perPunch + 1e-4), 2, 10000);
    m_Elasticity = std::isfinite(elasticity) ? std::clamp(elasticity, 0.0f, 1.0f) : 1.0f;
}

float PunchTweenPlugin::Swing(float t, int halfWaves, float elasticity)
{
    if (!(t > 0.0f) || t >= 1.0f) return 0.0f;
    const double u = static_cast<double>(t) * halfWaves;
    const int k = std::min(static_cast<int>(u), halfWaves - 1);
    const double within = std::sin(3.14159265358979323846 * (u - k));
    const double reach = 1.0 - static_cast<double>(k) / halfWaves;
    const double v = within * reach;
    return static_cast<float>(k % 2 == 0 ? v : -v * elasticity);
}

void PunchTweenPlugin::Capture(bool /*relative: a punch is always about its rest value*/)
{
    switch (m_Channel) {
    case EPunchChannel::POSITION: m_RestVec = m_Transform->LocalPosition(); break;
    case EPunchChannel::ROTATION: m_RestRot = m_Transform->LocalRotation(); break;
    case EPunchChannel::SCALE: m_RestVec = m_Transform->LocalScale(); break;
    }
}

void PunchTweenPlugin::Apply(float eased)
{
    // Overshooting eases must not push the swing past its envelope.
    const float s = Swing(std::clamp(eased, 0.0f, 1.0f), m_HalfWaves, m_Elasticity);
    const Vec3 offset = m_Punch * s;
    switch (m_Channel) {
    case EPunchChannel::POSITION: m_Transform->SetLocalPosition(m_RestVec + offset); break;
    case EPunchChannel::ROTATION: m_Transform->SetLocalRotation(m_RestRot * QuatFromEuler(offset)); break;
    case EPunchChannel::SCALE: m_Transform->SetLocalScale(m_RestVec + offset); break;
    }
}

}  // namespace engine
