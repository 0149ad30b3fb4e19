/*
 * Loads the tab-separated text table into a map from language to key to text and answers lookups
 * in the current language. ReadTable runs the text through SplitTableLines, SplitCells and
 * UnescapeCell, and Get then looks in the column that Language names. The language is settled
 * lazily, on the first lookup, while the table is read as soon as the instance is made.
 * SetLanguage replaces the choice and has the labels write their texts again.
 */
#include "localization/Localize.h"
#include "engine/core/GlobalState.h"

#include "engine/core/Log.h"
#include "engine/core/Resources.h"
#include "engine/core/World.h"
#include "engine/platform/DeviceInfo.h"
#include "localization/LocalizeText.h"
#include "util/EncryptedPrefs.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <utility>

std::unique_ptr<Localize> Localize::instance;

namespace {

// The platform's names of the languages the game ships, and their column codes.
const std::pair<std::string_view, const char*> LANGUAGE_NAMES[] = {
    {"Japanese", Localize::JAPNESE},
    {"English", Localize::ENGLISH},
    {"Korean", Localize::KOREAN},
    {"ChineseSimplified", Localize::ZH_CN},
    {"ChineseTraditional", Localize::ZH_TW},
    {"Spanish", Localize::SPANISH},
    {"Portuguese", Localize::PORTUGUESE},
    {"French", Localize::FRENCH},
    {"Indonesian", Localize::INDONESIAN},
    {"German", Localize::GERMAN},
    {"Italian", Localize::ITALIAN},
    {"Russian", Localize::RUSSIAN},
};

// Where a table line came from, for the lines that report a bad cell.
std::string TableFileName(const engine::TextAsset& asset)
{
    std::error_code ec;
    // With the error code, a failure to make the path relative comes back in ec instead of as an
    // exception, and the full path is reported.
    auto rel = std::filesystem::relative(asset.FilePath(), engine::Resources::Root(), ec);
    if (ec || rel.empty()) return asset.FilePath();
    return "Resources/" + rel.generic_string();
}

}  // namespace

Localize::Localize()
{
    LoadDictionary();
}

Localize& Localize::Instance()
{
    // The constructor is private, so std::make_unique could not call it.
    if (!instance) instance.reset(new Localize());
    return *instance;
}

void Localize::ResetInstance()
{
    instance.reset();
}

namespace {
engine::GlobalReset s_Reset("localisation table", [] { Localize::ResetInstance(); });
}

const std::vector<std::string>& Localize::LanguageCodes()
{
    // LANGUAGE_NAMES must offer the same codes: one that is missing here would be turned into
    // English by Language.
    static const std::vector<std::string> codes = {JAPNESE,    ENGLISH, KOREAN,     ZH_CN,  ZH_TW,   SPANISH,
                                                   PORTUGUESE, FRENCH,  INDONESIAN, GERMAN, ITALIAN, RUSSIAN};
    return codes;
}

bool Localize::HasLanguage(std::string_view lang)
{
    const auto& codes = LanguageCodes();
    return std::find(codes.begin(), codes.end(), lang) != codes.end();
}

std::string Localize::CodeForLanguageName(std::string_view name)
{
    for (const auto& [platformName, code] : LANGUAGE_NAMES)
        if (platformName == name) return code;
    return ENGLISH;
}

