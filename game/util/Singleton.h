#pragma once
// The base of every scene manager: T::Instance() reaches the one live manager of type T.
//
// The registered instance is kept as a weak reference, so once it is destroyed (its scene
// unloaded) the next call looks again through the loaded scenes and finds the manager the
// new scene brought. A manager created while another live one is registered removes its
// whole scene object in its creation hook: that is how a manager that survives scene loads
// stays unique when the scene that first brought it is loaded again. Surviving scene loads
// is each manager's own choice, made after this hook.
//
// Code that cannot do its work without the manager (the scene it runs in must bring one)
// asks Required(): the same manager, or, when the scene has none, an engine error that names
// the manager and the scene, and nullptr for the caller to stop on.

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Reflect.h"
#include "engine/core/World.h"

#include <string>
#include <typeinfo>

namespace Kestrova::Util {

// "scene \"MainScene\" has no DialogManager, which it needs": once per manager and scene load.
void ReportMissingManager(const std::string& manager);

template <typename T>
class Singleton : public engine::Component {
public:
    static T* Instance()
    {
        if (T* live = instance.Get()) return live;
        instance.Reset();
        engine::World* world = engine::World::CurrentOrNull();
        if (!world) return nullptr;
        auto found = world->FindObjectsOfType<T>();
        if (found.empty()) return nullptr;
        instance = found.front();
        if (found.size() > 1)
            engine::Log::Warning("There is more than one manager of this type in this scene : " + TypeName());
        return instance.Get();
    }

    static T* Required()
    {
        if (T* live = Instance()) return live;
        ReportMissingManager(TypeName());
        return nullptr;
    }

    // The creation hook; a manager that overrides it runs this first and stops when its
    // object is on its way out (IsDestroying()).
    void Awake() override
    {
        if (static_cast<Singleton*>(Instance()) != this) engine::World::Current().Destroy(&GetSceneObject());
    }

    // The class name without its namespaces, as the duplicate warning shows it.
    static std::string TypeName() { return engine::ReadableTypeName(typeid(T)); }

private:
    inline static engine::Ref<T> instance;
};

}  // namespace Kestrova::Util
