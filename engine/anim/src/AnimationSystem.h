#pragma once
// Steps the enabled animators once a frame, after the timed sequences and before the
// after-frame hooks, so a trigger set in any Update is taken in the same frame and
// LateUpdate code sees the bones already posed. Animators join on enable and leave on
// disable; they step in the order they joined.
//
// Animators with posesWhenRead step later instead (see Animator): the system keeps the frame
// times of the frames since the oldest step one of them has not taken, and each animator
// takes them in order when it is looked at.

#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <cstdint>
#include <vector>

namespace engine {

class Animator;

class AnimationSystem : public System {
public:
    void Add(Animator* animator);
    void Remove(Animator* animator);
    // An animator with a look that is not on its bones yet (see Animator::Dress).
    void AddUndressed(Animator* animator);
    void OnAfterSequences() override;
    // Writes the poses held back by posesWhenRead animators.
    void PoseBones();

    // The frame steps the deferred animators take: the first kept one and the end.
    uint64_t FirstKeptStep() const { return m_FirstStep; }
    uint64_t StepsEnd() const { return m_FirstStep + m_Steps.size(); }
    float StepTime(uint64_t step) const { return m_Steps[static_cast<size_t>(step - m_FirstStep)]; }

private:
    void CatchUpDeferred();

    std::vector<Ref<Animator>> m_Animators;
    std::vector<Ref<Animator>> m_Deferred;
    std::vector<float> m_Steps;
    uint64_t m_FirstStep = 0;
    std::vector<Ref<Animator>> m_Stepping;  // this frame's snapshot, its memory kept
    std::vector<Ref<Animator>> m_Undressed;
};

}  // namespace engine
