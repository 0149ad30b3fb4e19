#pragma once
// A punch: the local position, rotation or scale swings about its rest value. The swing
// is a run of half-waves; half-wave k of n reaches (1 - k/n) of the punch vector, forward
// on even k and backwards (scaled by the elasticity) on odd k, so the first swing reaches
// the punch, none goes past it, and the last one lands on the rest value at the end.

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/TweenPlugin.h"

namespace engine {

enum class EPunchChannel { POSITION, ROTATION, SCALE };

class PunchTweenPlugin final : public TweenPlugin {
public:
    PunchTweenPlugin(Transform& transform, EPunchChannel channel, const Vec3& punch, float duration, int vibrato,
                     float elasticity);
    void Capture(bool relative) override;
    void Apply(float eased) override;
    bool TargetAlive() const override { return static_cast<bool>(m_Guard); }

    // Share of the punch vector at progress t (0..1): in [-elasticity, 1], 0 at both ends.
    static float Swing(float t, int halfWaves, float elasticity);

private:
    Transform* m_Transform;
    Ref<SceneObject> m_Guard;
    EPunchChannel m_Channel;
    Vec3 m_Punch;
    int m_HalfWaves;
    float m_Elasticity;
    Vec3 m_RestVec{0.0f};
    Quat m_RestRot{1, 0, 0, 0};
};

}  // namespace engine
