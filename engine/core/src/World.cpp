#include "engine/core/World.h"

#include "engine/core/GlobalState.h"
#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SteadySpin.h"
#include "engine/core/Time.h"
#include "engine/core/src/HookSnapshot.h"

#include <algorithm>
#include <cassert>

namespace engine {
namespace {
World* g_Current = nullptr;

std::vector<World::SystemFactory>& StandardSystems()
{
    static std::vector<World::SystemFactory> factories;
    return factories;
}

GlobalReset s_Reset("standard systems", [] { StandardSystems().clear(); });
}  // namespace

void World::SetStandardSystems(std::vector<SystemFactory> factories) { StandardSystems() = std::move(factories); }

World::World()
    : m_Active(std::make_unique<Scene>("Untitled")), m_Persistent(std::make_unique<Scene>("DontDestroyOnLoad", true))
{
    assert(!g_Current && "only one world at a time");
    g_Current = this;
    Time::Reset();
    Input::Reset();
    for (auto& make : StandardSystems()) AddSystem(make());
}

World::~World()
{
    // Tear down like a scene unload so components see OnDisable/OnDestroy.
    for (size_t i = 0, n = m_Systems.size(); i < n; ++i) m_Systems[i]->OnSceneUnloading();
    UnloadActiveScene();
    std::vector<SceneObject*> roots;
    for (auto& r : m_Persistent->Roots()) roots.push_back(r.get());
    for (auto* r : roots)
        if (r->Life()->alive) DestroyNow(r);
    ProcessDestroys();
    m_Active.reset();
    m_Persistent.reset();
    m_Systems.clear();
    g_Current = nullptr;
}

World& World::Current()
{
    assert(g_Current && "no world");
    return *g_Current;
}

World* World::CurrentOrNull() { return g_Current; }

// A system may be added from inside another system's pass (a contact callback that starts
// the first tween of the world): the passes walk the list by index, up to the size it had
// when they began, so the new system joins from the next pass on.
void World::AddSystem(std::shared_ptr<System> system) { m_Systems.push_back(std::move(system)); }

// ---- objects ----

namespace {
// Hangs an object under parent, or makes it a root of the scene.
SceneObject* Attach(std::unique_ptr<SceneObject> object, SceneObject* parent, Scene& scene)
{
    SceneObject* raw = object.get();
    if (parent) raw->SetParentForBuild(parent, std::move(object));
    else scene.AddRoot(std::move(object));
    return raw;
}

std::unique_ptr<SceneObject> BuildReported(const ObjectTemplate& tpl)
{
    std::vector<std::string> errors;
    auto o = SceneLoader::Instantiate(tpl, errors);
    for (auto& e : errors) EngineError(e);
    return o;
}
}  // namespace

SceneObject* World::CreateObject(const std::string& name, SceneObject* parent)
{
    return Attach(std::make_unique<SceneObject>(name), parent, *m_Active);
}

SceneObject* World::Adopt(std::unique_ptr<SceneObject> object, SceneObject* parent)
{
    if (!object) return nullptr;
    SceneObject* raw = Attach(std::move(object), parent, *m_Active);
    raw->RunCreationHooks();
    return raw;
}

SceneObject* World::Instantiate(const ObjectTemplate& tpl, SceneObject* parent)
{
    // Authored positions of a template root are relative to the new parent.
    return Adopt(BuildReported(tpl), parent);
}

void World::InstantiateOnto(const std::shared_ptr<const ObjectTemplate>& tpl, SceneObject& onto)
{
    if (!tpl) {
        EngineError("InstantiateOnto: no template");
        return;
    }
    std::vector<std::string> errors;
    SceneLoader::InstantiateOnto(*tpl, onto, errors);
    for (auto& e : errors) EngineError(e);
    onto.RunCreationHooks();
}

SceneObject* World::Instantiate(const std::shared_ptr<const ObjectTemplate>& tpl, SceneObject* parent)
{
    if (!tpl) {
        EngineError("Instantiate: no template");
        return nullptr;
    }
    return Instantiate(*tpl, parent);
}

SceneObject* World::Instantiate(const ObjectTemplate& tpl, const Vec3& position, const Quat& rotation,
                                SceneObject* parent)
{
    auto o = BuildReported(tpl);
    if (!o) return nullptr;
    SceneObject* raw = Attach(std::move(o), parent, *m_Active);
    raw->GetTransform().SetPositionAndRotation(position, rotation);
    raw->RunCreationHooks();
    return raw;
}

void World::Destroy(SceneObject* object)
{
    if (!object || object->m_Destroying) return;
    object->MarkDestroying();
    m_PendingDestroy.push_back({object, object->Life(), true});
}

void World::Destroy(Component* component)
{
    if (!component || component->m_Destroying) return;
    component->m_Destroying = true;
    m_PendingDestroy.push_back({component, component->Life(), false});
}

void World::DontDestroyOnLoad(SceneObject* object)
{
    if (!object) return;
    SceneObject* root = object->Root();
    if (root->m_DontDestroyOnLoad) return;
    Scene* scene = root->m_Scene;
    if (!scene) return;
    auto owned = scene->RemoveRoot(root);
    if (owned) m_Persistent->AddRoot(std::move(owned));
}

void World::DestroyNow(SceneObject* object)
{
    // The whole subtree is marked before the first hook runs (a scene unload comes here
    // without Destroy), so no OnDestroy finds a part of it alive.
    object->MarkDestroying();
    for (size_t i = 0, n = m_Systems.size(); i < n; ++i) m_Systems[i]->OnObjectDestroying(*object);
    // Hooks first, parents before children, on a snapshot: OnDestroy may destroy more. What
    // a hook hangs under the dying objects is marked at once, never wakes, and goes with them.
    detail::HookSnapshot<SceneObject> all;
    object->ForEachInHierarchy([&](SceneObject& o) { all.Add(&o); });
    for (size_t i = 0; i < all.Size(); ++i) RunDestroyHooks(*all[i]);
    auto owned = object->DetachForDestruction();
    owned.reset();
}

void World::RunDestroyHooks(SceneObject& o)
{
    const bool active = o.ActiveInHierarchy();
    detail::HookSnapshot<Component> comps(o.m_Components);
    for (size_t i = 0; i < comps.Size(); ++i) {
        Component* c = comps[i];
        if (c->HasSequences()) c->StopAllCoroutines();
        if (!c->m_Awake) continue;
        if (active && c->m_Enabled && (c->Hooks() & HOOK_ON_DISABLE)) c->CallDisable();
        if (c->Hooks() & HOOK_ON_DESTROY) c->OnDestroy();
    }
}

void World::DestroyNow(Component* component)
{
    SceneObject* owner = component->m_Owner;
    component->StopAllCoroutines();
    if (component->m_Awake) {
        if (owner->ActiveInHierarchy() && component->m_Enabled) component->CallDisable();
        component->OnDestroy();
    }
    auto& list = owner->m_Components;
    auto it = std::find_if(list.begin(), list.end(), [&](auto& p) { return p.get() == component; });
    if (it != list.end()) {
        auto owned = std::move(*it);
        list.erase(it);
    }
}

void World::ProcessDestroys()
{
    while (!m_PendingDestroy.empty()) {
        auto batch = std::move(m_PendingDestroy);
        m_PendingDestroy.clear();
        for (auto& p : batch) {
            if (p.life.expired() || !p.life.lock()->alive) continue;
            if (p.isObject) DestroyNow(static_cast<SceneObject*>(p.target));
            else DestroyNow(static_cast<Component*>(p.target));
        }
    }
}

// ---- scenes ----

void World::UnloadActiveScene()
{
    std::vector<SceneObject*> roots;
    for (auto& r : m_Active->Roots()) roots.push_back(r.get());
    for (auto* r : roots)
        if (r->Life()->alive) DestroyNow(r);
    ProcessDestroys();
}

bool World::LoadSceneNow(const std::string& name)
{
    std::string error;
    std::vector<std::string> errors;
    auto built = SceneLoader::InstantiateScene(SceneLoader::ScenePath(name), "Scenes/" + name + ".json", errors, error);
    if (!built) {
        EngineError("cannot load scene \"" + name + "\": " + error);
        return false;
    }
    for (auto& e : errors) EngineError(e);
    auto roots = std::move(*built);

    for (size_t i = 0, n = m_Systems.size(); i < n; ++i) m_Systems[i]->OnSceneUnloading();
    UnloadActiveScene();
    m_Active = std::make_unique<Scene>(name);
    std::vector<SceneObject*> raw;
    for (auto& r : roots) {
        raw.push_back(r.get());
        m_Active->AddRoot(std::move(r));
    }
    for (SceneObject* r : raw)
        if (r->Life()->alive && !r->m_Destroying) r->RunCreationHooks();
    m_SceneLoaded.Raise(name);
    return true;
}

// ---- finding ----

void World::ForEachObject(const std::function<void(SceneObject&)>& fn) const
{
    for (Scene* s : {m_Active.get(), m_Persistent.get()}) {
        std::vector<SceneObject*> roots;
        for (auto& r : s->Roots()) roots.push_back(r.get());
        for (auto* r : roots) r->ForEachInHierarchy(fn);
    }
}

SceneObject* World::Find(const std::string& name) const
{
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (!found && o.ActiveInHierarchy() && o.Name() == name && !o.IsDestroying()) found = &o;
    });
    return found;
}

