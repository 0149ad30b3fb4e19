/*
 * Answers questions about levels from two CSV tables, each loaded on first use and cached in
 * file-level state. A getter chooses the row, then shared helpers check the bounds, parse the text
 * and give the getter's fallback when that fails. The power, hit point and enemy rate getters take
 * the level from the current player's profile and answer 0 when there is none.
 */
#include "util/parameter/Datas.h"

#include "engine/core/Log.h"
#include "manager/PlayerDataManager.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <utility>

namespace Kestrova::Util::Parameter {

namespace {

using Column = CSVReader::Column;

std::optional<CSVReader::Rows> s_Rows;
std::optional<CSVReader::Rows> s_EnemyRows;
// Each fault is reported once a run: the getters are asked every time the top menu redraws.
std::set<std::pair<std::string, std::pair<int, int>>> s_Reported;

const CSVReader::Rows& EnemyRows()
{
    if (!s_EnemyRows) s_EnemyRows = CSVReader::LoadEnemyParameterList();
    return *s_EnemyRows;
}

void ReportOnce(const char* table, int row, Column column, const char* what)
{
    // The fault text is not part of the entry, so one cell is logged once whatever is wrong with
    // it.
    if (!s_Reported.insert({table, {row, static_cast<int>(column)}}).second) return;
    engine::EngineErrorF("{}: row {}, column {}: {}", table, row, static_cast<int>(column), what);
}

const std::string* Field(const CSVReader::Rows& rows, const char* table, int row, Column column)
{
    const auto col = static_cast<size_t>(column);
    // The checks run left to right, so the row is indexed only once it is known to exist; a row
    // with too few fields counts as a missing cell. The returned pointer lasts only as long as the
    // table it points into.
    if (row < 0 || static_cast<size_t>(row) >= rows.size() || col >= rows[static_cast<size_t>(row)].size()) {
        ReportOnce(table, row, column, "missing from the table");
        return nullptr;
    }
    return &rows[static_cast<size_t>(row)][col];
}

int IntegerAt(const CSVReader::Rows& rows, const char* table, int row, Column column, int fallback)
{
    const std::string* field = Field(rows, table, row, column);
    if (!field) return fallback;
    auto value = Datas::ParseInteger(*field);
    // Parsing is done in 64 bits, so 3000000000 parses but is refused here instead of being cut
    // down to an int.
    if (!value || *value < INT32_MIN || *value > INT32_MAX) {
        ReportOnce(table, row, column, "not a whole number");
        return fallback;
    }
    return static_cast<int>(*value);
}

int NextRow(int level)
{
    // Capping before adding keeps the largest int from overflowing: level 0 gives row 1, level 998
    // gives 999, and level 5000 also gives 999.
    return std::min(level, Datas::MAX_ROW - 1) + 1;
}

int EnemyRow(int level)
{
    // Levels from 998 up share row 998. A negative level passes through and is caught by the
    // bounds check in Field.
    return std::min(level, Datas::MAX_ROW - 1);
}

Model::Player* CurrentPlayer()
{
    auto* profile = Manager::PlayerDataManager::Instance();
    return profile ? profile->Player() : nullptr;
}

std::string_view TrimSpaces(std::string_view s)
{
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    return s;
}

}  // namespace

std::optional<long long> Datas::ParseInteger(std::string_view field)
{
    std::string_view s = TrimSpaces(field);
    bool negative = false;
    if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
        negative = s.front() == '-';
        s.remove_prefix(1);
    }
    // The sign is already gone and from_chars accepts a minus itself, so without this check "--5"
    // would parse and come out as 5.
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return {};
    long long value = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // A number too big for long long ends here as no value, not as a clipped one.
    if (ec != std::errc() || end != s.data() + s.size()) return {};
    return negative ? -value : value;
}

std::optional<double> Datas::ParseDecimal(std::string_view field)
{
    std::string_view s = TrimSpaces(field);
    // from_chars accepts a leading minus but not a plus, so the plus is removed first.
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    double value = 0.0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value, std::chars_format::fixed);
    // The whole field must be used up: the fixed format stops at the "e" of "1e3", so that text
    // gives no value.
    if (s.empty() || ec != std::errc() || end != s.data() + s.size()) return {};
    return value;
}

