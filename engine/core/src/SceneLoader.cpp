/*
 * Turns JSON scene and template files into trees of SceneObjects without running their hooks.
 * Builder reads one parsed document, collecting errors as it goes; a build that stays within the
 * nesting limit can be kept as a TemplatePrototype, from which instances are then copied field by
 * field. InstanceOf chooses between copying and building, and Builder calls it for nested
 * templates, so the two recurse into each other with a growing depth. Kept prototypes carry the
 * generation they were built in, and ForgetPrototypes raises that shared counter and drops them.
 */
#include "engine/core/ObjectTemplate.h"

#include "engine/core/Component.h"
#include "engine/core/GlobalState.h"
#include "engine/core/Log.h"
#include "engine/core/ReflectJson.h"
#include "engine/core/SceneObject.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

namespace engine {

// The loader builds objects before any hook runs, so it sets raw state directly.
struct LoaderAccess {
    // Sets the flag without PropagateActivation, so no awake or enable hook runs, as one could
    // through SceneObject::SetActive.
    static void SetActiveSelf(SceneObject& o, bool a)
    {
        o.m_ActiveSelf = a;
        o.RefreshActiveInHierarchy();
    }
    static void AppendChild(SceneObject& parent, std::unique_ptr<SceneObject> child)
    {
        child->m_Parent = &parent;
        // The reference is taken before the move empties the pointer. HierarchyChanged must come
        // last, since it reads the parent's active state.
        SceneObject& c = *child;
        parent.m_Children.push_back(std::move(child));
        c.HierarchyChanged();
    }
    static void SetTypeName(Component& c, const std::string& n) { c.m_TypeName = n; }
    // Moves from's components onto to, after to's own, and then those of each child onto to's
    // child of the same name. path names from in errors.
    static void MoveComponents(SceneObject& from, SceneObject& to, const std::string& path, const std::string& file,
                               std::vector<std::string>& errors)
    {
        for (auto& c : from.m_Components) {
            c->m_Owner = &to;
            // A target already being destroyed marks the components it receives, the same rule
            // AttachComponent keeps.
            if (to.m_Destroying) c->m_Destroying = true;
            to.m_Components.push_back(std::move(c));
        }
        // The moves left null pointers behind; they are removed before anything walks this list
        // again.
        from.m_Components.clear();
        Component::HierarchyTouched();
        for (auto& child : from.m_Children) {
            // With an empty path, child "Body" gives "Body", and its own child "Arm" then gives
            // "Body/Arm".
            const std::string childPath = path.empty() ? child->Name() : path + "/" + child->Name();
            // The first live child of that name is taken, so two source children with one name
            // both end up on the same target.
            SceneObject* same = nullptr;
            for (auto& t : to.m_Children)
                if (t->Name() == child->Name() && !t->IsDestroying()) {
                    same = t.get();
                    break;
                }
            // A child without a match keeps its components and everything below it; they are
            // reported once, for the topmost missing object.
            if (same) MoveComponents(*child, *same, childPath, file, errors);
            else errors.push_back(file + ": \"" + childPath + "\" is not under \"" + to.Name() + "\" to be put on");
        }
    }
    static void SetEnabled(Component& c, bool e) { c.m_Enabled = e; }
    // Name, tag, active flag and local pose with its write count, as the original has them.
    static void CopyHeader(const SceneObject& from, SceneObject& to)
    {
        to.m_Tag = from.m_Tag;
        to.m_ActiveSelf = from.m_ActiveSelf;
        // Right as it stands for a root. For a child, AppendChild works it out again from the
        // parent.
        to.m_ActiveInHierarchy = from.m_ActiveSelf;
        const Transform& ft = from.m_Transform;
        Transform& tt = to.m_Transform;
        tt.m_LocalPosition = ft.m_LocalPosition;
        tt.m_LocalRotation = ft.LocalRotation();
        tt.m_LocalScale = ft.m_LocalScale;
        tt.m_Version = ft.m_Version;
    }
};

// A template as built once from its file, and what copying it needs: its objects depth
// first with their parents, its components in the order they were created (so the bodies
// and colliders of a copy take their creation serials in the same order as a build from the
// file would give them), and where each object and component stands in those lists.
struct TemplatePrototype {
    // One component to copy: where its values come from, the type that creates it and copies its
    // fields, and the index in objects of its owner.
    struct Part {
        const Component* original;
        const TypeInfo* info;
        size_t object;
    };
    std::vector<std::unique_ptr<SceneObject>> roots;  // a template's one root, or a scene's
    std::vector<const SceneObject*> objects;
    // An entry is an index into objects and is smaller than the object's own index, because Plan
    // visits parents first.
    std::vector<int> parents;  // -1 for the root
    std::vector<Part> components;
    std::unordered_map<const Object*, size_t> slots;  // object i: i; component j: objects.size() + j
    // How many templates deep the template's own nesting goes (0: it holds none).
    int height = 0;
    // The value of g_Generation when the prototype was kept; with any other value it is stale.
    uint64_t generation = 0;
};

namespace {

// Components in the order a build created them, with their types.
using Created = std::vector<std::pair<Component*, const TypeInfo*>>;

// Starts at 1, so a prototype still at its default generation of 0 does not match.
uint64_t g_Generation = 1;
// Counts the refusals of templates nested too deeply: a build that met one is not kept.
long long g_DepthRefusals = 0;

// The templates that hold a prototype, for dropping them all at once. Never destroyed: a
// template may be destroyed with the resource cache as the process exits.
std::unordered_set<const ObjectTemplate*>& WithPrototypes()
{
    static auto* live = new std::unordered_set<const ObjectTemplate*>();
    return *live;
}

// The scene files built so far, by file, with the text they were built from: a scene is
// built from its file again when the text changed.
struct ScenePrototype {
    std::string text;
    std::unique_ptr<TemplatePrototype> proto;
};
std::unordered_map<std::string, ScenePrototype>& Scenes()
{
    static auto* scenes = new std::unordered_map<std::string, ScenePrototype>();
    return *scenes;
}

GlobalReset s_PrototypesReset("object template prototypes", [] { SceneLoader::ForgetPrototypes(); });

// Tells a field copy what stands in the new copy for something in the prototype. An original from
// outside the prototype gives null. It holds references, so it must not outlive the prototype or
// the made list.
class PrototypeMap : public CloneMap {
public:
    PrototypeMap(const TemplatePrototype& p, const std::vector<Object*>& made) : m_Proto(p), m_Made(made) {}
    Object* Find(const Object* original) const override
    {
        // In a prototype with 3 objects, component 1 has slot 4, so its counterpart is made[4].
        auto it = m_Proto.slots.find(original);
        return it == m_Proto.slots.end() ? nullptr : m_Made[it->second];
    }

private:
    const TemplatePrototype& m_Proto;
    const std::vector<Object*>& m_Made;
};

// Flattens the built trees into the lists that CopyRoots walks. Objects must all be numbered
// before the components, since component slots start after the last object and each owner is
// looked up by its slot.
void Plan(TemplatePrototype& p, const Created& created)
{
    std::vector<std::pair<const SceneObject*, int>> stack;
    for (auto& root : p.roots) {
        stack.push_back({root.get(), -1});
        while (!stack.empty()) {
            auto [o, parent] = stack.back();
            stack.pop_back();
            const int self = static_cast<int>(p.objects.size());
            p.slots[o] = p.objects.size();
            p.objects.push_back(o);
            p.parents.push_back(parent);
            // Children are pushed last to first, so the stack gives them back in order. A root
            // with children A and B, where A has a child C, is listed as root, A, C, B with
            // parents -1, 0, 1, 0.
            for (size_t i = o->ChildCount(); i-- > 0;) stack.push_back({o->Child(i), self});
        }
    }
    for (auto& [c, info] : created) {
        p.slots[c] = p.objects.size() + p.components.size();
        // at() relies on each recorded component belonging to an object in one of the trees.
        p.components.push_back({c, info, p.slots.at(c->Owner())});
    }
}

// A copy of the prototype, as a build of its file would give it. No hooks are run.
std::vector<std::unique_ptr<SceneObject>> CopyRoots(const TemplatePrototype& p, Created* created)
{
    const size_t objects = p.objects.size();
    // Follows the numbering of slots, objects first and then components, so a slot can be used as
    // an index here directly.
    std::vector<Object*> made(objects + p.components.size());
    std::vector<std::unique_ptr<SceneObject>> roots;
    // Parents come before their children: each object joins a parent that is already in place.
    for (size_t i = 0; i < objects; ++i) {
        const SceneObject& from = *p.objects[i];
        auto o = std::make_unique<SceneObject>(from.Name());
        LoaderAccess::CopyHeader(from, *o);
        // The raw pointer is noted before ownership moves on to the result list or the parent;
        // moving the unique_ptr leaves the object where it is.
        made[i] = o.get();
        if (p.parents[i] < 0) roots.push_back(std::move(o));
        else LoaderAccess::AppendChild(*static_cast<SceneObject*>(made[p.parents[i]]), std::move(o));
    }
    std::vector<Component*> comps(p.components.size());
    for (size_t j = 0; j < p.components.size(); ++j) {
        const TemplatePrototype::Part& part = p.components[j];
        auto c = part.info->createComponent();
        LoaderAccess::SetTypeName(*c, part.original->TypeName());
        LoaderAccess::SetEnabled(*c, part.original->Enabled());
        comps[j] = c.get();
        made[objects + j] = c.get();
        if (created) created->push_back({c.get(), part.info});
        // The entries below objects are SceneObjects, which is what makes this downcast from
        // Object right.
        static_cast<SceneObject*>(made[part.object])->AttachComponent(std::move(c), false);
    }
    PrototypeMap map(p, made);
    // A second pass, because a field may refer to a component later in the list, and the map can
    // find that one only once it has been made.
    for (size_t j = 0; j < p.components.size(); ++j) {
        const TemplatePrototype::Part& part = p.components[j];
        for (const FieldInfo& f : part.info->fields) f.copy(comps[j], part.original, map);
    }
    return roots;
}

std::unique_ptr<SceneObject> Copy(const TemplatePrototype& p, Created* created)
{
    // front() on an empty list is undefined, so a prototype without a root gives null here.
    if (p.roots.empty()) return nullptr;
    return std::move(CopyRoots(p, created).front());
}

// Declared ahead because Builder and InstanceOf call each other.
std::unique_ptr<SceneObject> InstanceOf(const ObjectTemplate& tpl, std::vector<std::string>& errors, int depth,
                                        Created* created, int& height);

// The top-level objects of one file, for resolving {"ref": "A/B"}.
struct FileScope {
    std::vector<SceneObject*> tops;
    SceneObject* Resolve(const std::string& path) const
    {
        // "A/B/C" looks for a top-level object "A" and asks it for "B/C". Top-level names may
        // repeat: when the rest is not found under one "A", the next "A" is tried.
        auto slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (SceneObject* t : tops) {
            if (t->Name() != first) continue;
            if (slash == std::string::npos) return t;
            if (SceneObject* o = t->FindChild(path.substr(slash + 1))) return o;
        }
        return nullptr;
    }
};

// Builds the objects of one document. A faulty value or entry is reported and left out while the
// rest is still built, so one run can list many errors.
class Builder {
public:
    Builder(const JsonDoc& doc, std::vector<std::string>& errors, int depth, Created* created = nullptr)
        : m_Errors(errors), m_Ctx(&doc, &errors), m_Depth(depth), m_Created(created)
    {
        // The lambda keeps a pointer to this Builder, so a Builder must not be copied or moved
        // once it is made.
        m_Ctx.resolveObject = [this](const std::string& p) { return m_Scope.Resolve(p); };
    }

