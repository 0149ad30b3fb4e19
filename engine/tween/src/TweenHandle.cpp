/*
 * Lets game code query and steer a tween through a weak reference. Queries and setters lock the
 * state for the length of the call; once it is gone they answer false or 0, or do nothing. The
 * setters write plain fields that playback reads later, so timing matters: relative is read when
 * the tween starts, the ease at every render.
 */
#include "engine/tween/TweenHandle.h"

#include "engine/core/Log.h"
#include "engine/tween/src/TweenChecks.h"
#include "engine/tween/src/TweenState.h"

#include <limits>

namespace engine {

std::shared_ptr<TweenState> TweenHandle::Lock() const { return m_State.lock(); }

bool TweenHandle::IsActive() const
{
    auto s = Lock();
    return s && !s->Dead();
}

bool TweenHandle::IsPlaying() const
{
    auto s = Lock();
    return s && !s->Dead() && !s->paused;
}

bool TweenHandle::operator==(const TweenHandle& other) const
{
    // Compares control blocks instead of locked pointers, so two handles to the same tween stay
    // equal after its state is gone.
    return !m_State.owner_before(other.m_State) && !other.m_State.owner_before(m_State);
}

float TweenHandle::Duration(bool includeLoops) const
{
    auto s = Lock();
    if (!s) return 0;
    if (!includeLoops) return static_cast<float>(s->duration);
    if (s->Endless()) return std::numeric_limits<float>::infinity();
    return static_cast<float>(s->FullDuration());
}

float TweenHandle::Elapsed() const
{
    auto s = Lock();
    return s ? static_cast<float>(s->position) : 0.0f;
}

void TweenHandle::Kill(bool complete)
{
    auto s = Lock();
    if (!s || s->Dead()) return;
    // The flag only marks the tween: playback drops it at its next step and no completion callback
    // fires. A nested tween gets the mark even when complete is asked for.
    if (complete && !s->nested) tween_play::Complete(*s);
    else s->killed = true;
}

void TweenHandle::Complete()
{
    // A nested tween plays at its sequence's pace; completing it alone would desynchronise it.
    auto s = Lock();
    if (s && !s->nested) tween_play::Complete(*s);
}

void TweenHandle::Pause()
{
    if (auto s = Lock()) s->paused = true;
}

void TweenHandle::Play()
{
    if (auto s = Lock()) s->paused = false;
}

void TweenHandle::ApplyEase(EEase ease)
{
    if (auto s = Lock()) s->ease = ease;
}

void TweenHandle::ApplyDelay(float seconds)
{
    if (auto s = Lock()) s->delay = tween_checks::UsableSeconds(seconds, "delay");
}

void TweenHandle::ApplyLoops(int count, ELoopType type)
{
    auto s = Lock();
    if (!s) return;
    // Covers loops set after the tween joined a sequence; PlaceIn covers those set before.
    if (count < 0 && s->nested) {
        EngineError("tween: endless loops inside a sequence would never let it end; playing once");
        count = 1;
    }
    // Zero counts as one loop, and any negative count is stored as -1.
    s->loops = count == 0 ? 1 : (count < 0 ? -1 : count);
    s->loopType = type;
}

void TweenHandle::ApplyUpdate(bool realTime)
{
    if (auto s = Lock()) s->realTime = realTime;
}

void TweenHandle::ApplyRelative(bool relative)
{
    if (auto s = Lock()) s->relative = relative;
}

void TweenHandle::ApplyLink(SceneObject* object)
{
    auto s = Lock();
    if (!s) return;
    s->link = Ref<SceneObject>(object);
    // Kept apart from link, so that a linked object that has gone can be told from no link at all.
    s->linked = object != nullptr;
}

void TweenHandle::ApplyTarget(const void* target)
{
    if (auto s = Lock()) s->target = target;
}

void TweenHandle::ApplyId(std::string id)
{
    if (auto s = Lock()) s->id = std::move(id);
}

void TweenHandle::ApplyOnComplete(std::function<void()> fn)
{
    if (auto s = Lock()) s->onComplete = std::move(fn);
}

void TweenHandle::ApplyOnUpdate(std::function<void()> fn)
{
    if (auto s = Lock()) s->onUpdate = std::move(fn);
}

}  // namespace engine