SceneObject* World::FindWithTag(const std::string& tag) const
{
    SceneObject* found = nullptr;
    ForEachObject([&](SceneObject& o) {
        if (!found && o.ActiveInHierarchy() && o.Tag() == tag && !o.IsDestroying()) found = &o;
    });
    return found;
}

std::vector<SceneObject*> World::FindAllWithTag(const std::string& tag) const
{
    std::vector<SceneObject*> out;
    ForEachObject([&](SceneObject& o) {
        if (o.ActiveInHierarchy() && o.Tag() == tag && !o.IsDestroying()) out.push_back(&o);
    });
    return out;
}

// ---- frame ----

namespace {
// Calls fn on each component of a snapshot that is still enabled and active. Destruction
// is deferred to the end of the frame, so every pointer of a snapshot stays valid while a
// phase runs.
template <typename Fn>
void ForLive(const std::vector<Component*>& comps, Fn&& fn)
{
    for (Component* c : comps) {
        if (!c->Enabled() || !c->Owner()->ActiveInHierarchy()) continue;
        fn(c);
    }
}

void CollectActive(SceneObject& o, std::vector<Component*>& out)
{
    if (!o.ActiveSelf()) return;
    for (auto& c : o.Components())
        if (c->Enabled() && c->IsAwake()) out.push_back(c.get());
    for (size_t i = 0; i < o.ChildCount(); ++i) CollectActive(*o.Child(i), out);
}

}  // namespace