    std::vector<std::unique_ptr<SceneObject>> BuildTops(const Json& array, const std::string& ptr)
    {
        std::vector<std::unique_ptr<SceneObject>> out;
        if (!array.is_array()) {
            m_Ctx.Error(ptr, "expected an array of objects, found " + JsonTypeName(array));
            return out;
        }
        for (size_t i = 0; i < array.size(); ++i) {
            auto o = BuildObject(array[i], JsonPointerChild(ptr, i));
            if (o) {
                // Stays good after the move below, since the object itself does not change its
                // address.
                m_Scope.tops.push_back(o.get());
                out.push_back(std::move(o));
            }
        }
        // m_Scope is complete only now, so a reference to an object later in the array can be
        // found.
        m_Ctx.ResolveRefs();
        return out;
    }

    std::unique_ptr<SceneObject> BuildRoot(const Json& obj)
    {
        auto o = BuildObject(obj, "");
        // The root is the single top-level object here, so reference paths inside a template begin
        // with the root's own name, as in "Tank/Turret".
        if (o) m_Scope.tops.push_back(o.get());
        m_Ctx.ResolveRefs();
        return o;
    }

    // Levels of templates below this document: 0 when it uses none, 1 when the ones it uses hold
    // none themselves.
    int Height() const { return m_Height; }

private:
    static constexpr const char* OBJECT_KEYS[] = {"name",     "tag",      "active",    "transform",
                                                  "components", "children", "template", "overrides"};

