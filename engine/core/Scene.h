#pragma once
// A scene: a named set of root objects. The world holds the active scene and a persistent
// scene for objects marked to survive scene loads.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class Scene {
public:
    explicit Scene(std::string name, bool persistent = false) : m_Name(std::move(name)), m_Persistent(persistent) {}
    ~Scene();

    const std::string& Name() const { return m_Name; }
    bool IsPersistent() const { return m_Persistent; }
    const std::vector<std::unique_ptr<SceneObject>>& Roots() const { return m_Roots; }
    size_t RootCount() const { return m_Roots.size(); }

    void AddRoot(std::unique_ptr<SceneObject> o);
    std::unique_ptr<SceneObject> RemoveRoot(SceneObject* o);

private:
    std::string m_Name;
    bool m_Persistent;
    std::vector<std::unique_ptr<SceneObject>> m_Roots;
};

}  // namespace engine
