#pragma once
// A node of a scene: name, tag, active flag, parent and children, a transform, and the
// behaviour components attached to it. Objects are owned by their parent (roots by their
// scene); destruction is requested with World::Destroy and happens at the end of the frame.

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Transform.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Component;
class Scene;

class SceneObject : public Object {
public:
    explicit SceneObject(std::string name = "GameObject");
    ~SceneObject() override;

    const std::string& Name() const { return m_Name; }
    void SetName(std::string name) { m_Name = std::move(name); }
    const std::string& Tag() const { return m_Tag; }
    void SetTag(std::string tag) { m_Tag = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return m_Tag == tag; }

    bool ActiveSelf() const { return m_ActiveSelf; }
    bool ActiveInHierarchy() const { return m_ActiveInHierarchy; }
    // Runs the enable/disable hooks of every component whose activity changes; objects
    // activated for the first time get their creation hooks first.
    void SetActive(bool active);

    Transform& GetTransform() { return m_Transform; }
    const Transform& GetTransform() const { return m_Transform; }

    SceneObject* Parent() const { return m_Parent; }
    // Keeps the world pose when worldPositionStays is true.
    void SetParent(SceneObject* parent, bool worldPositionStays = true);
    size_t ChildCount() const { return m_Children.size(); }
    SceneObject* Child(size_t i) const { return m_Children[i].get(); }
    const std::vector<std::unique_ptr<SceneObject>>& Children() const { return m_Children; }
    // Direct or nested child by slash-separated path of names ("Arm/Hand").
    SceneObject* FindChild(std::string_view path) const;
    SceneObject* Root();
    Scene* GetScene() const;

    template <typename T, typename... Args>
    T* AddComponent(Args&&... args)
    {
        auto c = Component::Create<T>(std::forward<Args>(args)...);
        T* raw = c.get();
        AttachComponent(std::move(c));
        return raw;
    }
    // Attaches and, if the object is active, runs the creation and enable hooks at once.
    Component* AttachComponent(std::unique_ptr<Component> c, bool runHooks = true);
    const std::vector<std::unique_ptr<Component>>& Components() const { return m_Components; }

    template <typename T>
    T* GetComponent() const
    {
        for (auto& c : m_Components)
            if (auto* t = Component::As<T>(c.get()); t && !c->IsDestroying()) return t;
        return nullptr;
    }
    // Calls fn on each live component of type T, in order, without building a list.
    template <typename T, typename Fn>
    void ForEachComponent(Fn&& fn) const
    {
        for (auto& c : m_Components)
            if (auto* t = Component::As<T>(c.get()); t && !c->IsDestroying()) fn(*t);
    }
    template <typename T>
    std::vector<T*> GetComponents() const
    {
        std::vector<T*> out;
        for (auto& c : m_Components)
            if (auto* t = Component::As<T>(c.get()); t && !c->IsDestroying()) out.push_back(t);
        return out;
    }
    // Depth first, this object first.
    template <typename T>
    T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !ActiveInHierarchy()) return nullptr;
        if (auto* t = GetComponent<T>()) return t;
        for (auto& ch : m_Children)
            if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
        return nullptr;
    }
    template <typename T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> out;
        CollectInChildren<T>(out, includeInactive);
        return out;
    }
    template <typename T>
    T* GetComponentInParent() const
    {
        for (const SceneObject* o = this; o; o = o->m_Parent)
            if (auto* t = o->GetComponent<T>()) return t;
        return nullptr;
    }

    // Calls fn on this object and every descendant, depth first, in child order.
    template <typename Fn>
    void ForEachInHierarchy(Fn&& fn)
    {
        fn(*this);
        for (size_t i = 0; i < m_Children.size(); ++i) m_Children[i]->ForEachInHierarchy(fn);
    }

    bool IsDontDestroyOnLoad() const { return m_DontDestroyOnLoad; }

    // Appends a child that has had no hooks yet (building and instantiating objects).
    void SetParentForBuild(SceneObject* parent, std::unique_ptr<SceneObject> self)
    {
        m_Parent = parent;
        parent->m_Children.push_back(std::move(self));
        HierarchyChanged();
        if (parent->m_Destroying) MarkDestroying();
    }

    // Runs the creation hooks (and enable hooks) of all components in this hierarchy that
    // have not had them, depth first, as far as the objects are active.
    void RunCreationHooks();

private:
    friend class World;
    friend class Scene;
    friend class Component;
    friend struct LoaderAccess;

    template <typename T>
    void CollectInChildren(std::vector<T*>& out, bool includeInactive) const
    {
        if (!includeInactive && !ActiveInHierarchy()) return;
        for (auto* t : GetComponents<T>()) out.push_back(t);
        for (auto& ch : m_Children) ch->CollectInChildren<T>(out, includeInactive);
    }
    void PropagateActivation(bool nowActive);
    // The parent or the active flag changed: the cached activity and world pose of this
    // subtree are brought up to date, and the frame loop's lists are rebuilt.
    void HierarchyChanged();
    void RefreshActiveInHierarchy();
    // Marks this object, its components and everything below as on their way out. Whatever
    // joins an object that is being destroyed is marked too: it never wakes, is never found,
    // and goes with it at the end of the frame.
    void MarkDestroying();
    std::unique_ptr<SceneObject> DetachFromOwner();
    // Detaches an object whose whole subtree is about to be destroyed.
    std::unique_ptr<SceneObject> DetachForDestruction();
    // Takes this object out of its parent's children (it must have a parent); the caller
    // refreshes what the move needs.
    std::unique_ptr<SceneObject> TakeFromParent();

    std::string m_Name;
    std::string m_Tag = "Untagged";
    bool m_ActiveSelf = true;
    bool m_ActiveInHierarchy = true;  // m_ActiveSelf here and on every ancestor
    bool m_DontDestroyOnLoad = false;
    Transform m_Transform;
    SceneObject* m_Parent = nullptr;
    Scene* m_Scene = nullptr;  // set on roots only
    std::vector<std::unique_ptr<SceneObject>> m_Children;
    std::vector<std::unique_ptr<Component>> m_Components;
};

}  // namespace engine

