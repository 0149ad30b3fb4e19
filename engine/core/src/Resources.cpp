/*
 * Finds, loads and caches resources by type and by a path under one root, written without its
 * extension. A load checks the path, looks in the cache, tries the type's extensions on disk and
 * hands the file to the loader registered for that type. Root and loaders must therefore be set
 * before the first load. SetRoot and ClearCache also drop the built template prototypes, which
 * would otherwise keep old resources in use.
 */
#include "engine/core/Resources.h"
#include "engine/core/GlobalState.h"

#include "engine/core/JsonDoc.h"
#include "engine/core/Log.h"
#include "engine/core/ObjectTemplate.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

namespace engine {
namespace fs = std::filesystem;

namespace {

struct LoaderEntry {
    // With the leading dot. The order matters: Resolve takes the first extension for which a file
    // exists.
    std::vector<std::string> extensions;
    Resources::Loader load;
};

struct ResourceState {
    fs::path root;
    std::unordered_map<std::type_index, LoaderEntry> loaders;
    // The type is part of the key, since one path can be loaded as several types: the same .json
    // file can be a TextAsset and an ObjectTemplate. The cache shares ownership, so an entry lives
    // at least until the cache is cleared.
    std::map<std::pair<std::string, std::type_index>, std::shared_ptr<Resource>> cache;
};

ResourceState& State()
{
    static ResourceState s;
    return s;
}

// The root, the cache and the loaders: InitEngine sets the root and the loaders again.
GlobalReset s_Reset("resources", [] { State() = ResourceState{}; });

}  // namespace

void Resources::SetRoot(fs::path root)
{
    State().root = std::move(root);
    // Keys do not include the root, so entries from the old one would answer for files under the
    // new one.
    State().cache.clear();
    SceneLoader::ForgetPrototypes();
}

const fs::path& Resources::Root() { return State().root; }

// The folder that holds the root: data/Resources gives data.
fs::path Resources::ContentRoot() { return State().root.parent_path(); }

void Resources::RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader)
{
    // Registering a type again replaces its loader and extensions, but resources already cached
    // stay.
    State().loaders[type] = {std::move(extensions), std::move(loader)};
}

// Accepts relative paths with forward slashes and no ".." segment. Segments are compared whole, so
// "a..b/c" passes while "a/../b" is refused.
bool Resources::IsSafePath(const std::string& path)
{
    if (path.empty() || path.front() == '/' || path.front() == '\\') return false;
    // An embedded NUL would cut the path short once it reaches the system as a C string.
    if (path.find('\\') != std::string::npos || path.find('\0') != std::string::npos) return false;
    // A colon in second place is a Windows drive prefix, as in "C:maps".
    if (path.size() > 1 && path[1] == ':') return false;
    std::stringstream ss(path);
    std::string seg;
    while (std::getline(ss, seg, '/'))
        if (seg == "..") return false;
    return true;
}

// An empty result stands for each kind of failure: no loader for the type, a refused path or no
// matching file.
fs::path Resources::Resolve(std::type_index type, const std::string& path)
{
    auto it = State().loaders.find(type);
    if (it == State().loaders.end() || !IsSafePath(path)) return {};
    for (auto& ext : it->second.extensions) {
        // The extension is added to the text, not swapped in, so "level.1" becomes "level.1.json"
        // and keeps its own dot.
        fs::path p = State().root / (path + ext);
        // With an error code, a failed lookup counts as no file instead of throwing.
        std::error_code ec;
        if (fs::is_regular_file(p, ec)) return p;
    }
    return {};
}

// Returns null on failure. Turning report off hides a missing file and is passed on to the loader;
// a refused path or a type without a loader is an error either way.
std::shared_ptr<const Resource> Resources::LoadTyped(std::type_index type, const std::string& path, bool report)
{
    auto& s = State();
    if (!IsSafePath(path)) {
        EngineError("resource path \"" + path + "\" refused: it must be relative and must not contain \"..\"");
        return nullptr;
    }
    auto key = std::make_pair(path, type);
    if (auto it = s.cache.find(key); it != s.cache.end()) return it->second;
    auto lit = s.loaders.find(type);
    if (lit == s.loaders.end()) {
        EngineError("resource \"" + path + "\": no loader registered for type " + type.name());
        return nullptr;
    }
    fs::path file = Resolve(type, path);
    if (file.empty()) {
        if (report) {
            std::string exts;
            for (auto& e : lit->second.extensions) exts += (exts.empty() ? "" : "|") + e;
            EngineError("missing resource \"" + path + "\" (looked for Resources/" + path + exts + ")");
        }
        return nullptr;
    }
    auto r = lit->second.load(file, path, report);
    // Failures are not cached, so the next call tries the disk again.
    if (!r) return nullptr;
    // Done here for each loader's result, so a loader need not set the paths itself.
    r->SetPaths(path, file.string());
    s.cache[key] = r;
    return r;
}