    // Positions past a hundred kilometres, or scales past ten thousand, are typing slips
    // (1e300 reads as infinity); the physics and the camera would turn them into NaNs.
    static constexpr float MAX_POSITION = 1e5f;
    static constexpr float MAX_SCALE = 1e4f;

    // One bad axis refuses the whole vector, while a value exactly at the limit passes: with 1e5,
    // 100000 is accepted and 100001 is not. NaN needs the isfinite test, because it compares false
    // with the limit.
    bool Sane(const Vec3& v, float limit, const std::string& p, const char* what)
    {
        for (int i = 0; i < 3; ++i)
            if (!std::isfinite(v[i]) || std::fabs(v[i]) > limit) {
                m_Ctx.Error(p, fmt::format("{} [{}, {}, {}] is not a finite value within +-{:g}; the {} is ignored",
                                           what, v.x, v.y, v.z, limit, what));
                return false;
            }
        return true;
    }

    bool ReadTransform(const Json& t, const std::string& ptr, Transform& tr)
    {
        if (!t.is_object()) {
            m_Ctx.Error(ptr, "expected a transform object, found " + JsonTypeName(t));
            return false;
        }
        // Each key is judged alone: a refused position keeps the value the transform had, and a
        // good scale beside it is still set. On a template instance, a key left out keeps the
        // template's value.
        for (auto it = t.begin(); it != t.end(); ++it) {
            std::string p = JsonPointerChild(ptr, it.key());
            if (it.key() == "position") {
                Vec3 v{};
                if (FieldCodec<Vec3>::Read(it.value(), v, m_Ctx, p) && Sane(v, MAX_POSITION, p, "position"))
                    tr.SetLocalPosition(v);
            } else if (it.key() == "rotation") {
                Quat q{};
                if (FieldCodec<Quat>::Read(it.value(), q, m_Ctx, p)) {
                    if (std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w))
                        tr.SetLocalRotation(q);
                    else
                        m_Ctx.Error(p, "rotation is not finite; the rotation is ignored");
                }
            } else if (it.key() == "scale") {
                Vec3 v{};
                // A plain number is accepted besides what the Vec3 codec reads. The comma
                // expression assigns v and yields true, so both forms go through the same range
                // check.
                bool read = it.value().is_number() ? (v = Vec3(it.value().get<float>()), true)
                                                   : FieldCodec<Vec3>::Read(it.value(), v, m_Ctx, p);
                if (read && Sane(v, MAX_SCALE, p, "scale")) tr.SetLocalScale(v);
            } else {
                m_Ctx.Error(p, "unknown transform key \"" + it.key() + "\" (expected position, rotation, scale)");
            }
        }
        return true;
    }