const CSVReader::Rows& Datas::Rows()
{
    if (!s_Rows) {
        s_Rows = CSVReader::LoadParameterList();
        csvDatas = &*s_Rows;
    }
    return *s_Rows;
}

void Datas::UseRows(CSVReader::Rows rows)
{
    s_Rows = std::move(rows);
    // csvDatas points into s_Rows and has to be set whenever the rows are loaded or replaced.
    csvDatas = &*s_Rows;
    s_Reported.clear();
}

void Datas::UseEnemyRows(CSVReader::Rows rows)
{
    s_EnemyRows = std::move(rows);
}

void Datas::Reset()
{
    s_Rows.reset();
    s_EnemyRows.reset();
    // The rows it pointed at have just been destroyed, as have those behind any reference Rows()
    // gave out earlier.
    csvDatas = nullptr;
    s_Reported.clear();
}

int Datas::GetCost(int level)
{
    return IntegerAt(Rows(), CSVReader::PARAMETER_PATH, level, Column::REQUIRED_MONEY, UNPRICED_COST);
}

int Datas::GetPower(int level)
{
    return IntegerAt(Rows(), CSVReader::PARAMETER_PATH, NextRow(level), Column::POWER, 0);
}

int Datas::GetHp(int level)
{
    return IntegerAt(Rows(), CSVReader::PARAMETER_PATH, NextRow(level), Column::HP, 0);
}

// The level is ignored and the table is not consulted.
long Datas::GetSpeed(int)
{
    return 1;
}

int Datas::GetPowerRate()
{
    Model::Player* player = CurrentPlayer();
    return player ? GetPower(player->LevelPower()) : 0;
}

int Datas::GetHpRate()
{
    Model::Player* player = CurrentPlayer();
    return player ? GetHp(player->LevelHp()) : 0;
}

float Datas::GetSpeedRate()
{
    return 0.1f;
}

bool Datas::IsOverCost(int level)
{
    Model::Player* player = CurrentPlayer();
    // True when the balance covers the cost, an exact match included; false without a player.
    return player && player->Money() >= GetCost(level);
}

double Datas::GetOfflineReward(int level)
{
    const std::string* field = Field(Rows(), CSVReader::PARAMETER_PATH, level, Column::OFFLINE_REWARD);
    // Field has already reported the missing cell, so only unparsable text is reported below.
    if (!field) return 0.0;
    auto value = ParseDecimal(*field);
    if (!value) ReportOnce(CSVReader::PARAMETER_PATH, level, Column::OFFLINE_REWARD, "not a number");
    return value.value_or(0.0);
}

int Datas::GetEnemyReward(int level)
{
    return IntegerAt(EnemyRows(), CSVReader::ENEMY_PARAMETER_PATH, EnemyRow(level), Column::REWARD, 0);
}

int Datas::GetEnemyPower(int level)
{
    return IntegerAt(EnemyRows(), CSVReader::ENEMY_PARAMETER_PATH, EnemyRow(level), Column::ENEMY_POWER, 0);
}

int Datas::GetEnemyHp(int level)
{
    return IntegerAt(EnemyRows(), CSVReader::ENEMY_PARAMETER_PATH, EnemyRow(level), Column::ENEMY_HP, 0);
}

int Datas::GetEnemyRewardRate()
{
    Model::Player* player = CurrentPlayer();
    // The enemy rates go by the player's level count, not by an upgrade level as GetPowerRate and
    // GetHpRate do.
    return player ? GetEnemyReward(player->LevelCount()) : 0;
}

int Datas::GetEnemyPowerRate()
{
    Model::Player* player = CurrentPlayer();
    return player ? GetEnemyPower(player->LevelCount()) : 0;
}

int Datas::GetEnemyHpRate()
{
    Model::Player* player = CurrentPlayer();
    return player ? GetEnemyHp(player->LevelCount()) : 0;
}

}  // namespace Kestrova::Util::Parameter
