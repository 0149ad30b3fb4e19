#pragma once
// The game's part of --check-content: rules about the game's own tables and the keys that
// authored content names, which the engine's loader cannot know. Every fault is one error
// line "file:line: what is wrong", so a content author can go straight to it.
//
// The localisation table must have the header "Key" followed by the twelve language codes
// (each once, nothing else); every row a key that is unique, has no surrounding spaces and
// a non-empty text in every column; and every column a text with the same placeholders
// ("{earned-coin}") as the English one. Every key that content names (the "key" of the
// LocalizeText, LocalizeMeshText and LocalizeMeshUIText components, the praise words of the
// flip counter) must be a row of the table.

#include <string>
#include <string_view>
#include <vector>

namespace Kestrova {

// Runs every check over the content folder the engine was started with.
void CheckGameContent(std::vector<std::string>& errors);

// The localisation table rules over one table text; file names it in the error lines.
// Returns the keys of the rows that have a text in every column.
std::vector<std::string> CheckLocalizeTable(std::string_view text, const std::string& file,
                                            std::vector<std::string>& errors);

// A table key named by authored content, and where ("Scenes/MainScene.json:120").
struct ContentKeyUse {
    std::string key;
    std::string where;
};

// Authored fields that hold table keys: component type and field name.
struct LocalizedField {
    const char* type;
    const char* field;
};
const std::vector<LocalizedField>& LocalizedFields();

// Every table key that the scenes and templates under the content folder name. Files that
// do not parse are left to the engine's own checks.
std::vector<ContentKeyUse> CollectContentKeys(std::vector<std::string>& errors);

}  // namespace Kestrova
