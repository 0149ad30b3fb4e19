#pragma once
// Behaviour components: code attached to a scene object and called back by the engine.
//
// Hooks are no-ops by default and are called only while the component is enabled and its
// object active in the hierarchy (creation and destruction excepted). Order in one frame:
//   Start (first-frame hooks of components created since the last frame)
//   FixedUpdate, physics step, OnCollisionEnter / OnTriggerEnter / OnTriggerExit  (per fixed step)
//   Update
//   timed sequences and delayed calls that are due, then tweens
//   LateUpdate
//   render, pending destructions (OnDisable, OnDestroy), a requested scene load.
// Awake runs when the component is created on an active object (or when its object is
// first activated), followed by OnEnable. Within a scene or template the hooks run in
// file order, depth first.

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;

// The hooks a component type has its own code for; the frame loop calls each every-frame
// hook only on the components that have it, and the start and destruction passes skip the
// hooks a component does not have.
enum EHook : uint8_t {
    HOOK_FIXED_UPDATE = 1,
    HOOK_UPDATE = 2,
    HOOK_LATE_UPDATE = 4,
    HOOK_START = 8,
    HOOK_ON_DISABLE = 16,
    HOOK_ON_DESTROY = 32,
    HOOK_ALL = 63,
    // A steady spin (SteadySpin), which the frame loop turns itself: not one of HOOK_ALL.
    HOOK_STEADY_SPIN = 64
};

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& GetSceneObject() const { return *m_Owner; }
    SceneObject* Owner() const { return m_Owner; }
    Transform& GetTransform() const;

    bool Enabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;

    // The registered type name ("RigidBody"), empty for unregistered types.
    const std::string& TypeName() const { return m_TypeName; }

    CoroutineHandle StartCoroutine(Task task);
    void StopAllCoroutines();
    size_t RunningCoroutineCount() const { return m_Coroutines.size(); }

    // --- hooks ---
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnCollisionExit(const Collision&) {}
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}

    // Lifecycle state, read by the world.
    bool IsAwake() const { return m_Awake; }
    bool IsStarted() const { return m_Started; }

    // Bumped whenever a component wakes or is enabled: the world only looks for components
    // that still need their first-frame hook when it changed.
    static long long LifecycleSerial() { return s_LifecycleSerial; }
    static void ResetLifecycleSerial() { s_LifecycleSerial = 0; }

    // The frame hooks this component's type overrides (all of them when it was attached
    // without its type being known).
    uint8_t Hooks() const { return m_Hooks; }
    template <typename T>
    static constexpr uint8_t HooksOf();
    // A new T, knowing its hooks and its exact type.
    template <typename T, typename... Args>
    static std::unique_ptr<T> Create(Args&&... args)
    {
        auto c = std::make_unique<T>(std::forward<Args>(args)...);
        c->m_Hooks = HooksOf<T>();
        c->m_ExactType = &TypeTag<T>::id;
        return c;
    }
    // The component as a T, or null: dynamic_cast<T*>, answered from a small per-type table
    // of the exact types already seen. A failed dynamic_cast compares type names level by
    // level up the class tree, and the UI and the object searches ask it of every component
    // they pass.
    template <typename T>
    static T* As(Component* c);

    // Bumped whenever the components the frame visits may have changed: one attached,
    // destroyed, enabled, disabled or woken, an object activated, deactivated or moved in
    // the hierarchy.
    static long long HierarchySerial() { return s_HierarchySerial; }
    static void HierarchyTouched()
    {
        ++s_HierarchySerial;
        ++s_FrameListSerial;
    }
    // The same, less the enabling and disabling of components without per-frame hooks, which
    // are in none of the world's per-hook lists: the world rebuilds those lists only when
    // this changed (a crowd switching its animators on and off does not make it walk the
    // whole scene again).
    static long long FrameListSerial() { return s_FrameListSerial; }

    // Resumes the due sequences; called by the world once per frame.
    void RunCoroutines(long long frame, double gameTime, double realTime);

    // Every live component with at least one running sequence, in no particular order: the
    // frame loop looks only at these instead of scanning every component.
    static const std::vector<Component*>& WithSequences() { return s_WithSequences; }
    // Every live component that has woken but not had its first-frame hook yet, in no
    // particular order: the start pass looks only at these.
    static const std::vector<Component*>& AwaitingStart() { return s_AwaitingStart; }

