#pragma once
// The reader of the game's comma-separated tables (the parameter tables under MasterData/).
//
// Lines end at LF, CR or CR LF; a line ending at the very end of the text adds no empty row.
// Each line is one row, row 0 the first line. A line splits at every comma outside double
// quotes, a comma being outside when the rest of the line after it holds an even number of
// double quotes. Every double quote and every comma is then deleted from each field, so a
// number written with thousands separators between quotes ("12,345") reads as 12345. There
// is no header handling, trimming or conversion: the getters of Datas convert what they use.
//
// Parse works on any text, so tools and fuzzers can drive it without resources.

#include <string>
#include <string_view>
#include <vector>

namespace Kestrova::Util {

class CSVReader {
public:
    enum class Column {
        LEVEL = 0,
        REQUIRED_MONEY = 1,
        POWER = 2,
        HP = 3,
        REWARD = 4,
        OFFLINE_REWARD = 5,
        ENEMY_POWER = 6,
        ENEMY_HP = 7,
    };

    using Row = std::vector<std::string>;
    using Rows = std::vector<Row>;

    static constexpr const char* PARAMETER_PATH = "MasterData/parameter";
    static constexpr const char* ENEMY_PARAMETER_PATH = "MasterData/enemy_parameter";

    static Rows Parse(std::string_view text);
    static std::vector<std::string_view> SplitLines(std::string_view text);
    static Row SplitFields(std::string_view line);

    // The rows of the resource (empty, with the engine's report, when it is missing).
    static Rows Load(const std::string& path);
    static Rows LoadParameterList() { return Load(PARAMETER_PATH); }
    static Rows LoadEnemyParameterList() { return Load(ENEMY_PARAMETER_PATH); }
    // The block field's settings table is gone; callers get no rows.
    static const Rows* LoadBlockSettingsList() { return nullptr; }
};

}  // namespace Kestrova::Util
