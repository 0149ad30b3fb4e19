#pragma once
// The state behind a tween handle and the playback rules shared by tweens, sequences and
// delayed calls. Private to the tween module.
//
// Time model: after its delay a tween's position runs from 0 to duration x loops. Within
// one loop the progress is position / duration (mirrored on the odd loops of a yoyo), the
// ease turns it into the share of the way travelled, and the plugin writes that value.
// A sequence maps its progress to a playhead on its timeline and plays the span from the
// previous playhead to the new one, so callbacks and nested tweens are never skipped.

#include "engine/core/Object.h"
#include "engine/core/SceneObject.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenPlugin.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

struct TweenState {
    enum class EKind { VALUE, SEQUENCE, CALL };

    // How an item was placed; the timeline is laid out again when the sequence starts, so
    // options set on a nested tween after it was appended still count.
    enum class EPlace { APPEND, JOIN, INSERT, INTERVAL };
    struct Item {
        EPlace place = EPlace::APPEND;
        double param = 0;  // INSERT: time; INTERVAL: length
        double at = 0;
        std::shared_ptr<TweenState> tween;  // or a callback, or neither (an interval)
        std::function<void()> callback;
    };

    EKind kind = EKind::VALUE;
    std::unique_ptr<TweenPlugin> plugin;  // VALUE
    std::function<void()> call;           // CALL
    std::vector<Item> items;              // SEQUENCE, in insertion order
    std::vector<size_t> order;            // items by time on the timeline (stable), set by Layout

    // ---- options ----
    double duration = 0;  // one loop; a sequence's grows as it is built
    double delay = 0;
    int loops = 1;  // < 0: forever
    ELoopType loopType = ELoopType::RESTART;
    EEase ease = DEFAULT_EASE;
    bool realTime = false;
    bool relative = false;
    bool paused = false;
    const void* target = nullptr;
    std::string id;
    Ref<SceneObject> link;
    bool linked = false;
    std::function<void()> onComplete;
    std::function<void()> onUpdate;

    // ---- playback ----
    double delayElapsed = 0;
    double position = 0;
    bool started = false;
    bool finished = false;
    bool killed = false;
    bool nested = false;
    // Sequence playhead of the last update (-1: before the first) and its loop.
    double lastHead = -1;
    long long lastLoop = 0;
    // Nested: the end has been reached in the current pass of the parent.
    bool doneInParent = false;

    bool Dead() const { return killed || finished; }
    bool Endless() const { return loops < 0 && duration > 0; }
    double FullDuration() const;
    // Linked object and target still there.
    bool Alive() const;
};

namespace tween_play {

// One update of a top-level tween. Returns false once it should be dropped.
bool Advance(TweenState& s, double dt);
// Jumps to the end and fires the completion callbacks.
void Complete(TweenState& s);
// Places a sequence's items on its timeline and sets its duration.
void Layout(TweenState& s);

}  // namespace tween_play

}  // namespace engine