std::vector<Component*> World::SnapshotActiveComponents() const
{
    std::vector<Component*> out;
    out.reserve(256);
    for (Scene* s : {m_Active.get(), m_Persistent.get()})
        for (auto& r : s->Roots()) CollectActive(*r, out);
    return out;
}

const World::FrameLists& World::CurrentFrameLists()
{
    if (m_Lists.serial == Component::FrameListSerial()) return m_Lists;
    // Cleared, not freed: a steady scene rebuilds into the storage it already has.
    m_Lists.fixedUpdate.clear();
    m_Lists.update.clear();
    m_Lists.lateUpdate.clear();
    m_Lists.steadySpin.clear();
    // Stamped with a build number no other world shares, so the start and sequence passes
    // can tell a component of this build (and its place in it) from one of an older build
    // or world.
    static long long s_Builds = 0;
    m_Lists.build = ++s_Builds;
    size_t order = 0;
    for (Scene* s : {m_Active.get(), m_Persistent.get()})
        for (auto& r : s->Roots()) CollectForFrame(*r, order);
    m_Lists.serial = Component::FrameListSerial();
    return m_Lists;
}

// One walk of the active objects, depth first: every component is stamped with its place,
// and the enabled, awake ones join the lists of the hooks they have.
void World::CollectForFrame(SceneObject& o, size_t& order)
{
    if (!o.ActiveSelf()) return;
    for (auto& comp : o.Components()) {
        Component* c = comp.get();
        c->m_FrameBuild = m_Lists.build;
        c->m_FrameOrder = order++;
        if (!c->Enabled() || !c->IsAwake()) continue;
        const uint8_t hooks = c->Hooks();
        if (hooks & HOOK_FIXED_UPDATE) m_Lists.fixedUpdate.push_back(c);
        if (hooks & HOOK_UPDATE) m_Lists.update.push_back(c);
        if (hooks & HOOK_LATE_UPDATE) m_Lists.lateUpdate.push_back(c);
        if (hooks & HOOK_STEADY_SPIN) m_Lists.steadySpin.push_back(c);
    }
    for (size_t i = 0, n = o.ChildCount(); i < n; ++i) CollectForFrame(*o.Child(i), order);
}

