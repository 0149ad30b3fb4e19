#include "engine/anim/src/AnimationSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

void AnimationSystem::Add(Animator* animator)
{
    auto& list = animator->posesWhenRead ? m_Deferred : m_Animators;
    for (auto& a : list)
        if (a.Get() == animator) return;
    list.emplace_back(animator);
    animator->m_Deferred = animator->posesWhenRead;
    animator->m_StepsTaken = StepsEnd();
}

void AnimationSystem::AddUndressed(Animator* animator)
{
    m_Undressed.emplace_back(animator);
}

void AnimationSystem::Remove(Animator* animator)
{
    auto same = [&](const Ref<Animator>& a) { return !a || a.Get() == animator; };
    std::erase_if(m_Animators, same);
    std::erase_if(m_Deferred, same);
    animator->m_Deferred = false;
    if (m_Deferred.empty()) {
        m_FirstStep = StepsEnd();
        m_Steps.clear();
    }
}

void AnimationSystem::OnAfterSequences()
{
    float dt = Time::DeltaTime();
    // A snapshot, so animators may join or leave while others step.
    m_Stepping.assign(m_Animators.begin(), m_Animators.end());
    for (auto& a : m_Stepping)
        if (Animator* anim = a.Get(); anim && anim->IsActiveAndEnabled()) anim->Advance(dt);
    m_Stepping.clear();
    if (m_Deferred.empty()) return;
    // The list never holds more than its bound: taken whole at once, not grown a frame at a time.
    if (m_Steps.capacity() == 0) m_Steps.reserve(Animator::MAX_UNSEEN_STEPS);
    m_Steps.push_back(dt);
    if (m_Steps.size() >= Animator::MAX_UNSEEN_STEPS) CatchUpDeferred();
}

void AnimationSystem::CatchUpDeferred()
{
    for (auto& a : m_Deferred)
        if (Animator* anim = a.Get()) anim->CatchUp();
    m_FirstStep = StepsEnd();
    m_Steps.clear();
}

void AnimationSystem::PoseBones()
{
    if (!m_Undressed.empty()) {
        // Dressing runs creation hooks, which may add animators: a list of its own.
        std::vector<Ref<Animator>> undressed = std::move(m_Undressed);
        m_Undressed.clear();
        for (auto& a : undressed)
            if (Animator* anim = a.Get()) anim->Dress();
    }
    for (auto& a : m_Animators)
        if (Animator* anim = a.Get()) anim->PoseBones();
    if (m_Deferred.empty()) return;
    CatchUpDeferred();
    for (auto& a : m_Deferred)
        if (Animator* anim = a.Get()) anim->PoseBones();
}

}  // namespace engine
