/*
 * Checks the game's content files and appends a message for each problem to the caller's list, led
 * by the file and, where known, the line. Loaded documents are walked recursively with a JSON
 * pointer built alongside, because JsonDoc::LineOf turns that pointer back into a line. CheckTable
 * yields the keys that have text in every language, and CheckGameContent then tests the keys
 * collected from scenes and templates against that set. The stage, reward, parameter and course
 * checks stand apart from this. A check that cannot go on returns or moves to the next item, so
 * one run can report many problems.
 */
#include "ContentChecks.h"

#include "controller/LandingsData.h"
#include "controller/Level.h"
#include "controller/LevelGoal.h"
#include "util/CSVReader.h"
#include "util/parameter/Datas.h"

#include "engine/core/JsonDoc.h"
#include "engine/core/ObjectTemplate.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "localization/Localize.h"
#include "model/GameConfig.h"
#include "util/SceneNames.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace Kestrova {

namespace fs = std::filesystem;

namespace {

// Used in messages only; the table itself is found through Localize::CSV_PATH.
constexpr const char* TABLE_FILE = "Resources/Localize.tsv";

// Knows four ASCII characters only, so the bytes of a multi-byte UTF-8 character never match and a
// no-break space counts as text.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// True for an empty text as well, since all_of holds on an empty range; CheckLocalizeTable relies
// on this to treat an empty cell as a missing translation.
bool IsBlank(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return IsSpace(c); });
}

// The "{name}" placeholders of a text, which every translation must carry alike.
std::multiset<std::string> Placeholders(std::string_view text)
{
    // A multiset keeps repeats but not positions: a translation may reorder "{a} {b}" yet must use
    // each as often as the English text does.
    std::multiset<std::string> found;
    // The search resumes one character after the last opening brace, not after the closing one, so
    // "{{n}" yields both "{{n}" and "{n}".
    for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        size_t close = text.find('}', open);
        // Without a closing brace from here to the end of the text, no later opening brace can be
        // closed either.
        if (close == std::string_view::npos) break;
        found.emplace(text.substr(open, close - open + 1));
    }
    return found;
}

// Builds the list for an error message. It comes out sorted, so equal sets read the same whatever
// their order in the texts.
std::string Joined(const std::multiset<std::string>& items)
{
    if (items.empty()) return "none";
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : " ") + i;
    return out;
}

// Walks one scene or template document for the fields that name table keys.
class KeyScanner {
public:
    // Keeps references only, so the document and both lists must outlive the scanner;
    // CollectContentKeys makes one per file and drops it after the walk.
    KeyScanner(const engine::JsonDoc& doc, std::vector<ContentKeyUse>& uses, std::vector<std::string>& errors)
        : m_Doc(doc), m_Uses(uses), m_Errors(errors)
    {
    }

    // The pointer must name j's own place in the document, since it becomes the line number in
    // messages; the root is the empty pointer.
    void Walk(const engine::Json& j, const std::string& pointer)
    {
        if (j.is_object()) {
            if (auto type = j.find("type"); type != j.end() && type->is_string()) {
                // A component ({"type": T, field: ...}) or an override ({"type": T, "fields": {...}}).
                Component(type->get<std::string>(), j, pointer);
                // An override holds its values one level down, so "fields" is searched as a second
                // place, with its own pointer to keep the reported line right.
                if (auto fields = j.find("fields"); fields != j.end() && fields->is_object())
                    Component(type->get<std::string>(), *fields, engine::JsonPointerChild(pointer, "fields"));
            }
            // The descent goes on inside components too, so typed objects nested in their members
            // are found.
            for (auto it = j.begin(); it != j.end(); ++it)
                Walk(it.value(), engine::JsonPointerChild(pointer, it.key()));
        } else if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i) Walk(j[i], engine::JsonPointerChild(pointer, i));
        }
    }