    // Writes just the keys that are present and readable. That lets it serve new objects, template
    // instances and overrides alike, since a key left out keeps what the object already has.
    void ReadHeader(const Json& j, const std::string& ptr, SceneObject& o)
    {
        if (j.contains("name")) {
            std::string n;
            if (FieldCodec<std::string>::Read(j["name"], n, m_Ctx, JsonPointerChild(ptr, "name"))) o.SetName(n);
        }
        if (j.contains("tag")) {
            std::string t;
            if (FieldCodec<std::string>::Read(j["tag"], t, m_Ctx, JsonPointerChild(ptr, "tag"))) o.SetTag(t);
        }
        if (j.contains("active")) {
            bool a = true;
            if (FieldCodec<bool>::Read(j["active"], a, m_Ctx, JsonPointerChild(ptr, "active"))) LoaderAccess::SetActiveSelf(o, a);
        }
        if (j.contains("transform")) ReadTransform(j["transform"], JsonPointerChild(ptr, "transform"), o.GetTransform());
    }

    void AddComponents(const Json& list, const std::string& ptr, SceneObject& o)
    {
        if (!list.is_array()) {
            m_Ctx.Error(ptr, "expected an array of components, found " + JsonTypeName(list));
            return;
        }
        // A bad entry is skipped after its error, and the components after it are still added.
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& c = list[i];
            std::string p = JsonPointerChild(ptr, i);
            if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
                m_Ctx.Error(p, "expected a component object with a \"type\" name");
                continue;
            }
            std::string type = c["type"].get<std::string>();
            const TypeInfo* info = TypeRegistry::Instance().Find(type);
            // A type can be registered without a way to create it; from a file it counts as
            // unknown too.
            if (!info || !info->createComponent) {
                m_Ctx.Error(JsonPointerChild(p, "type"), "unknown component type \"" + type + "\"");
                continue;
            }
            auto comp = info->createComponent();
            LoaderAccess::SetTypeName(*comp, type);
            if (c.contains("enabled")) {
                bool e = true;
                if (FieldCodec<bool>::Read(c["enabled"], e, m_Ctx, JsonPointerChild(p, "enabled"))) LoaderAccess::SetEnabled(*comp, e);
            }
            // The fields are read before AttachComponent sets the owner, so reading them cannot
            // count on one.
            info->ReadObject(comp.get(), c, m_Ctx, p, {"type", "enabled"});
            // Recorded before the move below empties comp. The pointer stays good, because the
            // object then owns the same component.
            if (m_Created) m_Created->push_back({comp.get(), info});
            o.AttachComponent(std::move(comp), false);
        }
    }

    void AddChildren(const Json& list, const std::string& ptr, SceneObject& o)
    {
        if (!list.is_array()) {
            m_Ctx.Error(ptr, "expected an array of child objects, found " + JsonTypeName(list));
            return;
        }
        for (size_t i = 0; i < list.size(); ++i) {
            auto child = BuildObject(list[i], JsonPointerChild(ptr, i));
            // A child that could not be built is left out, and its siblings are still added.
            if (!child) continue;
            // The child arrives with its whole subtree, whose active state is refreshed here now
            // that there is a parent above it.
            LoaderAccess::AppendChild(o, std::move(child));
        }
    }

    void ApplyOverrides(const Json& list, const std::string& ptr, SceneObject& root)
    {
        if (!list.is_array()) {
            m_Ctx.Error(ptr, "expected an array of overrides, found " + JsonTypeName(list));
            return;
        }
        // Applied in list order, each on the result of those before it. Once an override has
        // renamed "Gun" to "Cannon", later paths must say "Cannon".
        for (size_t i = 0; i < list.size(); ++i) {
            const Json& ov = list[i];
            std::string p = JsonPointerChild(ptr, i);
            if (!ov.is_object()) {
                m_Ctx.Error(p, "expected an override object");
                continue;
            }
            std::string path = ov.value("path", std::string());
            // Override paths start below the root, unlike references, which start with the root's
            // name: "Turret/Gun" is the child Gun of the root's child Turret, and an empty path is
            // the root itself.
            SceneObject* target = path.empty() ? &root : root.FindChild(path);
            if (!target) {
                m_Ctx.Error(JsonPointerChild(p, "path"), "override path \"" + path + "\" names no object in the template");
                continue;
            }
            for (auto it = ov.begin(); it != ov.end(); ++it) {
                const std::string& k = it.key();
                // An unknown key is reported but does not stop the rest of the override.
                if (k != "path" && k != "type" && k != "index" && k != "fields" && k != "enabled" && k != "name" &&
                    k != "tag" && k != "active" && k != "transform")
                    m_Ctx.Error(JsonPointerChild(p, k), "unknown override key \"" + k + "\"");
            }
            // Needs no component type and comes first, so these values stay set even if the
            // component part below is refused.
            ReadHeader(ov, p, *target);
            const bool fields = ov.contains("fields"), enabled = ov.contains("enabled");
            if (fields || enabled) {
                if (!ov.contains("type") || !ov["type"].is_string()) {
                    m_Ctx.Error(p, std::string("an override with \"") + (fields ? "fields" : "enabled") +
                                       "\" needs the component \"type\"");
                    continue;
                }
                std::string type = ov["type"].get<std::string>();
                // Without an index the first component of the type is meant. A negative or too
                // large index matches none and is reported below.
                int index = ov.value("index", 0);
                Component* comp = nullptr;
                int seen = 0;
                // Counts only components of the given type: among Light, Body, Light, index 1
                // picks the second Light. seen rises only on a type match, since && stops at the
                // first false test, and once past index it cannot match again.
                for (auto& c : target->Components())
                    if (c->TypeName() == type && seen++ == index) comp = c.get();
                const TypeInfo* info = TypeRegistry::Instance().Find(type);
                if (!comp || !info) {
                    m_Ctx.Error(JsonPointerChild(p, "type"),
                                "object \"" + target->Name() + "\" has no component \"" + type + "\" to override");
                    continue;
                }
                if (enabled) {
                    bool e = true;
                    if (FieldCodec<bool>::Read(ov["enabled"], e, m_Ctx, JsonPointerChild(p, "enabled")))
                        LoaderAccess::SetEnabled(*comp, e);
                }
                if (!fields) continue;
                if (!ov["fields"].is_object()) {
                    m_Ctx.Error(JsonPointerChild(p, "fields"), "expected an object of field values");
                    continue;
                }
                // Read with this Builder's context, so references in an override are looked up
                // among the objects of the file that holds the override, not those of the
                // template's file.
                info->ReadObject(comp, ov["fields"], m_Ctx, JsonPointerChild(p, "fields"), {});
            }
        }
    }

    // Makes the object first, new or from a template, and then lays the header, overrides,
    // components and children of this entry over it. Null means there is no object to add, and
    // callers skip it.
    std::unique_ptr<SceneObject> BuildObject(const Json& j, const std::string& ptr)
    {
        if (!j.is_object()) {
            m_Ctx.Error(ptr, "expected an object, found " + JsonTypeName(j));
            return nullptr;
        }
        // Unknown keys are reported only; the object is still built from the known ones.
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : OBJECT_KEYS)
                if (it.key() == k) known = true;
            if (!known)
                m_Ctx.Error(JsonPointerChild(ptr, it.key()),
                            "unknown object key \"" + it.key() +
                                "\" (expected name, tag, active, transform, components, children, template, overrides)");
        }
        std::unique_ptr<SceneObject> o;
        if (j.contains("template")) {
            std::string tp = JsonPointerChild(ptr, "template");
            if (!j["template"].is_string()) {
                m_Ctx.Error(tp, "expected a template resource path");
                return nullptr;
            }
            std::string path = j["template"].get<std::string>();
            // Tested before the template is loaded, so a template that contains itself stops here
            // and does not recurse without end. If the limit were 2, files at depths 0, 1 and 2
            // would be built, and a template named at depth 2 refused.
            if (m_Depth >= BuildOptions{}.maxDepth) {
                // TemplateCache::Build and InstantiateScene compare this counter before and after
                // a build to learn that it was cut short.
                ++g_DepthRefusals;
                m_Ctx.Error(tp, "templates nested too deeply at \"" + path + "\" (does a template contain itself?)");
                return nullptr;
            }
            auto tpl = Resources::TryLoad<ObjectTemplate>(path);
            if (!tpl) {
                m_Ctx.Error(tp, "template \"" + path + "\" not found or not loadable");
                return nullptr;
            }
            int innerHeight = 0;
            // The same record is passed down, so components of nested templates stand in it at the
            // point where they were created.
            o = InstanceOf(*tpl, m_Errors, m_Depth + 1, m_Created, innerHeight);
            // The deepest template used decides, plus one for the step into it: templates of
            // heights 0 and 2 give 3.
            m_Height = std::max(m_Height, innerHeight + 1);
            if (!o) return nullptr;
            // The template's own references were resolved inside InstanceOf, so giving the
            // instance another name here does not upset them.
            ReadHeader(j, ptr, *o);
            if (j.contains("overrides")) ApplyOverrides(j["overrides"], JsonPointerChild(ptr, "overrides"), *o);
        } else {
            o = std::make_unique<SceneObject>("GameObject");
            ReadHeader(j, ptr, *o);
            if (j.contains("overrides"))
                m_Ctx.Error(JsonPointerChild(ptr, "overrides"), "\"overrides\" needs a \"template\"");
        }
        // Added to what the template brought, and after the overrides, so an override in this
        // entry cannot address them.
        if (j.contains("components")) AddComponents(j["components"], JsonPointerChild(ptr, "components"), *o);
        if (j.contains("children")) AddChildren(j["children"], JsonPointerChild(ptr, "children"), *o);
        return o;
    }

    std::vector<std::string>& m_Errors;
    LoadContext m_Ctx;
    FileScope m_Scope;
    // How many templates deep this document lies; 0 for the file the caller asked for.
    int m_Depth;
    // Where created components are recorded, in order; null when the caller does not need them.
    Created* m_Created;
    int m_Height = 0;
};