// The paths are relative to the root, even when folder is given, and have no extension, so each
// can go straight to LoadTyped.
std::vector<std::string> Resources::ListPaths(std::type_index type, const std::string& folder)
{
    std::vector<std::string> out;
    auto& s = State();
    auto lit = s.loaders.find(type);
    if (lit == s.loaders.end() || (!folder.empty() && !IsSafePath(folder))) return out;
    fs::path dir = folder.empty() ? s.root : s.root / folder;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) return out;
    // Moves on with increment(ec), because ++ would throw on a folder that cannot be read. An
    // error ends the walk, and what was found so far is still returned.
    for (auto it = fs::recursive_directory_iterator(dir, ec); it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        if (!it->is_regular_file()) continue;
        std::string ext = it->path().extension().string();
        if (std::find(lit->second.extensions.begin(), lit->second.extensions.end(), ext) ==
            lit->second.extensions.end())
            continue;
        fs::path rel = fs::relative(it->path(), s.root, ec);
        std::string p = rel.generic_string();
        // "items/sword.json" loses the five characters of ".json" and becomes "items/sword".
        p = p.substr(0, p.size() - ext.size());
        out.push_back(p);
    }
    // Directory order is unspecified, so sorting gives a stable result. It also puts equal paths
    // side by side, which unique needs: a.txt and a.csv both yield "a", and one is kept.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

std::vector<std::shared_ptr<const Resource>> Resources::LoadAllTyped(std::type_index type, const std::string& folder)
{
    std::vector<std::shared_ptr<const Resource>> out;
    for (auto& p : ListPaths(type, folder)) {
        // A folder may hold other kinds of asset: those are skipped without a word.
        if (auto r = LoadTyped(type, p, false)) out.push_back(r);
    }
    return out;
}

// The templates' prototypes hold the resources they were built with: they go too.
void Resources::ClearCache()
{
    State().cache.clear();
    SceneLoader::ForgetPrototypes();
}

namespace {
// An unopened file and an empty one both give an empty string; ok tells them apart.
std::string ReadFile(const fs::path& p, bool& ok)
{
    // Binary mode keeps the bytes as they are, with no line-ending conversion.
    std::ifstream in(p, std::ios::binary);
    ok = static_cast<bool>(in);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}
}  // namespace

void Resources::RegisterCoreTypes()
{
    RegisterLoader(typeid(TextAsset), {".txt", ".tsv", ".csv", ".json", ".bytes"},
                   [](const fs::path& file, const std::string& path, bool report) -> std::shared_ptr<Resource> {
                       bool ok = false;
                       auto t = std::make_shared<TextAsset>();
                       t->text = ReadFile(file, ok);
                       if (!ok) {
                           if (report) EngineError("cannot read resource \"" + path + "\" (" + file.string() + ")");
                           return nullptr;
                       }
                       return t;
                   });
    RegisterLoader(typeid(ObjectTemplate), {".json"},
                   [](const fs::path& file, const std::string& path, bool report) -> std::shared_ptr<Resource> {
                       const std::string name = "Resources/" + path + ".json";
                       std::string error;
                       std::ifstream in(file, std::ios::binary);
                       if (!in) {
                           if (report) EngineError(name + ": cannot open file");
                           return nullptr;
                       }
                       std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
                       // Kept for as long as the template: without the room the reading grew into.
                       text.shrink_to_fit();
                       // Yields the root's keys, or nothing and an error text. That is enough to
                       // turn away a broken file or a data asset now, while the building waits.
                       auto rootKeys = JsonDoc::Check(text, name, error);
                       if (!rootKeys) {
                           if (report) EngineError(error);
                           return nullptr;
                       }
                       // Data assets live beside templates; a template has no "type" at its root.
                       if (std::find(rootKeys->begin(), rootKeys->end(), "type") != rootKeys->end()) {
                           if (report) EngineError("Resources/" + path + ".json:1: expected an object template, found a data asset");
                           return nullptr;
                       }
                       // Many templates are loaded long before they are built, if ever (the
                       // skins, the dialogs): until then they keep only the text.
                       auto t = std::make_shared<ObjectTemplate>();
                       t->SetText(name, std::move(text));
                       return t;
                   });
}

}  // namespace engine
