/*
 * Plays tweens. Advance takes one step of time through delay, start, render, update callback and
 * completion; Render turns a position into an eased value for a plugin or a playhead for a
 * sequence. PlaySpan starts, renders and completes nested tweens itself, recursing through Render,
 * so they do not go through Advance. Layout must have set times and order before a sequence
 * renders, which Start sees to. Callbacks can kill the tween they belong to, so Dead is asked
 * again before playback goes on after one.
 */
#include "engine/tween/src/TweenState.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

// Steps are sums of float frame times; this keeps 42 frames of 1/60 s from falling a hair
// short of 0.7 s.
constexpr double EPS = 1e-6;

struct LoopProgress {
    long long loop;
    double progress;  // 0..1 within the loop, mirrored on the backward loops of a yoyo
};

bool Backward(const TweenState& s, long long loop) { return s.loopType == ELoopType::YOYO && (loop & 1); }

LoopProgress ProgressAt(const TweenState& s, double pos)
{
    // Nothing to divide by: a tween without length is at its end at once.
    if (s.duration <= 0) return {0, 1.0};
    long long loop = static_cast<long long>(std::floor(pos / s.duration));
    double local = pos - static_cast<double>(loop) * s.duration;
    // With duration 2 and 3 loops, position 5 is loop 2 at 0.5. Position 6 would read as the start
    // of a fourth loop, so it is held at the end of loop 2.
    if (!s.Endless() && loop >= s.loops) {
        loop = s.loops - 1;
        local = s.duration;
    }
    double p = std::clamp(local / s.duration, 0.0, 1.0);
    // A yoyo with an even number of loops therefore ends on 0, back at its start value.
    if (Backward(s, loop)) p = 1.0 - p;
    return {loop, p};
}

template <typename Fn>
void CallCopy(const Fn& fn)
{
    // A copy, so a callback may replace or drop the tween's own callbacks while it runs.
    if (fn) {
        auto copy = fn;
        copy();
    }
}

void FireComplete(TweenState& s)
{
    if (s.kind == TweenState::EKind::CALL) CallCopy(s.call);
    CallCopy(s.onComplete);
}

void Start(TweenState& s)
{
    s.started = true;
    // Laid out again because a nested tween's delay or loops may have been set after it was
    // placed.
    if (s.kind == TweenState::EKind::SEQUENCE) tween_play::Layout(s);
    // Captured now and not at creation, so the tween sets out from the value the target has at
    // this moment.
    if (s.kind == TweenState::EKind::VALUE && s.plugin && s.plugin->TargetAlive()) s.plugin->Capture(s.relative);
}

void Render(TweenState& s, double pos);

// Sends every nested tween back to its start, latest first so the earliest writer of a
// value wins, without firing callbacks: a restarting sequence loop.
void Rewind(TweenState& s)
{
    for (size_t k = s.order.size(); k-- > 0;) {
        auto& item = s.items[s.order[k]];
        if (!item.tween) continue;
        TweenState& c = *item.tween;
        c.doneInParent = false;
        if (!c.started || c.killed) continue;
        // Rendering a nested sequence back to 0 would play its span in reverse and fire its
        // callbacks, so its playhead is reset by hand.
        if (c.kind == TweenState::EKind::SEQUENCE) {
            Rewind(c);
            c.lastHead = -1;
            c.lastLoop = 0;
        } else {
            Render(c, 0);
        }
    }
}

