/*
 * Takes root objects into a scene's ownership and hands them back out, keeping each object's scene
 * pointer in step with the list.
 */
#include "engine/core/Scene.h"

#include "engine/core/SceneObject.h"

#include <algorithm>

namespace engine {

Scene::~Scene() { m_Roots.clear(); }

void Scene::AddRoot(std::unique_ptr<SceneObject> o)
{
    o->m_Scene = this;
    o->m_Parent = nullptr;
    o->m_DontDestroyOnLoad = m_Persistent;
    // Comes after the parent is cleared, because the active state is worked out from the parent.
    o->HierarchyChanged();
    m_Roots.push_back(std::move(o));
}

std::unique_ptr<SceneObject> Scene::RemoveRoot(SceneObject* o)
{
    auto it = std::find_if(m_Roots.begin(), m_Roots.end(), [&](auto& p) { return p.get() == o; });
    if (it == m_Roots.end()) return nullptr;
    auto out = std::move(*it);
    m_Roots.erase(it);
    out->m_Scene = nullptr;
    Component::HierarchyTouched();
    return out;
}

}  // namespace engine
