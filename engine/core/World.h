#pragma once
// The running game world: the active scene, the persistent scene, the frame loop, deferred
// destruction, scene loading and the engine systems (physics, UI, tweens, audio, render)
// that hook into fixed points of the frame. One world exists at a time; tests make a fresh
// one per case.

#include "engine/core/Event.h"
#include "engine/core/FixedStepClock.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneObject.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class ObjectTemplate;

// An engine module's hook into the frame. Each method is called at its point of the frame
// order documented in Component.h.
class System {
public:
    virtual ~System() = default;
    virtual void OnInput() {}                       // after input is read, before first-frame hooks
    virtual void OnFixedStep(float /*dt*/) {}       // after the fixed hooks of one step
    virtual void OnAfterSequences() {}              // after timed sequences: delayed calls, tweens
    virtual void OnRender() {}                      // after the after-frame hooks
    virtual void OnEndOfFrame() {}                  // after destructions and a scene load
    virtual void OnSceneUnloading() {}              // before the active scene's objects go
    virtual void OnObjectDestroying(SceneObject&) {}
};

class World {
public:
    World();
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    static World& Current();
    static World* CurrentOrNull();

    // ---- scenes ----
    Scene& ActiveScene() { return *m_Active; }
    Scene& PersistentScene() { return *m_Persistent; }
    // Loads content/Scenes/<name>.json in place of the active scene now; returns false and
    // reports when the file is missing or broken (the old scene is then kept).
    bool LoadSceneNow(const std::string& name);
    // Requests a load at the end of this frame.
    void LoadScene(const std::string& name) { m_PendingLoad = name; }
    const std::optional<std::string>& PendingSceneLoad() const { return m_PendingLoad; }
    Event<const std::string&>& SceneLoaded() { return m_SceneLoaded; }

    // ---- objects ----
    SceneObject* CreateObject(const std::string& name, SceneObject* parent = nullptr);
    // Instantiates a template under parent (or as a root of the active scene); its creation
    // hooks run at once. Content errors are reported; the object is built as far as it can be.
    SceneObject* Instantiate(const ObjectTemplate& tpl, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const std::shared_ptr<const ObjectTemplate>& tpl, SceneObject* parent = nullptr);
    SceneObject* Instantiate(const ObjectTemplate& tpl, const Vec3& position, const Quat& rotation,
                             SceneObject* parent = nullptr);
    // Puts the components of a template's objects onto the same-named objects under onto (see
    // SceneLoader::InstantiateOnto) and runs their creation hooks at once. Content errors are
    // reported.
    void InstantiateOnto(const std::shared_ptr<const ObjectTemplate>& tpl, SceneObject& onto);
    // Adopts an object built elsewhere as a root of the active scene and runs its hooks.
    SceneObject* Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent = nullptr);
    void Destroy(SceneObject* object);
    void Destroy(Component* component);
    void DontDestroyOnLoad(SceneObject* object);

    // ---- finding (active scene first, then the persistent one; depth first) ----
    SceneObject* Find(const std::string& name) const;
    SceneObject* FindWithTag(const std::string& tag) const;
    std::vector<SceneObject*> FindAllWithTag(const std::string& tag) const;
    template <typename T>
    T* FindObjectOfType(bool includeInactive = false) const
    {
        T* found = nullptr;
        ForEachObject([&](SceneObject& o) {
            if (found || (!includeInactive && !o.ActiveInHierarchy())) return;
            if (auto* t = o.GetComponent<T>()) found = t;
        });
        return found;
    }
    template <typename T>
    std::vector<T*> FindObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> out;
        ForEachObject([&](SceneObject& o) {
            if (!includeInactive && !o.ActiveInHierarchy()) return;
            o.ForEachComponent<T>([&](T& t) { out.push_back(&t); });
        });
        return out;
    }
    void ForEachObject(const std::function<void(SceneObject&)>& fn) const;

    // ---- frame ----
    void RunFrame(double realDelta);
    // Headless frame: exactly 1/60 s of real time.
    void RunHeadlessFrame() { RunFrame(1.0 / 60.0); }
    void SetApplicationPaused(bool paused);
    // The rhythm of the fixed steps; the leftover carries from frame to frame.
    const FixedStepClock& FixedClock() const { return m_FixedClock; }
    // Suspended, the world stands still the way a phone holds a game under a full-screen
    // advert: game time, fixed steps, every-frame hooks, timed sequences and tweens wait;
    // only input, the systems' input step (the UI's pointer events), rendering and
    // destructions run, so an overlay can be shown and closed. A requested scene load waits
    // for the end of the suspension.
    void SetSuspended(bool suspended) { m_Suspended = suspended; }
    bool Suspended() const { return m_Suspended; }
    void RequestQuit() { m_QuitRequested = true; }
    bool QuitRequested() const { return m_QuitRequested; }

    // ---- systems ----
    // The systems a world is built with, in the order each point of the frame calls them.
    // InitEngine installs the engine's list (engine/EngineTypes.cpp documents it), so every
    // world of a run has all of them from its first frame, whatever its content uses first.
    using SystemFactory = std::function<std::shared_ptr<System>()>;
    static void SetStandardSystems(std::vector<SystemFactory> factories);

    void AddSystem(std::shared_ptr<System> system);
    template <typename T>
    T* GetSystem() const
    {
        for (auto& s : m_Systems)
            if (auto* t = dynamic_cast<T*>(s.get())) return t;
        return nullptr;
    }
    // Returns the system of type T. Worlds built after InitEngine have it already; only a
    // world without the standard list (a module's own tests) gets it created here.
    template <typename T>
    T& EnsureSystem()
    {
        if (T* t = GetSystem<T>()) return *t;
        auto s = std::make_shared<T>();
        T& ref = *s;
        AddSystem(s);
        return ref;
    }

private:
    void RunSuspendedFrame(double realDelta);
    void RunStartHooks();
    std::vector<Component*> SnapshotActiveComponents() const;
    // The per-hook lists of the frame, rebuilt when the hierarchy serial moved.
    struct FrameLists {
        long long serial = -1;
        long long build = 0;
        // Enabled and awake, on active objects, depth first, by the hooks they have.
        std::vector<Component*> fixedUpdate, update, lateUpdate, steadySpin;
    };
    const FrameLists& CurrentFrameLists();
    void CollectForFrame(SceneObject& o, size_t& order);
    void ProcessDestroys();
    void DestroyNow(SceneObject* object);
    // OnDisable and OnDestroy of one object of a dying subtree; its sequences stop.
    void RunDestroyHooks(SceneObject& o);
    void DestroyNow(Component* component);
    void UnloadActiveScene();

    bool m_Suspended = false;
    std::unique_ptr<Scene> m_Active;
    std::unique_ptr<Scene> m_Persistent;
    std::vector<std::shared_ptr<System>> m_Systems;
    struct Pending {
        Object* target;
        std::weak_ptr<LifeToken> life;
        bool isObject;
    };
    std::vector<Pending> m_PendingDestroy;
    std::optional<std::string> m_PendingLoad;
    Event<const std::string&> m_SceneLoaded;
    FixedStepClock m_FixedClock;
    FrameLists m_Lists;
    std::vector<Component*> m_WithSequences;
    long long m_StartSerial = -1;
    bool m_QuitRequested = false;
};

}  // namespace engine