// The returned views point into text, so its buffer must outlive them.
std::vector<Localize::TableLine> Localize::SplitTableLines(std::string_view text)
{
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
    std::vector<TableLine> lines;
    int number = 1;
    size_t start = 0;
    // Runs one step past the last character, so a final line without a line break is still stored.
    for (size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size();
        if (!end && text[i] != '\n' && text[i] != '\r') continue;
        // Empty lines are dropped but still counted, so messages match the file: with an empty
        // line between two others, the numbers are 1 and 3.
        if (i > start) lines.push_back({number, text.substr(start, i - start)});
        // Takes CR LF as one break; otherwise every such line would advance the number by two.
        if (!end && text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        ++number;
        start = i + 1;
    }
    return lines;
}

std::vector<std::string_view> Localize::SplitCells(std::string_view line)
{
    std::vector<std::string_view> cells;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        // What follows the last tab is a cell even when empty, so the result has at least one cell
        // and ReadTable may read cells[0] unchecked.
        if (tab == std::string_view::npos) {
            cells.push_back(line.substr(start));
            return cells;
        }
        cells.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
}

std::string Localize::UnescapeCell(std::string_view cell)
{
    std::string out;
    out.reserve(cell.size());
    for (size_t i = 0; i < cell.size(); ++i) {
        // Any other backslash is copied as it is: two backslashes and an n give one backslash and
        // a line break.
        if (cell[i] == '\\' && i + 1 < cell.size() && cell[i + 1] == 'n') {
            out += '\n';
            ++i;
        } else {
            out += cell[i];
        }
    }
    return out;
}

void Localize::LoadDictionary()
{
    auto asset = engine::Resources::Load<engine::TextAsset>(CSV_PATH);
    if (!asset) return;  // the loader has reported the missing table; keep what we have
    // The main scene asks at every level; parsing the whole table is a few per cent of one.
    if (tableAsset.lock() == asset) return;
    // Forgotten before reading, so after a refused header the next call tries the same resource
    // again instead of taking it as read.
    tableAsset.reset();
    if (ReadTable(asset->text, TableFileName(*asset))) tableAsset = asset;
}

void Localize::LoadTable(std::string_view text, const std::string& file)
{
    // This text belongs to no resource; clearing the pointer makes the next LoadDictionary read
    // the resource again and replace this table.
    tableAsset.reset();
    ReadTable(text, file);
}

bool Localize::ReadTable(std::string_view text, const std::string& file)
{
    const auto lines = SplitTableLines(text);
    // A text without lines gives an empty header, which the check below refuses.
    const auto header = lines.empty() ? std::vector<std::string_view>{} : SplitCells(lines.front().text);
    if (header.size() < 2 || header[0] != KEY) {
        engine::Log::Error("Load Dictionary Error");
        // The game's log is off in play; without this line a broken table would only show
        // up as keys on screen.
        engine::EngineErrorF(
            "{}:1: the header must be the cell \"Key\" followed by the language codes; "
            "the table was not loaded",
            file);
        return false;
    }

    dictionary.clear();
    // Columns are made even if no row fills them, so the find in the row loop always succeeds. A
    // language code repeated in the header shares one column, and its second cell in a row is
    // reported as a duplicate key.
    for (size_t j = 1; j < header.size(); ++j)
        if (header[j] != KEY) dictionary.try_emplace(std::string(header[j]));

    for (size_t row = 1; row < lines.size(); ++row) {
        const auto cells = SplitCells(lines[row].text);
        const std::string_view key = cells[0];
        for (size_t j = 1; j < cells.size(); ++j) {
            std::string failure;
            if (j >= header.size()) {
                failure = fmt::format("The row has more cells than the header. Key: {}", key);
            } else if (header[j] == KEY) {
                failure = fmt::format("The column \"Key\" holds no texts. Key: {}", key);
            } else {
                auto& texts = dictionary.find(header[j])->second;
                if (!texts.try_emplace(std::string(key), UnescapeCell(cells[j])).second)
                    failure = fmt::format("An item with the same key has already been added. Key: {}", key);
            }
            // Failures in rows without a key, such as a row of bare tabs, stay unlogged; Get and
            // HasKey turn the empty key away before looking.
            if (failure.empty() || key.empty()) continue;
            const std::string_view column = j < header.size() ? header[j] : std::string_view("(none)");
            // Columns are reported counting from one, so the first language, at j = 1, is column
            // 2.
            engine::Log::Info(
                fmt::format("{} at {}:{} (column {}, {})", failure, file, lines[row].number, j + 1, column));
        }
    }
    return true;
}

std::string Localize::Language()
{
    if (language.empty()) {
        // The save holds a platform name such as "Japanese", not a code: a stored "ja" would match
        // no name and give English.
        const std::string name = EncryptedPrefs::LoadString(PREFS_KEY, engine::DeviceInfo::LanguageName());
        engine::Log::Info("言語：" + name);
        language = CodeForLanguageName(name);
    }
    // SetLanguage stores any code unchecked, so one that the game does not ship is answered as
    // English here.
    return HasLanguage(language) ? language : ENGLISH;
}

// The choice is not written to the save, so a new instance goes back to the saved or device
// language.
void Localize::SetLanguage(const std::string& value)
{
    if (value == language) return;
    language = value;
    engine::World* world = engine::World::CurrentOrNull();
    // Without a world there are no labels to refresh; those created later read the new language in
    // Awake.
    if (!world) return;
    // Hidden labels too: a panel shown later must not come up in the old language.
    for (LocalizeText* text : world->FindObjectsOfType<LocalizeText>(true)) text->OnLocalize();
}

std::string Localize::Get(std::string_view key)
{
    if (key.empty()) return {};
    const std::string lang = Language();
    auto column = dictionary.find(lang);
    if (column != dictionary.end()) {
        auto text = column->second.find(key);
        // A cell left empty inside a row counts as present and gives an empty text; a row that
        // ends before this column leaves the key missing.
        if (text != column->second.end()) return text->second;
        engine::Log::Error(fmt::format("{} is not found in {} dictionary", key, lang));
    } else {
        engine::Log::Error(lang + " dictionary is not found");
    }
    return std::string(key);
}

std::map<std::string, std::string> Localize::GetTexts(std::string_view key) const
{
    std::map<std::string, std::string> texts;
    for (const auto& [lang, column] : dictionary) {
        auto text = column.find(key);
        texts[lang] = text == column.end() ? std::string() : text->second;
    }
    return texts;
}

bool Localize::HasKey(std::string_view key) const
{
    if (key.empty()) return false;
    return std::any_of(dictionary.begin(), dictionary.end(),
                       [&](const auto& column) { return column.second.contains(key); });
}