private:
    // Looks the type up in LocalizedFields and reads the field as one key or a list of keys. The
    // loop does not stop at a match, so a type may have several rows there. An absent field is no
    // error: it names no key.
    void Component(const std::string& type, const engine::Json& fields, const std::string& pointer)
    {
        for (const auto& lf : LocalizedFields()) {
            if (type != lf.type) continue;
            auto value = fields.find(lf.field);
            if (value == fields.end()) continue;
            const std::string at = engine::JsonPointerChild(pointer, lf.field);
            if (value->is_string()) {
                Use(value->get<std::string>(), at, type, lf.field);
            } else if (value->is_array()) {
                // Items are judged one by one, so a wrong entry does not hide the keys after it;
                // the pointer ends in the index, as in "/m_FlipPraises/2".
                for (size_t i = 0; i < value->size(); ++i) {
                    const auto& item = (*value)[i];
                    const std::string itemAt = engine::JsonPointerChild(at, i);
                    if (item.is_string())
                        Use(item.get<std::string>(), itemAt, type, lf.field);
                    else
                        Error(itemAt, fmt::format("{}.{} must list table keys as text", type, lf.field));
                }
            } else {
                Error(at, fmt::format("{}.{} must be a table key (text)", type, lf.field));
            }
        }
    }

    // Records a key with the place that names it; whether the key exists is decided later by
    // CheckGameContent. An empty key is reported here and not recorded, so it gets no second
    // message there.
    void Use(const std::string& key, const std::string& pointer, const std::string& type, const char* field)
    {
        if (key.empty()) {
            Error(pointer, fmt::format("{}.{} is empty: it must name a key of {}", type, field, TABLE_FILE));
            return;
        }
        m_Uses.push_back({key, fmt::format("{}:{}", m_Doc.File(), m_Doc.LineOf(pointer))});
    }

    void Error(const std::string& pointer, const std::string& message)
    {
        m_Errors.push_back(fmt::format("{}:{}: {}", m_Doc.File(), m_Doc.LineOf(pointer), message));
    }

    const engine::JsonDoc& m_Doc;
    std::vector<ContentKeyUse>& m_Uses;
    std::vector<std::string>& m_Errors;
};


// ---- playability ----

constexpr const char* MAIN_SCENE = Util::SceneNames::MAIN;
// Field names of the EnvironmentManager component; CheckStageLists requires each to be an array
// with entries.
constexpr const char* STAGE_LISTS[] = {"levelListControl", "levelListABFull", "levelListABSelection"};
constexpr const char* CONFIG_FOLDER = "GameConfigs";
constexpr const char* CONTROL_COHORT = "Control";
constexpr const char* REWARD_FOLDER = "Rewards";

std::string ResourceFile(const std::string& path) { return "Resources/" + path + ".json"; }

// The first component of a type in a scene document, depth first, and its JSON pointer.
const engine::Json* FindComponent(const engine::Json& j, const std::string& type, const std::string& pointer,
                                  std::string& at)
{
    // Sets at only on success, to the pointer of the object returned. The result points into the
    // document, so it is usable only while the document lives.
    if (j.is_object()) {
        // The "/components/" test keeps out an object elsewhere whose "type" happens to match:
        // "/objects/0/components/2" passes, "/settings/0" does not.
        if (auto t = j.find("type"); t != j.end() && t->is_string() && *t == type && pointer.find("/components/") != std::string::npos) {
            at = pointer;
            return &j;
        }
        for (auto it = j.begin(); it != j.end(); ++it)
            if (auto* found = FindComponent(it.value(), type, engine::JsonPointerChild(pointer, it.key()), at)) return found;
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i)
            if (auto* found = FindComponent(j[i], type, engine::JsonPointerChild(pointer, i), at)) return found;
    }
    return nullptr;
}

bool HasTag(engine::SceneObject& root, const char* tag)
{
    bool found = false;
    // The walk has no early exit; once found is true, the || skips CompareTag for the objects that
    // remain.
    root.ForEachInHierarchy([&](engine::SceneObject& o) { found = found || o.CompareTag(tag); });
    return found;
}

// Builds the stage and inspects the resulting objects, using the JSON just to find a line number.
// The template must still hold its document here, so CheckStageLists releases it only after this
// call.
void CheckStage(const engine::ObjectTemplate& tpl, const std::string& path, std::vector<std::string>& errors)
{
    const std::string file = ResourceFile(path);
    auto root = engine::SceneLoader::BuildTemplate(tpl, errors);
    if (!root) return;
    const ::Level* level = root->GetComponent<::Level>();
    if (!level) {
        errors.push_back(fmt::format("{}:1: the stage has no Level component on its root, so it has no path", file));
        return;
    }
    int line = 1;
    const engine::JsonDoc& doc = tpl.Doc();
    if (const auto& comps = doc.Root().value("components", engine::Json::array()); comps.is_array())
        for (size_t i = 0; i < comps.size(); ++i)
            if (comps[i].is_object() && comps[i].value("type", std::string()) == "Level")
                line = doc.LineOf(fmt::format("/components/{}/m_TrampolinePath", i));
    // Must come before the goal test below, which calls back() on the path; that is undefined on
    // an empty one.
    if (level->m_TrampolinePath.empty()) {
        errors.push_back(fmt::format("{}:{}: the stage's m_TrampolinePath is empty: the first jump has no target", file, line));
        return;
    }
    if (!HasTag(*root, "Trampoline"))
        errors.push_back(fmt::format("{}:{}: the stage has no trampoline (no object tagged \"Trampoline\")", file, line));
    if (!level->FindGoal()) {
        // The last entry may refer to no object, so its name is read only after a null test and
        // "unresolved" is shown in its place.
        const engine::SceneObject* last = level->m_TrampolinePath.back().Get();
        errors.push_back(fmt::format("{}:{}: the last point of m_TrampolinePath ({}) is not the goal: it has no "
                                     "LevelGoal, so the level can never be won",
                                     file, line, last ? "\"" + last->Name() + "\"" : std::string("unresolved")));
    }
}