std::unique_ptr<SceneObject> BuildFromFile(const ObjectTemplate& tpl, std::vector<std::string>& errors, int depth,
                                           Created* created, int& height)
{
    // The Builder works on the template's own document, so it must not be released during the
    // build. Keep, which releases it, runs only once the build is over.
    const JsonDoc& doc = tpl.Doc();
    Builder b(doc, errors, depth, created);
    auto o = b.BuildRoot(doc.Root());
    height = b.Height();
    return o;
}

}  // namespace

// Kept in the template, and known to the list of templates with prototypes.
struct TemplateCache {
    static TemplatePrototype* Current(const ObjectTemplate& tpl)
    {
        TemplatePrototype* p = tpl.m_Prototype.get();
        // A stale prototype is dropped when it is next asked for, and the caller sees null as for
        // a template never built.
        if (p && p->generation != g_Generation) {
            Drop(tpl);
            return nullptr;
        }
        return p;
    }
    // Stamps, stores and lists the prototype, then lets the parsed document go, since copying does
    // not read it. The returned reference holds until the prototype is dropped.
    static const TemplatePrototype& Keep(const ObjectTemplate& tpl, std::unique_ptr<TemplatePrototype> p)
    {
        p->generation = g_Generation;
        tpl.m_Prototype = std::move(p);
        WithPrototypes().insert(&tpl);
        tpl.ReleaseDoc();
        return *tpl.m_Prototype;
    }
    static bool Building(const ObjectTemplate& tpl) { return tpl.m_Building; }
    static void Drop(const ObjectTemplate& tpl)
    {
        WithPrototypes().erase(&tpl);
        tpl.m_Prototype.reset();
    }
    // Builds the template's prototype at the given nesting depth. Returns false (and the
    // built objects as they are, in place of an instance) when the build met the nesting
    // limit: what was built then depends on the depth, so it is not kept.
    static bool Build(const ObjectTemplate& tpl, std::vector<std::string>& errors, int depth,
                      std::unique_ptr<TemplatePrototype>& proto, Created& record)
    {
        proto = std::make_unique<TemplatePrototype>();
        // A refusal in any nested template changes the counter, however deep it happened.
        const long long refusals = g_DepthRefusals;
        // While this is set, InstanceOf builds the template from its file when it meets it inside
        // itself, and does not start a second prototype.
        tpl.m_Building = true;
        // A file that yields no object leaves roots empty. That prototype can be kept as well, and
        // later calls then get null without building again.
        if (auto root = BuildFromFile(tpl, errors, depth, &record, proto->height)) proto->roots.push_back(std::move(root));
        tpl.m_Building = false;
        if (g_DepthRefusals != refusals) return false;
        Plan(*proto, record);
        return true;
    }
};

