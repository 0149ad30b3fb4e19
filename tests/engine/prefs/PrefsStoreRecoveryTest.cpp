// What happens to the player's store when things go wrong: the process dies right after a
// write, the file is damaged, or it cannot be opened at all.

#include "engine/prefs/PrefsStore.h"

#include "support/LogRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::PrefsStore;
using testing_support::LogRecorder;
using springline_test::ReadFileBytes;
using springline_test::TempFolder;
using springline_test::WriteFileBytes;

namespace {

// Gives each test a folder and a path in it; the file itself does not exist until a test or a
// store makes it. folder must stay declared before file, which is built from it.
class PrefsStoreRecoveryTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path file = folder / "prefs.sqlite";

    // Counts one entry per damaged store: a -wal or -shm companion moved along with it is skipped.
    std::vector<std::filesystem::path> MovedAsideFiles() const
    {
        std::vector<std::filesystem::path> out;
        for (auto& e : std::filesystem::directory_iterator(folder.Path())) {
            auto name = e.path().filename().string();
            if (name.starts_with("prefs.sqlite.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm"))
                out.push_back(e.path());
        }
        return out;
    }
};

TEST_F(PrefsStoreRecoveryTest, AWriteSurvivesSigkillRightAfterItReturns)
{
    // Fork comes before the parent opens a store, because a SQLite connection must not be carried
    // across a fork.
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The store is never closed: the process dies with the log unmerged.
        auto* store = new PrefsStore(file);
        bool ok = store->SetInt("CURRENT_MONEY", 1234) && store->SetString("SKIN", "ninja") &&
                  store->SetFloat("VOLUME", 0.75f);
        // _exit skips destructors and exit handlers, so the child never runs the fixture's
        // teardown. Code 3 means a write failed, 4 that the kill did not end the process.
        if (!ok) ::_exit(3);
        ::kill(::getpid(), SIGKILL);
        ::_exit(4);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status)) << "child exited with " << WEXITSTATUS(status);
    EXPECT_EQ(WTERMSIG(status), SIGKILL);
    // Nothing merged the log into the main file: reading it back must replay the log.
    EXPECT_TRUE(std::filesystem::exists(file.string() + "-wal"));

    LogRecorder log;
    PrefsStore store(file);
    EXPECT_EQ(store.GetInt("CURRENT_MONEY"), 1234);
    EXPECT_EQ(store.GetString("SKIN"), "ninja");
    EXPECT_EQ(store.GetFloat("VOLUME"), 0.75f);
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
}

// Ways a store file gets damaged. Each must end with the old bytes kept aside and a
// working store at the usual path.
struct Damage {
    const char* name;
    void (*apply)(const std::filesystem::path& file);
};
// googletest finds this by argument lookup and prints the case name instead of raw bytes.
void PrintTo(const Damage& d, std::ostream* os)
{
    *os << d.name;
}

// The bytes are the same on each run and start 13, 151, so SQLite does not find the "SQLite format
// 3" text its header begins with.
void FillWithGarbage(const std::filesystem::path& file)
{
    std::string bytes;
    for (int i = 0; i < 8192; ++i) bytes += static_cast<char>((i * 7919 + 13) % 251);
    WriteFileBytes(file, bytes);
}

void TrashPagesOfARealStore(const std::filesystem::path& file)
{
    {
        PrefsStore store(file);
        // 400 values of 200 bytes make 80000 bytes, well past the 16384 the damage below reaches.
        // The scope closes the store first, so the pages are in the main file when it is read.
        for (int i = 0; i < 400; ++i) store.SetString("key" + std::to_string(i), std::string(200, 'v'));
    }
    std::string bytes = ReadFileBytes(file);
    // The loop below writes up to index 16383, so a shorter file would be overrun.
    ASSERT_GT(bytes.size(), 16384u);
    // Keep the 100-byte header so SQLite still takes it for a database; wreck the b-tree pages.
    for (size_t i = 4096; i < 16384; ++i) bytes[i] = static_cast<char>(0xA5 ^ (i & 0xff));
    WriteFileBytes(file, bytes);
}

class DamagedStoreTest : public PrefsStoreRecoveryTest, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStoreTest, IsMovedAsideKeptAndReplacedByAFreshStore)
{
    GetParam().apply(file);
    // A failed ASSERT in the helper only returns from the helper, so the test has to stop here
    // itself.
    ASSERT_FALSE(HasFatalFailure());
    // Read after the damage but before a store opens the path, since opening moves these bytes
    // away.
    const std::string original = ReadFileBytes(file);

    LogRecorder log;
    {
        PrefsStore store(file);
        ASSERT_TRUE(store.MovedAsideTo().has_value()) << log.AllErrors();
        EXPECT_FALSE(store.IsInMemory());
        auto aside = *store.MovedAsideTo();
        EXPECT_EQ(ReadFileBytes(aside), original);
        EXPECT_TRUE(aside.filename().string().starts_with("prefs.sqlite.corrupt-"));
        ASSERT_EQ(log.Errors().size(), 1u);
        EXPECT_NE(log.Errors()[0].find(aside.string()), std::string::npos) << log.Errors()[0];
        EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos) << log.Errors()[0];

        EXPECT_TRUE(store.Entries().empty());
        // This write is what the second opening reads back, proving that the replacement is on
        // disk and not in memory.
        EXPECT_TRUE(store.SetInt("fresh", 1));
    }
    // Drops the expected report, so the later check covers the second opening only.
    log.Clear();
    PrefsStore reopened(file);
    EXPECT_FALSE(reopened.MovedAsideTo().has_value());
    EXPECT_EQ(reopened.GetInt("fresh"), 1);
    EXPECT_TRUE(log.Errors().empty()) << log.AllErrors();
    EXPECT_EQ(MovedAsideFiles().size(), 1u);
}

// The lambda's result ends the test name, as in Garbage, so each name must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Damage, DamagedStoreTest,
                         ::testing::Values(Damage{"Garbage", FillWithGarbage},
                                           Damage{"TrashedPages", TrashPagesOfARealStore}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PrefsStoreRecoveryTest, DamageTwiceKeepsBothOldFiles)
{
    FillWithGarbage(file);
    {
        PrefsStore store(file);
    }
    // Damages the fresh store that replaced the first one. Both moves may fall close together, and
    // a reused name would leave one file instead of two.
    FillWithGarbage(file);
    LogRecorder log;
    PrefsStore store(file);
    EXPECT_EQ(MovedAsideFiles().size(), 2u);
}

TEST_F(PrefsStoreRecoveryTest, AnUnopenablePathRunsInMemoryAndTouchesNothing)
{
    std::filesystem::create_directory(file);  // a folder where the file should be
    std::filesystem::path inside = file / "keep.txt";
    WriteFileBytes(inside, "player file");

    LogRecorder log;
    PrefsStore store(file);
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_FALSE(store.MovedAsideTo().has_value());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find(file.string()), std::string::npos);

    // The session still takes writes and reads them back, while the folder and the file in it stay
    // untouched.
    EXPECT_TRUE(store.SetInt("coins", 5));
    EXPECT_EQ(store.GetInt("coins"), 5);
    EXPECT_TRUE(std::filesystem::is_directory(file));
    EXPECT_EQ(ReadFileBytes(inside), "player file");
    EXPECT_TRUE(MovedAsideFiles().empty());
}

}  // namespace
