#pragma once
// Object templates and scene files. Both are JSON: an object has a name, tag, active flag,
// transform, components (type name plus authored field values) and children. An object may
// instead instantiate another template ("template": "Prefabs/Trampoline") and then change
// that instance: its own name, tag, active flag and transform, extra components and
// children, and "overrides" of fields, flags or transforms of objects inside it:
//
//   {"template": "Prefabs/Trampoline", "name": "T1", "transform": {"position": [0, 0, 12]},
//    "overrides": [{"path": "Bed", "type": "Trampoline", "fields": {"power": 2}},
//                  {"path": "Ring", "active": false}]}
//
// References in fields point at objects of the same file by path ({"ref": "Player/Container"},
// the first name being a top-level object of the file) and resources by resource path.
// Unknown types, unknown fields, values of the wrong type and broken references are errors
// that name the file and the line; nothing is dropped silently.

#include "engine/core/JsonDoc.h"
#include "engine/core/Resources.h"

#include <memory>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

class ObjectTemplate : public Resource {
public:
    JsonDoc doc;
};

struct BuildOptions {
    int maxDepth = 24;
};

class SceneLoader {
public:
    // Builds the top-level objects of a scene document (key "objects") or the single root
    // object of a template document. No hooks are run. Errors are appended to errors.
    static std::vector<std::unique_ptr<SceneObject>> BuildScene(const JsonDoc& doc, std::vector<std::string>& errors);
    static std::unique_ptr<SceneObject> BuildTemplate(const ObjectTemplate& tpl, std::vector<std::string>& errors);
    // Path of a scene file: content/Scenes/<name>.json.
    static std::string ScenePath(const std::string& sceneName);
};

}  // namespace engine