void World::RunStartHooks()
{
    // Components created by a Start hook get theirs in the next frame.
    long long serial = Component::LifecycleSerial();
    if (serial == m_StartSerial) return;
    m_StartSerial = serial;
    // The components of this frame's lists that wait for their first-frame hook, in frame
    // order: only these are looked at. A copy: Start hooks create and destroy.
    const long long build = CurrentFrameLists().build;
    std::vector<Component*> due;
    std::vector<Component*> hookless;
    for (Component* c : Component::AwaitingStart())
        if (c->m_FrameBuild == build && c->Enabled() && c->IsAwake())
            (c->Hooks() & HOOK_START ? due : hookless).push_back(c);
    // Those without a Start hook only change their flag, in whatever order: only the others
    // need the frame order (a level's figures and props are mostly meshes).
    for (Component* c : hookless) c->MarkStarted();
    std::sort(due.begin(), due.end(),
              [](const Component* a, const Component* b) { return a->m_FrameOrder < b->m_FrameOrder; });
    ForLive(due, [](Component* c) {
        if (!c->m_Started) {
            c->MarkStarted();
            if (c->Hooks() & HOOK_START) c->Start();
        }
    });
}

void World::RunSuspendedFrame(double realDelta)
{
    Time::BeginFrame(realDelta, true);
    Input::NewFrame();
    for (size_t i = 0, n = m_Systems.size(); i < n; ++i) m_Systems[i]->OnInput();
    for (size_t i = 0, n = m_Systems.size(); i < n; ++i) m_Systems[i]->OnRender();
    ProcessDestroys();
    for (size_t i = 0, n = m_Systems.size(); i < n; ++i) m_Systems[i]->OnEndOfFrame();
}

void World::RunFrame(double realDelta)
{
    if (m_Suspended) {
        RunSuspendedFrame(realDelta);
        return;
    }
    Time::BeginFrame(realDelta);
    Input::NewFrame();
    for (size_t i = 0, n = m_Systems.size(); i < n; ++i) m_Systems[i]->OnInput();
    RunStartHooks();

    const float step = static_cast<float>(m_FixedClock.Step());
    for (int s = 0, steps = m_FixedClock.Advance(Time::DeltaTime()).steps; s < steps; ++s) {
        Time::SetInFixedStep(true);
        ForLive(CurrentFrameLists().fixedUpdate, [](Component* c) {
            if (c->m_Started) c->FixedUpdate();
        });
        for (size_t i = 0, n = m_Systems.size(); i < n; ++i) m_Systems[i]->OnFixedStep(step);
        Time::SetInFixedStep(false);
    }

    ForLive(CurrentFrameLists().update, [](Component* c) {
        if (c->m_Started) c->Update();
    });
    // The steady spins turn after the Update hooks, from one list, with no call of their own.
    if (const std::vector<Component*>& spins = CurrentFrameLists().steadySpin; !spins.empty()) {
        const float frameTime = Time::DeltaTime();
        ForLive(spins, [frameTime](Component* c) {
            if (c->m_Started) static_cast<SteadySpin*>(c)->Turn(frameTime);
        });
    }
    {
        // Sequences run on components whose object is active, enabled or not. The ones that
        // have sequences are picked first: a sequence may start another component's.
        // Only the components with sequences are looked at, in the order of the frame lists.
        std::vector<Component*>& comps = m_WithSequences;
        comps.clear();
        long long build = CurrentFrameLists().build;
        for (Component* c : Component::WithSequences())
            if (c->m_FrameBuild == build) comps.push_back(c);
        std::sort(comps.begin(), comps.end(),
                  [](const Component* a, const Component* b) { return a->m_FrameOrder < b->m_FrameOrder; });
        long long frame = Time::FrameCount();
        double gt = Time::TimeSinceStart(), rt = Time::RealtimeSinceStartup();
        for (Component* c : comps) c->RunCoroutines(frame, gt, rt);
    }
    for (size_t i = 0, n = m_Systems.size(); i < n; ++i) m_Systems[i]->OnAfterSequences();
    ForLive(CurrentFrameLists().lateUpdate, [](Component* c) {
        if (c->m_Started) c->LateUpdate();
    });
    for (size_t i = 0, n = m_Systems.size(); i < n; ++i) m_Systems[i]->OnRender();
    ProcessDestroys();
    if (m_PendingLoad) {
        std::string name = *m_PendingLoad;
        m_PendingLoad.reset();
        LoadSceneNow(name);
    }
    for (size_t i = 0, n = m_Systems.size(); i < n; ++i) m_Systems[i]->OnEndOfFrame();
}

void World::SetApplicationPaused(bool paused)
{
    auto comps = SnapshotActiveComponents();
    ForLive(comps, [paused](Component* c) { c->OnApplicationPause(paused); });
}

}  // namespace engine