private:
    friend class SceneObject;
    friend class World;
    friend struct LoaderAccess;

    struct Running {
        Task task;
        std::shared_ptr<bool> token = std::make_shared<bool>(true);
    };
    void ResumeOne(Running& r);
    // Keeps this component's entry in the list of those with sequences in step with m_Coroutines.
    void SequencesChanged();
    // Takes this component off the list of those awaiting their first-frame hook.
    void MarkStarted();
    bool HasSequences() const { return !m_Coroutines.empty() || !m_Stopped.empty(); }
    void CallAwake();
    void CallEnable();
    void CallDisable();

    SceneObject* m_Owner = nullptr;
    std::string m_TypeName;
    bool m_Enabled = true;
    bool m_Awake = false;
    bool m_Started = false;
    bool m_EnabledCalled = false;
    std::vector<std::unique_ptr<Running>> m_Coroutines;
    // Sequences stopped while one of them runs are kept here until it has suspended.
    std::vector<std::unique_ptr<Running>> m_Stopped;
    int m_ResumeDepth = 0;
    // Where this component is in s_WithSequences (-1: not there).
    int m_SequenceSlot = -1;
    // Where this component is in s_AwaitingStart (-1: not there).
    int m_StartSlot = -1;
    // Its place in the world's frame lists as last built, and which build that was.
    long long m_FrameBuild = -1;
    size_t m_FrameOrder = 0;
    uint8_t m_Hooks = HOOK_ALL;
    // One address per component type, set by Create (null: attached without its type known).
    template <typename T>
    struct TypeTag {
        static inline const char id = 0;
    };
    const void* m_ExactType = nullptr;
    static inline std::vector<Component*> s_WithSequences;
    static inline std::vector<Component*> s_AwaitingStart;
    static inline long long s_LifecycleSerial = 0;
    static inline long long s_HierarchySerial = 0;
    static inline long long s_FrameListSerial = 0;
};

namespace detail {
// A hook a type inherits unchanged from Component names Component's member; a type that
// overrides it (or hides it from view) names its own.
#define SPRINGLINE_OWN_HOOK(T, HOOK)                                                       \
    []() constexpr {                                                                       \
        if constexpr (requires { &T::HOOK; })                                              \
            return !std::is_same_v<decltype(&T::HOOK), void (Component::*)()>;             \
        else                                                                               \
            return true;                                                                   \
    }()
}  // namespace detail

template <typename T>
constexpr uint8_t Component::HooksOf()
{
    const uint8_t hooks =
        (SPRINGLINE_OWN_HOOK(T, FixedUpdate) ? HOOK_FIXED_UPDATE : 0) |
        (SPRINGLINE_OWN_HOOK(T, Update) ? HOOK_UPDATE : 0) | (SPRINGLINE_OWN_HOOK(T, LateUpdate) ? HOOK_LATE_UPDATE : 0) |
        (SPRINGLINE_OWN_HOOK(T, Start) ? HOOK_START : 0) | (SPRINGLINE_OWN_HOOK(T, OnDisable) ? HOOK_ON_DISABLE : 0) |
        (SPRINGLINE_OWN_HOOK(T, OnDestroy) ? HOOK_ON_DESTROY : 0);
    // A steady spin's Update is only for a spin attached without its type known.
    if constexpr (requires { T::STEADY_SPIN; }) return (hooks & ~HOOK_UPDATE) | HOOK_STEADY_SPIN;
    return hooks;
}
#undef SPRINGLINE_OWN_HOOK

template <typename T>
T* Component::As(Component* c)
{
    using U = std::remove_cv_t<T>;
    if constexpr (std::is_base_of_v<Component, U> && requires(Component* p) { static_cast<U*>(p); }) {
        if (!c) return nullptr;
        const void* exact = c->m_ExactType;
        if (!exact) return dynamic_cast<T*>(c);
        if (exact == &TypeTag<U>::id) return static_cast<U*>(c);
        if constexpr (std::is_final_v<U>) {
            return nullptr;
        } else {
            // Whether the exact type derives from U, by exact type: direct-mapped, each slot
            // checked against its type, so a clash only costs one more dynamic_cast.
            struct Slot {
                const void* exact = nullptr;
                bool derives = false;
            };
            static thread_local Slot slots[32];
            const auto a = reinterpret_cast<uintptr_t>(exact);
            Slot& slot = slots[(a ^ (a >> 5)) & 31];
            if (slot.exact != exact) slot = {exact, dynamic_cast<U*>(c) != nullptr};
            return slot.derives ? static_cast<U*>(c) : nullptr;
        }
    } else {
        return dynamic_cast<T*>(c);
    }
}

}  // namespace engine
