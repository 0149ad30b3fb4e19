#pragma once
// The field tables' machinery, for .cpp files: the table a Describe function fills
// (Fields<T>), the type registry, the load context and the JSON codecs of every field type.
// Headers include engine/core/Reflect.h instead. Field values in JSON: numbers, booleans,
// strings; vectors as [x, y, z]; rotations as Euler degrees [pitch, yaw, roll]; colours as
// [r, g, b, a] or "#rrggbb[aa]"; enums as integers (one of the enumeration's values) or
// names; references to objects of the same file as {"ref": "Root/Child"}; resources as
// their resource path ("Prefabs/Zones/Zone_1"). A registry maps type names to factories
// (no chains of ifs over names).

#include "engine/core/JsonDoc.h"
#include "engine/core/Reflect.h"

#include <concepts>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {

// Collects errors and deferred references while one file is read.
class LoadContext {
public:
    LoadContext(const JsonDoc* doc, std::vector<std::string>* errors) : m_Doc(doc), m_Errors(errors) {}

    void Error(const std::string& pointer, const std::string& message);
    bool HasErrors() const { return m_ErrorCount > 0; }
    const JsonDoc* Doc() const { return m_Doc; }

    // Resolves "A/B" against the objects of the file being read; set by the scene loader.
    std::function<SceneObject*(const std::string& path)> resolveObject;
    struct PendingRef {
        std::string path;
        std::string pointer;
        std::function<std::string(SceneObject*)> assign;  // returns an error text or ""
    };
    void DeferRef(PendingRef ref) { m_Pending.push_back(std::move(ref)); }
    // Runs the deferred reference assignments; reports the broken ones.
    void ResolveRefs();

private:
    const JsonDoc* m_Doc;
    std::vector<std::string>* m_Errors;
    int m_ErrorCount = 0;
    std::vector<PendingRef> m_Pending;
};


// Where the objects and components of a built template went in a copy of it: a reference
// into the template is pointed at the same place in the copy (nothing else is reachable
// from a template's fields; a reference the map does not know is left empty).
class CloneMap {
public:
    virtual ~CloneMap() = default;
    virtual Object* Find(const Object* original) const = 0;
};

struct FieldInfo {
    std::string name;
    std::function<void(void* object, const Json& value, LoadContext& ctx, const std::string& pointer)> read;
    // Sets the field of `to` to the value it has in `from` (same type), through the map.
    std::function<void(void* to, const void* from, const CloneMap& map)> copy;
};

struct TypeInfo {
    std::string name;
    std::type_index type = typeid(void);
    std::vector<FieldInfo> fields;
    std::function<std::unique_ptr<Component>()> createComponent;
    std::function<std::shared_ptr<Resource>()> createAsset;

    const FieldInfo* FindField(const std::string& n) const
    {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
    // Reads every key of a JSON object into the object's fields, skipping the reserved keys.
    void ReadObject(void* object, const Json& obj, LoadContext& ctx, const std::string& pointer,
                    const std::vector<std::string>& reserved) const;
};

// Copies one authored value of a built template into its copy: plain values by assignment,
// references through the clone map, lists and nested structs element by element.
template <typename T>
struct FieldCopy {
    static void Copy(const T& from, T& to, const CloneMap&) { to = from; }
};

template <typename T>
class Fields {
public:
    explicit Fields(TypeInfo& info) : m_Info(info) {}

    template <typename C, typename M>
        requires std::derived_from<T, C> || std::same_as<T, C>
    Fields& Field(const char* name, M C::*member)
    {
        m_Info.fields.push_back({name,
                                 [member](void* o, const Json& v, LoadContext& ctx, const std::string& p) {
                                     T* t = static_cast<T*>(o);
                                     FieldCodec<M>::Read(v, static_cast<C*>(t)->*member, ctx, p);
                                 },
                                 [member](void* to, const void* from, const CloneMap& map) {
                                     const C& src = *static_cast<const C*>(static_cast<const T*>(from));
                                     FieldCopy<M>::Copy(src.*member, static_cast<C*>(static_cast<T*>(to))->*member, map);
                                 }});
        return *this;
    }
    // Takes over the fields a base class declares.
    template <typename B>
        requires std::derived_from<T, B>
    Fields& Base()
    {
        TypeInfo baseInfo;
        Fields<B> bf(baseInfo);
        B::Describe(bf);
        for (auto& f : baseInfo.fields) {
            auto read = f.read;
            auto copy = f.copy;
            m_Info.fields.push_back({f.name,
                                     [read](void* o, const Json& v, LoadContext& ctx, const std::string& p) {
                                         read(static_cast<B*>(static_cast<T*>(o)), v, ctx, p);
                                     },
                                     [copy](void* to, const void* from, const CloneMap& map) {
                                         copy(static_cast<B*>(static_cast<T*>(to)),
                                              static_cast<const B*>(static_cast<const T*>(from)), map);
                                     }});
        }
        return *this;
    }

private:
    TypeInfo& m_Info;
};


class TypeRegistry {
public:
    static TypeRegistry& Instance();

