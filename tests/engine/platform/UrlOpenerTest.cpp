/*
 * Runs the local link opener against a fake helper script and checks what arrives, how finished
 * child processes are collected and how failures are reported. Open only starts the helper; its
 * exit status is learned later through WaitForAll or ReapFinished, whose bookkeeping is static and
 * shared by all openers. The last test covers the scripted double, which starts nothing.
 */
#include "engine/platform/LocalUrlOpener.h"
#include "engine/platform/ScriptedUrlOpener.h"

#include "support/LogRecorder.h"
#include "support/ScopedEnv.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

using engine::LocalUrlOpener;
using testing_support::LogRecorder;
using springline_test::ReadFileBytes;
using springline_test::ScopedEnv;
using springline_test::TempFolder;
using springline_test::WriteFileBytes;

namespace {

// A stand-in xdg-open, first on PATH, that writes how many arguments it got and then each
// argument on its own line.
class FakeOpenerTest : public ::testing::Test {
protected:
    // The members below are initialised in this order, each from earlier ones, so the folder has
    // to come first and the environment changes last.
    TempFolder folder;
    std::filesystem::path argvFile = folder / "argv.txt";
    // Putting the folder in front makes the fake win over an installed xdg-open, and the rest of
    // PATH stays usable.
    std::string path = folder.Path().string() + ":" + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin");
    ScopedEnv pathEnv{"PATH", path.c_str()};
    ScopedEnv outEnv{"SPRINGLINE_FAKE_OPENER_OUT", argvFile.c_str()};

    void InstallOpener(const std::string& name, int exitStatus = 0)
    {
        auto script = folder / name;
        WriteFileBytes(script,
                       "#!/bin/sh\n"
                       "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } "
                       "> \"$SPRINGLINE_FAKE_OPENER_OUT\"\n"
                       "exit " +
                           std::to_string(exitStatus) + "\n");
        ::chmod(script.c_str(), 0755);
    }

    void ExpectNoMarker()
    {
        // Looks for the file that the touch commands inside the test URLs would create if a shell
        // ever interpreted them.
        for (const auto& dir : {std::filesystem::current_path(), folder.Path()}) {
            for (const char* name : {"owned-marker", "owned-marker>x"})
                EXPECT_FALSE(std::filesystem::exists(dir / name)) << (dir / name);
        }
    }
};

TEST_F(FakeOpenerTest, TheUrlArrivesAsExactlyOneVerbatimArgument)
{
    InstallOpener("xdg-open");
    const std::string urls[] = {
        "http://x/?a=1\"; touch owned-marker; $(id)",
        "https://x/a b?c='d'&e=`touch owned-marker`",
        "file:///tmp/$HOME|touch owned-marker>x",
        "https://play.example/store/apps/details?id=com.example.game",
    };
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        // Without this, output left from the previous URL could be mistaken for a new run.
        std::filesystem::remove(argvFile);
        LogRecorder log;
        LocalUrlOpener opener;
        ASSERT_TRUE(opener.Open(url)) << log.AllErrors();
        // The helper runs on its own after Open returns, so its output may be read only once it
        // has finished.
        EXPECT_TRUE(LocalUrlOpener::WaitForAll()) << log.AllErrors();
        // The leading 1 is the argument count; a URL split at its spaces would give a higher
        // number.
        EXPECT_EQ(ReadFileBytes(argvFile), "1\n" + url + "\n");
        EXPECT_EQ(LocalUrlOpener::RunningCount(), 0u);
        ExpectNoMarker();
    }
}

TEST_F(FakeOpenerTest, FinishedHelpersAreReapedWithoutWaiting)
{
    InstallOpener("xdg-open");
    LocalUrlOpener opener;
    ASSERT_TRUE(opener.Open("https://x/1"));
    ASSERT_TRUE(opener.Open("https://x/2"));
    // Poll as the app's frame loop would; the helper exits on its own.
    for (int i = 0; i < 1000 && LocalUrlOpener::RunningCount() > 0; ++i) {
        // At most 1000 rounds of 5 milliseconds, so a stuck helper fails the test after about five
        // seconds instead of hanging it.
        LocalUrlOpener::ReapFinished();
        ::usleep(5000);
    }
    EXPECT_EQ(LocalUrlOpener::RunningCount(), 0u);
    // No child of this process is left unreaped.
    errno = 0;
    // With WNOHANG, 0 would mean a child still running and a positive number one that had not been
    // collected. Only -1 with ECHILD says that there are no children left.
    EXPECT_EQ(::waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
}

TEST_F(FakeOpenerTest, AFailingOpenerIsReportedWithTheUrl)
{
    InstallOpener("xdg-open", 3);
    LogRecorder log;
    LocalUrlOpener opener;
    // Starting the helper succeeded, so Open returns true; the exit status 3 shows up only in the
    // wait.
    ASSERT_TRUE(opener.Open("https://x/fails"));
    EXPECT_FALSE(LocalUrlOpener::WaitForAll());
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("https://x/fails"), std::string::npos);
    EXPECT_NE(log.Errors()[0].find("status 3"), std::string::npos);
}

TEST_F(FakeOpenerTest, AMissingOpenerFailsAtOnce)
{
    LogRecorder log;
    LocalUrlOpener opener("springline-no-such-opener");
    // A helper that cannot be started is reported by Open itself, and nothing is left to wait for.
    EXPECT_FALSE(opener.Open("https://x/"));
    EXPECT_EQ(LocalUrlOpener::RunningCount(), 0u);
    ASSERT_EQ(log.Errors().size(), 1u);
    EXPECT_NE(log.Errors()[0].find("springline-no-such-opener"), std::string::npos);
}

TEST_F(FakeOpenerTest, UrlsTheOpenerWouldMisreadAreRefused)
{
    InstallOpener("xdg-open");
    // Refused are the empty string, a leading hyphen, which a command would take for an option,
    // and control characters: newline, NUL, tab and DEL. The length 11 is given because a plain
    // literal would end at the NUL after 9 characters.
    const std::string urls[] = {
        "", "-h", "--manual", "http://x/\nrm -rf", std::string("http://x/\0y", 11), "a\tb", "http://x/\x7f"};
    for (const std::string& url : urls) {
        SCOPED_TRACE(url);
        LogRecorder log;
        LocalUrlOpener opener;
        EXPECT_FALSE(opener.Open(url));
        EXPECT_EQ(log.Errors().size(), 1u);
    }
    EXPECT_EQ(LocalUrlOpener::RunningCount(), 0u);
    // The fake writes this file whenever it runs, so its absence shows that no helper was started.
    EXPECT_FALSE(std::filesystem::exists(argvFile));
}

TEST(ScriptedUrlOpenerTest, RecordsAndAnswersAsTold)
{
    engine::ScriptedUrlOpener opener;
    EXPECT_TRUE(opener.Open("https://a/"));
    opener.SetResult(false);
    EXPECT_FALSE(opener.Open("https://b/?q=\"x\""));
    // The second URL is recorded although Open answered false.
    EXPECT_EQ(opener.Opened(), (std::vector<std::string>{"https://a/", "https://b/?q=\"x\""}));
}

}  // namespace
