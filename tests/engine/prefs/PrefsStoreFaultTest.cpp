// The store when the disk or the folder lets it down: a full disk, a file it may not write,
// an empty file, a second program on the same folder, and the log folded back on close.

#include "engine/prefs/DataFolder.h"
#include "engine/prefs/PrefsStore.h"

#include "support/LogRecorder.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using engine::PrefsStore;
using testing_support::LogRecorder;
using springline_test::TempFolder;

namespace {

size_t FileSize(const std::filesystem::path& p)
{
    std::error_code ec;
    auto n = std::filesystem::file_size(p, ec);
    return ec ? 0 : static_cast<size_t>(n);
}

size_t Count(const LogRecorder& log, const std::string& word)
{
    size_t n = 0;
    for (auto& e : log.Errors()) n += e.find(word) != std::string::npos;
    return n;
}

// Lets every file of this process grow by at most `room` bytes over the store's files as
// they are now, the way a nearly full disk would; undone when it goes.
class DiskNearlyFull {
public:
    DiskNearlyFull(const std::filesystem::path& file, size_t room)
    {
        ::getrlimit(RLIMIT_FSIZE, &m_Old);
        m_OldHandler = std::signal(SIGXFSZ, SIG_IGN);
        size_t largest = std::max(FileSize(file), FileSize(file.string() + "-wal"));
        rlimit limit = m_Old;
        limit.rlim_cur = largest + room;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~DiskNearlyFull()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_Old);
        std::signal(SIGXFSZ, m_OldHandler);
    }

private:
    rlimit m_Old{};
    void (*m_OldHandler)(int) = nullptr;
};

class PrefsStoreFaultTest : public ::testing::Test {
protected:
    TempFolder folder;
    std::filesystem::path file = folder / "prefs.sqlite";

    // A store holding the counters of three finished levels, closed, so its log is empty.
    void ThreeLevelsPlayed()
    {
        PrefsStore store(file);
        ASSERT_TRUE(store.SetInt("PLAY_COUNT", 4));
        ASSERT_TRUE(store.SetInt("LEVEL_COUNT", 4));
    }
};

TEST_F(PrefsStoreFaultTest, AFullDiskIsReportedOnceAndALevelEndIsSavedWholeOrNotAtAll)
{
    ThreeLevelsPlayed();
    // Room for one commit of one page, not two: written one by one, the play counter would
    // reach the disk and the level counter would not.
    for (size_t room : {size_t(0), size_t(4096 + 24 + 32 + 100)}) {
        SCOPED_TRACE("room " + std::to_string(room));
        LogRecorder log;
        {
            PrefsStore store(file);
            long long play = store.GetInt("PLAY_COUNT"), level = store.GetInt("LEVEL_COUNT");
            DiskNearlyFull disk(file, room);
            {
                PrefsStore::Transaction levelEnd(store);
                store.SetInt("PLAY_COUNT", play + 1);
                store.SetInt("LEVEL_COUNT", level + 1);
            }
            // The levels after it: every write fails now.
            for (int i = 0; i < 20; ++i) {
                PrefsStore::Transaction next(store);
                store.SetInt("PLAY_COUNT", play + 2 + i);
                store.SetInt("LEVEL_COUNT", level + 2 + i);
            }
            ASSERT_TRUE(store.SavingStopped().has_value());
            EXPECT_NE(store.SavingStopped()->find("cannot be written"), std::string::npos) << *store.SavingStopped();
        }
        EXPECT_EQ(Count(log, "progress will not be saved"), 1u) << log.AllErrors();
        EXPECT_LE(log.Errors().size(), 2u) << "one report, one count at close\n" << log.AllErrors();
        PrefsStore again(file);
        EXPECT_EQ(again.GetInt("PLAY_COUNT"), again.GetInt("LEVEL_COUNT")) << "a half-written level end";
        EXPECT_FALSE(again.SavingStopped());
    }
}

