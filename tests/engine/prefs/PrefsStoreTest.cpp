/*
 * Runs PrefsStore against a real SQLite file in a temporary folder: typed values, what reaches the
 * disk, deletion, record tables, file modes and the default store. Where a value must outlive the
 * store, the test lets one store close and reads through a second one on the same path. Refused
 * writes are checked both by the returned bool and by the errors a LogRecorder collects. The last
 * test also changes process-wide state, the folder override and the default store, and has to put
 * both back.
 */
#include "engine/prefs/PrefsStore.h"

#include "engine/prefs/DataFolder.h"
#include "support/LogRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cmath>
#include <functional>
#include <limits>

using engine::EPrefsType;
using engine::PrefsStore;
using testing_support::LogRecorder;
using springline_test::TempFolder;

namespace {

class PrefsStoreTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path file = folder / "prefs.sqlite";
};

// Sentinels no test value equals, so "gave the default" is unambiguous.
constexpr const char* TEXT_DEFAULT = "<default>";
// Negative and far from the values the typed-read test stores, so a getter that returned 0 or a
// converted 7 could not pass for the default.
constexpr std::int64_t INT_DEFAULT = -987654321;
constexpr float FLOAT_DEFAULT = -42.25f;

// Reads each key through each getter. For a stored key one getter gives the value and the other
// two their defaults; for the missing key all three give defaults.
TEST_F(PrefsStoreTest, ReadsAreTypedAndGiveTheDefaultForAnyOtherType)
{
    PrefsStore store(file);
    // Values chosen so that a converting reader would "succeed": "7" parses as 7, 7 as 7.0.
    ASSERT_TRUE(store.SetString("text", "7"));
    ASSERT_TRUE(store.SetInt("integer", 7));
    ASSERT_TRUE(store.SetFloat("float", 7.0f));

    struct Row {
        const char* key;
        EPrefsType stored;
    };
    const Row rows[] = {
        {"text", EPrefsType::TEXT},
        {"integer", EPrefsType::INTEGER},
        {"float", EPrefsType::FLOAT},
        {"missing", EPrefsType::NONE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.key);
        EXPECT_EQ(store.EntryType(row.key), row.stored);
        EXPECT_EQ(store.HasKey(row.key), row.stored != EPrefsType::NONE);
        EXPECT_EQ(store.GetString(row.key, TEXT_DEFAULT), row.stored == EPrefsType::TEXT ? "7" : TEXT_DEFAULT);
        EXPECT_EQ(store.GetInt(row.key, INT_DEFAULT), row.stored == EPrefsType::INTEGER ? 7 : INT_DEFAULT);
        EXPECT_EQ(store.GetFloat(row.key, FLOAT_DEFAULT), row.stored == EPrefsType::FLOAT ? 7.0f : FLOAT_DEFAULT);
        // The one-read form gives the same entry: its type, and only that type's value.
        const engine::PrefsValue v = store.Get(row.key);
        // Get takes no default, so the fields of the other types must be empty or zero: for
        // "integer" that is text "", integer 7, real 0.
        EXPECT_EQ(v.type, row.stored);
        EXPECT_EQ(v.text, row.stored == EPrefsType::TEXT ? "7" : "");
        EXPECT_EQ(v.integer, row.stored == EPrefsType::INTEGER ? 7 : 0);
        EXPECT_EQ(v.real, row.stored == EPrefsType::FLOAT ? 7.0f : 0.0f);
    }
}

TEST_F(PrefsStoreTest, ValuesRoundTripExactlyAcrossReopen)
{
    // The ends of the range catch a detour through double, which would round the maximum up to
    // 2^63; 1LL << 40 would become 0 if cut to 32 bits.
    const std::int64_t ints[] = {0, -1, std::numeric_limits<std::int64_t>::min(),
                                 std::numeric_limits<std::int64_t>::max(), 1LL << 40};
    // Includes the largest finite float and the smallest subnormal one, which a store with less
    // range or too few digits would change.
    const float floats[] = {0.1f, -0.0f, 3.4028235e38f, 1.0e-45f, std::numeric_limits<float>::infinity(), -1.5f};
    // The length 10 counts 3 letters, the NUL and 6 letters; without it the string would end at
    // "nul". The long text is well over one database page.
    const std::string texts[] = {"", "héllo 日本語 Привет", std::string("nul\0inside", 10), std::string(100000, 'x')};

    {
        PrefsStore store(file);
        for (size_t i = 0; i < std::size(ints); ++i) ASSERT_TRUE(store.SetInt("i" + std::to_string(i), ints[i]));
        for (size_t i = 0; i < std::size(floats); ++i) ASSERT_TRUE(store.SetFloat("f" + std::to_string(i), floats[i]));
        for (size_t i = 0; i < std::size(texts); ++i) ASSERT_TRUE(store.SetString("t" + std::to_string(i), texts[i]));
    }
    PrefsStore store(file);
    for (size_t i = 0; i < std::size(ints); ++i) EXPECT_EQ(store.GetInt("i" + std::to_string(i), INT_DEFAULT), ints[i]);
    for (size_t i = 0; i < std::size(floats); ++i) {
        float got = store.GetFloat("f" + std::to_string(i), FLOAT_DEFAULT);
        EXPECT_EQ(got, floats[i]) << i;
        // -0.0f == 0.0f is true, so the comparison above cannot see a lost sign.
        EXPECT_EQ(std::signbit(got), std::signbit(floats[i])) << i;
    }
    for (size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(store.GetString("t" + std::to_string(i), TEXT_DEFAULT), texts[i]) << i;
        // Shows that the empty text is a stored entry and not a missing key.
        EXPECT_EQ(store.EntryType("t" + std::to_string(i)), EPrefsType::TEXT);
    }
}