// Goes from the main scene to its EnvironmentManager, then through the three stage lists to each
// template they name. A failure in the scene or the manager ends the check; a failure in a list or
// an entry skips only that one.
void CheckStageLists(std::vector<std::string>& errors)
{
    const std::string display = std::string("Scenes/") + MAIN_SCENE + ".json";
    std::string parseError;
    auto doc = engine::JsonDoc::Load(engine::SceneLoader::ScenePath(MAIN_SCENE), display, parseError);
    if (!doc) {
        errors.push_back(parseError);
        return;
    }
    std::string at;
    const engine::Json* manager = FindComponent(doc->Root(), "EnvironmentManager", "", at);
    if (!manager) {
        errors.push_back(fmt::format("{}:1: no EnvironmentManager component, so no level has a stage", display));
        return;
    }
    // Shared by the lists, so a stage named in two of them is built and reported once, at its
    // first mention.
    std::set<std::string> checked;
    for (const char* name : STAGE_LISTS) {
        const std::string listAt = engine::JsonPointerChild(at, name);
        auto list = manager->find(name);
        // A list that is missing or not an array is reported like an empty one. The end() test
        // comes first because list may be dereferenced only after it.
        if (list == manager->end() || !list->is_array() || list->empty()) {
            errors.push_back(fmt::format("{}:{}: the stage list {} is empty; a level played from it would have no "
                                         "course",
                                         display, doc->LineOf(listAt), name));
            continue;
        }
        for (size_t i = 0; i < list->size(); ++i) {
            const auto& entry = (*list)[i];
            if (!entry.is_string()) continue;  // the loader's own error
            const std::string path = entry.get<std::string>();
            // The path goes into the set before loading, so a template that fails to load is also
            // reported for its first mention alone.
            if (!checked.insert(path).second) continue;
            auto tpl = engine::Resources::TryLoad<engine::ObjectTemplate>(path);
            if (!tpl) {
                // Say why when the file is there but does not parse.
                const fs::path file = engine::Resources::Resolve(typeid(engine::ObjectTemplate), path);
                std::string why;
                // Loads the file again only to get the parser's message into why, which goes ahead
                // of the message naming the list entry.
                if (!file.empty() && !engine::JsonDoc::Load(file.string(), ResourceFile(path), why)) errors.push_back(why);
                errors.push_back(fmt::format("{}:{}: {}[{}]: the stage template \"{}\" cannot be loaded", display,
                                             doc->LineOf(engine::JsonPointerChild(listAt, i)), name, i, path));
                continue;
            }
            CheckStage(*tpl, path, errors);
            // Checked before the game starts: a level played later parses the stage's text again.
            tpl->ReleaseDoc();
        }
    }
}

void CheckGameConfigs(std::vector<std::string>& errors)
{
    auto configs = engine::Resources::LoadAll<GameConfig>(CONFIG_FOLDER);
    // none_of is true for an empty list, so a folder with no configs gives this error too.
    if (std::none_of(configs.begin(), configs.end(), [](const auto& c) { return c->cohort == CONTROL_COHORT; }))
        errors.push_back(fmt::format("Resources/{}: there is no GameConfig for the cohort \"{}\", which every other "
                                     "cohort falls back to",
                                     CONFIG_FOLDER, CONTROL_COHORT));
    // Configs may share one landings table; its problems are then listed once, under the table's
    // own file and not under each config.
    std::set<std::string> checked;
    for (const auto& config : configs) {
        if (!config->m_LandingsData) {
            errors.push_back(fmt::format("{}:1: m_LandingsData is not set; goal landings cannot be judged",
                                         ResourceFile(config->Path())));
            continue;
        }
        const std::string landings = config->m_LandingsData->Path();
        if (!checked.insert(landings).second) continue;
        for (const std::string& problem : config->m_LandingsData->Problems())
            errors.push_back(fmt::format("{}:1: {}", ResourceFile(landings), problem));
    }
}

