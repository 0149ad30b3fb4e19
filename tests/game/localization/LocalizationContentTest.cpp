// The shipped localisation table and the keys the game names: every row has a text in all
// twelve languages, every key that the code or the scenes and templates use is a row, and
// the game's content check finds what a content author can get wrong, with file and line.

#include "LocalizeFixture.h"

#include "ContentChecks.h"
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace fs = std::filesystem;
using localization_test::LocalizeFixture;

namespace {

// Checks the shipped localisation table with a small reader of its own, so a mistake in the game's
// reader cannot hide a mistake in the table. The keys it must hold are gathered from literals in
// the source and, through the game's scan, from scenes and templates. The second half feeds broken
// tables and content to the game's checks and compares the complete error lists. The order of the
// columns here matters: the shipped header must match it, and the built tables take their column
// numbers from it.
const std::vector<std::string> COLUMNS = {"ja", "en", "ko", "zh_cn", "zh_tw", "es", "pt", "fr", "id", "de", "it", "ru"};

// Reads in binary so that line ends and bytes arrive unchanged. A file that cannot be opened gives
// an empty string, not an error.
std::string ReadFile(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Splits and keeps empty cells, because a cell's position decides its language. An empty string
// gives no cells at all.
std::vector<std::string> Split(const std::string& s, char sep)
{
    std::vector<std::string> out;
    std::string cell;
    std::istringstream in(s);
    while (std::getline(in, cell, sep)) out.push_back(cell);
    // getline reports no empty piece after a final separator, so it is added by hand: "a", tab,
    // tab gives "a" and one empty cell from the loop and the third cell here.
    if (!s.empty() && s.back() == sep) out.emplace_back();
    return out;
}

// The shipped table read plainly, independent of the game's own reader: key -> language -> text.
struct ShippedTable {
    // The header keeps its first cell, "Key", so index j means the same column here and in a row's
    // cells.
    std::vector<std::string> header;
    std::map<std::string, std::map<std::string, std::string>> rows;
    // Problems are collected rather than asserted, so one run lists them all.
    std::vector<std::string> faults;
};

ShippedTable ReadShippedTable()
{
    ShippedTable t;
    std::string text = ReadFile(fs::path(SPRINGLINE_CONTENT_DIR) / "Resources" / "Localize.tsv");
    // With the carriage returns gone, the last cell of a CR LF line has no stray character and a
    // blank line is really empty.
    std::erase(text, '\r');
    int number = 0;
    for (const auto& line : Split(text, '\n')) {
        // Counted before blank lines are skipped, so the number matches the line in the file.
        ++number;
        // Skipping empty lines also guarantees that cells[0] exists below, as a non-empty line
        // splits into at least one cell.
        if (line.empty()) continue;
        auto cells = Split(line, '\t');
        if (t.header.empty()) {
            t.header = cells;
            continue;
        }
        const std::string where = "line " + std::to_string(number) + " (" + cells[0] + ")";
        if (cells.size() != t.header.size())
            t.faults.push_back(where + ": " + std::to_string(cells.size()) + " cells, header has " +
                               std::to_string(t.header.size()));
        // Has to come before the loop, which creates the row through operator[] and would make
        // every key look like a duplicate.
        if (t.rows.contains(cells[0])) t.faults.push_back(where + ": key defined twice");
        // Runs over the header and not over the cells: a short row yields an empty text for each
        // missing language, and cells beyond the header show up only in the count fault above.
        for (size_t j = 1; j < t.header.size(); ++j) {
            const std::string cell = j < cells.size() ? cells[j] : "";
            // Holds for an empty cell and for one made of spaces alone.
            if (cell.find_first_not_of(' ') == std::string::npos)
                t.faults.push_back(where + ": no text in " + t.header[j]);
            // emplace does not overwrite, so of a key defined twice the first row's texts stay.
            t.rows[cells[0]].emplace(t.header[j], cell);
        }
    }
    return t;
}

// Keys the game's and the executable's code pass to Localize as literals, with the file they appear in.
std::map<std::string, std::string> KeysInCode()
{
    // Matches only a call whose whole argument is one literal. Get("UI_Level") is found; a key
    // held in a variable or joined from pieces is not, and neither is Get<T>("path"), since the
    // bracket must follow the name.
    const std::regex call(R"(\bGet\s*\(\s*"([^"]*)\"\s*\))");
    // A key used in several files keeps the first file met, which is enough to locate it in a
    // failure message.
    std::map<std::string, std::string> keys;
    // The tests' own sources stay out, so keys made up for a test need no row in the shipped
    // table.
    for (const char* dir : {"game", "app"}) {
        for (const auto& e : fs::recursive_directory_iterator(fs::path(SPRINGLINE_SOURCE_DIR) / dir)) {
            if (!e.is_regular_file() || (e.path().extension() != ".cpp" && e.path().extension() != ".h")) continue;
            // Must be a named variable that outlives the loop below: the regex iterator and its
            // matches point into this string.
            const std::string source = ReadFile(e.path());
            for (auto it = std::sregex_iterator(source.begin(), source.end(), call); it != std::sregex_iterator(); ++it)
                keys.emplace((*it)[1].str(), fs::relative(e.path(), SPRINGLINE_SOURCE_DIR).generic_string());
        }
    }
    return keys;
}

TEST(ShippedLocalizeTable, EveryRowHasATextInAllTwelveLanguages)
{
    const ShippedTable t = ReadShippedTable();
    std::vector<std::string> header = {"Key"};
    header.insert(header.end(), COLUMNS.begin(), COLUMNS.end());
    EXPECT_EQ(t.header, header);
    EXPECT_TRUE(t.faults.empty()) << ::testing::PrintToString(t.faults);
    // A table with a header and no rows has no faults either, so a minimum size is asked for.
    EXPECT_GE(t.rows.size(), 30u);
}

TEST(ShippedLocalizeTable, TextsTheCodeBuildsOn)
{
    const ShippedTable t = ReadShippedTable();
    for (const char* key : {"UI_Level", "UI_Get", "earned-rewards-offline", "UI_ReleaseToStopFlipping", "UI_JumpHigh"})
        EXPECT_TRUE(t.rows.contains(key)) << key;
    for (const auto& lang : COLUMNS) {
        SCOPED_TRACE(lang);
        // The level label is followed directly by the number; the text brings its own gap.
        const std::string level = t.rows.at("UI_Level").at(lang);
        // "Level" followed by 12 would read as one word without the gap, and the code that joins
        // them adds none.
        EXPECT_TRUE(level.ends_with(" ")) << '"' << level << '"';
        // The placeholder must survive in each translation, or there would be no place for the
        // amount of coins.
        EXPECT_NE(t.rows.at("earned-rewards-offline").at(lang).find("{earned-coin}"), std::string::npos);
        for (const auto& [key, texts] : t.rows) EXPECT_EQ(texts.at(lang).find('\t'), std::string::npos) << key;
    }
}

TEST(ShippedLocalizeTable, EveryKeyTheCodeUsesIsARow)
{
    const ShippedTable t = ReadShippedTable();
    const auto keys = KeysInCode();
    for (const auto& [key, file] : keys) EXPECT_TRUE(t.rows.contains(key)) << '"' << key << "\" used in " << file;
}

// The keys that the scenes and templates name, through the game's own scan (tested on a
// fixture below), and the whole game content check over the shipped content.
TEST(ShippedLocalizeTable, EveryKeyTheContentUsesIsARowAndTheContentCheckPasses)
{
    engine::InitCore(SPRINGLINE_CONTENT_DIR);
    Kestrova::RegisterGameTypes();
    std::vector<std::string> errors;
    const ShippedTable t = ReadShippedTable();
    for (const auto& use : Kestrova::CollectContentKeys(errors))
        EXPECT_TRUE(t.rows.contains(use.key)) << '"' << use.key << "\" used at " << use.where;
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);

    // Cleared so that the second expectation reports only what the full check adds.
    errors.clear();
    Kestrova::CheckGameContent(errors);
    EXPECT_TRUE(errors.empty()) << ::testing::PrintToString(errors);
}

// The table rules of the content check, one broken table each.
struct TableFault {
    // Serves as the test's name suffix as well, so it must be unique and hold only letters and
    // digits.
    const char* name;
    std::string table;
    // The complete expected list in the order of reporting; empty means that the table passes.
    std::vector<std::string> errors;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TableFault. It prints the short name in place of the raw contents of the struct.
void PrintTo(const TableFault& c, std::ostream* os)
{
    *os << c.name;
}

std::string Header(const std::vector<std::string>& columns)
{
    std::string h = "Key";
    for (const auto& c : columns) h += "\t" + c;
    return h + "\n";
}

// Puts the same text in all twelve languages, so a row is complete and its placeholders agree
// unless a case cuts or changes it.
std::string Row(const std::string& key, const std::string& text)
{
    std::string r = key;
    for (size_t i = 0; i < COLUMNS.size(); ++i) r += "\t" + text;
    return r + "\n";
}

// Built during static initialisation from COLUMNS, and used in turn by the table below. Within one
// source file this runs in order of definition, so the three must keep their order.
const std::string GOOD_HEADER = Header(COLUMNS);

// Columns, lines and bytes count from 1, with the key as column 1. In InvalidUtf8 "UI_B", a tab
// and "b" take six bytes, so the bad one is byte 7. In KeyProblems Row("", "b") is twelve tabs and
// twelve letters, so substr(0, 24) drops only the line end; with "extra" appended the row has 14
// cells. LowerCaseKey gets a single error although ten languages are missing too: a wrong first
// header cell is reported alone.
const TableFault TABLE_FAULTS[] = {
    {"Good", GOOD_HEADER + Row("UI_A", "a") + "\n" + Row("UI_B", "b {earned-coin}"), {}},
    {"LowerCaseKey", "key\tja\ten\n", {"T.tsv:1: the first header cell must be \"Key\", found \"key\""}},
    {"Empty", "", {"T.tsv:1: the table is empty; it needs the header \"Key\" and the language columns"}},
    {"MissingAndUnknownColumns",
     Header({"ja", "en", "ko", "zh_cn", "zh_tw", "es", "pt", "fr", "id", "de", "it", "nl"}),
     {"T.tsv:1: column 13 \"nl\" is not one of the game's language codes",
      "T.tsv:1: the language column \"ru\" is missing"}},
    {"RepeatedColumn",
     Header({"ja", "en", "ko", "zh_cn", "zh_tw", "es", "pt", "fr", "id", "de", "it", "ru", "en"}),
     {"T.tsv:1: column 14 repeats the language \"en\""}},
    {"EmptyAndMissingCells",
     GOOD_HEADER + "UI_Short\tみじかい\tshort\n" + "UI_Blank\tja\ten\tko\tzh\tzh\tes\tpt\t \tid\tde\tit\tru\n",
     {"T.tsv:2: the key \"UI_Short\" has no text in \"ko\" (column 4)",
      "T.tsv:2: the key \"UI_Short\" has no text in \"zh_cn\" (column 5)",
      "T.tsv:2: the key \"UI_Short\" has no text in \"zh_tw\" (column 6)",
      "T.tsv:2: the key \"UI_Short\" has no text in \"es\" (column 7)",
      "T.tsv:2: the key \"UI_Short\" has no text in \"pt\" (column 8)",
      "T.tsv:2: the key \"UI_Short\" has no text in \"fr\" (column 9)",
      "T.tsv:2: the key \"UI_Short\" has no text in \"id\" (column 10)",
      "T.tsv:2: the key \"UI_Short\" has no text in \"de\" (column 11)",
      "T.tsv:2: the key \"UI_Short\" has no text in \"it\" (column 12)",
      "T.tsv:2: the key \"UI_Short\" has no text in \"ru\" (column 13)",
      "T.tsv:3: the key \"UI_Blank\" has no text in \"fr\" (column 9)"}},
    {"DuplicateKeyLineNumbersCountCrLfOnce",
     GOOD_HEADER + "\r\n" + Row("UI_A", "a") + Row("UI_A", "b"),
     {"T.tsv:4: the key \"UI_A\" is already defined on line 3; this row is ignored"}},
    {"KeyProblems",
     GOOD_HEADER + Row("", "x") + Row("UI_A ", "a") + "UI_B" + Row("", "b").substr(0, 24) + "\textra\n",
     {"T.tsv:2: the row has no key in its first cell",
      "T.tsv:3: the key \"UI_A \" has spaces around it; code and scenes could never name it",
      "T.tsv:4: the row has 14 cells but the header only 13; the extra texts are ignored"}},
    {"InvalidUtf8",
     GOOD_HEADER + Row("UI_A", "a") + Row("UI_B", "b\xff") + Row("UI_C", "\xc0\xaf") + Row("UI_D", "\xed\xa0\x80"),
     {"T.tsv:3: byte 7 of the line is not valid UTF-8; the text would show as garbage",
      "T.tsv:4: byte 6 of the line is not valid UTF-8; the text would show as garbage",
      "T.tsv:5: byte 6 of the line is not valid UTF-8; the text would show as garbage"}},
    {"PlaceholderLostInTranslation",
     GOOD_HEADER +
         "earned\t{earned-coin}コイン\t{earned-coin} coins\tko\tzh\tzh\tes\tpt\tfr\tid\tde\tit\t{earned-coin}\n",
     {"T.tsv:2: the \"ko\" text of \"earned\" has the placeholders none, the English one {earned-coin}",
      "T.tsv:2: the \"zh_cn\" text of \"earned\" has the placeholders none, the English one {earned-coin}",
      "T.tsv:2: the \"zh_tw\" text of \"earned\" has the placeholders none, the English one {earned-coin}",
      "T.tsv:2: the \"es\" text of \"earned\" has the placeholders none, the English one {earned-coin}",
      "T.tsv:2: the \"pt\" text of \"earned\" has the placeholders none, the English one {earned-coin}",
      "T.tsv:2: the \"fr\" text of \"earned\" has the placeholders none, the English one {earned-coin}",
      "T.tsv:2: the \"id\" text of \"earned\" has the placeholders none, the English one {earned-coin}",
      "T.tsv:2: the \"de\" text of \"earned\" has the placeholders none, the English one {earned-coin}",
      "T.tsv:2: the \"it\" text of \"earned\" has the placeholders none, the English one {earned-coin}"}},
};

class LocalizeTableCheck : public ::testing::TestWithParam<TableFault> {};

TEST_P(LocalizeTableCheck, ReportsEachFaultWithFileAndLine)
{
    std::vector<std::string> errors;
    Kestrova::CheckLocalizeTable(GetParam().table, "T.tsv", errors);
    // Comparing whole lists pins the wording, the order and the absence of further errors, so a
    // changed message has to be changed here as well.
    EXPECT_EQ(errors, GetParam().errors);
}

INSTANTIATE_TEST_SUITE_P(Tables, LocalizeTableCheck, ::testing::ValuesIn(TABLE_FAULTS),
                         [](const auto& info) { return std::string(info.param.name); });

// The scan of authored content: components, template overrides and the praise words, and
// the errors for keys the table lacks.
TEST_F(LocalizeFixture, ContentCheckFindsKeysTheTableLacks)
{
    Table(GOOD_HEADER + Row("UI_Get", "get") + Row("UI_Nice", "nice") + Row("UI_Half", "half").substr(0, 12) + "\n");
    m_Content.Scene("Menu", R"({"objects": [
  {"name": "Label", "components": [
    {"type": "Text"},
    {"type": "LocalizeText", "key": "UI_Get"}]},
  {"name": "Missing", "components": [{"type": "LocalizeMeshUIText", "key": "UI_Gone"}]},
  {"name": "Empty", "components": [{"type": "LocalizeMeshText", "key": ""}]},
  {"template": "Prefabs/Label", "overrides": [
    {"path": "Text", "type": "LocalizeText", "fields": {"key": "UI_Half"}}]}
]})");
    m_Content.Resource("Prefabs/Counter.json", R"({"name": "Counter", "components": [
  {"type": "FlipCountView", "m_FlipPraises": ["UI_Nice", "UI_Wow", 3]}]})");