namespace {

// Gives Builder and Instantiate their instances. Whichever way is taken, height is set and the new
// components are added to created, because an enclosing build relies on both.
std::unique_ptr<SceneObject> InstanceOf(const ObjectTemplate& tpl, std::vector<std::string>& errors, int depth,
                                        Created* created, int& height)
{
    TemplatePrototype* p = TemplateCache::Current(tpl);
    // The whole nesting has to fit below this depth: if the limit were 8, a height of 3 could be
    // copied at depth 5 but not at depth 6. A copy adds nothing to errors; the build that made the
    // prototype reported them.
    if (p && depth + p->height <= BuildOptions{}.maxDepth) {
        height = p->height;
        return Copy(*p, created);
    }
    // A template met again inside itself, or placed so deep that its nesting reaches the
    // limit: built from the file, which reports the nesting where it stops.
    if (p || TemplateCache::Building(tpl)) return BuildFromFile(tpl, errors, depth, created, height);
    std::unique_ptr<TemplatePrototype> proto;
    Created record;
    if (!TemplateCache::Build(tpl, errors, depth, proto, record)) {
        // The built objects themselves are returned here, so their record goes with them. Below,
        // Copy records the copied components in its place.
        if (created) created->insert(created->end(), record.begin(), record.end());
        height = proto->height;
        return proto->roots.empty() ? nullptr : std::move(proto->roots.front());
    }
    height = proto->height;
    // The first caller gets a copy too. The prototype keeps its own objects, so moving or renaming
    // those of this instance does not show in later copies.
    return Copy(TemplateCache::Keep(tpl, std::move(proto)), created);
}

}  // namespace

