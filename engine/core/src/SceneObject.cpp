/*
 * Keeps the object tree consistent: who owns whom, which objects are active and when component
 * hooks run. A parent owns its children and a scene its roots, so SetParent first takes the object
 * out of its old owner and then hands it to the new one. The active state is cached in each object
 * and refreshed downwards before activation hooks run, and those hooks run over snapshots because
 * they may change the lists being walked.
 */
#include "engine/core/SceneObject.h"

#include "engine/core/Scene.h"
#include "engine/core/World.h"
#include "engine/core/src/HookSnapshot.h"

#include <algorithm>
#include <cassert>

namespace engine {

SceneObject::SceneObject(std::string name) : m_Name(std::move(name)), m_Transform(this) {}

SceneObject::~SceneObject()
{
    // Components first: their destructors may still look at the object.
    m_Components.clear();
    m_Children.clear();
    Component::HierarchyTouched();
}

void SceneObject::RefreshActiveInHierarchy()
{
    // Relies on the parent's cached flag, so the refresh has to go from parent to child.
    m_ActiveInHierarchy = m_ActiveSelf && (!m_Parent || m_Parent->m_ActiveInHierarchy);
    for (auto& ch : m_Children) ch->RefreshActiveInHierarchy();
}

void SceneObject::HierarchyChanged()
{
    RefreshActiveInHierarchy();
    m_Transform.HierarchyChanged();
    Component::HierarchyTouched();
}

void SceneObject::SetActive(bool active)
{
    if (active == m_ActiveSelf) return;
    bool parentActive = !m_Parent || m_Parent->ActiveInHierarchy();
    m_ActiveSelf = active;
    RefreshActiveInHierarchy();
    Component::HierarchyTouched();
    // Under an inactive parent the effective state does not change, so the flag is stored and no
    // hooks run.
    if (parentActive) PropagateActivation(active);
}

void SceneObject::PropagateActivation(bool nowActive)
{
    // Snapshot: hooks may add components or children.
    detail::HookSnapshot<Component> comps(m_Components);
    for (size_t i = 0; i < comps.Size(); ++i) {
        Component* c = comps[i];
        if (c->IsDestroying()) continue;
        if (nowActive) {
            // Components of an object created inactive get their awake call here, on its first
            // activation and before the enable call.
            if (!c->m_Awake) c->CallAwake();
            if (c->m_Enabled) c->CallEnable();
        } else {
            if (c->m_Enabled) c->CallDisable();
            c->StopAllCoroutines();
        }
    }
    detail::HookSnapshot<SceneObject> kids(m_Children);
    // A child switched off by its own flag was inactive before and stays so, and its subtree is
    // skipped with it.
    for (size_t i = 0; i < kids.Size(); ++i)
        if (kids[i]->m_ActiveSelf) kids[i]->PropagateActivation(nowActive);
}

void SceneObject::RunCreationHooks()
{
    if (!ActiveInHierarchy()) return;
    detail::HookSnapshot<Component> comps(m_Components);
    for (size_t i = 0; i < comps.Size(); ++i) {
        Component* c = comps[i];
        // A hook earlier in this loop may have destroyed this component or marked it for
        // destruction.
        if (c->IsDestroying() || !c->Life()->alive) continue;
        if (!c->m_Awake) {
            c->CallAwake();
            // Awake may have switched the object off, so the state is asked again before enabling.
            if (c->m_Enabled && ActiveInHierarchy()) c->CallEnable();
        }
    }
    detail::HookSnapshot<SceneObject> kids(m_Children);
    for (size_t i = 0; i < kids.Size(); ++i) kids[i]->RunCreationHooks();
}

void SceneObject::MarkDestroying()
{
    ForEachInHierarchy([](SceneObject& o) {
        o.m_Destroying = true;
        for (auto& c : o.m_Components) c->m_Destroying = true;
    });
}

Component* SceneObject::AttachComponent(std::unique_ptr<Component> c, bool runHooks)
{
    Component* raw = c.get();
    raw->m_Owner = this;
    m_Components.push_back(std::move(c));
    Component::HierarchyTouched();
    // A component added to an object on its way out is marked likewise and gets no hooks.
    if (m_Destroying) {
        raw->m_Destroying = true;
        return raw;
    }
    if (runHooks && ActiveInHierarchy()) {
        raw->CallAwake();
        if (raw->m_Enabled && ActiveInHierarchy()) raw->CallEnable();
    }
    return raw;
}

std::unique_ptr<SceneObject> SceneObject::DetachForDestruction()
{
    // Going with everything below it: the activity and poses below need no refresh.
    if (!m_Parent) return DetachFromOwner();
    auto self = TakeFromParent();
    Component::HierarchyTouched();
    return self;
}

std::unique_ptr<SceneObject> SceneObject::TakeFromParent()
{
    auto& kids = m_Parent->m_Children;
    auto it = std::find_if(kids.begin(), kids.end(), [&](auto& p) { return p.get() == this; });
    assert(it != kids.end());
    // Ownership is taken out before the entry is erased; otherwise erasing it would destroy this
    // object.
    auto self = std::move(*it);
    kids.erase(it);
    m_Parent = nullptr;
    return self;
}

std::unique_ptr<SceneObject> SceneObject::DetachFromOwner()
{
    if (m_Parent) {
        auto self = TakeFromParent();
        HierarchyChanged();
        return self;
    }
    if (m_Scene) {
        Scene* s = m_Scene;
        m_Scene = nullptr;
        return s->RemoveRoot(this);
    }
    return nullptr;
}

void SceneObject::SetParent(SceneObject* parent, bool worldPositionStays)
{
    if (parent == m_Parent) return;
    for (SceneObject* p = parent; p; p = p->m_Parent)
        if (p == this) return;  // would make a cycle
    // The pose, scene and activity depend on the old parent, so they are read before detaching.
    Vec3 pos = m_Transform.Position();
    Quat rot = m_Transform.Rotation();
    Scene* scene = GetScene();
    bool wasActive = ActiveInHierarchy();
    auto self = DetachFromOwner();
    // With neither a parent nor a scene there is no owner to take the object from, and nothing is
    // changed.
    if (!self) return;
    if (parent) {
        m_Parent = parent;
        parent->m_Children.push_back(std::move(self));
        HierarchyChanged();
        if (parent->m_Destroying) MarkDestroying();
    } else {
        Scene* target = scene ? scene : &World::Current().ActiveScene();
        target->AddRoot(std::move(self));
    }
    if (worldPositionStays) m_Transform.SetPositionAndRotation(pos, rot);
    else m_Transform.SetLocalPosition(m_Transform.LocalPosition());
    bool nowActive = ActiveInHierarchy();
    // Hooks come last, when parent and pose are in place, and only if the move changed the
    // effective state.
    if (wasActive != nowActive && m_ActiveSelf) PropagateActivation(nowActive);
}

SceneObject* SceneObject::FindChild(std::string_view path) const
{
    // Takes the first child of each name and does not go back: "A/B" fails if the first A has no
    // B, even if a second A has one. An empty path gives this object.
    const SceneObject* cur = this;
    while (!path.empty()) {
        auto slash = path.find('/');
        std::string_view seg = path.substr(0, slash);
        const SceneObject* next = nullptr;
        for (auto& ch : cur->m_Children)
            if (ch->m_Name == seg) {
                next = ch.get();
                break;
            }
        if (!next) return nullptr;
        cur = next;
        if (slash == std::string_view::npos) break;
        path = path.substr(slash + 1);
    }
    return const_cast<SceneObject*>(cur);
}

SceneObject* SceneObject::Root()
{
    SceneObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return o;
}

Scene* SceneObject::GetScene() const
{
    // Only a root carries the scene pointer, so it is read at the top; a tree in no scene gives
    // null.
    const SceneObject* o = this;
    while (o->m_Parent) o = o->m_Parent;
    return o->m_Scene;
}

}  // namespace engine