// Every earned value of the reward tables is a number of coins, never negative.
void CheckRewardValues(const engine::JsonDoc& doc, const engine::Json& j, const std::string& pointer,
                       std::vector<std::string>& errors)
{
    // Names of the fields whose values count as coin amounts; a new reward field is checked only
    // once it is listed here.
    static const std::set<std::string> AMOUNTS = {"m_BaseEarnedValue", "earnedValue", "m_FlipCountEarnedValues"};
    // Acts on numbers alone, so a call on an array or a text does nothing.
    auto check = [&](const engine::Json& v, const std::string& at, const std::string& name) {
        if (v.is_number() && v.get<double>() < 0)
            errors.push_back(fmt::format("{}:{}: {} is {}: a reward can never take coins away", doc.File(),
                                         doc.LineOf(at), name, v.dump()));
    };
    if (j.is_object()) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            const std::string at = engine::JsonPointerChild(pointer, it.key());
            // A listed field may hold one number or an array of them. For
            // "m_FlipCountEarnedValues": [10, -5], check passes over the array itself, accepts 10
            // and reports item [1] with -5.
            if (AMOUNTS.contains(it.key())) {
                check(it.value(), at, it.key());
                if (it.value().is_array())
                    for (size_t i = 0; i < it.value().size(); ++i)
                        check(it.value()[i], engine::JsonPointerChild(at, i), fmt::format("{}[{}]", it.key(), i));
            }
            // Goes into listed fields as well, so an amount inside an array of objects, such as
            // [{"earnedValue": -1}], is found by its own key.
            CheckRewardValues(doc, it.value(), at, errors);
        }
    } else if (j.is_array()) {
        for (size_t i = 0; i < j.size(); ++i) CheckRewardValues(doc, j[i], engine::JsonPointerChild(pointer, i), errors);
    }
}

void CheckRewards(std::vector<std::string>& errors)
{
    const fs::path folder = engine::Resources::Root() / REWARD_FOLDER;
    std::vector<fs::path> files;
    std::error_code ec;
    // The error_code forms keep a folder that cannot be opened from throwing: the loop ends and
    // the list stays empty. Subfolders are not entered.
    for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::directory_iterator(); it.increment(ec))
        if (it->path().extension() == ".json") files.push_back(it->path());
    // Directory order is unspecified; sorting gives the messages the same order on each run.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::string parseError;
        auto doc = engine::JsonDoc::Load(f.string(), std::string("Resources/") + REWARD_FOLDER + "/" + f.filename().string(),
                                         parseError);
        if (!doc) {
            errors.push_back(parseError);
            continue;
        }
        CheckRewardValues(*doc, doc->Root(), "", errors);
    }
}

// Adds to keys those with a text in all languages. keys may be null when a caller wants the error
// messages only, as CheckPlayableContent does.
void CheckTable(std::vector<std::string>& errors, std::set<std::string, std::less<>>* keys)
{
    const fs::path table = engine::Resources::Resolve(typeid(engine::TextAsset), Localize::CSV_PATH);
    // A file found under the same path with another extension does not count as the table.
    if (table.empty() || table.extension() != ".tsv") {
        errors.push_back(fmt::format("{}: the localisation table is missing", TABLE_FILE));
    } else if (auto asset = engine::Resources::Load<engine::TextAsset>(Localize::CSV_PATH)) {
        for (auto& key : CheckLocalizeTable(asset->text, TABLE_FILE, errors))
            if (keys) keys->insert(std::move(key));
    }
}

}  // namespace

// Gives the line (from 1) and the byte offset in it (from 0) of the first bad byte of each line
// that has one. Later bad bytes of the same line are left out, so a text in another encoding does
// not flood the error list.
std::vector<std::pair<int, size_t>> InvalidUtf8(std::string_view text)
{
    std::vector<std::pair<int, size_t>> bad;
    int line = 1;
    size_t lineStart = 0;
    bool reported = false;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            ++line;
            lineStart = ++i;
            reported = false;
            continue;
        }
        // The high bits of the lead byte give the length: 0xxxxxxx is 1, 110xxxxx is 2, 1110xxxx
        // is 3, 11110xxx is 4. Anything else, such as a stray continuation byte, gives 0 and is
        // bad.
        size_t n = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
        // The length is tested before the loop below reads on, so a sequence cut off by the end of
        // the text is never read past it.
        bool ok = n > 0 && i + n <= text.size();
        for (size_t k = 1; ok && k < n; ++k) ok = (static_cast<unsigned char>(text[i + k]) & 0xc0) == 0x80;
        if (ok && n > 1) {
            // Overlong forms, surrogates and values past U+10FFFF are not UTF-8 either.
            uint32_t cp = c & (0x7f >> n);
            for (size_t k = 1; k < n; ++k) cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3f);
            // The smallest code point that needs n bytes, indexed by n. Bytes C3 A9 give (3 << 6)
            // | 0x29 = 0xE9, which is at least 0x80 and passes; C0 80 gives 0 and fails as
            // overlong.
            const uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
            ok = cp >= least[n] && cp <= 0x10ffff && (cp < 0xd800 || cp > 0xdfff);
        }
        if (!ok) {
            if (!reported) bad.emplace_back(line, i - lineStart);
            reported = true;
            // Steps one byte, not n, so a newline or a valid character right after a broken lead
            // byte is still seen and the line count stays right.
            ++i;
            continue;
        }
        i += n;
    }
    return bad;
}

