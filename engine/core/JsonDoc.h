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
#include <string_view>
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
    // What Parse accepts and refuses, with the same errors, at a fraction of the cost: nothing
    // is kept but the keys of the root (empty unless the root is an object).
    static std::optional<std::vector<std::string>> Check(const std::string& text, const std::string& file,
                                                         std::string& error);

    const Json& Root() const { return m_Root; }
    const std::string& File() const { return m_File; }
    // Line (1-based) of the value at a JSON pointer ("/objects/0/name"); the nearest
    // enclosing value's line when the pointer itself is unknown.
    int LineOf(const std::string& pointer) const;

private:
    Json m_Root;
    std::string m_File;
    // The line of each value: node 0 is the root, the others hang under a parent, linked in
    // order from its first child; an object's member has its key in m_Keys, an array's
    // element is found by its place. Twenty bytes a value and the keys' characters: the
    // templates' documents are kept for as long as their templates.
    static constexpr uint32_t NO_NODE = UINT32_MAX;
    static constexpr uint32_t ELEMENT = UINT32_MAX;
    struct LineNode {
        int line = 0;
        uint32_t firstChild = NO_NODE;
        uint32_t nextSibling = NO_NODE;
        uint32_t keyAt = 0;
        uint32_t keyLength = ELEMENT;
    };
    std::vector<LineNode> m_Lines;
    std::string m_Keys;
    // Adds a value under parent after its last child so far (updated); key is null for an
    // array's element.
    uint32_t AddNode(uint32_t parent, uint32_t& lastChild, const std::string* key, int line);
    uint32_t ChildNamed(uint32_t node, std::string_view name) const;
    friend struct JsonLineSax;
};

// Builds "/a/0/b" pointers.
std::string JsonPointerChild(const std::string& parent, const std::string& key);
std::string JsonPointerChild(const std::string& parent, size_t index);

}  // namespace engine
