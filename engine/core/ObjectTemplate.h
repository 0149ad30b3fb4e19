#pragma once
// Object templates and scene files. Both are JSON: an object has a name, tag, active flag,
// transform, components (type name plus authored field values) and children. An object may
// instead instantiate another template ("template": "Prefabs/Trampoline") and then change
// that instance: its own name, tag, active flag and transform, extra components and
// children, and "overrides" of the name, tag, active flag or transform of an object inside
// it, or of the fields or the enabled flag of one of its components (by "type", and "index"
// among those of that type, 0 by default):
//
//   {"template": "Prefabs/Trampoline", "name": "T1", "transform": {"position": [0, 0, 12]},
//    "overrides": [{"path": "Bed", "type": "Trampoline", "fields": {"power": 2}},
//                  {"path": "Ring", "active": false},
//                  {"path": "Ring", "type": "BoxCollider", "enabled": false}]}
//
// References in fields point at objects of the same file by path ({"ref": "Player/Container"},
// the first name being a top-level object of the file) and resources by resource path.
// Unknown types, unknown fields, values of the wrong type and broken references are errors
// that name the file and the line; nothing is dropped silently.

#include "engine/core/JsonDoc.h"
#include "engine/core/Resources.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class SceneObject;

struct TemplatePrototype;

// A template file. The first instance is built from the JSON, which also builds a prototype
// kept with the template: later instances are copies of it, so a template's fields are read
// (and its content errors reported) once. The prototype is dropped when the content cache
// is (Resources::ClearCache, a new root, a hot reload), when a type is registered and on the
// process's reset path.
//
// A template loaded from a file keeps the file's text as it was loaded, and the parsed
// document (several times the text's size, with its line table) only while it is needed: the
// load parses the text to check it and lets the document go, the first build parses it again,
// and the document goes once the prototype holds what it said (or the content check has
// looked at a stage). A build after that (the prototype dropped) parses the kept text, so a
// template always builds the content the game loaded, never a file changed, broken or removed
// since (a content reload the designer tools refused).
class ObjectTemplate : public Resource {
public:
    ObjectTemplate();
    ~ObjectTemplate() override;
    ObjectTemplate(const ObjectTemplate&) = delete;
    ObjectTemplate& operator=(const ObjectTemplate&) = delete;

    // The parsed file, parsed from the kept text when it is not held.
    const JsonDoc& Doc() const;
    // A document made in memory (no text) is always held; one parsed from a file's text keeps
    // the text, to be parsed again once the document is let go.
    void SetDoc(JsonDoc doc, std::string text = {});
    // Only the text, known to parse (the loader has parsed it), named as file in errors.
    void SetText(std::string file, std::string text);
    // Lets the document go when there is a text to parse again.
    void ReleaseDoc() const;
    bool HoldsDoc() const { return m_DocHeld; }
    // The file as errors name it ("Resources/Prefabs/Trampoline.json"), held or not.
    const std::string& DocName() const { return m_DocName; }

private:
    friend class SceneLoader;
    friend struct TemplateCache;
    mutable JsonDoc m_Doc;
    std::string m_Text;
    std::string m_DocName;
    mutable bool m_DocHeld = false;
    mutable std::unique_ptr<TemplatePrototype> m_Prototype;
    mutable bool m_Building = false;
};

struct BuildOptions {
    int maxDepth = 24;
};

class SceneLoader {
public:
    // Builds the top-level objects of a scene document (key "objects") or the single root
    // object of a template document. No hooks are run. Errors are appended to errors.
    static std::vector<std::unique_ptr<SceneObject>> BuildScene(const JsonDoc& doc, std::vector<std::string>& errors);
    // Builds the template file's objects from its JSON, every time (the content check).
    static std::unique_ptr<SceneObject> BuildTemplate(const ObjectTemplate& tpl, std::vector<std::string>& errors);
    // An instance of a template: a copy of its prototype, built first if need be (its errors
    // are appended then, and only then).
    static std::unique_ptr<SceneObject> Instantiate(const ObjectTemplate& tpl, std::vector<std::string>& errors);
    // The components of an instance of a template moved onto objects that are already there:
    // the root's onto onto, each child's onto onto's child of the same name, and so on down
    // (a figure's meshes put on its bones). No hooks are run. An object of the template that
    // onto lacks is named in errors, and its components are dropped. Meant for components that
    // refer to no object of the template (a reference to one would lead nowhere).
    static void InstantiateOnto(const ObjectTemplate& tpl, SceneObject& onto, std::vector<std::string>& errors);
    // The top-level objects of a scene file: a copy of what the file built the last time it
    // was loaded with the same text, or a build of it (its errors appended then). Nothing
    // when the file cannot be read or parsed (loadError says why).
    static std::optional<std::vector<std::unique_ptr<SceneObject>>> InstantiateScene(const std::string& file,
                                                                                      const std::string& displayName,
                                                                                      std::vector<std::string>& errors,
                                                                                      std::string& loadError);
    // Drops every template's and scene's prototype: the next instance of each is built from its file.
    static void ForgetPrototypes();
    // Path of a scene file: content/Scenes/<name>.json.
    static std::string ScenePath(const std::string& sceneName);
};

}  // namespace engine
