#pragma once
// A handle to a running tween, sequence or delayed call. Handles are weak: the tween
// system owns the tween, and once it has finished or been killed every handle to it reads
// as inactive and its setters do nothing, so callers may keep handles around freely.
//
// TweenSettings adds the chainable options in the style the game's code is written in:
//   Tween::Move(t, target, 0.5f).SetEase(EEase::OUT_BACK).SetDelay(0.2f).SetLink(obj).OnComplete(fn);
// Options are meant to be set in the frame the tween is created, before its first update.

#include "engine/tween/Ease.h"

#include <functional>
#include <memory>
#include <string>

namespace engine {

class SceneObject;
struct TweenState;

enum class ELoopType {
    RESTART,  // every loop starts again from the start value
    YOYO,     // every other loop plays backwards
};

class TweenHandle {
public:
    TweenHandle() = default;

    // Neither finished nor killed.
    bool IsActive() const;
    // Active and not paused.
    bool IsPlaying() const;
    explicit operator bool() const { return IsActive(); }
    bool operator==(const TweenHandle& other) const;

    // Length of one loop (includeLoops false) or of all loops, without the delay; infinite
    // for endless loops, 0 for an inactive handle.
    float Duration(bool includeLoops = true) const;
    // Time played since the delay ended.
    float Elapsed() const;

    // Stops the tween where it is; with complete, jumps to its end and fires OnComplete.
    void Kill(bool complete = false);
    // Jumps to the end (firing a sequence's remaining callbacks) and fires OnComplete.
    void Complete();
    void Pause();
    void Play();

protected:
    explicit TweenHandle(std::weak_ptr<TweenState> state) : m_State(std::move(state)) {}
    std::shared_ptr<TweenState> Lock() const;

    void ApplyEase(EEase ease);
    void ApplyDelay(float seconds);
    void ApplyLoops(int count, ELoopType type);
    void ApplyUpdate(bool realTime);
    void ApplyRelative(bool relative);
    void ApplyLink(SceneObject* object);
    void ApplyTarget(const void* target);
    void ApplyId(std::string id);
    void ApplyOnComplete(std::function<void()> fn);
    void ApplyOnUpdate(std::function<void()> fn);

    std::weak_ptr<TweenState> m_State;

    friend class TweenSequence;
};

template <typename Self>
class TweenSettings : public TweenHandle {
public:
    Self& SetEase(EEase ease)
    {
        ApplyEase(ease);
        return Me();
    }
    // Waits this long before starting; the start value is read when the wait is over.
    Self& SetDelay(float seconds)
    {
        ApplyDelay(seconds);
        return Me();
    }
    // count < 0 loops forever (not allowed inside a sequence); 0 counts as 1.
    Self& SetLoops(int count, ELoopType type = ELoopType::RESTART)
    {
        ApplyLoops(count, type);
        return Me();
    }
    // True: advances by real time, unaffected by the time scale (pause menus, slow motion).
    Self& SetUpdate(bool realTime)
    {
        ApplyUpdate(realTime);
        return Me();
    }
    // The end value becomes an offset from the value the tween starts from.
    Self& SetRelative(bool relative = true)
    {
        ApplyRelative(relative);
        return Me();
    }
    // The tween dies (without completing) once this object is destroyed.
    Self& SetLink(SceneObject* object)
    {
        ApplyLink(object);
        return Me();
    }
    // What Tween::Kill(target) matches; transform tweens target their transform already.
    Self& SetTarget(const void* target)
    {
        ApplyTarget(target);
        return Me();
    }
    Self& SetId(std::string id)
    {
        ApplyId(std::move(id));
        return Me();
    }
    // Fires once, after the last loop; never for a killed tween.
    Self& OnComplete(std::function<void()> fn)
    {
        ApplyOnComplete(std::move(fn));
        return Me();
    }
    // Fires after every update that changed the tween's value.
    Self& OnUpdate(std::function<void()> fn)
    {
        ApplyOnUpdate(std::move(fn));
        return Me();
    }

protected:
    TweenSettings() = default;
    explicit TweenSettings(std::weak_ptr<TweenState> state) : TweenHandle(std::move(state)) {}

private:
    Self& Me() { return static_cast<Self&>(*this); }
};

}  // namespace engine