// Runs the four checks into the same list; problems in one do not stop the next. The table's keys
// are not kept, as no key uses are compared here.
void CheckPlayableContent(std::vector<std::string>& errors)
{
    CheckStageLists(errors);
    CheckGameConfigs(errors);
    CheckRewards(errors);
    CheckTable(errors, nullptr);
}

// The fields that KeyScanner reads as table keys, built once on the first call. A field left out
// here has its keys neither collected nor checked.
const std::vector<LocalizedField>& LocalizedFields()
{
    static const std::vector<LocalizedField> fields = {
        {"LocalizeText", "key"},
        {"LocalizeMeshText", "key"},
        {"LocalizeMeshUIText", "key"},
        // The counter shows its praise words through the table, one key per word.
        {"FlipCountView", "m_FlipPraises"},
    };
    return fields;
}

// Returns the keys that have a text in each of the game's languages; a key that lacks one is
// reported and left out. Placeholder mismatches or spaces around a key are reported without
// removing it. An empty table or a wrong first header cell ends the check with no keys.
std::vector<std::string> CheckLocalizeTable(std::string_view text, const std::string& file,
                                            std::vector<std::string>& errors)
{
    auto error = [&](int line, const std::string& message) {
        errors.push_back(fmt::format("{}:{}: {}", file, line, message));
    };
    for (auto [line, offset] : InvalidUtf8(text))
        error(line, fmt::format("byte {} of the line is not valid UTF-8; the text would show as garbage", offset + 1));
    const auto lines = Localize::SplitTableLines(text);
    if (lines.empty()) {
        error(1, "the table is empty; it needs the header \"Key\" and the language columns");
        return {};
    }

    const int headerLine = lines.front().number;
    const auto header = Localize::SplitCells(lines.front().text);
    if (header[0] != Localize::KEY) {
        error(headerLine, fmt::format("the first header cell must be \"{}\", found \"{}\"", Localize::KEY, header[0]));
        return {};
    }
    // Column index of each shipped language; columns that are not one are reported.
    std::map<std::string, size_t> columns;
    // Starts at 1 because column 0 holds the keys. emplace keeps the earlier entry, so a repeated
    // language is read from its first column.
    for (size_t j = 1; j < header.size(); ++j) {
        const std::string name(header[j]);
        if (!Localize::HasLanguage(name))
            error(headerLine, fmt::format("column {} \"{}\" is not one of the game's language codes", j + 1, name));
        else if (!columns.emplace(name, j).second)
            error(headerLine, fmt::format("column {} repeats the language \"{}\"", j + 1, name));
    }
    // Goes by the game's list and not by the header, since an absent column leaves nothing in the
    // header to find.
    for (const auto& code : Localize::LanguageCodes())
        if (!columns.contains(code)) error(headerLine, fmt::format("the language column \"{}\" is missing", code));

    std::map<std::string, int, std::less<>> firstLine;
    std::vector<std::string> complete;
    for (size_t row = 1; row < lines.size(); ++row) {
        const int line = lines[row].number;
        const auto cells = Localize::SplitCells(lines[row].text);
        const std::string key(cells[0]);
        // Must come before front() and back() below, which need a key that is not empty.
        if (IsBlank(key)) {
            error(line, "the row has no key in its first cell");
            continue;
        }
        if (IsSpace(key.front()) || IsSpace(key.back()))
            error(line, fmt::format("the key \"{}\" has spaces around it; code and scenes could never name it", key));
        // A repeated row is skipped after its message, so its texts are not checked and the key
        // cannot enter complete twice. On a repeat, it points to the entry of the first row.
        if (auto [it, added] = firstLine.emplace(key, line); !added) {
            error(line,
                  fmt::format("the key \"{}\" is already defined on line {}; this row is ignored", key, it->second));
            continue;
        }
        if (cells.size() > header.size())
            error(line, fmt::format("the row has {} cells but the header only {}; the extra texts are ignored",
                                    cells.size(), header.size()));

        bool allThere = true;
        // 0 can stand for "no English column" because index 0 is the key column; placeholders are
        // then not compared.
        const size_t english = columns.contains(Localize::ENGLISH) ? columns[Localize::ENGLISH] : 0;
        const auto englishSlots =
            english && english < cells.size() ? Placeholders(cells[english]) : std::multiset<std::string>{};
        for (const auto& code : Localize::LanguageCodes()) {
            auto column = columns.find(code);
            if (column == columns.end()) {
                // The absent column was already reported once for the header; here it only makes
                // the key incomplete, and so every key of the table.
                allThere = false;
                continue;
            }
            const size_t j = column->second;
            if (j >= cells.size() || IsBlank(cells[j])) {
                error(line, fmt::format("the key \"{}\" has no text in \"{}\" (column {})", key, code, j + 1));
                allThere = false;
                continue;
            }
            // Compared with English only, and only when the row reaches the English cell. With
            // "{n} m" in English, both "{m} m" and a text that drops "{n}" are reported.
            if (english && j != english && english < cells.size() && Placeholders(cells[j]) != englishSlots)
                error(line, fmt::format("the \"{}\" text of \"{}\" has the placeholders {}, the English one {}", code,
                                        key, Joined(Placeholders(cells[j])), Joined(englishSlots)));
        }
        if (allThere) complete.push_back(key);
    }
    return complete;
}

