#include "ContentChecks.h"

#include "engine/core/JsonDoc.h"
#include "engine/core/Resources.h"
#include "localization/Localize.h"

#include <fmt/format.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace Kestrova {

namespace fs = std::filesystem;

namespace {

constexpr const char* TABLE_FILE = "Resources/Localize.tsv";

bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsBlank(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return IsSpace(c); });
}

// The "{name}" placeholders of a text, which every translation must carry alike.
std::multiset<std::string> Placeholders(std::string_view text)
{
    std::multiset<std::string> found;
    for (size_t open = text.find('{'); open != std::string_view::npos; open = text.find('{', open + 1)) {
        size_t close = text.find('}', open);
        if (close == std::string_view::npos) break;
        found.emplace(text.substr(open, close - open + 1));
    }
    return found;
}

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
    KeyScanner(const engine::JsonDoc& doc, std::vector<ContentKeyUse>& uses, std::vector<std::string>& errors)
        : m_Doc(doc), m_Uses(uses), m_Errors(errors)
    {
    }

    void Walk(const engine::Json& j, const std::string& pointer)
    {
        if (j.is_object()) {
            if (auto type = j.find("type"); type != j.end() && type->is_string()) {
                // A component ({"type": T, field: ...}) or an override ({"type": T, "fields": {...}}).
                Component(type->get<std::string>(), j, pointer);
                if (auto fields = j.find("fields"); fields != j.end() && fields->is_object())
                    Component(type->get<std::string>(), *fields, engine::JsonPointerChild(pointer, "fields"));
            }
            for (auto it = j.begin(); it != j.end(); ++it)
                Walk(it.value(), engine::JsonPointerChild(pointer, it.key()));
        } else if (j.is_array()) {
            for (size_t i = 0; i < j.size(); ++i) Walk(j[i], engine::JsonPointerChild(pointer, i));
        }
    }

private:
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

}  // namespace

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

std::vector<std::string> CheckLocalizeTable(std::string_view text, const std::string& file,
                                            std::vector<std::string>& errors)
{
    auto error = [&](int line, const std::string& message) {
        errors.push_back(fmt::format("{}:{}: {}", file, line, message));
    };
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
    for (size_t j = 1; j < header.size(); ++j) {
        const std::string name(header[j]);
        if (!Localize::HasLanguage(name))
            error(headerLine, fmt::format("column {} \"{}\" is not one of the game's language codes", j + 1, name));
        else if (!columns.emplace(name, j).second)
            error(headerLine, fmt::format("column {} repeats the language \"{}\"", j + 1, name));
    }
    for (const auto& code : Localize::LanguageCodes())
        if (!columns.contains(code)) error(headerLine, fmt::format("the language column \"{}\" is missing", code));

    std::map<std::string, int, std::less<>> firstLine;
    std::vector<std::string> complete;
    for (size_t row = 1; row < lines.size(); ++row) {
        const int line = lines[row].number;
        const auto cells = Localize::SplitCells(lines[row].text);
        const std::string key(cells[0]);
        if (IsBlank(key)) {
            error(line, "the row has no key in its first cell");
            continue;
        }
        if (IsSpace(key.front()) || IsSpace(key.back()))
            error(line, fmt::format("the key \"{}\" has spaces around it; code and scenes could never name it", key));
        if (auto [it, added] = firstLine.emplace(key, line); !added) {
            error(line,
                  fmt::format("the key \"{}\" is already defined on line {}; this row is ignored", key, it->second));
            continue;
        }
        if (cells.size() > header.size())
            error(line, fmt::format("the row has {} cells but the header only {}; the extra texts are ignored",
                                    cells.size(), header.size()));

        bool allThere = true;
        const size_t english = columns.contains(Localize::ENGLISH) ? columns[Localize::ENGLISH] : 0;
        const auto englishSlots =
            english && english < cells.size() ? Placeholders(cells[english]) : std::multiset<std::string>{};
        for (const auto& code : Localize::LanguageCodes()) {
            auto column = columns.find(code);
            if (column == columns.end()) {
                allThere = false;
                continue;
            }
            const size_t j = column->second;
            if (j >= cells.size() || IsBlank(cells[j])) {
                error(line, fmt::format("the key \"{}\" has no text in \"{}\" (column {})", key, code, j + 1));
                allThere = false;
                continue;
            }
            if (english && j != english && english < cells.size() && Placeholders(cells[j]) != englishSlots)
                error(line, fmt::format("the \"{}\" text of \"{}\" has the placeholders {}, the English one {}", code,
                                        key, Joined(Placeholders(cells[j])), Joined(englishSlots)));
        }
        if (allThere) complete.push_back(key);
    }
    return complete;
}

std::vector<ContentKeyUse> CollectContentKeys(std::vector<std::string>& errors)
{
    std::vector<std::pair<fs::path, std::string>> files;  // file, display name
    const fs::path content = engine::Resources::ContentRoot();
    std::error_code ec;
    for (const char* folder : {"Scenes", "Resources"}) {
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

void CheckGameContent(std::vector<std::string>& errors)
{
    const fs::path table = engine::Resources::Resolve(typeid(engine::TextAsset), Localize::CSV_PATH);
    std::set<std::string, std::less<>> keys;
    if (table.empty() || table.extension() != ".tsv") {
        errors.push_back(fmt::format("{}: the localisation table is missing", TABLE_FILE));
    } else if (auto asset = engine::Resources::Load<engine::TextAsset>(Localize::CSV_PATH)) {
        for (auto& key : CheckLocalizeTable(asset->text, TABLE_FILE, errors)) keys.insert(std::move(key));
    }

    for (const auto& use : CollectContentKeys(errors))
        if (!keys.contains(use.key))
            errors.push_back(fmt::format("{}: the key \"{}\" is not a row of {} with a text in every language",
                                         use.where, use.key, TABLE_FILE));
}

}  // namespace Kestrova
