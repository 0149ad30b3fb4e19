/*
 * Creates tweens and kills them by target or id. The factories wrap a plugin or a callback in a
 * TweenState and hand it to the current TweenSystem, while the caller gets a light handle, empty
 * if there is no system. Transform tweens go through Custom and then set the transform as target,
 * the key that Kill passes on for them. No start value is read here: the plugin captures it when
 * the tween starts.
 */
#include "engine/tween/Tween.h"

#include "engine/core/SceneObject.h"
#include "engine/core/World.h"
#include "engine/tween/TweenSequence.h"
#include "engine/tween/TweenSystem.h"
#include "engine/tween/src/PunchTweenPlugin.h"
#include "engine/tween/src/RotateTweenPlugin.h"
#include "engine/tween/src/TweenChecks.h"
#include "engine/tween/src/TweenPool.h"
#include "engine/tween/src/TweenState.h"

namespace engine {

namespace {

// Takes the state's memory from the tween pool and passes the time through UsableSeconds; what is
// the word the error line uses for that time.
std::shared_ptr<TweenState> NewState(TweenState::EKind kind, float duration, const char* what)
{
    auto s = std::allocate_shared<TweenState>(tween_pool::Allocator<TweenState>());
    s->kind = kind;
    s->duration = tween_checks::UsableSeconds(duration, what);
    return s;
}

// The accessors hold a bare Transform pointer, so the owner goes along with them: playback asks
// the plugin's TargetAlive before it calls Capture or Apply.
template <typename Getter, typename Setter, typename V>
Tween TransformTween(Transform& transform, Getter get, Setter set, const V& end, float duration)
{
    auto t = Tween::Custom(
        std::make_unique<ValueTweenPlugin<V, Getter, Setter>>(std::move(get), std::move(set), end, transform.Owner()),
        duration);
    t.SetTarget(&transform);
    return t;
}

// Used for killing, where having no world means there is nothing to kill: callers turn null into a
// count of 0.
TweenSystem* SystemIfAny()
{
    World* w = World::CurrentOrNull();
    return w ? TweenSystem::Of(*w, false) : nullptr;
}

}  // namespace

Tween Tween::Custom(std::unique_ptr<TweenPlugin> plugin, float duration)
{
    TweenSystem* system = TweenSystem::Current();
    if (!system || !plugin) return {};
    auto s = NewState(TweenState::EKind::VALUE, duration, "duration");
    s->plugin = std::move(plugin);
    // The handle refers to the state weakly, so the state has to be with the system before s goes
    // out of scope.
    system->Add(s);
    return Tween(s);
}

Tween Tween::Move(Transform& transform, const Vec3& end, float duration)
{
    Transform* tr = &transform;
    return TransformTween(
        transform, [tr] { return tr->Position(); }, [tr](const Vec3& v) { tr->SetPosition(v); }, end, duration);
}

Tween Tween::LocalMove(Transform& transform, const Vec3& end, float duration)
{
    Transform* tr = &transform;
    return TransformTween(
        transform, [tr] { return tr->LocalPosition(); }, [tr](const Vec3& v) { tr->SetLocalPosition(v); }, end,
        duration);
}

// axis indexes the vector and must be 0, 1 or 2. The plugin sees a single float, which the setter
// puts into a freshly read position.
Tween Tween::MoveAxis(Transform& transform, int axis, bool local, float end, float duration)
{
    // Reads the other axes at every write, so tweens on different axes can run together.
    Transform* tr = &transform;
    auto get = [tr, axis, local] { return (local ? tr->LocalPosition() : tr->Position())[axis]; };
    auto set = [tr, axis, local](float v) {
        Vec3 p = local ? tr->LocalPosition() : tr->Position();
        p[axis] = v;
        if (local) tr->SetLocalPosition(p);
        else tr->SetPosition(p);
    };
    return TransformTween(transform, get, set, end, duration);
}

Tween Tween::MoveX(Transform& t, float end, float duration) { return MoveAxis(t, 0, false, end, duration); }
Tween Tween::MoveY(Transform& t, float end, float duration) { return MoveAxis(t, 1, false, end, duration); }
Tween Tween::MoveZ(Transform& t, float end, float duration) { return MoveAxis(t, 2, false, end, duration); }
Tween Tween::LocalMoveX(Transform& t, float end, float duration) { return MoveAxis(t, 0, true, end, duration); }
Tween Tween::LocalMoveY(Transform& t, float end, float duration) { return MoveAxis(t, 1, true, end, duration); }
Tween Tween::LocalMoveZ(Transform& t, float end, float duration) { return MoveAxis(t, 2, true, end, duration); }

// RotateTweenPlugin reads and writes the transform itself, so this calls Custom directly, without
// TransformTween's accessors.
Tween Tween::RotateTo(Transform& transform, const Vec3& endEuler, float duration, ERotateMode mode, bool local)
{
    auto t = Custom(std::make_unique<RotateTweenPlugin>(transform, endEuler, mode, local), duration);
    t.SetTarget(&transform);
    return t;
}

Tween Tween::Rotate(Transform& transform, const Vec3& endEuler, float duration, ERotateMode mode)
{
    return RotateTo(transform, endEuler, duration, mode, false);
}

Tween Tween::LocalRotate(Transform& transform, const Vec3& endEuler, float duration, ERotateMode mode)
{
    return RotateTo(transform, endEuler, duration, mode, true);
}

Tween Tween::Scale(Transform& transform, const Vec3& end, float duration)
{
    Transform* tr = &transform;
    return TransformTween(
        transform, [tr] { return tr->LocalScale(); }, [tr](const Vec3& v) { tr->SetLocalScale(v); }, end, duration);
}

// Gives all three axes the same end: 3 becomes (3, 3, 3).
Tween Tween::Scale(Transform& transform, float end, float duration) { return Scale(transform, Vec3(end), duration); }

namespace {
Tween Punch(Transform& transform, EPunchChannel channel, const Vec3& punch, float duration, int vibrato,
            float elasticity)
{
    // The duration is used twice: the plugin turns it and vibrato into half-waves (10 a second
    // over 0.5 s make 5), and the state paces the tween by it.
    auto t = Tween::Custom(
        std::make_unique<PunchTweenPlugin>(transform, channel, punch, duration, vibrato, elasticity), duration);
    t.SetTarget(&transform);
    return t;
}
}  // namespace

Tween Tween::PunchPosition(Transform& transform, const Vec3& punch, float duration, int vibrato, float elasticity)
{
    return Punch(transform, EPunchChannel::POSITION, punch, duration, vibrato, elasticity);
}

Tween Tween::PunchRotation(Transform& transform, const Vec3& punch, float duration, int vibrato, float elasticity)
{
    return Punch(transform, EPunchChannel::ROTATION, punch, duration, vibrato, elasticity);
}

Tween Tween::PunchScale(Transform& transform, const Vec3& punch, float duration, int vibrato, float elasticity)
{
    return Punch(transform, EPunchChannel::SCALE, punch, duration, vibrato, elasticity);
}

Tween Tween::DelayedCall(float seconds, std::function<void()> fn, bool realTime)
{
    TweenSystem* system = TweenSystem::Current();
    if (!system) return {};
    // The wait is the state's duration, not its delay: the call is made on completion, so
    // completing the tween early makes the call early and a plain kill drops it.
    auto s = NewState(TweenState::EKind::CALL, seconds, "delayed call time");
    s->call = std::move(fn);
    s->realTime = realTime;
    system->Add(s);
    return Tween(s);
}

TweenSequence Tween::Sequence()
{
    TweenSystem* system = TweenSystem::Current();
    if (!system) return {};
    auto s = NewState(TweenState::EKind::SEQUENCE, 0, "sequence");
    // A sequence's ease bends the playhead over the whole timeline, so linear plays the items at
    // their own pace. The zero duration grows as items are laid out.
    s->ease = EEase::LINEAR;
    system->Add(s);
    return TweenSequence(s);
}

int Tween::Kill(const void* target, bool complete)
{
    TweenSystem* system = SystemIfAny();
    // A null target stops here with 0 and is not looked up.
    return system && target ? system->Kill(target, complete) : 0;
}

int Tween::Kill(const Transform& transform, bool complete) { return Kill(static_cast<const void*>(&transform), complete); }

int Tween::Kill(const SceneObject* object, bool complete)
{
    if (!object) return 0;
    // A tween has one target, either the object or its transform, so both addresses are tried and
    // the counts added.
    return Kill(static_cast<const void*>(object), complete) + Kill(object->GetTransform(), complete);
}

int Tween::Kill(std::string_view id, bool complete)
{
    TweenSystem* system = SystemIfAny();
    return system ? system->Kill(id, complete) : 0;
}

int Tween::KillAll(bool complete)
{
    TweenSystem* system = SystemIfAny();
    return system ? system->KillAll(complete) : 0;
}

}  // namespace engine