TEST_F(PrefsStoreTest, WritingAnotherTypeReplacesTheEntry)
{
    PrefsStore store(file);
    store.SetString("k", "text");
    store.SetInt("k", 5);
    EXPECT_EQ(store.EntryType("k"), EPrefsType::INTEGER);
    EXPECT_EQ(store.GetString("k", TEXT_DEFAULT), TEXT_DEFAULT);
    EXPECT_EQ(store.GetInt("k"), 5);
    // One entry is left because a key is unique across types, not once per type.
    EXPECT_EQ(store.Entries().size(), 1u);
}

// A write of the value an entry already holds is not made again (no commit, no sync: the log
// does not grow), and only exactly that value counts as held: another type, another sign of
// zero, a missing key or a longer text is written.
TEST_F(PrefsStoreTest, OnlyAWriteThatChangesTheEntryReachesTheDisk)
{
    // Each row sets up an entry with before, then makes one write; written says whether the log
    // must grow. check runs twice, on the open store and after a reopen.
    struct Case {
        const char* name;
        std::function<void(PrefsStore&)> before;  // what the entry holds
        std::function<bool(PrefsStore&)> write;
        bool written;
        std::function<void(PrefsStore&)> check;
    };
    // The builders capture v by value because the returned function runs later, in the loop.
    auto text = [](const char* v) { return [v](PrefsStore& s) { return s.SetString("k", v); }; };
    auto integer = [](std::int64_t v) { return [v](PrefsStore& s) { return s.SetInt("k", v); }; };
    auto real = [](float v) { return [v](PrefsStore& s) { return s.SetFloat("k", v); }; };
    // Turns a write into a setup step by dropping its result, so one builder serves both columns.
    auto holds = [](auto set) { return [set](PrefsStore& s) { set(s); }; };
    const Case cases[] = {
        {"SameText", holds(text("7")), text("7"), false, [](PrefsStore& s) { EXPECT_EQ(s.GetString("k"), "7"); }},
        {"SameEmptyText", holds(text("")), text(""), false, [](PrefsStore& s) { EXPECT_TRUE(s.HasKey("k")); }},
        {"LongerText", holds(text("7")), text("7\x01"), true,
         [](PrefsStore& s) { EXPECT_EQ(s.GetString("k"), "7\x01"); }},
        {"SameInteger", holds(integer(-5)), integer(-5), false, [](PrefsStore& s) { EXPECT_EQ(s.GetInt("k"), -5); }},
        {"SameFloat", holds(real(0.25f)), real(0.25f), false,
         [](PrefsStore& s) { EXPECT_EQ(s.GetFloat("k"), 0.25f); }},
        {"TextOfTheSameNumber", holds(text("5")), integer(5), true,
         [](PrefsStore& s) { EXPECT_EQ(s.EntryType("k"), EPrefsType::INTEGER); }},
        {"IntegerOfTheSameFloat", holds(real(5.0f)), integer(5), true,
         [](PrefsStore& s) { EXPECT_EQ(s.EntryType("k"), EPrefsType::INTEGER); }},
        {"NegativeZero", holds(real(0.0f)), real(-0.0f), true,
         [](PrefsStore& s) { EXPECT_TRUE(std::signbit(s.GetFloat("k", 1.0f))); }},
        {"EmptyTextOfAMissingKey", [](PrefsStore&) {}, text(""), true,
         [](PrefsStore& s) { EXPECT_TRUE(s.HasKey("k")); }},
    };
    const std::filesystem::path log = file.string() + "-wal";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            PrefsStore store(file);
            // All rows share one file and the key "k", so the entry left by the row before must go
            // first; the missing-key row depends on it.
            ASSERT_TRUE(store.DeleteAll());
            c.before(store);
            // Taken after the setup, so only the write under test can make the log grow. This
            // file_size overload throws if the log is missing.
            const auto logBefore = std::filesystem::file_size(log);
            // True for a skipped write too: an entry that already holds the value counts as
            // success.
            EXPECT_TRUE(c.write(store));
            EXPECT_EQ(std::filesystem::file_size(log) > logBefore, c.written);
            c.check(store);
        }
        // A new store has to find the entry on disk, so a change kept only in memory would fail
        // here.
        PrefsStore again(file);
        c.check(again);
    }
}