    template <typename T>
    void RegisterComponent(const std::string& name)
    {
        TypeInfo& info = Add(name, typeid(T));
        if constexpr (Describable<T>) {
            Fields<T> f(info);
            T::Describe(f);
        }
        info.createComponent = [] { return std::unique_ptr<Component>(T::template Create<T>().release()); };
    }

    // Registers a data asset type (a .json file with "type": name) and its loader.
    template <typename T>
    void RegisterAsset(const std::string& name)
    {
        TypeInfo& info = Add(name, typeid(T));
        if constexpr (Describable<T>) {
            Fields<T> f(info);
            T::Describe(f);
        }
        info.createAsset = [] { return std::shared_ptr<Resource>(new T()); };
        RegisterAssetLoader(typeid(T), name);
    }

    const TypeInfo* Find(const std::string& name) const;
    const TypeInfo* Find(std::type_index type) const;
    std::vector<std::string> ComponentNames() const;
    // Forgets every type (the process's reset path; start-up registers them again).
    void Clear();

    template <typename T>
    static const TypeInfo& Describe()
    {
        static TypeInfo info = [] {
            TypeInfo i;
            i.type = typeid(T);
            i.name = ReadableTypeName(typeid(T));
            Fields<T> f(i);
            T::Describe(f);
            return i;
        }();
        return info;
    }

private:
    TypeInfo& Add(const std::string& name, std::type_index type);
    void RegisterAssetLoader(std::type_index type, const std::string& name);
    std::map<std::string, std::unique_ptr<TypeInfo>> m_ByName;
    std::unordered_map<std::type_index, TypeInfo*> m_ByType;
};

// Loads a registered data asset from a parsed document; reports errors into ctx.
std::shared_ptr<Resource> ReadDataAsset(const TypeInfo& info, const JsonDoc& doc, LoadContext& ctx);

// ---- codecs ----

std::string JsonTypeName(const Json& v);

template <>
struct FieldCodec<bool> {
    static bool Read(const Json& v, bool& out, LoadContext& ctx, const std::string& p);
};
template <>
struct FieldCodec<int> {
    static bool Read(const Json& v, int& out, LoadContext& ctx, const std::string& p);
};
template <>
struct FieldCodec<int64_t> {
    static bool Read(const Json& v, int64_t& out, LoadContext& ctx, const std::string& p);
};
template <>
struct FieldCodec<float> {
    static bool Read(const Json& v, float& out, LoadContext& ctx, const std::string& p);
};
template <>
struct FieldCodec<double> {
    static bool Read(const Json& v, double& out, LoadContext& ctx, const std::string& p);
};
template <>
struct FieldCodec<std::string> {
    static bool Read(const Json& v, std::string& out, LoadContext& ctx, const std::string& p);
};
template <>
struct FieldCodec<Vec2> {
    static bool Read(const Json& v, Vec2& out, LoadContext& ctx, const std::string& p);
};
template <>
struct FieldCodec<Vec3> {
    static bool Read(const Json& v, Vec3& out, LoadContext& ctx, const std::string& p);
};
template <>
struct FieldCodec<Vec4> {
    static bool Read(const Json& v, Vec4& out, LoadContext& ctx, const std::string& p);
};
template <>
struct FieldCodec<Quat> {
    static bool Read(const Json& v, Quat& out, LoadContext& ctx, const std::string& p);
};
template <>
struct FieldCodec<Color> {
    static bool Read(const Json& v, Color& out, LoadContext& ctx, const std::string& p);
};


template <typename E>
    requires std::is_enum_v<E>
struct FieldCodec<E> {
    static bool Read(const Json& v, E& out, LoadContext& ctx, const std::string& p)
    {
        if (v.is_number_integer()) {
            // A value outside the enumeration would flow into switches and tables as garbage.
            const int64_t value = v.get<int64_t>();
            const size_t count = EnumNames<E>::Get().size();
            using U = std::underlying_type_t<E>;
            const bool inRange = count > 0 ? value >= 0 && static_cast<uint64_t>(value) < count
                                           : std::in_range<U>(value);
            if (!inRange) {
                ctx.Error(p, "enumeration value " + std::to_string(value) + " is out of range" +
                                 (count > 0 ? " (0 to " + std::to_string(count - 1) + ")" : std::string()));
                return false;
            }
            out = static_cast<E>(value);
            return true;
        }
        if (v.is_string()) {
            auto names = EnumNames<E>::Get();
            for (size_t i = 0; i < names.size(); ++i)
                if (names[i] == v.get<std::string>()) {
                    out = static_cast<E>(i);
                    return true;
                }
            ctx.Error(p, "unknown enumeration value \"" + v.get<std::string>() + "\"");
            return false;
        }
        ctx.Error(p, "expected an enumeration value (integer or name), found " + JsonTypeName(v));
        return false;
    }
};

template <typename T>
struct FieldCodec<OptionalField<T>> {
    static bool Read(const Json& v, OptionalField<T>& out, LoadContext& ctx, const std::string& p)
    {
        T value{};
        if (!FieldCodec<T>::Read(v, value, ctx, p)) return false;
        out.set = true;
        out.value = value;
        return true;
    }
};

template <typename U>
struct FieldCodec<std::vector<U>> {
    static bool Read(const Json& v, std::vector<U>& out, LoadContext& ctx, const std::string& p)
    {
        if (!v.is_array()) {
            ctx.Error(p, "expected an array, found " + JsonTypeName(v));
            return false;
        }
        out.clear();
        // Reserve first: deferred references keep addresses of the elements.
        out.resize(v.size());
        bool ok = true;
        for (size_t i = 0; i < v.size(); ++i) ok = FieldCodec<U>::Read(v[i], out[i], ctx, JsonPointerChild(p, i)) && ok;
        return ok;
    }
};

namespace detail {
std::string RefPath(const Json& v, LoadContext& ctx, const std::string& p, bool& isNull);
std::string ComponentOnObjectMissing(SceneObject* o, std::type_index type);
Component* FirstComponentOfType(SceneObject* o, const std::function<bool(Component*)>& isType);
}  // namespace detail

template <typename T>
struct FieldCodec<Ref<T>> {
    static bool Read(const Json& v, Ref<T>& out, LoadContext& ctx, const std::string& p)
    {
        bool isNull = false;
        std::string path = detail::RefPath(v, ctx, p, isNull);
        if (isNull) {
            out = nullptr;
            return true;
        }
        if (path.empty()) return false;
        Ref<T>* target = &out;
        ctx.DeferRef({path, p, [target](SceneObject* o) -> std::string {
                          if constexpr (std::is_same_v<T, SceneObject>) {
                              *target = o;
                              return "";
                          } else {
                              auto* c = detail::FirstComponentOfType(
                                  o, [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
                              if (!c) return detail::ComponentOnObjectMissing(o, typeid(T));
                              *target = dynamic_cast<T*>(c);
                              return "";
                          }
                      }});
        return true;
    }
};

template <typename R>
    requires std::derived_from<R, Resource>
struct FieldCodec<std::shared_ptr<const R>> {
    static bool Read(const Json& v, std::shared_ptr<const R>& out, LoadContext& ctx, const std::string& p)
    {
        if (v.is_null()) {
            out.reset();
            return true;
        }
        if (!v.is_string()) {
            ctx.Error(p, "expected a resource path (string), found " + JsonTypeName(v));
            return false;
        }
        std::string path = v.get<std::string>();
        if (path.empty()) {
            out.reset();
            return true;
        }
        out = Resources::TryLoad<R>(path);
        if (!out) {
            ctx.Error(p, "resource \"" + path + "\" not found or not loadable as the expected type");
            return false;
        }
        return true;
    }
};

template <Describable S>
    requires(!std::derived_from<S, Resource>)
struct FieldCodec<S> {
    static bool Read(const Json& v, S& out, LoadContext& ctx, const std::string& p)
    {
        if (!v.is_object()) {
            ctx.Error(p, "expected an object, found " + JsonTypeName(v));
            return false;
        }
        const TypeInfo& info = TypeRegistry::Describe<S>();
        info.ReadObject(&out, v, ctx, p, {});
        return true;
    }
};

// ---- copies ----

template <typename T>
struct FieldCopy<OptionalField<T>> {
    static void Copy(const OptionalField<T>& from, OptionalField<T>& to, const CloneMap& map)
    {
        to.set = from.set;
        FieldCopy<T>::Copy(from.value, to.value, map);
    }
};

template <typename U>
struct FieldCopy<std::vector<U>> {
    static void Copy(const std::vector<U>& from, std::vector<U>& to, const CloneMap& map)
    {
        // As reading does: the list starts from fresh elements, then each takes its value.
        to.clear();
        to.resize(from.size());
        for (size_t i = 0; i < from.size(); ++i) FieldCopy<U>::Copy(from[i], to[i], map);
    }
};

template <typename T>
struct FieldCopy<Ref<T>> {
    static void Copy(const Ref<T>& from, Ref<T>& to, const CloneMap& map)
    {
        T* target = from.Get();
        to = target ? static_cast<T*>(map.Find(target)) : nullptr;
    }
};

template <Describable S>
    requires(!std::derived_from<S, Resource>)
struct FieldCopy<S> {
    static void Copy(const S& from, S& to, const CloneMap& map)
    {
        for (const FieldInfo& f : TypeRegistry::Describe<S>().fields) f.copy(&to, &from, map);
    }
};

}  // namespace engine
