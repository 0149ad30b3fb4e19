// The process's reset path is complete: two games played one after the other in one process,
// each after engine::ResetGlobalState(), print what two separate runs of the executable
// print. The first game changes what a game may leave behind (a start level, an A/B override,
// a language, a cohort, another seed, its own save); the second runs with none of that, so
// anything the first left in a static shows up as a difference from a fresh process.

#include "Program.h"
#include "engine/core/GlobalState.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::vector<std::string> FIRST = {"--headless", "--bot",    "--levels", "3",      "--level",
                                        "4",          "--seed",   "5",        "--lang", "ja",
                                        "--cohort",   "StrictLanding", "--ab", "isPlaySFX_AB=true"};
const std::vector<std::string> SECOND = {"--headless", "--bot", "--levels", "3", "--seed", "3"};

struct GameRun {
    int exitCode = -1;
    std::string out;
};

GameRun InThisProcess(std::vector<std::string> args, const std::filesystem::path& data)
{
    args.insert(args.begin(), "springline");
    args.push_back("--content-dir");
    args.push_back(SPRINGLINE_CONTENT_DIR);
    args.push_back("--data-dir");
    args.push_back(data.string());
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    std::ostringstream out;
    auto* saved = std::cout.rdbuf(out.rdbuf());
    engine::ResetGlobalState();
    GameRun run;
    run.exitCode = app::RunProgram(static_cast<int>(args.size()), argv.data());
    engine::ResetGlobalState();
    std::cout.rdbuf(saved);
    run.out = out.str();
    return run;
}

GameRun InANewProcess(const std::vector<std::string>& args, const std::filesystem::path& data)
{
    std::string command = std::string(SPRINGLINE_BINARY_DIR) + "/app/springline";
    for (auto& a : args) command += " '" + a + "'";
    command += " --content-dir '" + std::string(SPRINGLINE_CONTENT_DIR) + "' --data-dir '" + data.string() + "' 2>/dev/null";
    GameRun run;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return run;
    char buffer[4096];
    while (size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) run.out.append(buffer, n);
    int status = ::pclose(pipe);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(GameSessions, TwoInOneProcessPrintWhatTwoProcessesPrint)
{
    if (!std::filesystem::exists(std::string(SPRINGLINE_BINARY_DIR) + "/app/springline"))
        GTEST_SKIP() << "this build has no springline executable";
    springline_test::TempFolder folder;
    const GameRun firstHere = InThisProcess(FIRST, folder / "first-here");
    const GameRun secondHere = InThisProcess(SECOND, folder / "second-here");
    const GameRun firstAlone = InANewProcess(FIRST, folder / "first-alone");
    const GameRun secondAlone = InANewProcess(SECOND, folder / "second-alone");

    ASSERT_EQ(firstAlone.exitCode, 0) << firstAlone.out;
    ASSERT_EQ(secondAlone.exitCode, 0) << secondAlone.out;
    ASSERT_NE(secondAlone.out.find("level 3 "), std::string::npos) << secondAlone.out;
    EXPECT_NE(firstAlone.out, secondAlone.out) << "the two games must differ for the comparison to mean anything";
    EXPECT_EQ(firstHere.exitCode, firstAlone.exitCode);
    EXPECT_EQ(firstHere.out, firstAlone.out);
    EXPECT_EQ(secondHere.exitCode, secondAlone.exitCode);
    EXPECT_EQ(secondHere.out, secondAlone.out);
}

}  // namespace
