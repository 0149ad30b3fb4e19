#pragma once
// The balancing report: every stage of the stage lists played many times by the bot at three
// skill levels, so the difficulty curve is a table and a picture rather than a guess.
//
// Each play is one attempt at one stage from a fresh save, run in a child process of its own
// (the game's state is per process), as many at once as there are cores. The results are
// summed up per list, stage and skill into balance.csv and balance.md, and
// tools/balance-plot draws balance.png from the CSV.

#include "Bot.h"

#include <cstdint>
#include <string>
#include <vector>

namespace app {

struct Options;

// How well the bot plays: how far each release misses upright, one way or the other.
struct BotSkill {
    const char* name;
    float errorMin;  // degrees
    float errorMax;
};
const std::vector<BotSkill>& BalanceSkills();

// A stage list and the A/B switches that make the game play it.
struct StageListChoice {
    const char* name;
    bool selection;  // EnableNewGimmicksInLevelSelection_AB
    bool full;       // EnableNewGimmicksInLevel_AB
};
const std::vector<StageListChoice>& BalanceLists();

// One attempt as the bot played it.
struct BalancePlay {
    bool won = false;
    std::string landing = "NONE";
    int flips = 0;
    int feverJumps = 0;
    double seconds = 0;  // game time from the jump off the start platform to the end of the level
};

// The plays of one list, stage and skill, summed up.
struct BalanceRow {
    std::string list;
    int stage = 0;
    std::string skill;
    int runs = 0;
    double winRate = 0;
    double perfect = 0, safe = 0, narrow = 0, fail = 0, none = 0;  // shares of the landing classes
    double flipsMean = 0, flipsSd = 0;
    double feverMean = 0;
    double secondsMean = 0;
    bool flagged = false;  // easier than the stage before it, where it should be harder
};

BalanceRow Summarise(const std::string& list, int stage, const std::string& skill,
                     const std::vector<BalancePlay>& plays);
// Marks the stages of each list that break the rise in difficulty: a stage whose win rate,
// summed over the skills, stands more than FLAG_RISE above the stage before it, and by more
// than FLAG_NOISE_SIGMAS standard errors of the two sums, so a handful of plays does not
// flag chance.
constexpr double FLAG_RISE = 0.3;
constexpr double FLAG_NOISE_SIGMAS = 2.0;
void FlagCurveBreaks(std::vector<BalanceRow>& rows);
std::string BalanceCsv(const std::vector<BalanceRow>& rows);
std::string BalanceMarkdown(const std::vector<BalanceRow>& rows, int runs);

// `--balance-report DIR [--runs N] [--list NAME]`: returns the exit status.
int RunBalanceReport(const Options& options);

}  // namespace app
