#pragma once
// A timeline of tweens and callbacks played as one tween:
//
//   auto seq = Tween::Sequence();
//   seq.Append(Tween::Move(t, up, 0.3f)).Join(Tween::PunchScale(t, Vec3(0.2f), 0.3f))
//      .AppendInterval(0.2f).AppendCallback(fn).Insert(0.1f, Tween::Scale(t, 1.2f, 0.2f));
//
// Append puts a tween at the end of the timeline, Join at the start of the last appended
// one, Insert at a given time. A tween placed in a sequence leaves the tween system and
// is played by the sequence; its delay and loops count towards its slot. Each nested tween
// reads its start value when the playhead first reaches it, so appended moves chain on.
// Callbacks fire when the playhead reaches their time, even within one large step.
// The timeline must be built before the sequence's first update. The sequence's own ease
// (linear by default) warps its playhead.

#include "engine/tween/TweenHandle.h"

#include <functional>

namespace engine {

class TweenSequence final : public TweenSettings<TweenSequence> {
public:
    TweenSequence() = default;

    TweenSequence& Append(const TweenHandle& tween);
    TweenSequence& Join(const TweenHandle& tween);
    TweenSequence& Insert(float time, const TweenHandle& tween);
    TweenSequence& AppendInterval(float seconds);
    TweenSequence& AppendCallback(std::function<void()> fn);
    TweenSequence& InsertCallback(float time, std::function<void()> fn);

private:
    friend class Tween;
    explicit TweenSequence(std::weak_ptr<TweenState> state) : TweenSettings(std::move(state)) {}
    bool CanEdit(const char* what) const;
};

}  // namespace engine
