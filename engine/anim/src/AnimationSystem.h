#pragma once
// Steps the enabled animators once a frame, after the timed sequences and before the
// after-frame hooks, so a trigger set in any Update is taken in the same frame and
// LateUpdate code sees the bones already posed. Animators join on enable and leave on
// disable; they step in the order they joined.

#include "engine/core/Object.h"
#include "engine/core/World.h"

#include <vector>

namespace engine {

class Animator;

class AnimationSystem : public System {
public:
    void Add(Animator* animator);
    void Remove(Animator* animator);
    void OnAfterSequences() override;
    // Writes the poses held back by posesWhenRead animators.
    void PoseBones();

private:
    std::vector<Ref<Animator>> m_Animators;
    std::vector<Ref<Animator>> m_Stepping;  // this frame's snapshot, its memory kept
};

}  // namespace engine
