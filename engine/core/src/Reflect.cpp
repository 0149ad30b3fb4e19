/*
 * Fills typed C++ objects from JSON with the help of a registry of type descriptions. ReadObject
 * matches each key to a field and calls that field's reader; the codecs further down check the
 * kind of a JSON value before they convert it. Problems are gathered in the LoadContext with file
 * and line, so one pass can report several of them. Object references wait in a pending list until
 * ResolveRefs runs. The registry also supplies the loader for data assets, which refuses a file
 * with any error in it.
 */
#include "engine/core/ReflectJson.h"
#include "engine/core/GlobalState.h"

#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/SceneObject.h"

#include <cxxabi.h>

#include <cmath>
#include <cstdlib>
#include <limits>

namespace engine {

void LoadContext::Error(const std::string& pointer, const std::string& message)
{
    // Counted even when there is no list to take the text.
    ++m_ErrorCount;
    std::string where = m_Doc ? m_Doc->File() + ":" + std::to_string(m_Doc->LineOf(pointer)) : std::string("<memory>");
    std::string line = where + ": " + message;
    if (m_Errors) m_Errors->push_back(line);
}

void LoadContext::ResolveRefs()
{
    // Moved out first, so a reference queued during an assign call goes into the emptied list and
    // cannot disturb this loop; it then waits for the next call.
    auto pending = std::move(m_Pending);
    m_Pending.clear();
    for (auto& r : pending) {
        // Without a resolver each path counts as not found. ReadDataAsset relies on this to turn
        // pending references into errors.
        SceneObject* o = resolveObject ? resolveObject(r.path) : nullptr;
        if (!o) {
            Error(r.pointer, "reference to \"" + r.path + "\": no such object in this file");
            continue;
        }
        // An empty string from assign means success; other text is the error to report.
        std::string err = r.assign(o);
        if (!err.empty()) Error(r.pointer, err);
    }
}

// Walks the keys present in the JSON, not the fields of the type, so a field the JSON leaves out
// keeps the value the object already had. Reserved keys are passed over because the caller deals
// with them. An unknown key is reported and the rest are still read.
void TypeInfo::ReadObject(void* object, const Json& obj, LoadContext& ctx, const std::string& pointer,
                          const std::vector<std::string>& reserved) const
{
    for (auto it = obj.begin(); it != obj.end(); ++it) {
        const std::string& key = it.key();
        bool skip = false;
        for (auto& r : reserved)
            if (r == key) skip = true;
        if (skip) continue;
        std::string p = JsonPointerChild(pointer, key);
        const FieldInfo* f = FindField(key);
        if (!f) {
            std::string known;
            for (auto& fi : fields) known += (known.empty() ? "" : ", ") + fi.name;
            ctx.Error(p, "unknown field \"" + key + "\" for type " + name +
                             (known.empty() ? " (it has no fields)" : " (expected one of: " + known + ")"));
            continue;
        }
        f->read(object, it.value(), ctx, p);
    }
}

// Keeps what follows the last "::", so engine::Color becomes Color. If demangling fails, the raw
// name goes through the same cut.
std::string ReadableTypeName(std::type_index type)
{
    int status = 0;
    char* d = abi::__cxa_demangle(type.name(), nullptr, nullptr, &status);
    std::string full = (status == 0 && d) ? d : type.name();
    // The demangler allocates with malloc, so the buffer must go back through free, which also
    // accepts the null of a failed call.
    std::free(d);
    auto colon = full.rfind("::");
    return colon == std::string::npos ? full : full.substr(colon + 2);
}

TypeRegistry& TypeRegistry::Instance()
{
    static TypeRegistry r;
    return r;
}

namespace {
GlobalReset s_TypesReset("type registry", [] { TypeRegistry::Instance().Clear(); });
}

// A template built before a type was (re)registered may have been built differently.
void TypeRegistry::Clear()
{
    SceneLoader::ForgetPrototypes();
    // These are plain pointers to infos that m_ByName owns, so the two maps must be emptied
    // together.
    m_ByType.clear();
    m_ByName.clear();
}

// Registers a type, or registers it again. A known name keeps its TypeInfo object, which is
// blanked in place, so pointers handed out earlier stay valid and see the new description. The
// caller fills in the rest through the returned reference.
TypeInfo& TypeRegistry::Add(const std::string& name, std::type_index type)
{
    SceneLoader::ForgetPrototypes();
    auto& slot = m_ByName[name];
    if (!slot) slot = std::make_unique<TypeInfo>();
    *slot = TypeInfo{};
    slot->name = name;
    slot->type = type;
    m_ByType[type] = slot.get();
    return *slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const
{
    auto it = m_ByName.find(name);
    return it == m_ByName.end() ? nullptr : it->second.get();
}

const TypeInfo* TypeRegistry::Find(std::type_index type) const
{
    auto it = m_ByType.find(type);
    return it == m_ByType.end() ? nullptr : it->second;
}

std::vector<std::string> TypeRegistry::ComponentNames() const
{
    std::vector<std::string> out;
    for (auto& [n, i] : m_ByName)
        if (i->createComponent) out.push_back(n);
    return out;
}

// Creates the asset and fills it from the document root. "type" is reserved because it names the
// asset's type and is not one of its fields. The asset is returned even after errors, so the
// caller must check what ctx collected.
std::shared_ptr<Resource> ReadDataAsset(const TypeInfo& info, const JsonDoc& doc, LoadContext& ctx)
{
    auto asset = info.createAsset();
    info.ReadObject(asset.get(), doc.Root(), ctx, "", {"type"});
    ctx.resolveObject = nullptr;
    ctx.ResolveRefs();
    return asset;
}

// Gives each data asset type its own .json loader; the "type" inside the file decides whether the
// file belongs to it. The lambda keeps the name and looks up the TypeInfo at load time, so a type
// registered again is read by its latest description.
void TypeRegistry::RegisterAssetLoader(std::type_index type, const std::string& name)
{
    Resources::RegisterLoader(
        type, {".json"},
        [name](const std::filesystem::path& file, const std::string& path, bool report) -> std::shared_ptr<Resource> {
            std::string error;
            std::string display = "Resources/" + path + file.extension().string();
            auto doc = JsonDoc::Load(file.string(), display, error);
            if (!doc) {
                // A broken file is reported even while a folder is searched for one type.
                EngineError(error);
                return nullptr;
            }
            const Json& root = doc->Root();
            if (!root.is_object() || !root.contains("type") || !root["type"].is_string()) {
                if (report) EngineError(display + ":1: expected a data asset object with a \"type\" name");
                return nullptr;
            }
            if (root["type"].get<std::string>() != name) {
                if (report)
                    EngineError(display + ":" + std::to_string(doc->LineOf("/type")) + ": expected a data asset of type " +
                                name + ", found " + root["type"].get<std::string>());
                return nullptr;
            }
            const TypeInfo* info = TypeRegistry::Instance().Find(name);
            std::vector<std::string> errors;
            LoadContext ctx(&*doc, &errors);
            auto asset = ReadDataAsset(*info, *doc, ctx);
            // These ignore report: the file has already claimed to be this type, so its mistakes
            // matter even in a folder search. A single one is enough to refuse the asset.
            for (auto& e : errors) EngineError(e);
            if (!errors.empty()) return nullptr;
            asset->SetPaths(path, file.string());
            return asset;
        });
}

// ---- codecs ----

std::string JsonTypeName(const Json& v)
{
    switch (v.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "a value";
    }
}

// Like the other codecs here, writes out only after the checks have passed, so a failed read
// leaves the old value in place.
bool FieldCodec<bool>::Read(const Json& v, bool& out, LoadContext& ctx, const std::string& p)
{
    if (!v.is_boolean()) {
        ctx.Error(p, "expected a boolean, found " + JsonTypeName(v));
        return false;
    }
    out = v.get<bool>();
    return true;
}

bool FieldCodec<int64_t>::Read(const Json& v, int64_t& out, LoadContext& ctx, const std::string& p)
{
    if (v.is_number_integer()) {
        out = v.get<int64_t>();
        return true;
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        // A whole number written as a float is accepted: 1e3 becomes 1000, while 2.5 falls through
        // to the error. The limit lies just under 2^53, about 9.007e15, up to which a double holds
        // each integer exactly.
        if (std::floor(d) == d && std::abs(d) < 9e15) {
            out = static_cast<int64_t>(d);
            return true;
        }
    }
    ctx.Error(p, "expected an integer, found " + JsonTypeName(v));
    return false;
}

bool FieldCodec<int>::Read(const Json& v, int& out, LoadContext& ctx, const std::string& p)
{
    // Read wide first, so 3000000000 is seen whole and refused instead of being cut down to an
    // int.
    int64_t w = 0;
    if (!FieldCodec<int64_t>::Read(v, w, ctx, p)) return false;
    if (w < std::numeric_limits<int>::min() || w > std::numeric_limits<int>::max()) {
        ctx.Error(p, "integer out of range");
        return false;
    }
    out = static_cast<int>(w);
    return true;
}

bool FieldCodec<double>::Read(const Json& v, double& out, LoadContext& ctx, const std::string& p)
{
    if (!v.is_number()) {
        ctx.Error(p, "expected a number, found " + JsonTypeName(v));
        return false;
    }
    out = v.get<double>();
    return true;
}

bool FieldCodec<float>::Read(const Json& v, float& out, LoadContext& ctx, const std::string& p)
{
    double d = 0;
    if (!FieldCodec<double>::Read(v, d, ctx, p)) return false;
    out = static_cast<float>(d);
    return true;
}

bool FieldCodec<std::string>::Read(const Json& v, std::string& out, LoadContext& ctx, const std::string& p)
{
    if (!v.is_string()) {
        ctx.Error(p, "expected a string, found " + JsonTypeName(v));
        return false;
    }
    out = v.get<std::string>();
    return true;
}

namespace {
// Needs an array of exactly n numbers. The first elements of out may already be written when a
// later one proves wrong, so callers pass a local array and copy it only on success.
bool ReadFloats(const Json& v, float* out, size_t n, LoadContext& ctx, const std::string& p, const char* what)
{
    if (!v.is_array() || v.size() != n) {
        ctx.Error(p, std::string("expected ") + what + " as an array of " + std::to_string(n) + " numbers, found " +
                         JsonTypeName(v));
        return false;
    }
    for (size_t i = 0; i < n; ++i) {
        if (!v[i].is_number()) {
            // Points at the element and not at the whole array, so the error can name the exact
            // spot.
            ctx.Error(JsonPointerChild(p, i), "expected a number, found " + JsonTypeName(v[i]));
            return false;
        }
        out[i] = v[i].get<float>();
    }
    return true;
}
}  // namespace

bool FieldCodec<Vec2>::Read(const Json& v, Vec2& out, LoadContext& ctx, const std::string& p)
{
    float f[2];
    if (!ReadFloats(v, f, 2, ctx, p, "a 2D vector")) return false;
    out = {f[0], f[1]};
    return true;
}

bool FieldCodec<Vec3>::Read(const Json& v, Vec3& out, LoadContext& ctx, const std::string& p)
{
    float f[3];
    if (!ReadFloats(v, f, 3, ctx, p, "a 3D vector")) return false;
    out = {f[0], f[1], f[2]};
    return true;
}

bool FieldCodec<Vec4>::Read(const Json& v, Vec4& out, LoadContext& ctx, const std::string& p)
{
    float f[4];
    if (!ReadFloats(v, f, 4, ctx, p, "a 4D vector")) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

bool FieldCodec<Quat>::Read(const Json& v, Quat& out, LoadContext& ctx, const std::string& p)
{
    float f[3];
    if (!ReadFloats(v, f, 3, ctx, p, "a rotation (Euler degrees)")) return false;
    // The file holds degrees in x, y, z order. QuatFromEuler multiplies y * x * z, so a vector is
    // turned about z first, then x, then y.
    out = QuatFromEuler({f[0], f[1], f[2]});
    return true;
}

// Takes a hex string or an array of three or four numbers; alpha is 1 when left out. Array numbers
// are used as they stand, without a clamp or a division by 255.
bool FieldCodec<Color>::Read(const Json& v, Color& out, LoadContext& ctx, const std::string& p)
{
    if (v.is_string()) {
        std::string s = v.get<std::string>();
        auto hex = [](char c) -> int {
            if (c >= '0' && c <= '9') return c - '0';
            if (c >= 'a' && c <= 'f') return c - 'a' + 10;
            if (c >= 'A' && c <= 'F') return c - 'A' + 10;
            return -1;
        };
        if ((s.size() == 7 || s.size() == 9) && s[0] == '#') {
            float c[4] = {1, 1, 1, 1};
            bool ok = true;
            // Each step takes the two digits after position i: i = 0 reads s[1] and s[2] into
            // c[0], i = 2 reads s[3] and s[4] into c[1]. "#ff8000" gives 1, 128 / 255 (about
            // 0.502) and 0, and alpha keeps its starting 1.
            for (size_t i = 0; i + 1 < s.size(); i += 2) {
                int hi = hex(s[i + 1]), lo = i + 2 < s.size() ? hex(s[i + 2]) : -1;
                if (hi < 0 || lo < 0) ok = false;
                else c[i / 2] = static_cast<float>(hi * 16 + lo) / 255.0f;
            }
            if (ok) {
                out = {c[0], c[1], c[2], c[3]};
                return true;
            }
        }
        ctx.Error(p, "expected a colour \"#rrggbb\" or \"#rrggbbaa\", found \"" + s + "\"");
        return false;
    }
    if (v.is_array() && v.size() == 3) {
        float f[3];
        if (!ReadFloats(v, f, 3, ctx, p, "a colour")) return false;
        out = {f[0], f[1], f[2], 1.0f};
        return true;
    }
    // Values of a wrong kind end up here too, so they get the four-number message.
    float f[4];
    if (!ReadFloats(v, f, 4, ctx, p, "a colour [r, g, b, a]")) return false;
    out = {f[0], f[1], f[2], f[3]};
    return true;
}

namespace detail {

// Returns the path held in a reference. Null is legal and sets isNull; a malformed value also
// returns an empty path but leaves isNull false and records an error, so callers need isNull to
// tell the two apart.
std::string RefPath(const Json& v, LoadContext& ctx, const std::string& p, bool& isNull)
{
    isNull = false;
    if (v.is_null()) {
        isNull = true;
        return "";
    }
    // "ref" must be the sole key: an object with a second key is reported as malformed.
    if (v.is_object() && v.size() == 1 && v.contains("ref") && v["ref"].is_string()) return v["ref"].get<std::string>();
    ctx.Error(p, "expected an object reference {\"ref\": \"Path/To/Object\"} or null, found " + JsonTypeName(v));
    return "";
}

std::string ComponentOnObjectMissing(SceneObject* o, std::type_index type)
{
    const TypeInfo* info = TypeRegistry::Instance().Find(type);
    // A type that was not registered has no readable name here, so the message falls back on the
    // raw one.
    std::string typeName = info ? info->name : type.name();
    return "object \"" + o->Name() + "\" has no component of the expected type (" + typeName + ")";
}

// Goes by the order of the component list, so the earliest match wins when several fit. The
// returned pointer does not own the component.
Component* FirstComponentOfType(SceneObject* o, const std::function<bool(Component*)>& isType)
{
    for (auto& c : o->Components())
        if (isType(c.get())) return c.get();
    return nullptr;
}

}  // namespace detail
}  // namespace engine
