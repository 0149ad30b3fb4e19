// The parameter tables and the amount format: the CSV rules, the getters' rows, the shipped
// tables against --check-content's rules, and coin amounts in each language.

#include "ContentChecks.h"
#include "engine/EngineTypes.h"
#include "util/AmountFormat.h"
#include "util/CSVReader.h"
#include "util/parameter/Datas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Kestrova::Util::AmountFormat;
using Kestrova::Util::CSVReader;
using Kestrova::Util::Parameter::Datas;

namespace {

// A CSV text and the rows it must parse to; the name appears in the failure message.
struct CsvCase {
    const char* name;
    std::string text;
    CSVReader::Rows rows;
};

TEST(CSVReaderTest, LineAndQuoteRules)
{
    // A comma splits only outside quotes. Quotes, and the commas between them, are dropped from
    // the field, so "x,y,z" becomes xyz and "12,345" becomes 12345. A line ending closes its row
    // without opening another, so a final one adds nothing, while an empty line in between gives a
    // row with one empty field. Empty text gives no rows at all.
    const std::vector<CsvCase> cases = {
        {"quoted thousands", "1,\"12,345\",3\n", {{"1", "12345", "3"}}},
        {"comma inside quotes does not split", "a,\"x,y,z\",b\n", {{"a", "xyz", "b"}}},
        {"LF", "1,2\n3,4\n", {{"1", "2"}, {"3", "4"}}},
        {"CR", "1,2\r3,4\r", {{"1", "2"}, {"3", "4"}}},
        {"CR LF", "1,2\r\n3,4\r\n", {{"1", "2"}, {"3", "4"}}},
        {"mixed endings", "1\r\n2\n3\r4", {{"1"}, {"2"}, {"3"}, {"4"}}},
        {"last line without an ending", "1,2\n3,4", {{"1", "2"}, {"3", "4"}}},
        {"empty line inside is a row", "1\n\n2\n", {{"1"}, {""}, {"2"}}},
        {"no trimming", " 1 , 2 \n", {{" 1 ", " 2 "}}},
        {"empty fields", ",,\n", {{"", "", ""}}},
        {"quotes deleted everywhere", "\"a\"b,\"\"\n", {{"ab", ""}}},
        // An odd quote: the commas before it count as inside, as the rule says.
        {"unbalanced quote", "a,b,\"c\n", {{"abc"}}},
        {"empty text", "", {}},
    };
    for (const auto& c : cases) EXPECT_EQ(CSVReader::Parse(c.text), c.rows) << c.name;
}

TEST(DatasTest, FieldParsing)
{
    // Blanks around the number are accepted, and so is a leading sign.
    EXPECT_EQ(Datas::ParseInteger(" 12345 "), 12345);
    EXPECT_EQ(Datas::ParseInteger("-7"), -7);
    EXPECT_EQ(Datas::ParseInteger("+7"), 7);
    // Blanks inside the number, a second sign and trailing characters all give no value. The last
    // entry has twenty digits, more than a 64-bit integer can hold, and must be refused rather
    // than wrapped.
    for (const char* bad : {"", " ", "12a", "1 2", "1.5", "--1", "99999999999999999999"})
        EXPECT_FALSE(Datas::ParseInteger(bad).has_value()) << bad;
    EXPECT_DOUBLE_EQ(Datas::ParseDecimal("2.95").value(), 2.95);
    EXPECT_DOUBLE_EQ(Datas::ParseDecimal(" 3 ").value(), 3.0);
    EXPECT_FALSE(Datas::ParseDecimal("2,95").has_value()) << "the table writes decimals with a dot";
    EXPECT_FALSE(Datas::ParseDecimal("x").has_value());
}

// Runs against the real content folder. The rows in Datas are static, so they are reset before and
// after each test; otherwise rows set with UseRows would reach the next one.
class ShippedTables : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::InitEngine(SPRINGLINE_CONTENT_DIR);
        Datas::Reset();
    }
    void TearDown() override { Datas::Reset(); }
};

