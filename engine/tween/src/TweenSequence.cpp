/*
 * Builds a sequence's list of items. Each editing call asks CanEdit first, adds one item with its
 * place and time, and runs tween_play::Layout, so start times and the total duration are current
 * after every edit. Tweens go in through PlaceIn, which turns away those that cannot be nested. A
 * refused edit still returns the sequence, so a chain of calls carries on.
 */
#include "engine/tween/TweenSequence.h"

#include "engine/core/Log.h"
#include "engine/tween/src/TweenChecks.h"
#include "engine/tween/src/TweenState.h"

namespace engine {

namespace {

bool Contains(const TweenState& seq, const TweenState* what)
{
    for (auto& item : seq.items)
        if (item.tween && (item.tween.get() == what || Contains(*item.tween, what))) return true;
    return false;
}

void PlaceIn(TweenState& seq, TweenState::EPlace place, double at, std::shared_ptr<TweenState> child,
             const char* what)
{
    if (!child || child->Dead()) {
        EngineErrorF("tween sequence: {} of a tween that is no longer active is ignored", what);
        return;
    }
    if (child->nested) {
        EngineErrorF("tween sequence: {} of a tween that is already in a sequence is ignored", what);
        return;
    }
    // A started tween has already captured its start value, and the sequence would not start it a
    // second time.
    if (child->started) {
        EngineErrorF("tween sequence: {} of a tween that is already playing is ignored", what);
        return;
    }
    // A cycle would make Layout and Contains recurse without end. With B inside A, appending A to
    // B is caught because Contains finds B in A.
    if (child.get() == &seq || Contains(*child, &seq)) {
        EngineErrorF("tween sequence: {} would put the sequence inside itself; ignored", what);
        return;
    }
    // An endless child has an infinite FullDuration, which Layout would take over as the length of
    // the sequence.
    if (child->loops < 0) {
        EngineError("tween: endless loops inside a sequence would never let it end; playing once");
        child->loops = 1;
    }
    child->nested = true;
    TweenState::Item item;
    item.place = place;
    item.param = at;
    // The item shares ownership, so the child lives on with the sequence even if the caller drops
    // its handle.
    item.tween = std::move(child);
    seq.items.push_back(std::move(item));
    tween_play::Layout(seq);
}

}  // namespace

bool TweenSequence::CanEdit(const char* what) const
{
    auto s = Lock();
    if (!s) return false;  // a finished sequence: like any setter on a dead handle, nothing happens
    // Playback walks items and order by index and keeps a playhead on the timeline, so neither may
    // change once it runs.
    if (s->started || s->Dead()) {
        EngineErrorF("tween sequence: {} after the sequence has started is ignored", what);
        return false;
    }
    return true;
}

TweenSequence& TweenSequence::Append(const TweenHandle& tween)
{
    if (CanEdit("Append")) PlaceIn(*Lock(), TweenState::EPlace::APPEND, 0, tween.Lock(), "Append");
    return *this;
}

TweenSequence& TweenSequence::Join(const TweenHandle& tween)
{
    if (CanEdit("Join")) PlaceIn(*Lock(), TweenState::EPlace::JOIN, 0, tween.Lock(), "Join");
    return *this;
}

TweenSequence& TweenSequence::Insert(float time, const TweenHandle& tween)
{
    if (CanEdit("Insert"))
        PlaceIn(*Lock(), TweenState::EPlace::INSERT, tween_checks::UsableSeconds(time, "Insert time"), tween.Lock(),
                "Insert");
    return *this;
}

TweenSequence& TweenSequence::AppendInterval(float seconds)
{
    if (!CanEdit("AppendInterval")) return *this;
    auto seq = Lock();
    TweenState::Item item;
    item.place = TweenState::EPlace::INTERVAL;
    // The item holds neither tween nor callback; it only moves the end on, so after 0.5 the next
    // append starts half a second later.
    item.param = tween_checks::UsableSeconds(seconds, "AppendInterval");
    seq->items.push_back(std::move(item));
    tween_play::Layout(*seq);
    return *this;
}

TweenSequence& TweenSequence::AppendCallback(std::function<void()> fn)
{
    if (!CanEdit("AppendCallback")) return *this;
    auto seq = Lock();
    TweenState::Item item;
    // A callback has no length: several appended in a row share one time and fire in the order
    // they were added.
    item.place = TweenState::EPlace::APPEND;
    item.callback = std::move(fn);
    seq->items.push_back(std::move(item));
    tween_play::Layout(*seq);
    return *this;
}

TweenSequence& TweenSequence::InsertCallback(float time, std::function<void()> fn)
{
    if (!CanEdit("InsertCallback")) return *this;
    auto seq = Lock();
    TweenState::Item item;
    item.place = TweenState::EPlace::INSERT;
    // A time past the end lengthens the sequence: a callback at 3 s in a 2 s sequence makes it 3 s
    // long.
    item.param = tween_checks::UsableSeconds(time, "InsertCallback time");
    item.callback = std::move(fn);
    seq->items.push_back(std::move(item));
    tween_play::Layout(*seq);
    return *this;
}

}  // namespace engine