TEST_F(PrefsStoreTest, HasDeleteAndEnumerate)
{
    PrefsStore store(file);
    store.SetInt("b", 2);
    store.SetString("a", "one");
    store.SetFloat("c", 3.5f);
    store.SetInt("d", 4);

    EXPECT_TRUE(store.DeleteKey("d"));
    EXPECT_TRUE(store.DeleteKey("never-there"));  // deleting nothing is not a failure
    EXPECT_FALSE(store.HasKey("d"));
    EXPECT_EQ(store.GetInt("d", INT_DEFAULT), INT_DEFAULT);

    // Entries come sorted by key, not in the order written: b, a, c went in and a, b, c come out.
    auto entries = store.Entries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].key, "a");
    EXPECT_EQ(entries[0].type, EPrefsType::TEXT);
    EXPECT_EQ(entries[1].key, "b");
    EXPECT_EQ(entries[1].type, EPrefsType::INTEGER);
    EXPECT_EQ(entries[2].key, "c");
    EXPECT_EQ(entries[2].type, EPrefsType::FLOAT);

    // Written before DeleteAll, so the record is there to be lost if the wipe reached beyond the
    // settings.
    store.AppendRecord("recovery", "save", "kept");
    EXPECT_TRUE(store.DeleteAll());
    store.Flush();
    EXPECT_TRUE(store.Entries().empty());
    EXPECT_FALSE(store.HasKey("a"));
    // Wiping the settings must not throw away what the game set aside for recovery.
    EXPECT_EQ(store.ReadRecords("recovery").size(), 1u);
}

TEST_F(PrefsStoreTest, KeysAndValuesFromOutsideAreStoredVerbatim)
{
    // Quotes, SQL text, an empty key, outer spaces, wildcards and non-ASCII letters. Each value is
    // its key plus its index, such as "plain=0", so values that ended up under the wrong key show.
    const std::string keys[] = {
        "plain",       "a'b", "\"quoted\"",   "'; DROP TABLE prefs; --", "x\"); DELETE FROM prefs; --",
        "semi;colon;", "",    " spaced key ", "%_wildcards_%",           "キー",
    };
    PrefsStore store(file);
    for (size_t i = 0; i < std::size(keys); ++i)
        ASSERT_TRUE(store.SetString(keys[i], keys[i] + "=" + std::to_string(i)));

    auto entries = store.Entries();
    // Equal counts mean that no two keys were merged and none was dropped.
    ASSERT_EQ(entries.size(), std::size(keys));
    for (size_t i = 0; i < std::size(keys); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(store.GetString(keys[i], TEXT_DEFAULT), keys[i] + "=" + std::to_string(i));
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](auto& e) { return e.key == keys[i]; }));
    }
    EXPECT_FALSE(store.HasKey("%"));  // keys are compared, never pattern-matched
}

TEST_F(PrefsStoreTest, NanIsRefusedAndTheOldValueStays)
{
    LogRecorder log;
    PrefsStore store(file);
    store.SetFloat("speed", 2.5f);
    // SQLite stores a NaN as NULL, so it could not be read back as a float. The refusal must come
    // before the old entry is touched.
    EXPECT_FALSE(store.SetFloat("speed", std::numeric_limits<float>::quiet_NaN()));
    EXPECT_EQ(store.GetFloat("speed"), 2.5f);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("speed"), std::string::npos);
}

TEST_F(PrefsStoreTest, FilesArePrivateWhateverTheUmask)
{
    // With a umask of 0 nothing is masked off, so the 0600 seen below must come from the store
    // itself. The umask belongs to the whole process, hence the old one is put back.
    mode_t old = ::umask(0);
    {
        PrefsStore store(file);
        store.SetInt("coins", 10);  // makes the -wal and -shm files exist while the store is open
        // Checked while the store is open, because closing it may remove the two companions.
        for (const char* suffix : {"", "-wal", "-shm"}) {
            auto path = file.string() + suffix;
            struct stat st {};
            ASSERT_EQ(::stat(path.c_str(), &st), 0) << path;
            EXPECT_EQ(st.st_mode & 0777, 0600u) << path;
        }
    }
    ::umask(old);
}

