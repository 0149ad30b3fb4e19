// Saves the game cannot use as they are: numbers out of range, values kept as another SQLite
// type, keys that do not decrypt (another save secret, a damaged key). Each reads as a valid
// value, names the key or the file once, and keeps what was stored.

#include "SaveFixture.h"

#include "GameTypes.h"
#include "engine/core/World.h"
#include "manager/PlayerDataManager.h"
#include "model/Player.h"
#include "support/TempContent.h"
#include "util/KEY.h"
#include "util/Saturating.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <memory>

using Kestrova::Manager::PlayerDataManager;
using Kestrova::Model::Player;
using Kestrova::Util::SaturatingAdd;
using Kestrova::Util::SaturatingMultiply;
using Kestrova::Util::Constants::KEY;

namespace {

class SaveFaultTest : public springline_test::ProfileFixture {
protected:
    // Both key and text must match exactly. The key is the plain name when the stored key could be
    // decrypted, and the stored key itself when it could not.
    bool Kept(const std::string& key, const std::string& text)
    {
        for (const auto& r : Store().ReadRecords(EncryptedPrefs::RECOVERY_TABLE))
            if (r.key == key && r.text == text) return true;
        return false;
    }
};

// One row: the plain key, the number as text before encryption, and the value the profile should
// show. The last is a long long so that it fits both the counters and the money.
struct OutOfRange {
    const char* key;
    const char* stored;
    long long expected;
};

// The base is already a test fixture, so only the parameter interface is mixed in. TestWithParam
// would bring in ::testing::Test a second time.
class SavedNumberOutOfRange : public SaveFaultTest, public ::testing::WithParamInterface<OutOfRange> {};

TEST_P(SavedNumberOutOfRange, ReadsAsTheNearestValueInRangeAndKeepsTheStoredText)
{
    const OutOfRange& c = GetParam();
    PutEncrypted(c.key, c.stored);
    // Taken before the launch, because the load replaces this text with the corrected value.
    // Finding the entry relies on a key encrypting to the same text each time.
    const std::string storedText = Store().GetString(EncryptedPrefs::Enc::EncryptString(c.key));
    Player& p = Launch();
    const std::string key = c.key;
    // No row expects -12345, so a row with a key that is not listed here fails instead of passing
    // unread.
    long long read = key == KEY::LEVEL_COUNT   ? p.LevelCount()
                     : key == KEY::PLAY_COUNT  ? p.PlayCount()
                     : key == KEY::BALL_LEVEL  ? p.LevelBall()
                     : key == KEY::CURRENT_MONEY ? p.Money()
                                                 : -12345;
    EXPECT_EQ(read, c.expected);
    EXPECT_EQ(ErrorsNaming(std::string("\"") + c.key + "\""), 1u) << m_Log.AllErrors();
    EXPECT_TRUE(Kept(c.key, storedText));
    // The valid value is what the next launch reads, without a new warning.
    m_Log.Clear();
    Launch();
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
}

// Counters and levels have a lower bound of 1, money one of 0. The two long numbers are the
// smallest of the 32-bit and 64-bit types, so they still parse and are caught by range alone.
const OutOfRange OUT_OF_RANGE[] = {
    {KEY::LEVEL_COUNT, "0", 1},       {KEY::LEVEL_COUNT, "-7", 1},  {KEY::PLAY_COUNT, "-2147483648", 1},
    {KEY::BALL_LEVEL, "0", 1},        {KEY::CURRENT_MONEY, "-1", 0}, {KEY::CURRENT_MONEY, "-9223372036854775808", 0},
};
INSTANTIATE_TEST_SUITE_P(Cases, SavedNumberOutOfRange, ::testing::ValuesIn(OUT_OF_RANGE));

TEST(Saturating, CountersAndMoneyStopAtTheEndsOfTheirType)
{
    EXPECT_EQ(SaturatingAdd(INT_MAX, 1), INT_MAX);
    EXPECT_EQ(SaturatingAdd(INT_MAX - 1, 1), INT_MAX);
    EXPECT_EQ(SaturatingAdd(INT_MIN, -1), INT_MIN);
    EXPECT_EQ(SaturatingAdd(41, 1), 42);
    // There is room for 5 and 100 is added. The type is spelled out because the arguments are an
    // int64_t and an int.
    EXPECT_EQ(SaturatingAdd<std::int64_t>(INT64_MAX - 5, 100), INT64_MAX);
    EXPECT_EQ(SaturatingAdd<std::int64_t>(100, 250), 350);

    // The true product is 2^65 - 8, which would wrap to -8, so looking at the sign of a wrapped
    // result is not enough in general.
    EXPECT_EQ(SaturatingMultiply<std::int64_t>(INT64_MAX / 2, 8), INT64_MAX);
    EXPECT_EQ(SaturatingMultiply<std::int64_t>(INT64_MAX, 2), INT64_MAX);
    // The true result is 2^63, one more than the type can hold.
    EXPECT_EQ(SaturatingMultiply<std::int64_t>(INT64_MIN, -1), INT64_MAX);
    EXPECT_EQ(SaturatingMultiply<std::int64_t>(-(INT64_MAX / 2), 8), INT64_MIN);
    // The product is INT64_MAX - 7, which fits, so a check that stops too early would fail here.
    EXPECT_EQ(SaturatingMultiply<std::int64_t>(INT64_MAX / 8, 8), INT64_MAX / 8 * 8);
    EXPECT_EQ(SaturatingMultiply<std::int64_t>(25, -3), -75);
    EXPECT_EQ(SaturatingMultiply(INT_MAX, 0), 0);
}

TEST_F(SaveFaultTest, ALevelCounterAtItsLargestValueStaysThereOnTheNextWin)
{
    PutEncrypted(KEY::LEVEL_COUNT, "2147483647");
    Player& p = Launch();
    EXPECT_EQ(p.LevelCount(), INT_MAX);
    // A plain + 1 would overflow the int. A count wrapped to a negative number would then be read
    // as 1 on the next launch, and the progress would be gone.
    p.SetLevelCount(SaturatingAdd(p.LevelCount(), 1));
    EXPECT_EQ(Launch().LevelCount(), INT_MAX);
    EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
}

TEST_F(SaveFaultTest, AValueStoredAsAnotherTypeIsKeptAndNamed)
{
    const std::string storedKey = EncryptedPrefs::Enc::EncryptString(KEY::LEVEL_COUNT);
    Store().SetInt(storedKey, 12);
    Player& p = Launch();
    // 12 would be a valid level, but a value of the wrong type is not converted: the default is
    // used and the number goes to the recovery table as text.
    EXPECT_EQ(p.LevelCount(), 1);
    EXPECT_EQ(ErrorsNaming("\"LEVEL_COUNT\""), 1u) << m_Log.AllErrors();
    EXPECT_EQ(ErrorsNaming("integer"), 1u) << m_Log.AllErrors();
    EXPECT_TRUE(Kept(KEY::LEVEL_COUNT, "12"));
}

TEST_F(SaveFaultTest, ASaveWrittenUnderAnotherSecretIsLeftAsItIsAndReported)
{
    EncryptedPrefs::Enc::UseSecret("another pass", "another salt");
    {
        Player& p = Launch();
        p.SetLevelCount(30);
        p.SetMoney(5000);
    }
    m_World.reset();
    // A snapshot of the finished run, taken after its world is gone and before the secret changes.
    const auto written = Store().Entries();
    EncryptedPrefs::Enc::ResetSecret();
    // The store is handed over again before the launch that must report. The last Launch() of this
    // test leaves this step out and adds no message.
    EncryptedPrefs::UseStore(&Store());
    m_Log.Clear();
    Player& p = Launch();
    EXPECT_EQ(p.LevelCount(), 1);
    EXPECT_EQ(ErrorsNaming("another one"), 1u) << m_Log.AllErrors();
    EXPECT_EQ(ErrorsNaming(Store().Path().string()), 1u) << m_Log.AllErrors();
    // Every entry of the other secret is still in the store, and copied to the table.
    const auto now = Store().Entries();
    // The same names encrypt to other keys under the usual secret, so the defaults land beside the
    // old entries instead of over them.
    for (const auto& e : written) {
        EXPECT_TRUE(std::any_of(now.begin(), now.end(), [&](const auto& n) { return n.key == e.key; })) << e.key;
        EXPECT_TRUE(Kept(e.key, Store().GetString(e.key))) << e.key;
    }
    // Once a run, however often the main scene loads.
    Launch();
    EXPECT_EQ(ErrorsNaming("another one"), 1u) << m_Log.AllErrors();
}

TEST_F(SaveFaultTest, AKeyWithOneDamagedCharacterIsKeptAndReported)
{
    Launch().SetLevelCount(9);
    m_World.reset();
    const std::string storedKey = EncryptedPrefs::Enc::EncryptString(KEY::LEVEL_COUNT);
    const std::string value = Store().GetString(storedKey);
    std::string damaged = storedKey;
    // The new character always differs from the old one and stays within the base64 alphabet, so
    // the key remains well formed but decodes to other bytes.
    damaged[3] = damaged[3] == 'A' ? 'B' : 'A';
    // The sound key has to go, or the load would find the level under it and never miss the
    // damaged one.
    Store().DeleteKey(storedKey);
    Store().SetString(damaged, value);
    EncryptedPrefs::UseStore(&Store());
    m_Log.Clear();
    Player& p = Launch();
    EXPECT_EQ(p.LevelCount(), 1);
    EXPECT_EQ(ErrorsNaming("damaged"), 1u) << m_Log.AllErrors();
    EXPECT_TRUE(Kept(damaged, value));
    EXPECT_EQ(Store().GetString(damaged), value) << "the damaged entry stays where it was";
}

TEST_F(SaveFaultTest, AValueWithOneDamagedCharacterIsNeverReadAsAnotherNumber)
{
    const std::string good = EncryptedPrefs::Enc::EncryptString("1234567");
    for (size_t at = 0; at < good.size(); ++at) {
        if (good[at] == '=') continue;
        std::string damaged = good;
        // Always a real change: Q becomes R and anything else becomes Q. Padding is skipped above,
        // so just the characters that carry data are tried.
        damaged[at] = good[at] == 'Q' ? 'R' : 'Q';
        SCOPED_TRACE("character " + std::to_string(at) + ": " + damaged);
        PutRawValue(KEY::CURRENT_MONEY, damaged);
        // Cleared on each pass so that the count of one below belongs to this position alone.
        m_Log.Clear();
        const long long money = Launch().Money();
        m_World.reset();
        if (money == 1234567) {
            // Only the unused low bits of the last character changed.
            EXPECT_TRUE(m_Log.Errors().empty()) << m_Log.AllErrors();
        } else {
            EXPECT_EQ(money, 0);
            EXPECT_EQ(ErrorsNaming("\"CURRENT_MONEY\""), 1u) << m_Log.AllErrors();
            // Records of earlier passes may still be in the table, so the exact damaged text of
            // this pass is looked for.
            EXPECT_TRUE(Kept(KEY::CURRENT_MONEY, damaged));
        }
    }
}

}  // namespace