// Defined here, where TemplatePrototype is a complete type, as its unique_ptr needs.
ObjectTemplate::ObjectTemplate() = default;

const JsonDoc& ObjectTemplate::Doc() const
{
    // Parses on demand: after SetText or ReleaseDoc just the text is held, and the next call makes
    // the document from it again.
    if (!m_DocHeld) {
        std::string error;
        auto doc = JsonDoc::Parse(m_Text, m_DocName, error);
        // The text parsed when the template was loaded; it cannot fail now, but say so if it does.
        if (doc) m_Doc = std::move(*doc);
        else EngineError(error);
        // Set after a failed parse too, so the error is reported once and not on each call.
        m_DocHeld = true;
    }
    return m_Doc;
}

void ObjectTemplate::SetDoc(JsonDoc doc, std::string text)
{
    // The name must be read before doc is moved from.
    m_DocName = doc.File();
    m_Doc = std::move(doc);
    m_Text = std::move(text);
    m_DocHeld = true;
}

void ObjectTemplate::SetText(std::string file, std::string text)
{
    m_DocName = std::move(file);
    m_Doc = JsonDoc();
    m_Text = std::move(text);
    m_DocHeld = false;
}

void ObjectTemplate::ReleaseDoc() const
{
    // Without its text the document could not be parsed again, so in that case it is kept.
    if (!m_DocHeld || m_Text.empty()) return;
    m_Doc = JsonDoc();
    m_DocHeld = false;
}

ObjectTemplate::~ObjectTemplate()
{
    // The list holds plain pointers, and ForgetPrototypes follows each of them, so a template must
    // leave it before it is gone.
    if (m_Prototype) WithPrototypes().erase(this);
}

std::unique_ptr<SceneObject> SceneLoader::Instantiate(const ObjectTemplate& tpl, std::vector<std::string>& errors)
{
    int height = 0;
    return InstanceOf(tpl, errors, 0, nullptr, height);
}