TEST_F(ShippedTables, PowerAndHitPointsReadTheNextRowUpTo999)
{
    const auto& rows = Datas::Rows();
    ASSERT_EQ(rows.size(), 1000u);
    // Reads a cell straight from the rows, bypassing the getters under test. It dereferences the
    // parsed value, so it may be used only on cells that hold whole numbers.
    const auto field = [&](int row, CSVReader::Column c) {
        return static_cast<int>(*Datas::ParseInteger(rows[static_cast<size_t>(row)][static_cast<size_t>(c)]));
    };
    using C = CSVReader::Column;
    // Power and hit points come from the row after the level, the cost from the level's own row:
    // level 17 reads row 18 for the first two and row 17 for the cost.
    for (int level : {1, 17, 997}) {
        EXPECT_EQ(Datas::GetPower(level), field(level + 1, C::POWER)) << level;
        EXPECT_EQ(Datas::GetHp(level), field(level + 1, C::HP)) << level;
        EXPECT_EQ(Datas::GetCost(level), field(level, C::REQUIRED_MONEY)) << level;
    }
    // Level 998 reaches the last row, 998 + 1 = 999, and higher levels stay on it instead of
    // running past the table.
    for (int level : {998, 999, 5000}) {
        EXPECT_EQ(Datas::GetPower(level), field(999, C::POWER)) << level;
        EXPECT_EQ(Datas::GetHp(level), field(999, C::HP)) << level;
    }
    EXPECT_EQ(Datas::GetCost(40), 12460) << "the quoted \"12,460\" of row 40";
    EXPECT_DOUBLE_EQ(Datas::GetOfflineReward(40), 2.95);
    EXPECT_EQ(Datas::GetEnemyReward(5000), Datas::GetEnemyReward(998));
}

TEST_F(ShippedTables, MissingRowsAreUnaffordableNotFree)
{
    // Row 1 has a cost that is not a number, and row 500 does not exist. Both must give
    // UNPRICED_COST, because a cost of 0 would make the upgrade free; power and offline reward
    // fall back to 0 instead.
    Datas::UseRows(CSVReader::Parse("0,150,1,100,0,1.00\n1,oops,1,100,0,1.00\n"));
    EXPECT_EQ(Datas::GetCost(1), Datas::UNPRICED_COST);
    EXPECT_EQ(Datas::GetCost(500), Datas::UNPRICED_COST);
    EXPECT_EQ(Datas::GetPower(500), 0);
    EXPECT_DOUBLE_EQ(Datas::GetOfflineReward(500), 0.0);
}

TEST_F(ShippedTables, BothPassTheContentCheck)
{
    std::vector<std::string> errors;
    Kestrova::CheckParameterTables(errors);
    // The streamed part runs only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST(ParameterCheckTest, NamesShortTablesAndBadFields)
{
    using C = CSVReader::Column;
    std::vector<std::string> errors;
    // Row 0 is valid and row 1 has two bad fields. The flag in each column entry says whether
    // decimals are allowed.
    Kestrova::CheckParameterTable("0,150,1,100,0,1.00\n1,\"1,5x\",1,100,0,1.0.0\n", "Resources/MasterData/parameter.csv",
                                  {{C::REQUIRED_MONEY, "REQUIRED_MONEY", false}, {C::OFFLINE_REWARD, "OFFLINE_REWARD", true}},
                                  errors);
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_EQ(errors[0], "Resources/MasterData/parameter.csv: 2 rows, but the game reads rows 0 to 999");
    EXPECT_EQ(errors[1], "Resources/MasterData/parameter.csv:2: column 1 (REQUIRED_MONEY) is \"15x\", not a whole number");
    EXPECT_EQ(errors[2], "Resources/MasterData/parameter.csv:2: column 5 (OFFLINE_REWARD) is \"1.0.0\", not a number");
}

TEST(AmountFormatTest, GroupsByTheLanguage)
{
    const std::string nb = AmountFormat::NO_BREAK_SPACE;
    struct Case {
        const char* lang;
        long long amount;
        std::string text;
    };
    // The language picks the separator, and an unknown code such as xx falls back to the comma.
    // INT64_MIN has no positive counterpart in a long long, so this row guards against negating
    // the amount before grouping it.
    const std::vector<Case> cases = {
        {"en", 0, "0"},           {"en", 999, "999"},           {"en", 1500, "1,500"},
        {"en", 12195, "12,195"},  {"en", 1234567, "1,234,567"}, {"en", -4500, "-4,500"},
        {"ja", 12195, "12,195"},  {"ko", 12195, "12,195"},      {"zh_cn", 12195, "12,195"},
        {"zh_tw", 12195, "12,195"}, {"de", 12195, "12.195"},    {"de", 1500, "1.500"},
        {"it", 12195, "12.195"},  {"es", 12195, "12.195"},      {"pt", 12195, "12.195"},
        {"id", 12195, "12.195"},  {"fr", 12195, "12" + nb + "195"}, {"ru", 12195, "12" + nb + "195"},
        {"ru", 1234567, "1" + nb + "234" + nb + "567"},         {"xx", 12195, "12,195"},
        {"en", INT64_MIN, "-9,223,372,036,854,775,808"},
    };
    for (const auto& c : cases) EXPECT_EQ(AmountFormat::Format(c.amount, c.lang), c.text) << c.lang << " " << c.amount;
}

}  // namespace
