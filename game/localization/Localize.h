#pragma once
// Every player-facing text that depends on the language comes from one table: the
// tab-separated resource "Localize" (content/Resources/Localize.tsv), one column per language
// and one row per key. Localize is the one place that reads it. It is a plain object made on
// first use that lives for the rest of the process; the main scene reloads the table every
// time it starts, so an edited table shows up at the next level (a table already read from
// the same loaded resource is not read again).
//
// The language is chosen once per process, from the "Language" entry of the save when there
// is one, else from the name of the device's language (see DeviceInfo; --lang sets it on the
// desktop). Only the twelve languages the game ships are ever chosen; any other device
// language plays in English. A lookup never falls back to another language: a key missing
// from the chosen column shows the key itself, which is loud on screen on purpose, and an
// error line says what is missing.
//
// Table format: UTF-8; lines end at LF or CR in any mix, empty lines are skipped; cells are
// separated by single tabs, with no quoting, so a cell holds neither a tab nor a line break;
// the two characters backslash and n in a cell become a line break. The first line is the
// header: the cell "Key", then one language code per column. A row may be shorter than the
// header (the missing languages lack that key); a cell beyond the header, or a key that a
// column already has, is skipped with a log line, and the first text of a key always wins.
//
// Main thread only.

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class TextAsset;
}

class Localize {
public:
    // The single instance, made (and the table loaded) on first use.
    static Localize& Instance();
    // Forgets the instance, so the next Instance() starts as a fresh process would: table
    // read again, language chosen again. For tests and tools; the game never calls it.
    static void ResetInstance();

    // Reads the table again unless it is the resource read last time (the resource cache
    // hands out a new one once the file has been loaded afresh). A header that does not start
    // with "Key" or names no language is refused and the previous table stays in use.
    void LoadDictionary();
    // The same from a table's text; file names it in the messages.
    void LoadTable(std::string_view text, const std::string& file);

    // The language code in use ("ja", "en", ...), chosen on the first call.
    std::string Language();
    // Uses another language from now on and refreshes the LocalizeText labels of the loaded
    // scenes. An empty code lets the next Language() choose again.
    void SetLanguage(const std::string& value);

    // The text of key in the current language; the key itself when that language lacks it.
    // The empty key gives the empty text, silently.
    std::string Get(std::string_view key);
    // The text of key in every loaded column, empty where a column lacks it.
    std::map<std::string, std::string> GetTexts(std::string_view key) const;
    // True when any loaded column has key; false for the empty key.
    bool HasKey(std::string_view key) const;
    // True exactly for the twelve codes the game ships.
    static bool HasLanguage(std::string_view lang);

    // The code for a language as the platform names it ("Japanese", "ChineseSimplified");
    // "en" for any name the game has no column for, including plain "Chinese".
    static std::string CodeForLanguageName(std::string_view name);

    // One line of the table as the loader sees it, with its line number in the file.
    struct TableLine {
        int number = 0;
        std::string_view text;
    };
    // The non-empty lines of a table text (a UTF-8 byte order mark at the start is dropped:
    // spreadsheet tools write one, and it would hide the "Key" header cell).
    static std::vector<TableLine> SplitTableLines(std::string_view text);
    static std::vector<std::string_view> SplitCells(std::string_view line);
    // A cell's text as shown: every backslash-n becomes a line break.
    static std::string UnescapeCell(std::string_view cell);

    // The twelve language codes in the order of the table's columns.
    static const std::vector<std::string>& LanguageCodes();

    static constexpr const char* KEY = "Key";
    static constexpr const char* CSV_PATH = "Localize";
    static constexpr const char* PREFS_KEY = "Language";
    static constexpr const char* JAPNESE = "ja";
    static constexpr const char* ENGLISH = "en";
    static constexpr const char* KOREAN = "ko";
    static constexpr const char* ZH_CN = "zh_cn";
    static constexpr const char* ZH_TW = "zh_tw";
    static constexpr const char* SPANISH = "es";
    static constexpr const char* PORTUGUESE = "pt";
    static constexpr const char* FRENCH = "fr";
    static constexpr const char* INDONESIAN = "id";
    static constexpr const char* GERMAN = "de";
    static constexpr const char* ITALIAN = "it";
    static constexpr const char* RUSSIAN = "ru";

private:
    Localize();

    bool ReadTable(std::string_view text, const std::string& file);

    static std::unique_ptr<Localize> instance;
    // The resource the dictionary was last read from.
    std::weak_ptr<const engine::TextAsset> tableAsset;
    std::string language;
    // language code -> key -> text
    std::map<std::string, std::map<std::string, std::string, std::less<>>, std::less<>> dictionary;
};
