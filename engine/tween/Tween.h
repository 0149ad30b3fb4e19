#pragma once
// Tweens: a value animated from where it is to an end value over a duration, along an
// easing curve (out-quad unless told otherwise), in game time or in real time. This class
// is both the factory and the handle the factories return:
//
//   auto t = Tween::Move(transform, target, 0.5f).SetEase(EEase::OUT_BACK).SetLink(obj).OnComplete(fn);
//   Tween::PunchScale(transform, Vec3(0.2f), 0.3f, 10, 1.0f);
//   Tween::To([&] { return fov; }, [&](float v) { fov = v; }, 40.0f, 0.5f).SetLink(cameraObject);
//   Tween::DelayedCall(0.7f, fn, /*realTime*/ true);
//   Tween::Kill(transform);
//
// Tweens live in the current world's TweenSystem, which advances them after the frame's
// timed sequences. A tween reads its start value on its first update (after its delay),
// so options chained onto the factory all apply. A zero-length tween writes its end value
// on its first update, whatever that update's step. Transform tweens stop by themselves
// once their object is destroyed; anything else captured by a getter or setter should be
// tied to its object with SetLink.

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenSequence.h"
#include "engine/tween/TweenValue.h"

#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>

namespace engine {

class SceneObject;
class Transform;

enum class ERotateMode {
    FAST,             // the shortest way to the end orientation; whole turns are dropped
    FAST_BEYOND_360,  // through the Euler angles as given, so (0, 720, 0) spins twice
};

class Tween final : public TweenSettings<Tween> {
public:
    Tween() = default;

    // Any float, Vec2, Vec3, Vec4, Color or Quat through a getter and a setter.
    template <typename Getter, typename Setter>
    static Tween To(Getter getter, Setter setter, const std::decay_t<std::invoke_result_t<Getter&>>& end,
                    float duration)
    {
        using V = std::decay_t<std::invoke_result_t<Getter&>>;
        static_assert(Tweenable<V>, "a tween carries float, Vec2, Vec3, Vec4, Color or Quat");
        return Custom(std::make_unique<ValueTweenPlugin<V, Getter, Setter>>(std::move(getter), std::move(setter), end),
                      duration);
    }

    // ---- transforms (target: the transform) ----
    static Tween Move(Transform& transform, const Vec3& end, float duration);
    static Tween MoveX(Transform& transform, float end, float duration);
    static Tween MoveY(Transform& transform, float end, float duration);
    static Tween MoveZ(Transform& transform, float end, float duration);
    static Tween LocalMove(Transform& transform, const Vec3& end, float duration);
    static Tween LocalMoveX(Transform& transform, float end, float duration);
    static Tween LocalMoveY(Transform& transform, float end, float duration);
    static Tween LocalMoveZ(Transform& transform, float end, float duration);
    // To Euler angles in degrees (pitch, yaw, roll); relative adds them to the start angles.
    static Tween Rotate(Transform& transform, const Vec3& endEuler, float duration,
                        ERotateMode mode = ERotateMode::FAST);
    static Tween LocalRotate(Transform& transform, const Vec3& endEuler, float duration,
                             ERotateMode mode = ERotateMode::FAST);
    static Tween Scale(Transform& transform, const Vec3& end, float duration);
    static Tween Scale(Transform& transform, float end, float duration);

    // Punches swing the local position, rotation (degrees) or scale about the value they
    // start from and come back to rest exactly at the end. The first swing reaches the
    // punch vector, each later one is smaller, and none exceeds it. vibrato: swings per
    // second (at least two per punch); elasticity 0..1: how far the backswings go past rest
    // compared with the forward swings (0: never past rest).
    static Tween PunchPosition(Transform& transform, const Vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    static Tween PunchRotation(Transform& transform, const Vec3& punch, float duration, int vibrato = 10,
                               float elasticity = 1.0f);
    static Tween PunchScale(Transform& transform, const Vec3& punch, float duration, int vibrato = 10,
                            float elasticity = 1.0f);

    // ---- timing ----
    // Calls fn once after the given time; delayed calls run before the frame's tweens.
    static Tween DelayedCall(float seconds, std::function<void()> fn, bool realTime = false);
    static TweenSequence Sequence();

    // For modules adding their own targets (UI fades, sprite colours): wraps a plugin.
    static Tween Custom(std::unique_ptr<TweenPlugin> plugin, float duration);

    // ---- killing ----
    // Each returns how many tweens it stopped. complete: jump them to their end first.
    static int Kill(const void* target, bool complete = false);
    static int Kill(const Transform& transform, bool complete = false);
    // The object itself and its transform as targets.
    static int Kill(const SceneObject* object, bool complete = false);
    static int Kill(std::string_view id, bool complete = false);
    static int Kill(const char* id, bool complete = false) { return Kill(std::string_view(id), complete); }
    static int KillAll(bool complete = false);
    using TweenHandle::Kill;

private:
    friend class TweenHandle;
    explicit Tween(std::weak_ptr<TweenState> state) : TweenSettings(std::move(state)) {}
    static Tween MoveAxis(Transform& transform, int axis, bool local, float end, float duration);
    static Tween RotateTo(Transform& transform, const Vec3& endEuler, float duration, ERotateMode mode, bool local);
};

}  // namespace engine