// Plays a sequence's timeline from one playhead to another, in either direction.
void PlaySpan(TweenState& s, double from, double to)
{
    if (to >= from) {
        for (size_t i : s.order) {
            auto& item = s.items[i];
            if (!item.tween) {
                // Open at from and closed at to, so steps that meet do not fire twice: a callback
                // at 0.5 fires in 0.4 to 0.5, not in 0.5 to 0.6.
                if (from < item.at && item.at <= to) {
                    CallCopy(item.callback);
                    if (s.Dead()) return;
                }
                continue;
            }
            TweenState& c = *item.tween;
            if (c.killed || !c.Alive()) continue;
            // With the item at 1, a delay of 0.5 and a length of 2, the tween runs from 1.5 to
            // 3.5; a playhead at 4 is cut to 2 within it.
            const double lo = item.at + c.delay, len = c.FullDuration(), hi = lo + len;
            if (to < lo) continue;
            // Without this, a finished tween would keep writing its end value over a later tween
            // on the same target.
            if (c.doneInParent && from >= hi) continue;
            // Started only when reached, and in timeline order, so it captures what earlier items
            // have already written.
            if (!c.started) Start(c);
            const double cp = std::min(to - lo, len);
            Render(c, cp);
            // The flag holds completion to one firing per pass, since the playhead may stand at
            // the end for several steps.
            if (cp + EPS >= len && !c.doneInParent) {
                c.doneInParent = true;
                FireComplete(c);
                if (s.Dead()) return;
            }
        }
    } else {
        // Walks the items latest first, so where tweens share a value the earliest one writes
        // last.
        for (size_t k = s.order.size(); k-- > 0;) {
            auto& item = s.items[s.order[k]];
            if (!item.tween) {
                if (to <= item.at && item.at < from) {
                    CallCopy(item.callback);
                    if (s.Dead()) return;
                }
                continue;
            }
            TweenState& c = *item.tween;
            // A tween that was never started has changed nothing, so there is nothing to play
            // back.
            if (c.killed || !c.started || !c.Alive()) continue;
            const double lo = item.at + c.delay, hi = lo + c.FullDuration();
            if (from < lo || to > hi) continue;
            Render(c, std::max(0.0, to - lo));
            // Cleared so that the next forward pass completes the tween again.
            c.doneInParent = false;
        }
    }
}

void RenderSequence(TweenState& s, double pos)
{
    const LoopProgress lp = ProgressAt(s, pos);
    // The clamp keeps an overshooting ease from taking the playhead off the timeline.
    double head = std::clamp(static_cast<double>(Evaluate(s.ease, static_cast<float>(lp.progress))) * s.duration,
                             0.0, s.duration);
    // Evaluate works in float; for linear the head is taken straight from the double, so it does
    // not miss an item's time by rounding.
    if (s.ease == EEase::LINEAR) head = lp.progress * s.duration;

    // Crossing into a later loop first plays the old loop out to its end, then any whole loops
    // between, and leaves the current one to the PlaySpan at the bottom.
    if (lp.loop > s.lastLoop) {
        auto loopEnd = [&](long long loop) { return Backward(s, loop) ? 0.0 : s.duration; };
        PlaySpan(s, s.lastHead, loopEnd(s.lastLoop));
        if (s.Dead()) return;
        // A huge step over an endless sequence: skip whole pairs of loops, keeping direction.
        const long long gap = lp.loop - s.lastLoop;
        // A gap of 9 skips 6 loops and leaves 3 to step through; callbacks in the skipped loops do
        // not fire.
        if (gap > 3) s.lastLoop += (gap - 2) / 2 * 2;
        while (s.lastLoop < lp.loop) {
            ++s.lastLoop;
            if (s.loopType == ELoopType::RESTART) {
                Rewind(s);
                // Item times are never negative, so from -1 a callback at time 0 fires again in
                // the new loop.
                s.lastHead = -1;
            } else {
                // A yoyo turns where the last loop ended. PlaySpan leaves out its starting point,
                // so a callback right at the turn does not fire twice.
                s.lastHead = Backward(s, s.lastLoop) ? s.duration : 0.0;
            }
            if (s.lastLoop < lp.loop) {
                PlaySpan(s, s.lastHead, loopEnd(s.lastLoop));
                if (s.Dead()) return;
            }
        }
    } else if (lp.loop < s.lastLoop) {
        // Played backwards across its own loops by a parent's yoyo.
        s.lastLoop = lp.loop;
    }
    PlaySpan(s, s.lastHead, head);
    s.lastHead = head;
}