    std::vector<std::string> errors;
    Kestrova::CheckGameContent(errors);
    // Errors come in three groups: faults of the table, then fields with an unusable value, then
    // keys without a complete row. UI_Half appears in the first and the last, once per missing
    // language and once where the scene uses it.
    const std::vector<std::string> expected = {
        "Resources/Localize.tsv:4: the key \"UI_Half\" has no text in \"en\" (column 3)",
        "Resources/Localize.tsv:4: the key \"UI_Half\" has no text in \"ko\" (column 4)",
        "Resources/Localize.tsv:4: the key \"UI_Half\" has no text in \"zh_cn\" (column 5)",
        "Resources/Localize.tsv:4: the key \"UI_Half\" has no text in \"zh_tw\" (column 6)",
        "Resources/Localize.tsv:4: the key \"UI_Half\" has no text in \"es\" (column 7)",
        "Resources/Localize.tsv:4: the key \"UI_Half\" has no text in \"pt\" (column 8)",
        "Resources/Localize.tsv:4: the key \"UI_Half\" has no text in \"fr\" (column 9)",
        "Resources/Localize.tsv:4: the key \"UI_Half\" has no text in \"id\" (column 10)",
        "Resources/Localize.tsv:4: the key \"UI_Half\" has no text in \"de\" (column 11)",
        "Resources/Localize.tsv:4: the key \"UI_Half\" has no text in \"it\" (column 12)",
        "Resources/Localize.tsv:4: the key \"UI_Half\" has no text in \"ru\" (column 13)",
        "Resources/Prefabs/Counter.json:2: FlipCountView.m_FlipPraises must list table keys as text",
        "Scenes/Menu.json:6: LocalizeMeshText.key is empty: it must name a key of Resources/Localize.tsv",
        "Resources/Prefabs/Counter.json:2: the key \"UI_Wow\" is not a row of Resources/Localize.tsv with a text in "
        "every language",
        "Scenes/Menu.json:5: the key \"UI_Gone\" is not a row of Resources/Localize.tsv with a text in every "
        "language",
        "Scenes/Menu.json:8: the key \"UI_Half\" is not a row of Resources/Localize.tsv with a text in every "
        "language",
    };
    EXPECT_EQ(errors, expected);
}

TEST_F(LocalizeFixture, ContentCheckWantsTheTable)
{
    // This test writes no table, and the check answers with that single error.
    std::vector<std::string> errors;
    Kestrova::CheckGameContent(errors);
    EXPECT_EQ(errors, std::vector<std::string>{"Resources/Localize.tsv: the localisation table is missing"});
}

}  // namespace