TEST_F(PrefsStoreTest, AnExistingLooseFileIsTightened)
{
    {
        PrefsStore store(file);
    }
    ::chmod(file.c_str(), 0644);
    // Opening alone must correct the mode: nothing is written before the check.
    PrefsStore store(file);
    struct stat st {};
    ASSERT_EQ(::stat(file.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(PrefsStoreTest, RecordTablesKeepEveryRecordInOrder)
{
    PrefsStore store(file);
    // A quote that would end an SQL literal, a newline and control bytes: the text has to come
    // back byte for byte.
    const std::string damaged = "garbled'); DROP TABLE prefs; --\n\x01\x02 base64==";
    ASSERT_TRUE(store.AppendRecord("recovery", "SAVE_DATA", damaged, "2024-05-01T10:00:00Z"));
    ASSERT_TRUE(store.AppendRecord("recovery", "SAVE_DATA", "second", "2024-05-01T10:00:01Z"));
    ASSERT_TRUE(store.AppendRecord("recovery", "OTHER", "third"));
    // Works only if the prefs table is still there after the DROP TABLE text was stored.
    store.SetInt("still", 1);

    auto records = store.ReadRecords("recovery");
    ASSERT_EQ(records.size(), 3u);
    EXPECT_EQ(records[0].key, "SAVE_DATA");
    EXPECT_EQ(records[0].text, damaged);
    EXPECT_EQ(records[0].time, "2024-05-01T10:00:00Z");
    EXPECT_EQ(records[1].text, "second");
    // Two records share the key SAVE_DATA and both stay; ids rise in the order of appending.
    EXPECT_LT(records[0].id, records[1].id);
    EXPECT_LT(records[1].id, records[2].id);
    // No time given: stamped now, in UTC ISO 8601 ("YYYY-MM-DDTHH:MM:SSZ").
    ASSERT_EQ(records[2].time.size(), 20u);
    // The date takes 10 characters, so T sits at index 10; 8 of time and the Z make 20.
    EXPECT_EQ(records[2].time[10], 'T');
    EXPECT_EQ(records[2].time.back(), 'Z');

    // Reading a table that was never made gives an empty list, not a failure.
    EXPECT_TRUE(store.ReadRecords("never_written").empty());
    EXPECT_EQ(store.GetInt("still"), 1);
}

TEST_F(PrefsStoreTest, BadRecordTableNamesAreRefusedAndReported)
{
    // Covers an empty name, a leading digit, characters outside letters, digits and underscore,
    // the settings table and SQLite's reserved sqlite_ prefix. SQLite ignores case in table names,
    // so PREFS is the settings table too.
    const char* names[] = {"",       "1abc",  "bad name",      "x;DROP TABLE prefs", "a\"b",
                           "prefs",  "PREFS", "sqlite_master", "Sqlite_Sequence",    "tab-le",
                           "ünicode"};
    PrefsStore store(file);
    store.SetInt("coins", 3);
    for (const char* name : names) {
        SCOPED_TRACE(name);
        // A recorder for each name ties the single report to that name. It is counted before
        // ReadRecords, so it covers the refused append alone.
        LogRecorder log;
        EXPECT_FALSE(PrefsStore::IsValidTableName(name));
        EXPECT_FALSE(store.AppendRecord(name, "k", "v"));
        EXPECT_EQ(log.Errors().size(), 1u);
        EXPECT_TRUE(store.ReadRecords(name).empty());
    }
    EXPECT_EQ(store.GetInt("coins"), 3);
    for (const char* name : {"recovery", "_x", "A1_b2"}) EXPECT_TRUE(PrefsStore::IsValidTableName(name)) << name;
}

TEST_F(PrefsStoreTest, DefaultStoreLivesInTheDataFolder)
{
    engine::SetDataFolderOverride(folder / "data");
    // A default store left open earlier would keep its old path; closing it makes the next
    // Default() open in the folder just set.
    PrefsStore::CloseDefault();
    PrefsStore::Default().SetInt("LevelCount", 12);
    EXPECT_EQ(PrefsStore::Default().Path(), folder / "data" / "prefs.sqlite");
    EXPECT_TRUE(std::filesystem::exists(folder / "data" / "prefs.sqlite"));
    // Closing here forces the next read to come from the file.
    PrefsStore::CloseDefault();
    EXPECT_EQ(PrefsStore::Default().GetInt("LevelCount"), 12);
    // Closed before the override is cleared, so later users of Default() do not get a store in
    // this test's folder.
    PrefsStore::CloseDefault();
    engine::SetDataFolderOverride({});
}

}  // namespace