void SceneLoader::InstantiateOnto(const ObjectTemplate& tpl, SceneObject& onto, std::vector<std::string>& errors)
{
    // A temporary: what MoveComponents does not take from it is destroyed on return. Only
    // components come over, so the name, tag, active flag and pose of onto stay as they were.
    auto instance = Instantiate(tpl, errors);
    if (instance) LoaderAccess::MoveComponents(*instance, onto, "", tpl.DocName(), errors);
}

void SceneLoader::ForgetPrototypes()
{
    ++g_Generation;
    auto& live = WithPrototypes();
    auto all = std::move(live);
    // A moved-from set is valid but its contents are unspecified, so it is emptied explicitly
    // before it is used again.
    live.clear();
    // Taken out of every template before any is destroyed: a prototype may hold the last
    // reference to another template of the list (an animator's look, a pool's prefab), which
    // its destruction then destroys while the list still names it.
    std::vector<std::unique_ptr<TemplatePrototype>> dropped;
    dropped.reserve(all.size());
    for (const ObjectTemplate* t : all) dropped.push_back(std::move(t->m_Prototype));
    dropped.clear();
    Scenes().clear();
}

namespace {
std::vector<std::unique_ptr<SceneObject>> BuildSceneRecorded(const JsonDoc& doc, std::vector<std::string>& errors,
                                                             Created* created)
{
    const Json& root = doc.Root();
    if (!root.is_object() || !root.contains("objects")) {
        errors.push_back(doc.File() + ":1: expected a scene object with an \"objects\" array");
        return {};
    }
    // Reported with their line, found through a JSON pointer: the key "fog" is looked up as
    // "/fog". The objects are built regardless.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (it.key() != "objects")
            errors.push_back(doc.File() + ":" + std::to_string(doc.LineOf("/" + it.key())) + ": unknown scene key \"" +
                             it.key() + "\"");
    Builder b(doc, errors, 0, created);
    return b.BuildTops(root["objects"], "/objects");
}

bool ReadText(const std::string& path, std::string& text)
{
    // Binary mode leaves line endings untranslated, so the text is compared with the kept one byte
    // for byte.
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::stringstream ss;
    ss << in.rdbuf();
    text = std::move(ss).str();
    return true;
}
}  // namespace

std::vector<std::unique_ptr<SceneObject>> SceneLoader::BuildScene(const JsonDoc& doc, std::vector<std::string>& errors)
{
    return BuildSceneRecorded(doc, errors, nullptr);
}

// nullopt means the file could not be opened or parsed, with the reason in loadError. Faults
// within the scene go to errors, and whatever could be built is still returned.
std::optional<std::vector<std::unique_ptr<SceneObject>>> SceneLoader::InstantiateScene(const std::string& file,
                                                                                     const std::string& displayName,
                                                                                     std::vector<std::string>& errors,
                                                                                     std::string& loadError)
{
    // Read on each call, even for a kept scene, because the text is what shows whether the file
    // changed.
    std::string text;
    if (!ReadText(file, text)) {
        loadError = displayName + ": cannot open file";
        return std::nullopt;
    }
    auto& scenes = Scenes();
    if (auto it = scenes.find(file); it != scenes.end()) {
        // Equal text is not enough: the prototype also contains objects from nested templates, so
        // a new generation makes it stale. A copy taken here does not repeat the errors of the
        // first build.
        if (it->second.proto->generation == g_Generation && it->second.text == text) return CopyRoots(*it->second.proto, nullptr);
        scenes.erase(it);
    }
    auto doc = JsonDoc::Parse(text, displayName, loadError);
    if (!doc) return std::nullopt;
    auto proto = std::make_unique<TemplatePrototype>();
    Created record;
    const long long refusals = g_DepthRefusals;
    proto->roots = BuildSceneRecorded(*doc, errors, &record);
    // Cut short by the nesting limit: handed out as built and not kept, so the next call builds
    // and reports again.
    if (g_DepthRefusals != refusals) return std::move(proto->roots);
    Plan(*proto, record);
    proto->generation = g_Generation;
    auto& kept = scenes[file];
    kept.text = std::move(text);
    kept.proto = std::move(proto);
    return CopyRoots(*kept.proto, nullptr);
}

std::unique_ptr<SceneObject> SceneLoader::BuildTemplate(const ObjectTemplate& tpl, std::vector<std::string>& errors)
{
    // Builds this template straight from its document, bypassing its prototype. Templates nested
    // in it still go through InstanceOf and may be copied.
    const JsonDoc& doc = tpl.Doc();
    Builder b(doc, errors, 0);
    return b.BuildRoot(doc.Root());
}

std::string SceneLoader::ScenePath(const std::string& sceneName)
{
    return (Resources::ContentRoot() / "Scenes" / (sceneName + ".json")).string();
}

}  // namespace engine
