#pragma once
// A parsed JSON content file that remembers where each value stood, so a loader error can
// name the file, the line and what was expected.

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <unordered_map>

namespace engine {

using Json = nlohmann::ordered_json;

class JsonDoc {
public:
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
    std::unordered_map<std::string, int> m_Lines;
    friend struct JsonLineSax;
};

// Builds "/a/0/b" pointers.
std::string JsonPointerChild(const std::string& parent, const std::string& key);
std::string JsonPointerChild(const std::string& parent, size_t index);

}  // namespace engine
