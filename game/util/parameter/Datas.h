#pragma once
// The game's questions to the parameter table: what the upgrade from a level costs, what
// power and hit points a level gives, how many coins a minute away earns. The table is
// "MasterData/parameter" (see CSVReader for the format), read on the first question and kept
// for the run; one row per upgrade level, rows 0 to 999. Cost and offline reward are read at
// the level's own row, power and hit points one row further on (row min(level, 998) + 1).
// The enemy getters read "MasterData/enemy_parameter", kept apart.
//
// The tables are authored data (tools/paramgen writes them from their curves) and
// --check-content checks them; a row or field that is still missing or unreadable at run
// time is reported once with the table and row, and the getter answers safely: an upgrade
// that costs more than any balance, no power, no reward.

#include "util/CSVReader.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace Kestrova::Util::Parameter {

class Datas {
public:
    static constexpr int MAX_ROW = 999;
    // The cost of an upgrade the table cannot price: more than anyone can pay.
    static constexpr int UNPRICED_COST = 2147483647;

    static int GetCost(int level);
    static int GetPower(int level);
    static int GetHp(int level);
    static long GetSpeed(int level);
    static int GetPowerRate();
    static int GetHpRate();
    static float GetSpeedRate();
    static bool IsOverCost(int level);
    static double GetOfflineReward(int level);
    static int GetEnemyReward(int level);
    static int GetEnemyPower(int level);
    static int GetEnemyHp(int level);
    static int GetEnemyRewardRate();
    static int GetEnemyPowerRate();
    static int GetEnemyHpRate();

    // Field parsing as the getters do it: an integer is an optional sign and decimal digits,
    // spaces around allowed; a decimal number uses the dot, whatever the machine's locale.
    static std::optional<long long> ParseInteger(std::string_view field);
    static std::optional<double> ParseDecimal(std::string_view field);

    // The rows in use (loaded on first use); tests may replace them.
    static const CSVReader::Rows& Rows();
    static void UseRows(CSVReader::Rows rows);
    static void UseEnemyRows(CSVReader::Rows rows);
    // Forget both tables; the next question reads them again.
    static void Reset();

    static inline const CSVReader::Rows* csvDatas = nullptr;
};

}  // namespace Kestrova::Util::Parameter
