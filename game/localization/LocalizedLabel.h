#pragma once
// What the three localised-label components share: finding the text they fill on their own
// object, and saying clearly, with the object's path, when the content forgot to put one
// there (the label then stays as authored rather than crashing the scene).

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"

#include <string>
#include <string_view>

class LocalizedLabel {
public:
    template <typename T>
    static T* Target(const engine::Component& label, std::string_view textType, std::string_view key)
    {
        engine::SceneObject& object = label.GetSceneObject();
        if (auto* text = object.GetComponent<T>()) return text;
        engine::EngineErrorF("{}: {} with key \"{}\" has no {} on its object to write to", ObjectPath(object),
                             label.TypeName().empty() ? std::string("localised label") : label.TypeName(), key,
                             textType);
        return nullptr;
    }

    // "Canvas/Panel/Title": the names from the root down.
    static std::string ObjectPath(const engine::SceneObject& object)
    {
        std::string path = object.Name();
        for (const engine::SceneObject* o = object.Parent(); o; o = o->Parent()) path = o->Name() + "/" + path;
        return path;
    }
};