// Gathers key uses from the .json files under the two content folders. errors receives only fields
// of the wrong kind or with an empty key; keys that are not in the table are left to the caller.
std::vector<ContentKeyUse> CollectContentKeys(std::vector<std::string>& errors)
{
    std::vector<std::pair<fs::path, std::string>> files;  // file, display name
    const fs::path content = engine::Resources::ContentRoot();
    std::error_code ec;
    for (const char* folder : {"Scenes", "Resources"}) {
        // increment(ec) in place of ++ keeps a read error from throwing; it ends the scan of that
        // folder.
        for (auto it = fs::recursive_directory_iterator(content / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json")
                files.emplace_back(it->path(), fs::relative(it->path(), content).generic_string());
    }
    std::sort(files.begin(), files.end());

    std::vector<ContentKeyUse> uses;
    for (const auto& [file, display] : files) {
        std::string parseError;
        auto doc = engine::JsonDoc::Load(file.string(), display, parseError);
        if (!doc) continue;  // reported by the engine's own pass over the same file
        KeyScanner(*doc, uses, errors).Walk(doc->Root(), "");
    }
    return uses;
}

// Tests the listed columns with the number parsers of Datas, not with a rule of its own. Each bad
// cell gets its own message.
void CheckParameterTable(std::string_view text, const std::string& file, const std::vector<ParameterColumn>& columns,
                         std::vector<std::string>& errors)
{
    using Util::Parameter::Datas;
    const auto rows = Util::CSVReader::Parse(text);
    // Rows count from 0, so one more than MAX_ROW is needed: a MAX_ROW of 9 would need 10 rows.
    const int wanted = Datas::MAX_ROW + 1;
    if (static_cast<int>(rows.size()) < wanted)
        errors.push_back(fmt::format("{}: {} rows, but the game reads rows 0 to {}", file, rows.size(), Datas::MAX_ROW));
    // Rows past MAX_ROW are not judged, and a table that is too short is still checked as far as
    // it goes.
    for (size_t r = 0; r < rows.size() && r < static_cast<size_t>(wanted); ++r) {
        for (const auto& col : columns) {
            const auto c = static_cast<size_t>(col.column);
            // A row with too few cells gives an empty field, and ok fails on the same size test,
            // so a missing cell is shown as "".
            const std::string field = c < rows[r].size() ? rows[r][c] : std::string();
            const bool ok = c < rows[r].size() &&
                            (col.decimal ? Datas::ParseDecimal(field).has_value() : Datas::ParseInteger(field).has_value());
            if (!ok)
                errors.push_back(fmt::format("{}:{}: column {} ({}) is \"{}\", not {}", file, r + 1, c, col.name, field,
                                             col.decimal ? "a number" : "a whole number"));
        }
    }
}

void CheckParameterTables(std::vector<std::string>& errors)
{
    using Column = Util::CSVReader::Column;
    // The flag marks a column that may hold decimals; the others must be whole numbers.
    const std::pair<const char*, std::vector<ParameterColumn>> tables[] = {
        {Util::CSVReader::PARAMETER_PATH,
         {{Column::REQUIRED_MONEY, "REQUIRED_MONEY", false},
          {Column::POWER, "POWER", false},
          {Column::HP, "HP", false},
          {Column::OFFLINE_REWARD, "OFFLINE_REWARD", true}}},
        {Util::CSVReader::ENEMY_PARAMETER_PATH,
         {{Column::REWARD, "REWARD", false}, {Column::ENEMY_POWER, "ENEMY_POWER", false}, {Column::ENEMY_HP, "ENEMY_HP", false}}},
    };
    for (const auto& [path, columns] : tables) {
        const std::string file = std::string("Resources/") + path + ".csv";
        auto asset = engine::Resources::TryLoad<engine::TextAsset>(path);
        if (!asset) {
            errors.push_back(fmt::format("{}: the table is missing", file));
            continue;
        }
        CheckParameterTable(asset->text, file, columns, errors);
    }
}

// The table must be read first, as its complete keys are what the uses are tested against. With no
// usable table the set stays empty and each use is reported as well.
void CheckGameContent(std::vector<std::string>& errors)
{
    std::set<std::string, std::less<>> keys;
    CheckTable(errors, &keys);

    // A key whose row lacks one language is not in keys, so it is reported at its table row and
    // again at each place that uses it.
    for (const auto& use : CollectContentKeys(errors))
        if (!keys.contains(use.key))
            errors.push_back(fmt::format("{}: the key \"{}\" is not a row of {} with a text in every language",
                                         use.where, use.key, TABLE_FILE));
}

// ---------------------------------------------------------------- course components

namespace {

struct CourseRule {
    const char* type;
    std::vector<const char*> required;  // object or component references the component needs
};

// Also decides which types CourseScanner looks at, as a type with no entry is skipped outright.
// AutoRotate therefore needs its entry although it requires no fields: without it the speed check
// would not run.
const std::vector<CourseRule>& CourseRules()
{
    static const std::vector<CourseRule> rules = {
        {"TrampolineController", {"CircleEffect", "TrampolineFloor"}},
        {"GoalController",
         {"GoalEffectLeft", "GoalEffectRight", "GoalEffect2Left", "GoalEffect2Right", "GoalEffect3Left",
          "GoalEffect3Right", "GoalEffect4Left", "GoalEffect4Right"}},
        {"PendulumController", {"Hinge"}},
        {"ChainSawController", {"chainsaw"}},
        {"FanController", {"FanFinsTransform"}},
        {"CalculateGateController", {"HpTextTop", "HpTextTopObject", "GateObjectSprite"}},
        {"CoinController", {"CoinObject"}},
        {"AudienceController", {"playerAnimator", "ragdoll"}},
        {"AutoRotate", {}},
    };
    return rules;
}

// Walks one document for the types in CourseRules. Missing references and unusable speeds go to
// the errors; gate values and slide positions, which the messages say the game copes with, go to
// the warnings.
class CourseScanner {
public:
    CourseScanner(const engine::JsonDoc& doc, std::vector<std::string>& errors, std::vector<std::string>& warnings)
        : m_Doc(doc), m_Errors(errors), m_Warnings(warnings)
    {
    }

    // object is the nearest enclosing JSON object with a "name" or "template", null until one is
    // met. It is passed by value, so a change holds for what lies below and not for siblings.
    // Slide needs it because the position is on the object, not on the component.
    void Walk(const engine::Json& j, const std::string& pointer, const engine::Json* object)
    {
        if (j.is_object()) {
            if (j.contains("name") || j.contains("template")) object = &j;
            if (auto type = j.find("type"); type != j.end() && type->is_string()) {
                const std::string t = type->get<std::string>();
                // A typed entry is read one way or the other, never both: a "fields" object makes
                // it an override, and only the values in there are checked.
                if (auto fields = j.find("fields"); fields != j.end() && fields->is_object())
                    Component(t, *fields, engine::JsonPointerChild(pointer, "fields"), object, true);
                else
                    Component(t, j, pointer, object, false);
            }
            for (auto it = j.begin(); it != j.end(); ++it)
                Walk(it.value(), engine::JsonPointerChild(pointer, it.key()), object);
        } else if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i) Walk(j[i], engine::JsonPointerChild(pointer, i), object);
        }
    }

private:
    // Required references are tested on authored components only, while the value checks further
    // down run on overrides too, since an override can bring in a bad value of its own.
    void Component(const std::string& type, const engine::Json& c, const std::string& at, const engine::Json* object,
                   bool isOverride)
    {
        const CourseRule* rule = nullptr;
        for (const auto& r : CourseRules())
            if (type == r.type) rule = &r;
        if (!rule) return;
        // An override changes some fields of a component authored (and checked) in its template.
        if (!isOverride)
            for (const char* field : rule->required) {
                auto f = c.find(field);
                // An explicit null counts as a missing reference.
                if (f == c.end() || f->is_null())
                    Report(m_Errors, at, fmt::format("{} needs \"{}\": without it the {} does nothing", type, field,
                                                     Noun(type)));
            }
        if (type == "CalculateGateController") Gate(c, at);
        if (type == "PendulumController") Positive(c, at, type, "swingSpeed");
        if (type == "AutoRotate") Finite3(c, at, type, "speed");
        if (type == "TrampolineController") Slide(c, at, object);
    }

    // Fills in the end of Component's message about a missing reference; a type without its own
    // wording becomes a "gimmick".
    static const char* Noun(const std::string& type)
    {
        if (type == "GoalController") return "goal's confetti";
        if (type == "TrampolineController") return "trampoline's effect";
        return "gimmick";
    }

    void Gate(const engine::Json& c, const std::string& at)
    {
        if (auto id = c.find("CalculateGateColorID"); id != c.end()) {
            // The integer test comes before get, so a text or 2.5 is reported without being
            // converted. 1 and 4 pass, 0 and 5 do not.
            if (!id->is_number_integer() || id->get<long long>() < 1 || id->get<long long>() > 4)
                Report(m_Warnings, engine::JsonPointerChild(at, "CalculateGateColorID"),
                       fmt::format("CalculateGateController.CalculateGateColorID {} is not a gate colour (1 to 4): "
                                   "the gate shows blue (2)",
                                   id->dump()));
        }
        // Zero is accepted, and a value that is not a number is passed over here.
        for (const char* field : {"AdditionGateNumber", "MultiplicationGateNumber", "gateHP"})
            if (auto n = c.find(field); n != c.end() && n->is_number() && n->get<double>() < 0)
                Report(m_Warnings, engine::JsonPointerChild(at, field),
                       fmt::format("CalculateGateController.{} {} is negative: the gate ignores it", field, n->dump()));
    }

    // An absent field passes. 0.5 is accepted; 0, -1 and the text "1" are errors. is_number comes
    // first because get<double> throws on a text.
    void Positive(const engine::Json& c, const std::string& at, const std::string& type, const char* field)
    {
        auto v = c.find(field);
        if (v == c.end()) return;
        if (!v->is_number() || !std::isfinite(v->get<double>()) || v->get<double>() <= 0)
            Report(m_Errors, engine::JsonPointerChild(at, field),
                   fmt::format("{}.{} must be a duration above 0 seconds, found {}", type, field, v->dump()));
    }

    void Finite3(const engine::Json& c, const std::string& at, const std::string& type, const char* field)
    {
        auto v = c.find(field);
        if (v == c.end()) return;
        // [0, 90, 0] passes; [0, 90] fails on its size, before any item is read.
        bool ok = v->is_array() && v->size() == 3;
        if (ok)
            for (const auto& x : *v) ok = ok && x.is_number() && std::isfinite(x.get<double>());
        if (!ok)
            Report(m_Errors, engine::JsonPointerChild(at, field),
                   fmt::format("{}.{} must be three numbers (degrees a second about x, y, z)", type, field));
    }

    // Judges only a trampoline whose HorizontalMovable is true. Each return covers a part that is
    // absent or of the wrong kind, so an object without a position of its own gives no warning.
    void Slide(const engine::Json& c, const std::string& at, const engine::Json* object)
    {
        auto movable = c.find("HorizontalMovable");
        if (movable == c.end() || !movable->is_boolean() || !movable->get<bool>() || !object) return;
        const auto t = object->find("transform");
        if (t == object->end() || !t->is_object()) return;
        const auto p = t->find("position");
        if (p == t->end() || !p->is_array() || p->empty() || !(*p)[0].is_number()) return;
        const double x = (*p)[0].get<double>();
        // Both ends are allowed: x = 3.6 passes and x = 4 is reported, at the line of the
        // component and not of the transform.
        if (x < -3.6 || x > 3.6)
            Report(m_Warnings, at,
                   fmt::format("a sliding trampoline at x = {} is outside its slide (-3.6 to 3.6): it walks back "
                               "into it first",
                               x));
    }

    // to chooses between the error and the warning list; the pointer must belong to m_Doc, which
    // turns it into the line.
    void Report(std::vector<std::string>& to, const std::string& pointer, const std::string& message)
    {
        to.push_back(fmt::format("{}:{}: {}", m_Doc.File(), m_Doc.LineOf(pointer), message));
    }

    const engine::JsonDoc& m_Doc;
    std::vector<std::string>& m_Errors;
    std::vector<std::string>& m_Warnings;
};

}  // namespace

