#pragma once
// A parsed JSON content file that remembers where each value stood, so a loader error can
// name the file, the line and what was expected.
//
// Content is refused at parse time, with the file, line and column, when it nests deeper
// than MAX_DEPTH arrays and objects (every loader walks the tree recursively) or repeats
// a key within one object (the later value would silently replace the earlier). The line
// table costs a few bytes per value whatever the depth: each value is a node under its
// parent, found again by walking a JSON pointer one step at a time.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace engine {

using Json = nlohmann::ordered_json;

class JsonDoc {
public:
    // Deepest nesting of arrays and objects a content file may have; shipped content uses
    // under twenty.
    static constexpr size_t MAX_DEPTH = 100;

    // Parses text; on a syntax error returns nothing and fills error with
    // "file:line:column: message".
    static std::optional<JsonDoc> Parse(const std::string& text, const std::string& file, std::string& error);
    static std::optional<JsonDoc> Load(const std::string& path, const std::string& displayName, std::string& error);

    const Json& Root() const { return m_Root; }
    const std::string& File() const { return m_File; }
    // Line (1-based) of the value at a JSON pointer ("/objects/0/name"); the nearest
    // enclosing value's line when the pointer itself is unknown.
    int LineOf(const std::string& pointer) const;

private:
    Json m_Root;
    std::string m_File;
    // The line of each value: node 0 is the root, the others hang under a parent by key
    // (an object's key or an array's index in decimal).
    struct ChildKey {
        uint32_t parent;
        std::string name;
        bool operator==(const ChildKey&) const = default;
    };
    struct ChildKeyHash {
        size_t operator()(const ChildKey& k) const
        {
            return std::hash<std::string>{}(k.name) ^ (std::hash<uint32_t>{}(k.parent) * 0x9e3779b97f4a7c15ull);
        }
    };
    std::vector<int> m_NodeLines;
    std::unordered_map<ChildKey, uint32_t, ChildKeyHash> m_Children;
    uint32_t AddNode(uint32_t parent, std::string name, int line);
    friend struct JsonLineSax;
};

// Builds "/a/0/b" pointers.
std::string JsonPointerChild(const std::string& parent, const std::string& key);
std::string JsonPointerChild(const std::string& parent, size_t index);

}  // namespace engine
