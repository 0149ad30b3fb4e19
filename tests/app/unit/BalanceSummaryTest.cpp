// How the balancing report sums plays up and where it flags the difficulty curve.

#include "BalanceReport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using app::BalancePlay;
using app::BalanceRow;

// Builds one play from the values a test cares about. The default of 10 seconds turns up again in
// the CSV row expected further down.
BalancePlay Play(bool won, const char* landing, int flips, int fever = 0, double seconds = 10)
{
    BalancePlay p;
    p.won = won;
    p.landing = landing;
    p.flips = flips;
    p.feverJumps = fever;
    p.seconds = seconds;
    return p;
}

TEST(BalanceSummary, RatesSharesAndSpreadOfOneStage)
{
    // Four plays with round sums: the flips add up to 20, so the mean is 5, and the seconds to 36,
    // so the mean is 9. The squared distances of the flips from 5 are 1, 9, 1 and 9; 20 / 3 is
    // 6.667, whose root is 2.582.
    BalanceRow r = app::Summarise("selection", 4, "average",
                                  {Play(true, "PERFECT", 6, 1, 9), Play(true, "SAFE", 8, 0, 11),
                                   Play(false, "FAIL", 4, 1, 10), Play(false, "NONE", 2, 0, 6)});
    EXPECT_EQ(r.runs, 4);
    EXPECT_DOUBLE_EQ(r.winRate, 0.5);
    EXPECT_DOUBLE_EQ(r.perfect, 0.25);
    EXPECT_DOUBLE_EQ(r.safe, 0.25);
    EXPECT_DOUBLE_EQ(r.narrow, 0.0);
    EXPECT_DOUBLE_EQ(r.fail, 0.25);
    EXPECT_DOUBLE_EQ(r.none, 0.25);
    EXPECT_DOUBLE_EQ(r.flipsMean, 5.0);
    EXPECT_NEAR(r.flipsSd, 2.5820, 1e-4);  // sample spread of 6, 8, 4, 2
    EXPECT_DOUBLE_EQ(r.feverMean, 0.5);
    EXPECT_DOUBLE_EQ(r.secondsMean, 9.0);

    // A single play has no sample spread, as the divisor would be 0, so the result must be a plain
    // 0. GIRIGIRI is the landing counted as narrow.
    BalanceRow one = app::Summarise("selection", 1, "good", {Play(true, "GIRIGIRI", 3)});
    EXPECT_DOUBLE_EQ(one.narrow, 1.0);
    EXPECT_DOUBLE_EQ(one.flipsSd, 0.0);
    // An empty list of plays must be accepted as well.
    EXPECT_EQ(app::Summarise("selection", 1, "good", {}).runs, 0);
}

// Win rates per stage for the three skills, and the stages expected to be flagged.
struct CurveCase {
    const char* what;
    std::vector<std::vector<double>> rates;  // [stage][skill]
    std::vector<int> flagged;
    int runs = 0;  // plays behind each rate; 0 leaves chance out
};

TEST(BalanceSummary, FlagsAStageMarkedlyEasierThanTheOneBeforeIt)
{
    // The rise is summed over the three skills: 1.5 to 1.9 is 40 points and flags stage 2, 1.5 to
    // 1.7 is not enough. Each stage is measured against the one just before it, so stage 3 of the
    // hard-stage case is flagged at 2.4 after 0.5 although stage 1 had 3.0. In the last two cases
    // the rise is 0.6; its standard error is about 0.51 with 5 plays a rate but 0.08 with 200.
    const CurveCase cases[] = {
        {"a falling curve", {{1, 0.9, 0.6}, {1, 0.8, 0.5}, {0.9, 0.6, 0.2}}, {}},
        {"a flat curve", {{0.8, 0.5, 0.2}, {0.8, 0.5, 0.2}}, {}},
        {"a rise of 20 points summed is still in the noise", {{0.8, 0.5, 0.2}, {0.9, 0.6, 0.2}}, {}},
        {"a rise of 40 points", {{0.8, 0.5, 0.2}, {1.0, 0.6, 0.3}}, {2}},
        {"an easy stage after a hard one", {{1, 1, 1}, {0.4, 0.1, 0}, {1, 0.8, 0.6}, {0.9, 0.7, 0.5}}, {3}},
        {"a rise of 60 points over 5 plays is chance", {{0.6, 0.4, 0.2}, {0.8, 0.6, 0.4}}, {}, 5},
        {"the same rise over 200 plays is not", {{0.6, 0.4, 0.2}, {0.8, 0.6, 0.4}}, {2}, 200},
    };
    const char* skills[] = {"good", "average", "poor"};
    for (const auto& c : cases) {
        std::vector<BalanceRow> rows;
        // Rows go in by stage and then by skill, with stages numbered from 1 as in the expected
        // lists.
        for (size_t s = 0; s < c.rates.size(); ++s)
            for (size_t k = 0; k < 3; ++k) {
                BalanceRow r;
                r.list = "selection";
                r.stage = static_cast<int>(s) + 1;
                r.skill = skills[k];
                r.winRate = c.rates[s][k];
                r.runs = c.runs;
                rows.push_back(r);
            }
        app::FlagCurveBreaks(rows);
        std::vector<int> flagged;
        // Reading the flag from the good row alone counts each stage once, not once per skill.
        for (auto& r : rows)
            if (r.flagged && r.skill == std::string("good")) flagged.push_back(r.stage);
        EXPECT_EQ(flagged, c.flagged) << c.what;
    }
}

TEST(BalanceSummary, TheCsvHasOneRowPerStageAndSkillAndTheTableNamesTheFlags)
{
    std::vector<BalanceRow> rows = {app::Summarise("control", 1, "good", {Play(true, "SAFE", 4)}),
                                    app::Summarise("control", 2, "good", {Play(false, "FAIL", 2)})};
    // The flag is set by hand, so this test covers the writing of the report and does not depend
    // on where the flagging limits lie.
    rows[1].flagged = true;
    std::string csv = app::BalanceCsv(rows);
    EXPECT_EQ(csv.substr(0, csv.find('\n')),
              "list,stage,skill,runs,win_rate,perfect,safe,narrow,fail,none,flips_mean,flips_sd,fever_jumps_mean,"
              "game_seconds_mean,flagged");
    // The line breaks at both ends make this match a whole row, so an extra, missing or reordered
    // column fails it. The closing 0 is the flag of a stage that is not marked.
    EXPECT_NE(csv.find("\ncontrol,1,good,1,1.000,0.000,1.000,0.000,0.000,0.000,4.00,0.00,0.00,10.00,0\n"),
              std::string::npos)
        << csv;
    EXPECT_NE(csv.find("\ncontrol,2,good,1,0.000,"), std::string::npos) << csv;

    std::string md = app::BalanceMarkdown(rows, 1);
    EXPECT_NE(md.find("## control"), std::string::npos);
    EXPECT_NE(md.find("| 2 **⚑** | good | 0% |"), std::string::npos) << md;
    EXPECT_NE(md.find("- control stage 2"), std::string::npos) << md;
}

}  // namespace
