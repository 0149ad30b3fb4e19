// The save as the command line reaches it: one program at a time on a data folder, no
// nameless or root data folder, and --level that starts a run without moving the save.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

struct ProgramRun {
    int status = -1;
    std::string out, err;
};

std::string Slurp(const fs::path& p)
{
    std::ifstream in(p);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// Like a plain scratch-folder fixture, except that Springline() adds no data folder itself, so a
// test can leave it nameless, point it at the root or share it with another process.
class SaveCommandLine : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        m_Tmp = fs::temp_directory_path() / ("springline-save-cli-" + std::to_string(rd()));
        m_Data = m_Tmp / "data";
        fs::create_directories(m_Data);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(m_Tmp, ec);
    }
    // args must bring their own --data-dir.
    ProgramRun Springline(const std::string& args)
    {
        fs::path out = m_Tmp / "out.txt", err = m_Tmp / "err.txt";
        std::string cmd = std::string("'") + SPRINGLINE_EXECUTABLE + "' " + args + " >'" + out.string() + "' 2>'" +
                          err.string() + "' </dev/null";
        int raw = std::system(cmd.c_str());
        // Braced initialisers are evaluated from left to right, and the files are read only after
        // std::system has returned, when the output is complete.
        return {WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, Slurp(out), Slurp(err)};
    }
    // The leading space lets the result be added straight after other arguments.
    std::string DataDir() const { return " --data-dir '" + m_Data.string() + "'"; }
    // The "level N ..." line of a one-level bot run.
    static std::string FirstLevelLine(const ProgramRun& r)
    {
        // Lines before the first level line are skipped. With no such line the result is empty,
        // and the callers' prefix checks then fail.
        std::istringstream lines(r.out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("level ", 0) == 0) return line;
        return {};
    }

    fs::path m_Tmp;
    fs::path m_Data;
};

TEST_F(SaveCommandLine, ASecondProgramOnTheSameSaveIsRefused)
{
    // fork and execl are used instead of the shell so that the returned id is the program's own:
    // the refusal message must name it and the kill must hit it. If execl fails, _exit ends the
    // child at once, so it does not go on running the tests as a second copy.
    pid_t first = ::fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        ::execl(SPRINGLINE_EXECUTABLE, SPRINGLINE_EXECUTABLE, "--headless", "--frames", "100000000", "--data-dir",
                m_Data.c_str(), static_cast<char*>(nullptr));
        ::_exit(127);
    }
    const fs::path lock = m_Data / "springline.lock";
    // Waits until the first program has written its lock file, at most 200 * 25 ms = 5 seconds. A
    // file that does not exist yet reads as empty, so one test covers both cases.
    for (int i = 0; i < 200 && Slurp(lock).empty(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(25));
    ProgramRun second = Springline("--headless --frames 10" + DataDir());
    ::kill(first, SIGKILL);
    ::waitpid(first, nullptr, 0);
    EXPECT_EQ(second.status, 1) << second.err;
    EXPECT_NE(second.err.find("in use by another springline (process " + std::to_string(first) + ")"),
              std::string::npos)
        << second.err;
    // Killed, the first one holds nothing any more.
    ProgramRun third = Springline("--headless --frames 10" + DataDir());
    // waitpid has returned before this run starts, so the first process has really ended and its
    // hold on the folder can be gone. The lock file's mere presence must not count as a program in
    // use.
    EXPECT_EQ(third.status, 0) << third.err;
}

TEST_F(SaveCommandLine, ANamelessOrRootDataFolderIsRefused)
{
    // The shell passes '' on as a real but empty argument. That is a usage error with status 2,
    // while the root folder is a well-formed path refused with status 1.
    ProgramRun empty = Springline("--headless --frames 10 --data-dir ''");
    EXPECT_EQ(empty.status, 2);
    EXPECT_NE(empty.err.find("--data-dir"), std::string::npos) << empty.err;
    ProgramRun root = Springline("--headless --frames 10 --data-dir /");
    EXPECT_EQ(root.status, 1);
    EXPECT_NE(root.err.find("root folder cannot hold a save"), std::string::npos) << root.err;
    EXPECT_FALSE(fs::exists("/prefs.sqlite.new-0"));
}

TEST_F(SaveCommandLine, LevelStartsThisRunOnlyUnlessItIsToBeSaved)
{
    ProgramRun trial = Springline("--headless --bot --levels 1 --level 5" + DataDir());
    ASSERT_EQ(trial.status, 0) << trial.err;
    EXPECT_EQ(FirstLevelLine(trial).rfind("level 5 ", 0), 0u) << trial.out;
    ProgramRun next = Springline("--headless --bot --levels 1" + DataDir());
    EXPECT_EQ(FirstLevelLine(next).rfind("level 1 ", 0), 0u) << "the saved counter moved\n" << next.out;

    ProgramRun saved = Springline("--headless --bot --levels 1 --level 5 --save-level" + DataDir());
    ASSERT_EQ(saved.status, 0) << saved.err;
    ProgramRun after = Springline("--headless --bot --levels 1" + DataDir());
    // The saved run began at level 5 and finished one level, so the counter stands at 6. The trial
    // run above finished a level too, yet left the save at 1.
    EXPECT_EQ(FirstLevelLine(after).rfind("level 6 ", 0), 0u) << after.out;
}

}  // namespace