TEST_F(PrefsStoreFaultTest, AStoreThatCannotBeWrittenIsReadAsItIsAndSaysSoOnce)
{
    ThreeLevelsPlayed();
    // A folder where the log must go: SQLite can read the file but never write it.
    std::filesystem::create_directory(file.string() + "-wal");
    std::string before = springline_test::ReadFileBytes(file);
    LogRecorder log;
    {
        PrefsStore store(file);
        EXPECT_TRUE(store.IsReadOnly());
        EXPECT_EQ(store.GetInt("LEVEL_COUNT"), 4) << "the saved progress is read, not a fresh profile";
        ASSERT_TRUE(store.SavingStopped().has_value());
        // The session goes on in memory.
        EXPECT_TRUE(store.SetInt("LEVEL_COUNT", 5));
        EXPECT_EQ(store.GetInt("LEVEL_COUNT"), 5);
    }
    EXPECT_EQ(Count(log, "progress will not be saved"), 1u) << log.AllErrors();
    EXPECT_EQ(Count(log, file.string()), log.Errors().size()) << log.AllErrors();
    EXPECT_EQ(springline_test::ReadFileBytes(file), before);
}

TEST_F(PrefsStoreFaultTest, AFileWithoutWritePermissionIsReadAsItIs)
{
    if (::geteuid() == 0) GTEST_SKIP() << "permissions do not stop root";
    ThreeLevelsPlayed();
    ::chmod(file.c_str(), 0400);
    LogRecorder log;
    PrefsStore store(file);
    EXPECT_TRUE(store.IsReadOnly());
    EXPECT_EQ(store.GetInt("PLAY_COUNT"), 4);
    EXPECT_EQ(Count(log, "progress will not be saved"), 1u) << log.AllErrors();
    ::chmod(file.c_str(), 0600);
}

TEST_F(PrefsStoreFaultTest, AnEmptyFileIsKeptAsideAndReported)
{
    std::ofstream(file).flush();
    LogRecorder log;
    PrefsStore store(file);
    ASSERT_TRUE(store.MovedAsideTo().has_value());
    EXPECT_TRUE(std::filesystem::exists(*store.MovedAsideTo()));
    EXPECT_EQ(Count(log, "empty (0 bytes)"), 1u) << log.AllErrors();
    EXPECT_NE(log.AllErrors().find(store.MovedAsideTo()->string()), std::string::npos) << log.AllErrors();
    EXPECT_FALSE(store.IsInMemory());
    EXPECT_TRUE(store.SetInt("LEVEL_COUNT", 2));
}

TEST_F(PrefsStoreFaultTest, ANewStoreLeavesOnlyItsFileBehindAndClosingFoldsTheLogIn)
{
    {
        PrefsStore store(file);
        store.SetInt("LEVEL_COUNT", 9);
        EXPECT_GT(FileSize(file.string() + "-wal"), 0u);
    }
    EXPECT_EQ(FileSize(file.string() + "-wal"), 0u);
    for (auto& e : std::filesystem::directory_iterator(folder.Path()))
        EXPECT_TRUE(e.path().filename().string().starts_with("prefs.sqlite")) << e.path();
    // The file alone holds the value.
    std::filesystem::remove(file.string() + "-wal");
    std::filesystem::remove(file.string() + "-shm");
    PrefsStore again(file);
    EXPECT_EQ(again.GetInt("LEVEL_COUNT"), 9);
}

TEST_F(PrefsStoreFaultTest, ASecondProgramOnTheSameDataFolderIsRefused)
{
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string error;
        char c = engine::LockDataFolder(folder.Path(), error) ? 'y' : 'n';
        if (::write(ready[1], &c, 1) != 1) ::_exit(2);
        if (::read(done[0], &c, 1) < 0) ::_exit(2);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    std::string error;
    EXPECT_FALSE(engine::LockDataFolder(folder.Path(), error));
    EXPECT_NE(error.find(folder.Path().string()), std::string::npos) << error;
    EXPECT_NE(error.find(std::to_string(child)), std::string::npos) << error;
    ASSERT_EQ(::write(done[1], &c, 1), 1);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // Gone with its program, however it ended.
    EXPECT_TRUE(engine::LockDataFolder(folder.Path(), error)) << error;
    for (int fd : {ready[0], ready[1], done[0], done[1]}) ::close(fd);
}

}  // namespace
