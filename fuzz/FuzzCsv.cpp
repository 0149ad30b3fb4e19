// A parameter table as the game reads it: the CSV reader, the content check's rules over both
// tables' columns, and the getters on the rows it gave. The reader's promises are checked too:
// one row per line, and every character that is not a line end, a comma or a double quote
// kept in a field, in order, with nothing added.

#include "FuzzSupport.h"

#include "ContentChecks.h"
#include "util/CSVReader.h"
#include "util/parameter/Datas.h"

#include <climits>
#include <vector>

namespace {

using Kestrova::Util::CSVReader;
using Kestrova::Util::Parameter::Datas;
using Column = CSVReader::Column;

bool Dropped(char c) { return c == '\n' || c == '\r' || c == ',' || c == '"'; }

void CheckRows(const std::string& text, const CSVReader::Rows& rows)
{
    if (rows.size() != CSVReader::SplitLines(text).size()) __builtin_trap();
    std::string kept;
    for (char c : text)
        if (!Dropped(c)) kept += c;
    std::string joined;
    for (const auto& row : rows) {
        if (row.empty()) __builtin_trap();  // a line, even an empty one, is at least one field
        for (const auto& field : row) joined += field;
    }
    if (joined != kept) __builtin_trap();
}

void AskGetters()
{
    for (int level : {INT_MIN, -1, 0, 1, 2, Datas::MAX_ROW - 1, Datas::MAX_ROW, Datas::MAX_ROW + 1, INT_MAX}) {
        Datas::GetCost(level);
        Datas::GetPower(level);
        Datas::GetHp(level);
        Datas::GetOfflineReward(level);
        Datas::GetEnemyReward(level);
        Datas::GetEnemyPower(level);
        Datas::GetEnemyHp(level);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::StartEngine();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text = fuzz::Text(data, size);
    CSVReader::Rows rows = CSVReader::Parse(text);
    CheckRows(text, rows);

    std::vector<std::string> errors;
    Kestrova::CheckParameterTable(text, "Resources/MasterData/parameter.csv",
                                  {{Column::REQUIRED_MONEY, "REQUIRED_MONEY", false},
                                   {Column::POWER, "POWER", false},
                                   {Column::HP, "HP", false},
                                   {Column::OFFLINE_REWARD, "OFFLINE_REWARD", true}},
                                  errors);

    Datas::UseRows(rows);
    Datas::UseEnemyRows(std::move(rows));
    AskGetters();
    Datas::Reset();
    return 0;
}
