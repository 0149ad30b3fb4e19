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
//
// The course's components are checked for the parts and values they need (CheckCourseFields).

#include "util/CSVReader.h"

#include <string>
#include <string_view>
#include <vector>

namespace engine {
class JsonDoc;
}

namespace Kestrova {

// The parameter tables ("MasterData/parameter", "MasterData/enemy_parameter") must have rows 0
// to 999, with a number in every column the game reads. Run by --check-content beside
// CheckGameContent.
struct ParameterColumn {
    Util::CSVReader::Column column;
    const char* name;
    bool decimal;
};
void CheckParameterTable(std::string_view text, const std::string& file, const std::vector<ParameterColumn>& columns,
                         std::vector<std::string>& errors);
void CheckParameterTables(std::vector<std::string>& errors);

// The localisation table and the keys content names, over the content folder the engine
// was started with.
void CheckGameContent(std::vector<std::string>& errors);

// The rules without which a level cannot be played, checked by --check-content and at every
// start (the game refuses to start on a fault):
// - the main scene's EnvironmentManager has three stage lists, none empty, every entry a
//   stage template whose root has a Level, whose m_TrampolinePath is not empty and ends on
//   the goal (a LevelGoal), in a stage with at least one trampoline; the stage templates
//   load without loader errors (so no absurd or non-finite transform either);
// - the game configurations include "Control", which every other cohort falls back to, and
//   each has landing ranges without faults (LandingsData::Problems);
// - no reward table pays a negative amount;
// - the localisation table follows its rules, valid UTF-8 included.
void CheckPlayableContent(std::vector<std::string>& errors);

// Lines of text that are not valid UTF-8: (line number, byte offset in the line), the
// first bad byte of each.
std::vector<std::pair<int, size_t>> InvalidUtf8(std::string_view text);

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

// The authored fields of the course's components in one scene or template document: the
// parts each one needs (a pendulum's hinge, a gate's label and panel, a goal's eight confetti
// emitters ...) are errors when missing; a value the game replaces by a defined one (a gate
// colour outside 1 to 4 reads blue) is a warning, as is a sliding trampoline placed outside
// its slide.
void CheckCourseFields(const engine::JsonDoc& doc, std::vector<std::string>& errors,
                       std::vector<std::string>& warnings);
// CheckCourseFields over every scene and template of the content folder.
void CheckCourseContent(std::vector<std::string>& errors, std::vector<std::string>& warnings);

}  // namespace Kestrova
