#pragma once
// Turns a transform to Euler angles, either the shortest way (slerp between the start and
// end orientations) or through the angles themselves so whole turns are played out.

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Tween.h"
#include "engine/tween/TweenPlugin.h"

namespace engine {

class RotateTweenPlugin final : public TweenPlugin {
public:
    RotateTweenPlugin(Transform& transform, const Vec3& endEuler, ERotateMode mode, bool local);
    void Capture(bool relative) override;
    void Apply(float eased) override;
    bool TargetAlive() const override { return static_cast<bool>(m_Guard); }

private:
    Quat Read() const;
    void Write(const Quat& q);

    Transform* m_Transform;
    Ref<SceneObject> m_Guard;
    Vec3 m_End;
    ERotateMode m_Mode;
    bool m_Local;
    Quat m_StartQ{1, 0, 0, 0};
    Quat m_TargetQ{1, 0, 0, 0};
    Vec3 m_StartEuler{0.0f};
    Vec3 m_TargetEuler{0.0f};
    // The shortest arc between the two ends as glm::slerp sets it up, worked out once per tween
    // instead of every frame: the end on the start's side, the angle between them and its sine.
    Quat m_ArcEnd{1, 0, 0, 0};
    float m_ArcAngle = 0;
    float m_ArcSin = 0;
    bool m_ArcStraight = true;  // ends so close that slerp blends them linearly
};

}  // namespace engine