void Render(TweenState& s, double pos)
{
    switch (s.kind) {
    case TweenState::EKind::VALUE:
        if (s.plugin && s.plugin->TargetAlive())
            s.plugin->Apply(Evaluate(s.ease, static_cast<float>(ProgressAt(s, pos).progress)));
        break;
    case TweenState::EKind::SEQUENCE: RenderSequence(s, pos); break;
    case TweenState::EKind::CALL: break;
    }
}

}  // namespace

double TweenState::FullDuration() const
{
    // Leaves out the delay, which Layout and PlaySpan add themselves.
    if (duration <= 0) return 0;
    if (Endless()) return std::numeric_limits<double>::infinity();
    return duration * static_cast<double>(loops);
}

bool TweenState::Alive() const
{
    if (linked && !link) return false;
    if (plugin && !plugin->TargetAlive()) return false;
    return true;
}

namespace tween_play {

// Returns true while the tween needs further steps. One whose link or target has gone is marked
// killed without any callback.
bool Advance(TweenState& s, double dt)
{
    if (s.Dead()) return false;
    if (!s.Alive()) {
        s.killed = true;
        return false;
    }
    if (s.paused) return true;
    if (!s.started) {
        s.delayElapsed += dt;
        if (s.delayElapsed + EPS < s.delay) return true;
        // Time beyond the delay goes into the tween: with a delay of 0.1 and steps of 0.06, the
        // second step starts it 0.02 in.
        dt = std::max(0.0, s.delayElapsed - s.delay);
        Start(s);
    }
    const bool endless = s.Endless();
    s.position += dt;
    const bool done = !endless && s.position + EPS >= s.FullDuration();
    // Snaps to the exact end, so the last render does not depend on the step size.
    if (done) s.position = s.FullDuration();
    Render(s, s.position);
    if (s.Dead()) return false;
    CallCopy(s.onUpdate);
    if (s.Dead()) return false;
    if (done) {
        s.finished = true;
        FireComplete(s);
        return false;
    }
    return true;
}

// Appending a 1 s tween, joining a 2 s one and appending a third gives starts of 0, 0 and 2: end
// is the latest finish so far, last the start of the item before, which Join copies.
void Layout(TweenState& s)
{
    double end = 0, last = 0;
    for (auto& item : s.items) {
        switch (item.place) {
        case TweenState::EPlace::APPEND: item.at = end; break;
        case TweenState::EPlace::JOIN: item.at = last; break;
        case TweenState::EPlace::INSERT: item.at = item.param; break;
        case TweenState::EPlace::INTERVAL:
            item.at = end;
            end += item.param;
            break;
        }
        last = item.at;
        if (item.tween) {
            // A nested sequence's length comes from its own items, so it has to be laid out before
            // it is measured.
            if (item.tween->kind == TweenState::EKind::SEQUENCE && !item.tween->started) Layout(*item.tween);
            end = std::max(end, item.at + item.tween->delay + item.tween->FullDuration());
        } else {
            end = std::max(end, item.at);
        }
    }
    s.duration = end;
    // Within one step, things earlier on the timeline happen first.
    s.order.resize(s.items.size());
    for (size_t i = 0; i < s.order.size(); ++i) s.order[i] = i;
    // Stable, so items with the same time keep the order in which they were added.
    std::stable_sort(s.order.begin(), s.order.end(),
                     [&](size_t a, size_t b) { return s.items[a].at < s.items[b].at; });
}

void Complete(TweenState& s)
{
    if (s.Dead()) return;
    // A tween completed before its first step still needs its start value captured, or its
    // timeline laid out, before it can render the end.
    if (!s.started) Start(s);
    if (s.Endless()) {
        // Ends with the loop it is in.
        s.loops = static_cast<int>(std::min<double>(std::floor(s.position / s.duration) + 1, 1 << 30));
    }
    s.position = s.FullDuration();
    if (s.Alive()) Render(s, s.position);
    if (s.Dead()) return;
    s.finished = true;
    FireComplete(s);
}

}  // namespace tween_play

}  // namespace engine