// Takes a loaded document, so one file can be checked apart from CheckCourseContent's scan. The
// walk starts with no enclosing object.
void CheckCourseFields(const engine::JsonDoc& doc, std::vector<std::string>& errors,
                       std::vector<std::string>& warnings)
{
    CourseScanner(doc, errors, warnings).Walk(doc.Root(), "", nullptr);
}

void CheckCourseContent(std::vector<std::string>& errors, std::vector<std::string>& warnings)
{
    const fs::path content = engine::Resources::ContentRoot();
    std::vector<std::pair<fs::path, std::string>> files;
    std::error_code ec;
    for (const char* folder : {"Scenes", "Resources"})
        for (auto it = fs::recursive_directory_iterator(content / folder, ec);
             !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".json")
                files.emplace_back(it->path(), fs::relative(it->path(), content).generic_string());
    // Sorted after both folders are collected, so messages follow the path order over all files.
    std::sort(files.begin(), files.end());
    for (const auto& [file, display] : files) {
        std::string parseError;
        // A file that does not parse is passed over and parseError dropped, so this check reports
        // course fields alone.
        if (auto doc = engine::JsonDoc::Load(file.string(), display, parseError))
            CheckCourseFields(*doc, errors, warnings);
    }
}

}  // namespace Kestrova
