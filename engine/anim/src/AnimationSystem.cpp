#include "engine/anim/src/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void AnimationSystem::Add(Animator* animator)
{
    for (auto& a : m_Animators)
        if (a.Get() == animator) return;
    m_Animators.emplace_back(animator);
}

void AnimationSystem::Remove(Animator* animator)
{
    std::erase_if(m_Animators, [&](const Ref<Animator>& a) { return !a || a.Get() == animator; });
}

void AnimationSystem::OnAfterSequences()
{
    float dt = Time::DeltaTime();
    // A snapshot, so animators may join or leave while others step.
    m_Stepping.assign(m_Animators.begin(), m_Animators.end());
    for (auto& a : m_Stepping)
        if (Animator* anim = a.Get(); anim && anim->IsActiveAndEnabled()) anim->Advance(dt);
    m_Stepping.clear();
}

void AnimationSystem::PoseBones()
{
    for (auto& a : m_Animators)
        if (Animator* anim = a.Get()) anim->PoseBones();
}

}  // namespace engine
