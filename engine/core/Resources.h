#pragma once
// Resources by path. "Prefabs/Dialogs/ResultDialog" names a file under
// content/Resources/Prefabs/Dialogs/ called ResultDialog plus the extension its type
// uses. Each resource type registers a loader with its extensions once; loaded resources
// are cached and shared. Paths that are absolute or contain ".." are refused.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Resource {
public:
    virtual ~Resource() = default;
    const std::string& Path() const { return m_Path; }
    const std::string& FilePath() const { return m_FilePath; }
    void SetPaths(std::string path, std::string file)
    {
        m_Path = std::move(path);
        m_FilePath = std::move(file);
    }

private:
    std::string m_Path;      // resource path, "Sounds/GameSoundData"
    std::string m_FilePath;  // the file it came from
};

// Plain text file (.txt, .tsv, .csv, .json).
class TextAsset : public Resource {
public:
    std::string text;
};

class Resources {
public:
    // The folder that resource paths are relative to (content/Resources).
    static void SetRoot(std::filesystem::path root);
    static const std::filesystem::path& Root();
    // The content folder (parent of Resources/, holds Scenes/).
    static std::filesystem::path ContentRoot();

    // Loader: given the resolved file path and the resource path, returns the resource or
    // nullptr after reporting the error itself. A loader may refuse a file that holds
    // another type (returning nullptr with reportMismatch false).
    using Loader = std::function<std::shared_ptr<Resource>(const std::filesystem::path& file,
                                                           const std::string& path, bool reportErrors)>;
    static void RegisterLoader(std::type_index type, std::vector<std::string> extensions, Loader loader);

    template <typename T>
    static std::shared_ptr<const T> Load(const std::string& path)
    {
        return std::dynamic_pointer_cast<const T>(LoadTyped(typeid(T), path, true));
    }
    // Like Load, but says nothing when the resource is missing.
    template <typename T>
    static std::shared_ptr<const T> TryLoad(const std::string& path)
    {
        return std::dynamic_pointer_cast<const T>(LoadTyped(typeid(T), path, false));
    }
    // Every resource of type T in a folder and its subfolders, ordered by resource path.
    template <typename T>
    static std::vector<std::shared_ptr<const T>> LoadAll(const std::string& folder)
    {
        std::vector<std::shared_ptr<const T>> out;
        for (auto& r : LoadAllTyped(typeid(T), folder))
            if (auto t = std::dynamic_pointer_cast<const T>(r)) out.push_back(t);
        return out;
    }

    static std::shared_ptr<const Resource> LoadTyped(std::type_index type, const std::string& path, bool report);
    static std::vector<std::shared_ptr<const Resource>> LoadAllTyped(std::type_index type, const std::string& folder);
    // True when the path is relative and free of "..".
    static bool IsSafePath(const std::string& path);
    // Resolves a resource path for a type to an existing file, or empty.
    static std::filesystem::path Resolve(std::type_index type, const std::string& path);
    // Every resource path under the root with one of the type's extensions.
    static std::vector<std::string> ListPaths(std::type_index type, const std::string& folder);
    static void ClearCache();

    // Registers the core resource types (text assets, templates, data assets).
    static void RegisterCoreTypes();
};

}  // namespace engine
